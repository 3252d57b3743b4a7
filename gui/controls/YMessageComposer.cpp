/*
 * Turns native input into YWindowMessage calls on the window's ProcessMessage, checking modal
 * state first for mouse, wheel and keys. Mouse messages get the double-click fallback and flush
 * posted events after presses. Keys get the character-first order and the digit rule. ParseUriList
 * turns a dropped uri-list into paths that DeliverDrop hands on.
 */
#include "gui/controls/YMessageComposer.h"

#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindowMessage.h"

#include <cmath>

uint8_t YMessageComposer::ComposeModifiers(uint8_t heldButtons, bool control, bool alt, bool shift, int messageType)
{
    // Only the three button bits of heldButtons survive the mask. Example: left held, control true
    // and a right press give left, right and Command.
    uint8_t modifiers = heldButtons & (YModLeftButton | YModMiddleButton | YModRightButton);
    if (messageType == YMsgLeftDown || messageType == YMsgLeftDoubleClick)
        modifiers |= YModLeftButton;
    if (messageType == YMsgRightDown || messageType == YMsgRightDoubleClick)
        modifiers |= YModRightButton;
    if (messageType == YMsgMiddleDown || messageType == YMsgMiddleDoubleClick)
        modifiers |= YModMiddleButton;
    if (control)
        modifiers |= YModCommand;
    if (alt)
        modifiers |= YModOption;
    if (shift)
        modifiers |= YModShift;
    return modifiers;
}

int YMessageComposer::SendMouse(YControl* window, int type, int x, int y, uint8_t modifiers)
{
    // A release always goes through, so a button pressed before a modal window opened still gets
    // its release.
    bool release = type >= YMsgLeftUp && type <= YMsgMiddleUp;
    YControl* blocker = release ? nullptr : window->GetBlockingWindow();
    if (blocker)
    {
        // Moves under a blocker are reported as handled and never reach a control.
        if (type == YMsgMouseMove)
            return 1;
        if (blocker->GetFlag(YFlagPopup) && blocker->GetFlag(YFlagModalRun))
        {
            // Cancelling the popup may uncover another modal window, so the blocker is looked up
            // again. Either way the press itself is not delivered.
            blocker->EndModal(static_cast<int>(YModalValue::Cancel));
            blocker = window->GetBlockingWindow();
            if (!blocker)
                return 1;
        }
        blocker->BringToFront();
        return 1;
    }
    YWindowMessage message;
    message.type = type;
    message.x = x;
    message.y = y;
    message.modifiers = modifiers;
    int result = window->ProcessMessage(message);
    // The press type is derived as the double click's distance from YMsgLeftDoubleClick. This
    // relies on the presses starting at 0 and following the double clicks' order.
    bool doubleClick = type >= YMsgLeftDoubleClick && type <= YMsgMiddleDoubleClick;
    if (result == 0 && doubleClick)
    {
        // The message is rebuilt from scratch so nothing the first delivery left in it carries
        // over.
        message = YWindowMessage();
        message.type = type - YMsgLeftDoubleClick;
        message.x = x;
        message.y = y;
        message.modifiers = modifiers;
        result = window->ProcessMessage(message);
    }
    // Work posted by a press runs before the next event.
    if (type <= YMsgMiddleDown || doubleClick)
        YEventProcessor::GetGlobal().ProcessEvents();
    return result;
}

int YMessageComposer::SendWheel(YControl* window, int x, int y, double notches, uint8_t modifiers)
{
    // std::trunc rounds toward zero. Example: 0.5 notch gives 60, −1.5 gives −180, and 0.004 gives
    // 0, which sends nothing and returns 0.
    int delta = static_cast<int>(std::trunc(notches * 120.0));
    if (delta == 0)
        return 0;
    // Under a blocker the wheel is swallowed, reported as handled, and not delivered.
    if (window->GetBlockingWindow())
        return 1;
    YWindowMessage message;
    message.type = YMsgWheel;
    message.x = x;
    message.y = y;
    message.wheel = delta;
    message.modifiers = modifiers;
    return window->ProcessMessage(message);
}

int YMessageComposer::SendKey(YControl* window, int type, int key, int character, bool characterFirst, int x, int y,
                              uint8_t modifiers)
{
    // Returning 0 lets the key go to the host while a modal window is open.
    if (window->FindTopModalWindow())
        return 0;
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    YWindowMessage message;
    message.x = x;
    message.y = y;
    message.modifiers = modifiers;
    // A character is offered only on a press and never with Command or Option held, so shortcuts
    // reach the key handlers.
    if (type == YMsgKeyDown && characterFirst && character != 0 && !(modifiers & (YModCommand | YModOption)))
    {
        message.type = YMsgCharacter;
        message.character = character;
        if (window->ProcessMessage(message))
            return 1;
        // The character is cleared so the following key message does not carry it.
        message.character = 0;
    }
    message.type = type;
    message.key = key;
    if (window->ProcessMessage(message))
        return 1;
    return key >= '0' && key <= '9' ? 1 : 0;
}

int YMessageComposer::SendActivation(YControl* window, bool active)
{
    YWindowMessage message;
    message.type = YMsgActivate;
    // The sender names the window on activation and is null on resignation.
    message.sender = active ? window : nullptr;
    return window->ProcessMessage(message);
}

bool YMessageComposer::DeliverDrop(YControl* window, const std::vector<YString>& paths)
{
    // An empty list returns false without asking the window.
    return !paths.empty() && window->DropFiles(paths);
}

std::vector<YString> YMessageComposer::ParseUriList(const std::string& list)
{
    std::vector<YString> paths;
    size_t start = 0;
    while (start < list.size())
    {
        // Lines end at '\n'; the text after the last newline counts as a line, and a trailing '\r'
        // is removed from each line.
        size_t end = list.find('\n', start);
        if (end == std::string::npos)
            end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line.compare(0, 5, "file:") != 0)
            continue;
        // file:///path or file://host/path: the path starts at the first "/" after the authority.
        size_t path = 5;
        if (line.compare(5, 2, "//") == 0)
            path = line.find('/', 7);
        if (path == std::string::npos)
            continue;
        std::string decoded;
        for (size_t i = path; i < line.size(); i++)
        {
            auto hex = [](char c)
            {
                return c >= '0' && c <= '9'   ? c - '0'
                       : c >= 'a' && c <= 'f' ? c - 'a' + 10
                       : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
            };
            // Example: "%20" becomes a space, while "%zz" is kept literally as three characters.
            if (line[i] == '%' && i + 2 < line.size() && hex(line[i + 1]) >= 0 && hex(line[i + 2]) >= 0)
            {
                decoded += static_cast<char>(hex(line[i + 1]) * 16 + hex(line[i + 2]));
                i += 2;
            }
            else
            {
                decoded += line[i];
            }
        }
        YString text;
        // The decoded bytes are read as UTF-8.
        text.SetUTF8(decoded.c_str());
        paths.push_back(text);
    }
    return paths;
}
