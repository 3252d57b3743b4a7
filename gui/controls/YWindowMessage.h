// The message record of every mouse, wheel, key, character, focus and activation event that a
// control receives. Positions are in the receiving window's coordinates.
#pragma once

#include <cstdint>

enum YMessageType : int32_t
{
    YMsgLeftDown = 0,
    YMsgRightDown = 1,
    YMsgMiddleDown = 2,
    YMsgLeftUp = 3,
    YMsgRightUp = 4,
    YMsgMiddleUp = 5,
    YMsgLeftDoubleClick = 6,
    YMsgRightDoubleClick = 7,
    YMsgMiddleDoubleClick = 8,
    YMsgMouseMove = 9,
    YMsgWheel = 10,
    YMsgMouseEnter = 11,
    YMsgMouseLeave = 12,
    YMsgKeyDown = 13,
    YMsgKeyUp = 14,
    YMsgCharacter = 15,
    YMsgFocusGained = 16,
    YMsgFocusLost = 17,
    YMsgActivate = 18,
    YMsgCollapsedChanged = 19,
    YMsgHidden = 20,
    YMsgMenuResult = 21,
};

// Modifier and mouse-button bits of a message.
enum YModifier : uint8_t
{
    YModLeftButton = 0x01,
    YModMiddleButton = 0x02,
    YModRightButton = 0x04,
    YModCommand = 0x10,
    YModOption = 0x20,
    YModShift = 0x40,
};

// Framework key codes.
enum YKeyCode : int32_t
{
    YKeyHome = 1,
    YKeyEnd = 4,
    YKeyInsert = 5,
    YKeyBackspace = 8,
    YKeyTab = 9,
    YKeyPageUp = 11,
    YKeyPageDown = 12,
    YKeyReturn = 13,
    YKeyEscape = 27,
    YKeyLeft = 28,
    YKeyRight = 29,
    YKeyUp = 30,
    YKeyDown = 31,
    YKeySpace = 32,
    YKeyHelp = 114,
    YKeyDelete = 127,
    YKeyNumpad0 = 256,
    YKeyNumpadMultiply = 266,
    YKeyNumpadAdd = 267,
    YKeyNumpadSubtract = 268,
    YKeyNumpadDecimal = 269,
    YKeyNumpadDivide = 270,
    YKeyF1 = 300,
    YKeyF12 = 311,
    YKeyPrint = 321,
};

struct YWindowMessage
{
    int32_t type = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t modifiers = 0;
    int32_t key = 0;
    int32_t character = 0;
    int32_t wheel = 0;
    // Type 18: non-null when the window became active; type 21: the sending menu.
    void* sender = nullptr;
    int32_t value = 0;
};
