// The preset bars of the plug-in's editors: the modulator, multiparameter and arpeggiator
// editors, the MIDI settings window and the editor's top bar put the buttons of the edited
// object's preset manager into a caption with one call and hear its loads. The buttons belong
// to the owner's caption; the manager and the editor may go in either order. Main thread.
#pragma once

#include "gui/presets/YPresetCaptionButtons.h"

// The bars to add; they come in this order whatever the order of the bits.
enum YEditorPresetBar : unsigned
{
    YEditorBarRandom = 1,    // "Random": the randomizer preset
    YEditorBarPresets = 2,   // the presets bar, its presets button 160 wide, the window on click
    YEditorBarClipboard = 4, // "Copy" and "Paste"
};

// Adds the bars to the owner's caption; returns the presets button (null without that bar).
YPresetManagerCaptionButton* YAddEditorPresetBars(YPresetManagerBase& manager, YControl* owner, unsigned bars);

// As above, and binds the editor's handler to the manager's change event, which every load,
// paste and randomizer preset executes.
template <class E>
YPresetManagerCaptionButton* YAddEditorPresetBars(YPresetManagerBase& manager, YControl* owner, unsigned bars,
                                                  E* editor, void (E::*onPresetChanged)(YPresetNotifyParams*))
{
    YPresetManagerCaptionButton* presets = YAddEditorPresetBars(manager, owner, bars);
    manager.OnPresetChanged.AddHandler(editor, onPresetChanged);
    return presets;
}
