/*
 * Maps X keysyms to the framework's keys. Find searches a fixed table of rows by keysym.
 * GetCharacter turns Latin-1 and Unicode keysyms into a character, for the keys that the table
 * does not hold.
 */
#include "gui/native/x11/YX11KeyTable.h"

#include "gui/controls/YWindowMessage.h"

#include <X11/keysym.h>

namespace
{

// Several keysyms share one key: Tab and ISO_Left_Tab, Return and KP_Enter, Home and Begin.
const YX11KeyRow Rows[] = {
    {XK_BackSpace, YKeyBackspace, 0},
    {XK_Escape, YKeyEscape, 0},
    {XK_Tab, YKeyTab, 9},
    {XK_ISO_Left_Tab, YKeyTab, 9},
    {XK_Return, YKeyReturn, 13},
    {XK_KP_Enter, YKeyReturn, 13},
    {XK_space, YKeySpace, 32},
    {XK_Up, YKeyUp, 0},
    {XK_Down, YKeyDown, 0},
    {XK_Left, YKeyLeft, 0},
    {XK_Right, YKeyRight, 0},
    {XK_F1, 300, 0},
    {XK_F2, 301, 0},
    {XK_F3, 302, 0},
    {XK_F4, 303, 0},
    {XK_F5, 304, 0},
    {XK_F6, 305, 0},
    {XK_F7, 306, 0},
    {XK_F8, 307, 0},
    {XK_F9, 308, 0},
    {XK_F10, 309, 0},
    {XK_F11, 310, 0},
    {XK_F12, 311, 0},
    {XK_Insert, YKeyInsert, 0},
    {XK_Delete, YKeyDelete, 0},
    {XK_Home, YKeyHome, 0},
    {XK_Begin, YKeyHome, 0},
    {XK_End, YKeyEnd, 0},
    {XK_Prior, YKeyPageUp, 0},
    {XK_Next, YKeyPageDown, 0},
    {XK_Print, YKeyPrint, 0},
    {XK_Help, YKeyHelp, 0},
    {XK_KP_0, 256, '0'},
    {XK_KP_1, 257, '1'},
    {XK_KP_2, 258, '2'},
    {XK_KP_3, 259, '3'},
    {XK_KP_4, 260, '4'},
    {XK_KP_5, 261, '5'},
    {XK_KP_6, 262, '6'},
    {XK_KP_7, 263, '7'},
    {XK_KP_8, 264, '8'},
    {XK_KP_9, 265, '9'},
    {XK_KP_Multiply, YKeyNumpadMultiply, '*'},
    {XK_KP_Add, YKeyNumpadAdd, '+'},
    {XK_KP_Subtract, YKeyNumpadSubtract, '-'},
    {XK_KP_Decimal, YKeyNumpadDecimal, '.'},
    {XK_KP_Divide, YKeyNumpadDivide, '/'},
};

} // namespace

const YX11KeyRow* YX11KeyTable::Find(uint32_t keysym)
{
    // A linear search in which the first row with the keysym wins; an unlisted keysym gives null.
    for (const YX11KeyRow& row : Rows)
        if (row.keysym == keysym)
            return &row;
    return nullptr;
}

int32_t YX11KeyTable::GetCharacter(uint32_t keysym)
{
    // Printable Latin-1 keysyms equal their code points, so XK_A (0x41) gives 'A'; 0x7F to 0x9F
    // give 0.
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<int32_t>(keysym);
    // Unicode keysyms are 0x01000000 plus the code point. 0x010020AC gives 0x20AC, while
    // 0x0101F600 lies beyond 0xFFFF and gives 0.
    if ((keysym & 0xFF000000u) == 0x01000000u)
    {
        uint32_t code = keysym & 0x00FFFFFFu;
        return code <= 0xFFFF ? static_cast<int32_t>(code) : 0;
    }
    return 0;
}
