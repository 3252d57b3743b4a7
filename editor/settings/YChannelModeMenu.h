// The channel-mode menu of the editor's toolbar: one row per channel mode of a stereo signal
// (every mode but "Surround"), with the ids 100 + mode. Choosing a row switches the plug-in to
// that mode and sets processing up again; the editor's windows then tell the channel-mode button.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>

class YMenu;
class YPluginEditorFace;

namespace YChannelModeMenu
{
constexpr int64_t FirstId = 100;

// The standard icon (-1 for none) of a mode's row.
int GetIcon(int mode);

// Builds the menu (replacing the editor's previous one) and shows it without a modal loop, owned
// by the editor's control; its close event applies the choice. Returns the menu.
YMenu& Show(YPluginEditorFace& editor);
// The choice of a closed menu: an id from FirstId switches the mode; no choice, or the current
// mode, changes nothing.
void Apply(YPluginEditorFace& editor, int64_t id);
} // namespace YChannelModeMenu
