// The arpeggiator's editor window as the model sees it, without a type of the window layer: the
// editor layer makes it through the maker it installs at start-up. The arpeggiator owns the editor
// it made and deletes it first thing in its destructor. Main thread only.
#pragma once

class YArp;
class YAudioPlugin;

class YArpEditorLink
{
public:
    virtual ~YArpEditorLink() = default;

    virtual void ShowEditor() = 0;
    virtual void HideEditor() = 0;
    virtual bool IsEditorShown() const = 0;
    // Settings changed elsewhere (a preset, host automation): the window shows them.
    virtual void Refresh() = 0;
};

// Makes the editor of the plug-in's arpeggiator; throws when it cannot.
using YArpEditorMaker = YArpEditorLink* (*)(YAudioPlugin& plugin, YArp& arp);
