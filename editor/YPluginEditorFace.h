// YPluginEditorFace: what the editor's rooms (modulators, multiparameters, MIDI, arpeggiator,
// settings, documentation) ask of the plug-in's editor: its top control, the plug-in, the windows
// and menus opened from it, its style menu, its active presets pages and its modulation panel.
// The editor (YPluginEditor) implements it; a room reaches the editor only through it, so that
// a room can be read and changed without the editor's shell. Main thread only.
#pragma once

class YActivePresetsEditor;
class YAudioEffectPluginToAudioPluginAdapter;
class YAudioPlugin;
class YControl;
class YModulationPanel;
class YPluginEditorWindows;
class YPluginStyleMenu;

class YPluginEditorFace
{
public:
    // The face of the plug-in's editor, or null while the plug-in has none (or another kind).
    static YPluginEditorFace* Of(const YAudioPlugin& plugin);

    // The editor's top control (null while it has none) and its size.
    virtual YControl* GetControl() const = 0;
    virtual void GetSize(int& width, int& height) = 0;
    virtual YAudioEffectPluginToAudioPluginAdapter& GetPlugin() const = 0;
    // The floating windows and menus opened from the editor (made on first use).
    virtual YPluginEditorWindows& GetWindows() = 0;
    virtual YPluginStyleMenu& GetStyleMenu() const = 0;
    virtual YActivePresetsEditor& GetActivePresets() const = 0;
    // The multiparameters', modulators' and arpeggiator's buttons; null while not built.
    virtual YModulationPanel* GetModulationPanel() const = 0;
    // Shows over the editor the style wizard that the windows module was asked for.
    virtual void ServeStyleWizardRequest() = 0;

protected:
    ~YPluginEditorFace() = default;
};
