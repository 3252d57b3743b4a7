/*
 * Adds the chosen bars to the owner's caption in the fixed order random, presets, clipboard, and
 * returns the presets button, or null when that bar is not chosen.
 */
#include "editor/bars/YEditorPresetBars.h"

YPresetManagerCaptionButton* YAddEditorPresetBars(YPresetManagerBase& manager, YControl* owner, unsigned bars)
{
    if ((bars & YEditorBarRandom) != 0)
        YPresetButtons::AddRandomButton(manager, owner, true);
    YPresetManagerCaptionButton* presets = nullptr;
    if ((bars & YEditorBarPresets) != 0)
        presets = YPresetButtons::AddPresetsBar(manager, owner, 1, false);
    if ((bars & YEditorBarClipboard) != 0)
        YPresetButtons::AddClipboardButtons(manager, owner);
    return presets;
}
