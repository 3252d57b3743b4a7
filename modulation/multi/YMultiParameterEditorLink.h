// The editor window of a multiparameter as the model sees it, without a type of the window layer:
// the editor layer makes it through the maker it installs at start-up. The multiparameter owns
// the editor it made and deletes it first thing in its destructor. Main thread only.
#pragma once

class YAudioPlugin;
class YMultiParameter;

class YMultiParameterEditorLink
{
public:
    virtual ~YMultiParameterEditorLink() = default;

    virtual void ShowEditor() = 0;
    virtual void HideEditor() = 0;
    virtual bool IsEditorShown() const = 0;
    // Settings were loaded into the multiparameter (a preset, a paste): the window shows them.
    virtual void OnSettingsLoaded() = 0;
    // The multiparameter's value moved: the bank indicators follow it.
    virtual void ActualiseBanks() = 0;
};

// Makes the editor of the multiparameter at a position of the plug-in's list; throws when it
// cannot.
using YMultiParameterEditorMaker = YMultiParameterEditorLink* (*)(YAudioPlugin& plugin, YMultiParameter& multi,
                                                                  int index);
