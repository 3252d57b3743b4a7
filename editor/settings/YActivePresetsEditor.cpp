#include "editor/settings/YActivePresetsEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "foundation/core/YException.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"
#include "module/YModule.h"

namespace
{
YContent ActivePresetsText(const YString& text, YStdIcon icon = YStdIcon(-1))
{
    YContent content("", 24);
    content.Edit().SetText(text);
    if (int(icon) >= 0)
        content.Edit().SetStdIcon(icon);
    return content;
}
} // namespace

YActivePresetsEditor::YActivePresetsEditor(YAudioEffectPluginToAudioPluginAdapter& plugin) : Plugin(plugin) {}

YActivePresetsEditor::~YActivePresetsEditor()
{
    RemoveAllHandlers();
}

YControl* YActivePresetsEditor::Create(YControl* editor)
{
    Editor = editor;
    if (!Plugin.ActivePresetsAvailable || !Plugin.ActivePresetsFromFile)
        return editor;
    if (Plugin.ActivePresets.GetCount() == 0)
    {
        Plugin.ActivePresetsAvailable = false;
        return nullptr;
    }

    // The two pages, one shown at a time.
    Pages = new YLayoutSwitch(editor);
    SelectorPage = new YContainer(editor, "ActivePresets");
    Pages->AddControl(SelectorPage);
    EditorPage = new YContainer(editor, "ActivePresetsEditor");
    Pages->AddControl(EditorPage);

    YModule* module = YGetModule();
    EditButton = new YCaptionButton("EditButton", ActivePresetsText(YTranslateMessage("Edit"), YStdIcon::Pencil),
                                    module != nullptr ? module->LoadDocumentation("F_ActivePresets") : YString());
    EditButton->BindSwitched(YLinkedValue<bool>(&Plugin.EditMode));
    EditButton->OnClick.AddHandler(this, &YActivePresetsEditor::OnEditButtonClick);
    editor->AddCaptionButton(EditButton);

    // The selector part: the "Edit" switch beside the list of predefined active presets.
    auto* left = new YLayoutLeft(SelectorPage);
    EditSwitch = new YButton(SelectorPage, "Edit", ActivePresetsText(YTranslateMessage("Edit"), YStdIcon::Pencil));
    EditSwitch->SetLayoutRatio({EditSwitch->GetLayoutRatio().x, 0});
    EditSwitch->SetSwitchable(true);
    EditSwitch->BindSwitched(YLinkedValue<bool>(&Plugin.EditMode));
    EditSwitch->ClickEvent.AddHandler(this, &YActivePresetsEditor::OnEditClick);
    left->AddControl(EditSwitch);
    Selector = new YSelector(SelectorPage, "Selector");
    Selector->SetLayoutRatio({0, Selector->GetLayoutRatio().y});
    Selector->SetMinimalClientSize({100, 0});
    for (int i = 0; i < Plugin.ActivePresets.GetCount(); ++i)
    {
        YContent item;
        item.Edit().SetSTMLText(YString("<center>") + Plugin.ActivePresets[i].Key);
        Selector->AddItem(item);
    }
    Selector->BindSelected(YLinkedValue<int32_t>(&Plugin.CurrentActivePresetIndex), false);
    Selector->SetHelp(YTranslateMessage(
        "<name>Active preset selector</name> lets you choose from the few predefined active presets. These are "
        "different from normal presets as they can actually have a few controls available via bit knobs or buttons. "
        "Click on an preset to load it. Check our video tutorials for information about creating your own active "
        "presets. Despite you cannot put your own active presets into this selector, you can still save them as "
        "normal presets while these will work the exactly same way."));
    Selector->OnChange.AddHandler(this, &YActivePresetsEditor::OnActivePresetSelected);
    left->AddControl(Selector);
    new YLayoutOccupyBorder(SelectorPage, 10, 10, 10, 10);

    // The content panel: the picture, then the named multiparameters' controls beside the meters.
    auto* meters = new YContainer(SelectorPage, "Meters");
    auto* imageBackground = new YColorBox(SelectorPage, "ImageBg");
    (new YLayoutLeft(SelectorPage))->AddControl(imageBackground);
    auto* image = new YStatic(imageBackground, "Image", ActivePresetsText(YString()));
    image->SetLayoutPlacement(0);
    imageBackground->SetClientControl(image);
    Editors = new YContainer(SelectorPage, "Editors");
    Editors->SetLayoutRatio({0, Editors->GetLayoutRatio().y});
    auto* row = new YLayoutHorizontal(SelectorPage);
    row->AddControl(Editors);
    row->AddControl(meters);

    ActualiseEditMode();
    return EditorPage;
}

void YActivePresetsEditor::ActualiseEditMode()
{
    if (Pages == nullptr)
        return;
    const bool edit = Plugin.EditMode;
    Pages->Select(edit ? EditorPage : SelectorPage, false);
    if (EditButton != nullptr)
        EditButton->SetSwitched(edit);
    if (EditSwitch != nullptr)
        EditSwitch->SetSwitched(edit);
    if (!edit)
    {
        // Without named multiparameters there is nothing to play with on the selector page.
        bool named = false;
        for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
            named = named || !Plugin.GetMultiParameter(i).Name.IsEmpty();
        if (!named && Editors->GetChildCount() == 0)
        {
            YContent text;
            text.Edit().SetSTMLText(YTranslateMessage(
                "<l1>No editor available</l1><p><p>There are no named multiparameters, therefore there are no "
                "controls here.<p><p>Select an active preset, or switch to the edit mode and define some "
                "multiparameters."));
            Editors->SetClientControl(new YStatic(Editors, "NoEditor", text));
        }
    }
    Plugin.ShownEditMode = edit ? 1 : 0;
    Editor->Relayout();
}

void YActivePresetsEditor::OnEditClick(YOnClickParams*)
{
    ActualiseEditMode();
}

void YActivePresetsEditor::OnEditButtonClick(YOnClickParams*)
{
    ActualiseEditMode();
}

void YActivePresetsEditor::OnActivePresetSelected(YOnNotifyParams*)
{
    Plugin.LoadActivePreset();
    ActualiseEditMode();
}
