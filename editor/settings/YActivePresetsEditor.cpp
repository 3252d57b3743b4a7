/*
 * Builds and drives the active presets pages. Create forgets the last build, stacks a selector
 * page and an editor page in a switch layout, adds the caption buttons and fills the selector page
 * from either the predefined list or the categorizer's user files. The caption button and the
 * page's switch are both bound to the plug-in's EditMode, and their clicks and every preset load
 * end in ActualiseEditMode. That call picks the page, moves the meter set, rebuilds the
 * multiparameter controls and swaps the editor's size kept per mode. User files are read and
 * written through the categorizer and the plug-in's StoreSettings with an XML store context, and
 * the save dialog owned here saves on its close event.
 */
#include "editor/settings/YActivePresetsEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/parameters/YMultiParameterPanel.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YCategorizerDialogs.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YSplitter.h"
#include "gui/standard/YStatic.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "modulation/multi/YMultiParameter.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <memory>

namespace
{
// The largest side of the picture on the selector page.
constexpr int PictureSize = 150;

// Content with the flags 24 used by the page's captions. The icon is set only for a non-negative
// value, so the default YStdIcon(-1) leaves the text without one.
YContent ActivePresetsText(const YString& text, YStdIcon icon = YStdIcon(-1))
{
    YContent content("", 24);
    content.Edit().SetText(text);
    if (int(icon) >= 0)
        content.Edit().SetStdIcon(icon);
    return content;
}
} // namespace

// The folder is the user data path named after the plug-in's presets name followed by
// "ActivePresets"; without a running module it stays unset. The filter lists files with the
// "yactivepreset" extension.
YActivePresetsEditor::YActivePresetsEditor(YAudioEffectPluginToAudioPluginAdapter& plugin) : Plugin(plugin)
{
    if (const YModule* module = YGetModule())
        Categorizer.SetFolder(module->GetDataPath_User(Plugin.PresetsName + "ActivePresets", false));
    Categorizer.GetFileFilters().push_back(YFileFilter::Make(YTranslateMessage("Active presets"), "yactivepreset"));
}

// Handlers go first, then the dialog, which may still hold a close handler of this object.
YActivePresetsEditor::~YActivePresetsEditor()
{
    RemoveAllHandlers();
    SaveDialog.reset();
}

// Only the pointers are cleared; the controls are the editor's to delete. With every pointer null,
// the checks in ActualiseEditMode, Refresh and the handlers treat the object as unbuilt until the
// next Create.
void YActivePresetsEditor::Forget()
{
    // The save dialog belongs to the editor that goes.
    if (SaveDialog)
        SaveDialog->OnClose.RemoveHandlersOf(this);
    SaveDialog.reset();
    Editor = nullptr;
    Pages = nullptr;
    SelectorPage = EditorPage = Author = nullptr;
    Editors = nullptr;
    Image = nullptr;
    MeterSet = nullptr;
    EditorMeters = PageMeters = nullptr;
    Selector = nullptr;
    EditSwitch = nullptr;
    EditButton = SaveButton = nullptr;
    FileSelector = nullptr;
    Info = nullptr;
}

// EditorMeters records the host the set has at this call, and ActualiseEditMode hands the set back
// to it in edit mode. Calling this after the set was moved to PageMeters would record the page as
// the editor's host.
void YActivePresetsEditor::SetMeterSet(YMeterSetControls* set)
{
    MeterSet = set;
    EditorMeters = set != nullptr ? set->GetHostControl() : nullptr;
}

YControl* YActivePresetsEditor::Create(YControl* editor)
{
    // Pointers from an earlier build would be stale, because the editor has deleted those
    // controls.
    Forget();
    Editor = editor;
    // Active presets are off, so nothing is built and the editor itself receives the rest.
    if (!Plugin.ActivePresetsAvailable)
        return editor;
    const bool files = !Plugin.ActivePresetsFromFile;
    // With the predefined flavour and an empty list there is nothing to pick. Active presets are
    // switched off, so later calls take the early return above, and null tells the caller; nothing
    // has been built yet at this point.
    if (!files && Plugin.ActivePresets.GetCount() == 0)
    {
        Plugin.ActivePresetsAvailable = false;
        return nullptr;
    }

    // The two pages, one shown at a time; the editor needs only what the shown one needs.
    Pages = new YLayoutSwitch(editor);
    // Only the selected page is measured, so the hidden page's minimal size does not enlarge the
    // editor.
    Pages->SetMeasureAll(false);
    SelectorPage = new YContainer(editor, "ActivePresets");
    Pages->AddControl(SelectorPage);
    EditorPage = new YContainer(editor, "ActivePresetsEditor");
    Pages->AddControl(EditorPage);

    // The save button exists only in the user file flavour; ActualiseEditMode decides whether it
    // shows.
    if (files)
    {
        SaveButton = new YCaptionButton("SaveActivePreset",
                                        ActivePresetsText(YTranslateMessage("Save active preset"), YStdIcon::Save));
        SaveButton->OnClick.AddHandler(this, &YActivePresetsEditor::OnSaveActivePreset);
        editor->AddCaptionButton(SaveButton);
    }
    YModule* module = YGetModule();
    // The button's help is the module's "F_ActivePresets" documentation, or empty without a
    // module.
    EditButton = new YCaptionButton("EditButton", ActivePresetsText(YTranslateMessage("Edit"), YStdIcon::Pencil),
                                    module != nullptr ? module->LoadDocumentation("F_ActivePresets") : YString());
    // This is the same flag the page's Edit switch is bound to, so both controls share one state.
    EditButton->BindSwitched(YLinkedValue<bool>(&Plugin.EditMode));
    EditButton->OnClick.AddHandler(this, &YActivePresetsEditor::OnEditButtonClick);
    editor->AddCaptionButton(EditButton);

    // The builder returns the panel that takes the picture, the multiparameters and the meters.
    // That panel is the selector page itself for predefined presets and the splitter's lower cell
    // for user files. ActualiseEditMode then picks the page and applies the sizes.
    BuildContentPanel(files ? BuildFileSelector() : BuildPredefinedSelector(), files);
    ActualiseEditMode();
    // The editor page receives the rest of the editor whichever page is shown first.
    return EditorPage;
}

YControl* YActivePresetsEditor::BuildPredefinedSelector()
{
    // The "Edit" switch beside the list of predefined active presets.
    auto* left = new YLayoutLeft(SelectorPage);
    EditSwitch = new YButton(SelectorPage, "Edit", ActivePresetsText(YTranslateMessage("Edit"), YStdIcon::Pencil));
    EditSwitch->SetLayoutRatio({EditSwitch->GetLayoutRatio().x, 0});
    EditSwitch->SetSwitchable(true);
    EditSwitch->BindSwitched(YLinkedValue<bool>(&Plugin.EditMode));
    EditSwitch->ClickEvent.AddHandler(this, &YActivePresetsEditor::OnEditClick);
    left->AddControl(EditSwitch);
    Selector = new YSelector(SelectorPage, "Selector");
    // One preset a row: the list stands in a narrow column beside the page's contents.
    Selector->SetGrid(true, 1);
    Selector->SetLayoutRatio({0, Selector->GetLayoutRatio().y});
    // The list keeps at least 100 pixels of width.
    Selector->SetMinimalClientSize({100, 0});
    for (int i = 0; i < Plugin.ActivePresets.GetCount(); ++i)
    {
        YContent item;
        // Row i shows the key of Plugin.ActivePresets[i], centred through STML markup, so a row
        // index is also an index into that list.
        item.Edit().SetSTMLText(YString("<center>") + Plugin.ActivePresets[i].Key);
        Selector->AddItem(item);
    }
    // The selection follows CurrentActivePresetIndex. A change from the user reaches
    // OnActivePresetSelected through OnChange.
    Selector->BindSelected(YLinkedValue<int32_t>(&Plugin.CurrentActivePresetIndex), false);
    Selector->SetHelp(YTranslateMessage(
        "<name>Active preset selector</name> lets you choose from the few predefined active presets. These are "
        "different from normal presets as they can actually have a few controls available via bit knobs or buttons. "
        "Click on an preset to load it. Check our video tutorials for information about creating your own active "
        "presets. Despite you cannot put your own active presets into this selector, you can still save them as "
        "normal presets while these will work the exactly same way."));
    Selector->OnChange.AddHandler(this, &YActivePresetsEditor::OnActivePresetSelected);
    left->AddControl(Selector);
    // Adds a 10-pixel border on every side of the page.
    new YLayoutOccupyBorder(SelectorPage, 10, 10, 10, 10);
    return SelectorPage;
}

YControl* YActivePresetsEditor::BuildFileSelector()
{
    // The categorized files above the current one's contents.
    auto* splitter = new YSplitter(SelectorPage, "ActivePresetSplitter");
    // The splitter has one column and two rows: the file list in row 0 and the preset's contents
    // in row 1.
    splitter->SetGridSize({1, 2});
    SelectorPage->SetClientControl(splitter);
    // The cache is read before the selector is built and actualised, so the list shows the
    // folder's files.
    Categorizer.LoadCache();
    FileSelector = new YCategorizerItemSelector(splitter, "Selector", Categorizer, &Filter);
    FileSelector->SetLayoutRatio({FileSelector->GetLayoutRatio().x, 60});
    splitter->SetCellControl({0, 0}, FileSelector);
    auto* contents = new YContainer(splitter, "PresetContents");
    splitter->SetCellControl({0, 1}, contents);
    FileSelector->Actualise();
    // Reselects the file loaded last. Its name is kept in the plug-in, so it survives a rebuild of
    // the editor.
    FileSelector->SelectItem(Plugin.CurrentActivePresetName);
    FileSelector->ItemChosen.AddHandler(this, &YActivePresetsEditor::OnActivePresetSelected);
    return contents;
}

void YActivePresetsEditor::BuildContentPanel(YControl* panel, bool files)
{
    // Meter host of the selector page; it holds the meter set only while this page shows.
    PageMeters = new YContainer(panel, "Meters");
    auto* imageBackground = new YColorBox(panel, "ImageBg");
    (new YLayoutLeft(panel))->AddControl(imageBackground);
    Image = new YStatic(imageBackground, "Image", ActivePresetsText(YString()));
    Image->SetLayoutPlacement(0);
    imageBackground->SetClientControl(Image);
    if (files)
    {
        // Info and author exist only for user files. ShowItemInfo fills them from ItemInfo after
        // each load.
        Info = new YStatic(panel, "Info", ActivePresetsText(YString()));
        Info->SetControlType(3);
        Info->SetLayoutPlacement(0);
        Info->SetLayoutRatio({100, Info->GetLayoutRatio().y});
        (new YLayoutTop(panel))->AddControl(Info);
        // The editor reads ItemInfo of this object through a pointer. Author is kept as a plain
        // control and cast back in ShowItemInfo.
        auto* author = new YCategorizerItemInfoEditor(panel, "Author", false);
        author->SetItemInfo(&ItemInfo);
        Author = author;
        (new YLayoutTop(panel))->AddControl(Author);
        // The 8-pixel border is added only in the file flavour.
        new YLayoutOccupyBorder(panel, 8, 8, 8, 8);
    }
    Editors = new YMultiParameterPanel(panel, "Editors", Plugin);
    Editors->OnPressed.AddHandler(this, &YActivePresetsEditor::OnEditorsPressed);
    if (!files)
        Editors->SetLayoutRatio({0, Editors->GetLayoutRatio().y});
    // The multiparameter controls and the page's meters share the last row.
    auto* row = new YLayoutHorizontal(panel);
    row->AddControl(Editors);
    row->AddControl(PageMeters);
}

void YActivePresetsEditor::ShowPicture()
{
    YContent content("", 24);
    auto* effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Plugin.GetEffect());
    // The model index comes from the effect's Model parameter. Any other effect class, or no
    // effect, gives -1 and so no picture.
    const int model =
        effect != nullptr ? YLoadValue(effect->GetParameters()[YKestraneAudioEffectPlugin::Model].AsEnum.Value) : -1;
    const YBitmap* picture =
        model >= 0 && model < effect->GetModelPictures().GetCount() ? effect->GetModelPictures()[model] : nullptr;
    if (picture != nullptr && picture->GetWidth() > 0 && picture->GetHeight() > 0)
    {
        // A copy scaled to fit the page's picture box.
        const double scale = std::min(1.0, double(PictureSize) / std::max(picture->GetWidth(), picture->GetHeight()));
        // Each side is kept at least one pixel wide, even for very thin pictures.
        const YSize size{std::max(1, int(picture->GetWidth() * scale)), std::max(1, int(picture->GetHeight() * scale))};
        auto scaled = std::make_unique<YBitmap>();
        scaled->SetSize(size);
        YDrawerToYBitmap scaler(scaled.get());
        // Rectangles are inclusive, hence size - 1 for the last pixel.
        scaler.SetClipRectangle({0, 0, size.x - 1, size.y - 1});
        scaler.StretchBlt({0, 0, size.x - 1, size.y - 1}, picture,
                          {0, 0, picture->GetWidth() - 1, picture->GetHeight() - 1}, 255, YColorOp::Copy);
        // The content takes ownership of the scaled copy.
        content.Edit().SetOwnedBitmap(std::move(scaled));
    }
    // Without a usable picture, the empty content clears the image.
    Image->SetContent(content);
}

void YActivePresetsEditor::ShowItemInfo()
{
    if (Info != nullptr)
    {
        YContent text("", 24);
        text.Edit().SetText(ItemInfo.Info);
        Info->SetContent(text);
    }
    // The cast finds an info editor only in the file flavour, the only place one was built.
    if (auto* author = dynamic_cast<YCategorizerItemInfoEditor*>(Author))
        author->SetItemInfo(&ItemInfo);
}

void YActivePresetsEditor::LoadActivePresetFile(const YString& name)
{
    try
    {
        // Nothing changes for an empty name or for a negative size from YFile::GetSize, which is
        // taken to mean no file.
        if (name.IsEmpty() || YFile::GetSize(Categorizer.GetPath(name)) < 0)
            return;
        YXmlItem document;
        // The steps run in this order: read the file, load the plug-in's settings, then load the
        // file's info and category state. The name is recorded only after all of them succeed, so
        // a throw keeps the previous name.
        Categorizer.LoadItemFile(name, document);
        // A context with false loads from the document rather than storing into it.
        YXMLStoreContext load{false, &document};
        Plugin.StoreSettings(load);
        YCategorizer::LoadCategoryItemInfo(ItemInfo, document);
        Categorizer.LoadCategoryState(CategoryState, document);
        Plugin.CurrentActivePresetName = name;
        ShowItemInfo();
        ActualiseEditMode();
        // Keeps the list's selection on the loaded file when the load comes from outside the list.
        if (FileSelector != nullptr)
            FileSelector->SelectItem(name);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), Editor, YString());
    }
}

void YActivePresetsEditor::SaveActivePreset()
{
    try
    {
        // Without a modal loop (a host's loop goes on): the file is saved when the dialog closes
        // with its Ok. Kept here, so it goes with these pages.
        SaveDialog.reset();
        SaveDialog = std::make_unique<YCategorizerSaveDialog>(
            "SaveActivePreset", YTranslateMessage("Save active preset"), Categorizer, CategoryState, &ItemInfo);
        SaveDialog->OnClose.AddHandler(this, &YActivePresetsEditor::OnSaveDialogClose);
        SaveDialog->Show(Editor);
    }
    catch (const YException& error)
    {
        // A dialog that failed to show is dropped, so GetSaveDialog answers null.
        SaveDialog.reset();
        ShowErrorDialog(error.GetMessage(), Editor, YString());
    }
}

YControl* YActivePresetsEditor::GetSaveDialog() const
{
    // A dialog that exists but has closed is not reported.
    return SaveDialog && SaveDialog->GetFlag(YFlagOpen) ? SaveDialog.get() : nullptr;
}

void YActivePresetsEditor::OnSaveDialogClose(YOnNotifyParams*)
{
    // Only modal result 1, the dialog's Ok, saves. A cancel or any other result leaves both the
    // settings and the files alone.
    if (!SaveDialog || SaveDialog->GetModalResult() != 1)
        return;
    try
    {
        YCategorizerSaveDialog& dialog = *SaveDialog;
        // The named multiparameters go into the file at their defaults.
        for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
        {
            YMultiParameter& multi = Plugin.GetMultiParameter(i);
            // Unnamed multiparameters keep their current values.
            if (multi.Name.IsEmpty())
                continue;
            // This changes the live plug-in too, not only the file. Switches get their default
            // value, float ones also get their default as CurrentValue, and ApplyValue(true)
            // applies it.
            if (multi.Value.Type == YPluginParameter::TypeSwitch)
                YStoreValue(multi.Value.AsSwitch.Value, multi.Value.AsSwitch.Default);
            else
            {
                YStoreValue(multi.Value.AsFloat.Value, multi.Value.AsFloat.Default);
                multi.CurrentValue = multi.Value.AsFloat.Default;
            }
            multi.ApplyValue(true);
        }
        YXmlItem document("ActivePreset");
        // A context with true stores the plug-in's settings into the document.
        YXMLStoreContext store{true, &document};
        Plugin.StoreSettings(store);
        // Any sub-item named like the root is removed before the dialog writes the file.
        document.RemoveSubItems("ActivePreset");
        dialog.Save(document);
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), Editor, YString());
    }
    // The list is refreshed even after a failed save and reselects the current name, which saving
    // does not change.
    if (FileSelector != nullptr)
    {
        FileSelector->Actualise();
        FileSelector->SelectItem(Plugin.CurrentActivePresetName);
    }
}

void YActivePresetsEditor::ActualiseEditMode()
{
    // Before any build, or after Forget, there are no pages to switch.
    if (Pages == nullptr)
        return;
    const bool edit = Plugin.EditMode;
    // The size of the mode shown so far, before the other page's contents may grow the editor.
    const YSize before = Editor->GetSize();
    Pages->Select(edit ? EditorPage : SelectorPage, false);
    if (EditButton != nullptr)
        EditButton->SetSwitched(edit);
    if (EditSwitch != nullptr)
        EditSwitch->SetSwitched(edit);
    // The save button shows in edit mode only.
    if (SaveButton != nullptr)
        SaveButton->SetShown(edit);
    if (EditButton != nullptr && edit)
        EditButton->SetShown(true);
    if (!edit)
    {
        // The page's "Edit" switch stands for the caption button.
        if (EditButton != nullptr && EditSwitch != nullptr)
            EditButton->SetShown(false);
        // The controls of the multiparameters as they are named now, or the no-editor text; the
        // layout below places them by their own sizes.
        Editors->Rebuild();
        Editors->ComputeMinimalSizes();
        ShowPicture();
    }
    // The meter set shows on the page that shows.
    if (MeterSet != nullptr)
        MeterSet->SetHostControl(edit ? EditorMeters : PageMeters);
    // ShownEditMode holds the mode shown last: 0 for the selector page and 1 for the editor page.
    const int shown = Plugin.ShownEditMode, mode = edit ? 1 : 0;
    Plugin.ShownEditMode = uint8_t(mode);
    // The relayout comes before the resize, so the minimal sizes reflect the page now shown.
    Editor->Relayout();
    // The first call never resizes, so the editor keeps the size it was built with. Going from
    // mode 0 to 1, for example, stores the old size in EditorSizeEasy and applies EditorSize.
    if (ModeShown && shown != mode)
    {
        ApplyEditorSizeByMode(before, shown, mode);
        OnModeShown.Execute(YOnNotifyParams());
    }
    ModeShown = true;
}

void YActivePresetsEditor::Refresh()
{
    // The editors are refreshed only while the selector page shows them.
    if (Pages != nullptr && Editors != nullptr && !Plugin.EditMode)
        Editors->Refresh();
}

void YActivePresetsEditor::ApplyEditorSizeByMode(const YSize& size, int shown, int mode)
{
    // A ShownEditMode value other than 0 or 1 stores no size.
    if (shown == 0 || shown == 1)
        (shown == 1 ? Plugin.EditorSize : Plugin.EditorSizeEasy) = YVector2DT<int>(size.x, size.y);
    const YVector2DT<int>& kept = mode == 1 ? Plugin.EditorSize : Plugin.EditorSizeEasy;
    // If no size has been kept yet (a zero or negative side), the editor stays as it is.
    if (kept.x <= 0 || kept.y <= 0)
        return;
    Editor->ComputeMinimalSizes();
    const YSize minimal = Editor->GetMinimalSize();
    // For example, a kept 400 x 300 with a minimal 500 x 200 gives 500 x 300.
    Editor->SetSize({std::max(kept.x, minimal.x), std::max(kept.y, minimal.y)});
}

// Both clicks only bring the pages in line with EditMode, to which each control is bound.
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
    // In the file flavour the selected file is loaded. Otherwise the plug-in loads its predefined
    // preset and the pages follow.
    if (FileSelector != nullptr)
    {
        LoadActivePresetFile(FileSelector->GetSelectedItemName());
        return;
    }
    Plugin.LoadActivePreset();
    ActualiseEditMode();
}

void YActivePresetsEditor::OnSaveActivePreset(YOnClickParams*)
{
    SaveActivePreset();
}

void YActivePresetsEditor::OnEditorsPressed(YOnNotifyParams*)
{
    // Forwards the press with fresh parameters.
    OnMultiParameterPressed.Execute(YOnNotifyParams());
}
