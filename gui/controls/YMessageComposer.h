// Turns what a native input event carries into control messages, the same way for every window
// system: the modifier bits, double clicks offered before the press, the wheel in 120ths of a
// notch, the character message before the key press, modal blocking and file drops. GUI thread.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <vector>

class YControl;

class YMessageComposer
{
public:
    // The modifier bits of a message: the held buttons (YModLeftButton, YModMiddleButton,
    // YModRightButton), the button of a press or double click (messageType, -1 for none), Control
    // as Command (0x10), Alt as Option (0x20) and Shift (0x40).
    static uint8_t ComposeModifiers(uint8_t heldButtons, bool control, bool alt, bool shift, int messageType = -1);

    // A press, release, double click or move in window coordinates. While a modal window blocks
    // the window, moves are dropped and presses end a popup blocker or bring the blocker to the
    // front; releases go through. A double click that no control takes is sent again as the press.
    static int SendMouse(YControl* window, int type, int x, int y, uint8_t modifiers);
    // A wheel turn in notches (a fraction for smooth wheels): 120 per notch, truncated; nothing
    // for less than 1/120 notch.
    static int SendWheel(YControl* window, int x, int y, double notches, uint8_t modifiers);
    // A key press (13) or release (14). The character message goes first for a press of a key
    // that has one (characterFirst) while neither Command nor Option is held; the key message
    // follows when the character was not taken. Keys a to z are raised to A to Z. A digit that
    // no control takes still counts as taken, so digits never reach the host. Nothing while a
    // modal window is open above the window.
    static int SendKey(YControl* window, int type, int key, int character, bool characterFirst, int x, int y,
                       uint8_t modifiers);
    // Activation (true) or resignation of the key window.
    static int SendActivation(YControl* window, bool active);
    // File names dropped on the window; false when no control took them.
    static bool DeliverDrop(YControl* window, const std::vector<YString>& paths);
    // The file paths of a "text/uri-list": file URIs percent-decoded, in order; comments and
    // other schemes left out.
    static std::vector<YString> ParseUriList(const std::string& list);
};
