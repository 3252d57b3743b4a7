// The editor operations of YPresetManagerBase: the presets window it owns, the presets menu and
// the presets button, all through the editor layer's installed side.
#include "presets/YPresetManagerEditor.h"

#include "foundation/core/YException.h"
#include "graphics/content/YContent.h"
#include "presets/YPresetManagerBase.h"

namespace
{

// Main thread only.
YPresetManagerEditor* InstalledPresetManagerEditor = nullptr;

} // namespace

YPresetManagerEditor* YSetPresetManagerEditor(YPresetManagerEditor* editor)
{
    // Only the pointer changes hands: neither the replaced side nor the new one is deleted here.
    YPresetManagerEditor* previous = InstalledPresetManagerEditor;
    InstalledPresetManagerEditor = editor;
    return previous;
}

YPresetManagerEditor* YGetPresetManagerEditor()
{
    return InstalledPresetManagerEditor;
}

void YPresetManagerBase::MakeCurrentPreset(const YXmlItem& preset)
{
    // A preset without a "name" attribute becomes current with an empty name, and its path still
    // locates it.
    SetCurrent(GetPresetPath(preset), preset.GetAttributeWithDefault("name", YString()));
    ActualisePresetsButton();
}

void YPresetManagerBase::MakeCurrentPreset(const YString& path, const YString& name)
{
    SetCurrent(path, name);
    ActualisePresetsButton();
}

YPresetManagerWindow* YPresetManagerBase::ShowPresetWindow(YControl* sender, bool asDialog)
{
    YPresetManagerEditor* editor = YGetPresetManagerEditor();
    if (editor == nullptr)
        return nullptr;
    // The old window goes first: a new one reads the file again, which replaces the tree its
    // folders point into.
    PresetWindow.reset();
    // If MakePresetWindow throws, PresetWindow stays null, because the old window has already been
    // deleted.
    PresetWindow.reset(editor->MakePresetWindow(*this, sender, asDialog));
    return PresetWindow.get();
}

void YPresetManagerBase::ClosePresetWindow()
{
    PresetWindow.reset();
}

void YPresetManagerBase::ShowPresetMenu(YControl* owner, bool allowEdit, std::function<void(int wanted)> then)
{
    YPresetManagerEditor* editor = YGetPresetManagerEditor();
    if (editor == nullptr)
    {
        // Without an editor layer the continuation still runs, synchronously, with 0, so callers
        // need only one code path.
        if (then)
            then(0);
        return;
    }
    // The file is read before the menu lists the top-level presets, so the listed indices match
    // what GetPresetByIndex finds when the choice returns.
    LoadXML();
    editor->RunPresetMenu(*this, owner, allowEdit,
                          [life = LifeToken, owner, then = std::move(then)](int id)
                          {
                              YPresetManagerBase* manager = *life;
                              if (manager == nullptr)
                                  return;
                              int wanted = 0;
                              try
                              {
                                  // On a failure the error goes to the editor that is installed at
                                  // that moment, and then is not called.
                                  wanted = manager->RunPresetMenuChoice(id, owner);
                              }
                              catch (const YException& error)
                              {
                                  if (YPresetManagerEditor* shown = YGetPresetManagerEditor())
                                      shown->ShowError(error.GetMessage(), owner);
                                  return;
                              }
                              if (then)
                                  then(wanted);
                          });
}

int YPresetManagerBase::RunPresetMenuChoice(int id, YControl* owner)
{
    // -1 means no row was chosen. Ids below MenuAddId are preset indices, so id 3 loads the fourth
    // top-level preset.
    if (id < 0)
        return 0;
    if (id < MenuAddId)
    {
        YXmlItem& preset = GetPresetByIndex(id);
        // Taken before the load: handlers of the change may read the file again.
        const YString path = GetPresetPath(preset);
        const YString name = preset.GetAttributeWithDefault("name", YString());
        if (LoadPreset(preset, owner))
        {
            // The preset becomes current only when the load succeeded; a refused load leaves the
            // previous current preset and the button as they were.
            SetCurrent(path, name);
            ActualisePresetsButton();
        }
        return 0;
    }
    if (id == MenuAddId)
    {
        // The result is ignored: a refused or cancelled add still answers 0.
        AddUnnamedPreset(owner);
        return 0;
    }
    if (id == MenuPresetsId)
        return 1;
    if (id == MenuEditId)
        return -1;
    // Any other id is ignored.
    return 0;
}

void YPresetManagerBase::OnPresetsButtonClick(YControl* sender, bool controlModifier)
{
    if (controlModifier)
        LoadRandomPreset(sender);
    else
        ShowPresetWindow(sender, false);
}

void YPresetManagerBase::OnPresetsMenuClick(YControl* sender)
{
    ShowPresetMenu(sender, false,
                   [life = LifeToken, sender](int wanted)
                   {
                       // Here 0 covers both the headless case and every plain row; the editor
                       // row's -1 also opens the presets window.
                       if (wanted == 0 || *life == nullptr)
                           return;
                       try
                       {
                           (*life)->ShowPresetWindow(sender, false);
                       }
                       catch (const YException& error)
                       {
                           if (YPresetManagerEditor* shown = YGetPresetManagerEditor())
                               shown->ShowError(error.GetMessage(), sender);
                       }
                   });
}

void YPresetManagerBase::OnCaptionButtonDestroyed(YPresetsButton* button)
{
    // Only the manager's own button is forgotten; the destruction of a different button leaves the
    // pointer as it is.
    if (PresetsButton == button)
        PresetsButton = nullptr;
}

bool YPresetManagerBase::MakePresetIcon(const YXmlItem& preset, YContent& content, YControl*)
{
    // A missing "name" attribute gives the preset no row, while an empty name still gets one
    // reading "Unnamed preset".
    if (preset.FindAttribute("name") == nullptr)
        return false;
    MakeNameContent(preset, content);
    return true;
}

void YPresetManagerBase::MakeNameContent(const YXmlItem& preset, YContent& content)
{
    const YString name = preset.GetAttributeWithDefault("name", YString());
    content.Edit().SetText(name.IsEmpty() ? YTranslateMessage("Unnamed preset") : name);
}
