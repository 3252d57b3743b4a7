#include "editor/YPluginEditor.h"

#include "core/YAudioEffectPluginToAudioPluginAdapter.h"
#include "editor/arpeggiator/YArpEditor.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "editor/bars/YEditorPresetBars.h"
#include "editor/bars/YEnvelopeEditorRefresh.h"
#include "editor/bars/YSpecialEditorRefresh.h"
#include "editor/meters/YPluginMetersArea.h"
#include "editor/midi/YControllerEditor.h"
#include "editor/midi/YMIDISettings.h"
#include "editor/shell/YEditorFirstRun.h"
#include "editor/modulators/YLFOEditor.h"
#include "editor/modulators/YModulationPanel.h"
#include "editor/parameters/YEffectPictures.h"
#include "editor/parameters/YParameterSelector.h"
#include "editor/parameters/YPluginParameters.h"
#include "editor/presets/YPresetWindow.h"
#include "editor/presets/YPresetsEditor.h"
#include "editor/settings/YActivePresetsEditor.h"
#include "editor/settings/YChannelModeMenu.h"
#include "editor/settings/YPluginEditorWindows.h"
#include "editor/settings/YPluginSettingsMenu.h"
#include "editor/settings/YPluginSettingsWindow.h"
#include "effect/YKestraneAudioEffectPlugin.h"
#include "gui/layouts/YLayoutSide.h"
#include "editor/shell/YPluginContactMenu.h"
#include "editor/shell/YPluginStyleMenu.h"
#include "editor/documentation/YPluginDocumentation.h"
#include "editor/toolbar/YPluginToolbar.h"
#include "editor/toolbar/YPluginWindowOpeners.h"
#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YEditGesture.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YWindowsModule.h"
#include "gui/dialogs/YStyleConfiguration.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YSplitter.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/base/YAudioPluginAdapter.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace
{

// The toolbar's presets window: the plug-in's own presets, shown over the editor.
YControl* OpenPluginPresets(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* editor, int, bool toggle)
{
    if (toggle && plugin.PresetManager.GetPresetWindow() != nullptr)
    {
        plugin.PresetManager.ClosePresetWindow();
        return nullptr;
    }
    return dynamic_cast<YControl*>(plugin.PresetManager.ShowPresetWindow(editor, false));
}

// The product's editor of the plug-in, or null when none is open.
YPluginEditor* EditorOf(YAudioEffectPluginToAudioPluginAdapter& plugin)
{
    return dynamic_cast<YPluginEditor*>(plugin.GetEditor());
}

// The toolbar's MIDI settings window, channel-mode menu and settings menu.
YControl* OpenMIDISettings(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int, bool toggle)
{
    YPluginEditor* editor = EditorOf(plugin);
    return editor != nullptr ? static_cast<YControl*>(ShowMIDISettings(*editor, -1, false, toggle)) : nullptr;
}

YControl* OpenChannelModeMenu(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int, bool)
{
    if (YPluginEditor* editor = EditorOf(plugin))
        YChannelModeMenu::Show(*editor);
    return nullptr;
}

YControl* OpenSettingsMenu(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int, bool)
{
    if (YPluginEditor* editor = EditorOf(plugin))
        YPluginSettingsMenu::Show(*editor);
    return nullptr;
}

// The parameter chooser of the modulator and multiparameter editors.
void SelectModulationTarget(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl* parent, int current,
                            std::function<void(int)> chosen)
{
    YParameterSelector::LetUserSelectParameter(plugin, parent, current, std::move(chosen));
}

void SelectMultiParameterTarget(YControl* parent, YAudioEffectPluginToAudioPluginAdapter& plugin, int current,
                                std::function<void(int)> chosen)
{
    YParameterSelector::LetUserSelectParameter(plugin, parent, current, std::move(chosen));
}

// The multiparameter editor's MIDI button: the MIDI settings window on the controller, learning.
void OpenMIDISettingsOnController(YAudioEffectPluginToAudioPluginAdapter& plugin, int controller)
{
    if (YPluginEditor* editor = EditorOf(plugin))
        ShowMIDISettings(*editor, controller, true);
}

// The toolbar's modulator editor: the window the modulator keeps.
YControl* OpenModulatorEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int index, bool toggle)
{
    return YLFOEditor::Open(plugin, std::max(index, 0), toggle);
}

// The toolbar's multiparameter and arpeggiator editors: the windows their objects keep.
YControl* OpenMultiParameterEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int index, bool toggle)
{
    index = std::clamp(index, 0, YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount - 1);
    YMultiParameter& multi = plugin.GetMultiParameter(index);
    return multi.OpenEditor(index, toggle) ? dynamic_cast<YControl*>(multi.GetEditor()) : nullptr;
}

YControl* OpenArpeggiatorEditor(YAudioEffectPluginToAudioPluginAdapter& plugin, YControl*, int, bool toggle)
{
    YArp* arp = plugin.GetArp();
    return arp != nullptr && arp->OpenEditor(plugin, toggle) ? dynamic_cast<YControl*>(arp->GetEditor()) : nullptr;
}

YAudioPluginEditor* MakePluginEditor(YAudioPlugin& plugin)
{
    auto* core = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(&plugin);
    if (core == nullptr)
        throw YException("The plug-in has no editor.");
    return new YPluginEditor(*core);
}

// The documentation text of the key; empty without a module.
YString EditorDocumentation(const char* key)
{
    YModule* module = YGetModule();
    return module != nullptr ? module->LoadDocumentation(key) : YString();
}

// The top control: a window for the host to embed, named after the editor. A size the host's
// window gives it that it cannot take is reported to the editor.
class YPluginEditorControl : public YControl
{
public:
    YPluginEditorControl(const YString& name, std::function<void(const YSize&)> settled,
                         std::function<bool(const YSize&)> askHost,
                         std::function<void(YDocumentationContext&)> documented, std::function<void()> preparing)
        : YControl(nullptr, name), Settled(std::move(settled)), AskHost(std::move(askHost)),
          Documented(std::move(documented)), Preparing(std::move(preparing))
    {
    }
    void TakeDragFrame() override
    {
        if (!AskHost(GetDragSize()))
            YControl::TakeDragFrame();
    }
    void PrepareForDocumentation() override
    {
        YControl::PrepareForDocumentation();
        Preparing();
    }
    void Resize(const YSize& size) override
    {
        YControl::Resize(size);
        if (!(GetEffectiveSize() == size))
            Settled(size);
    }
    void GenerateDoc(YDocumentationContext& context) override
    {
        YControl::GenerateDoc(context);
        Documented(context);
    }

private:
    std::function<void(const YSize&)> Settled;
    std::function<bool(const YSize&)> AskHost;
    std::function<void(YDocumentationContext&)> Documented;
    std::function<void()> Preparing;
};

// The splitter of the two panels, which tells the editor each time it shared out the width.
class YPanelsSplitter : public YSplitter
{
public:
    YPanelsSplitter(YControl* parent, const YString& name, std::function<void()> laidOut)
        : YSplitter(parent, name), LaidOut(std::move(laidOut))
    {
    }
    void ComputeRects() override
    {
        YSplitter::ComputeRects();
        LaidOut();
    }

private:
    std::function<void()> LaidOut;
};

// The left panel: the parameters' view over the effect's pictures. Where the view is lower than
// the parameters, the pictures give it their height down to their smallest, and the view scrolls
// only below that.
class YLeftPanel : public YContainer
{
public:
    using YContainer::YContainer;

    void SetParts(YScroller* view, YEffectPictures* pictures)
    {
        View = view;
        Pictures = pictures;
    }
    void ComputeRects() override
    {
        if (View == nullptr || Pictures == nullptr || !Pictures->GetFlag(YFlagVisible))
        {
            YContainer::ComputeRects();
            return;
        }
        const int full = Pictures->GetMinimalSize().y;
        Pictures->SetSizeField({Pictures->GetSize().x, full});
        YContainer::ComputeRects();
        // The view's height that shows the parameters whole: their container's and the horizontal
        // bar's with its space, as the view's smallest height holds them over its smallest client.
        YStyle* style = View->GetStyle();
        const int bars = View->GetMinimalSize().y - style->ScaleY(View->GetMinimalClientSize().y);
        const int lacking = View->GetContainer()->GetMinimalSize().y + bars - View->GetEffectiveSize().y;
        const int height = std::max(Pictures->GetSmallestHeight(), full - std::max(0, lacking));
        if (height >= full)
            return;
        Pictures->SetSizeField({Pictures->GetSize().x, height});
        YContainer::ComputeRects();
    }

private:
    YScroller* View = nullptr;
    YEffectPictures* Pictures = nullptr;
};

} // namespace

// Ticks at the module timer's rate while the editor shows.
class YPluginEditor::Ticker : public YTimer
{
public:
    explicit Ticker(YPluginEditor& owner) : Owner(owner) {}
    ~Ticker() override { StopTimer(); }
    void OnTimer() override { Owner.Tick(); }

private:
    YPluginEditor& Owner;
};

// The gestures of the controls in the editor's windows are the plug-in's edit gestures.
class YPluginEditor::Gestures : public YEditGesture::Listener
{
public:
    explicit Gestures(YPluginEditor& owner) : Owner(owner) { YEditGesture::AddListener(this); }
    ~Gestures() override { YEditGesture::RemoveListener(this); }
    Gestures(const Gestures&) = delete;
    Gestures& operator=(const Gestures&) = delete;

    bool OnEditGestureBegin(YControl* control) override
    {
        if (!Owns(control))
            return false;
        Owner.Plugin.BeginEditGesture(Owner.Parameters != nullptr ? Owner.Parameters->GetHostIndex(control) : -1);
        return true;
    }
    void OnEditGestureEnd(YControl*) override { Owner.Plugin.EndEditGesture(); }

private:
    // Whether the control is in the editor's window or in a window that the editor owns.
    bool Owns(YControl* control) const
    {
        YControl* top = Owner.Top.get();
        YControl* window = control != nullptr ? control->GetWindow() : nullptr;
        for (int depth = 0; window != nullptr && depth < 16; ++depth)
        {
            if (window == top)
                return true;
            window = window->GetOwner() != nullptr ? window->GetOwner()->GetWindow() : nullptr;
        }
        return false;
    }

    YPluginEditor& Owner;
};

YPluginEditor::YPluginEditor(YAudioEffectPluginToAudioPluginAdapter& plugin)
    : Plugin(plugin), Style(std::make_unique<YPluginStyleMenu>(plugin)),
      Toolbar(std::make_unique<YPluginToolbar>(plugin)), ActivePresets(std::make_unique<YActivePresetsEditor>(plugin)),
      Modulation(std::make_unique<YModulationPanel>(plugin)), Tick25(std::make_unique<Ticker>(*this)),
      EditGestures(std::make_unique<Gestures>(*this))
{
    ActivePresets->OnModeShown.AddHandler(this, &YPluginEditor::OnEditModeShown);
    ActivePresets->OnMultiParameterPressed.AddHandler(this, &YPluginEditor::OnMultiParameterPressed);
    GrowEvent.AddHandler(this, &YPluginEditor::OnGrow);
}

YPluginEditor::~YPluginEditor()
{
    // The controls that go below end no gesture of the plug-in; an open one ends here.
    EditGestures.reset();
    Plugin.EndEditGesture();
    Plugin.GetModulatorSetPresetManager().ClosePresetWindow();
    Windows.reset();
    Tick25.reset();
    // The question is a window of the top control's.
    Toolbar->OnEditorDetached();
    RemoveAllHandlers();
    // The plug-in's presets outlive the editor: their window and owner control go with it.
    Plugin.PresetManager.ClosePresetWindow();
    Plugin.PresetManager.Attach(&Plugin, Plugin.PresetManager.GetIdentifier(), nullptr);
    DeleteContents();
    Top.reset();
}

YPluginEditorWindows& YPluginEditor::GetWindows()
{
    if (!Windows)
        Windows = std::make_unique<YPluginEditorWindows>();
    return *Windows;
}

void YPluginEditor::ServeStyleWizardRequest()
{
    Toolbar->ServeStyleWizardRequest();
}

void YPluginEditor::Install()
{
    YAudioPlugin::SetEditorMaker(&MakePluginEditor, DefaultWidth, DefaultHeight);
    YInstallPresetsEditor();
    YPluginWindowOpeners::Set(YPluginWindowKind::Presets, &OpenPluginPresets);
    YMultiParameterEditor::Install();
    YArpEditor::Install();
    YPluginWindowOpeners::Set(YPluginWindowKind::MultiParameterEditor, &OpenMultiParameterEditor);
    YPluginWindowOpeners::Set(YPluginWindowKind::ArpeggiatorEditor, &OpenArpeggiatorEditor);
    YLFOEditor::RegisterSeam();
    YPluginWindowOpeners::Set(YPluginWindowKind::ModulatorEditor, &OpenModulatorEditor);
    YPluginWindowOpeners::Set(YPluginWindowKind::MIDISettings, &OpenMIDISettings);
    YPluginWindowOpeners::Set(YPluginWindowKind::ChannelModeMenu, &OpenChannelModeMenu);
    YPluginWindowOpeners::Set(YPluginWindowKind::SettingsMenu, &OpenSettingsMenu);
    YLFOEditor::SetParameterSelector(&SelectModulationTarget);
    YMultiParameterEditor::ParameterSelector = &SelectMultiParameterTarget;
    YMultiParameterEditor::MIDISettingsOpener = &OpenMIDISettingsOnController;
    YControllerEditor::SetParameterChooser(&YParameterSelector::LetUserSelectParameter);
    YInstallEnvelopeEditorRefresh();
    YInstallSpecialEditorRefresh();
    YModulationPanel::Install();
    YPluginSettingsMenu::StyleConfigurationOpener = &YTexturedStyleConfiguration::ShowForOwner;
}

void YPluginEditor::PrepareEditorDocumentation()
{
    if (!Top || !Plugin.ActivePresetsAvailable || DocumentingEditMode || DocumentationKept)
        return;
    // Once per run: the editor's page is the preset selector's, described by the active presets' text.
    DocumentationKept = true;
    KeptHelp = Top->GetHelp();
    KeptEditMode = Plugin.EditMode;
    YString help = KeptHelp;
    if (!help.IsEmpty())
        help += "<p><p>";
    help += EditorDocumentation("F_ActivePresets");
    Top->SetHelp(help);
    Plugin.EditMode = false;
    ActivePresets->ActualiseEditMode();
}

void YPluginEditor::GenerateSubEditorDocumentation(YDocumentationContext& context)
{
    if (DocumentingEditMode || !Top)
        return;
    if (Plugin.ActivePresetsAvailable)
    {
        // The editor once more, switched to edit mode and described by the edit mode's text; then
        // its help and mode as they were before the run.
        const bool edit = DocumentationKept ? KeptEditMode : Plugin.EditMode;
        const YString help = DocumentationKept ? KeptHelp : Top->GetHelp();
        const auto restore = [&]
        {
            Top->SetHelp(help);
            Plugin.EditMode = edit;
            ActivePresets->ActualiseEditMode();
            DocumentingEditMode = false;
            DocumentationKept = false;
        };
        DocumentingEditMode = true;
        Plugin.EditMode = true;
        ActivePresets->ActualiseEditMode();
        Top->SetHelp(EditorDocumentation("F_EditMode"));
        try
        {
            YDocumentation::GenerateDocumentation(Top.get(), context, "Edit mode", -1);
        }
        catch (...)
        {
            restore();
            throw;
        }
        restore();
    }
    // A preset window of the plug-in's presets, never the manager's own window.
    YPresetWindow presets(Plugin.PresetManager);
    presets.SetOwner(Top.get());
    YWindow::GenerateDocumentationAndClose(&presets, context, "Preset selector", -1);
    YPluginSettingsWindow window(Plugin);
    YWindow::GenerateDocumentationAndClose(&window, context, YString(), -1);
}

void YPluginEditor::Build()
{
    if (!Top)
    {
        YString name = Plugin.GetEditorName().IsEmpty() ? YString("Editor") : Plugin.GetEditorName();
        Top = std::make_unique<YPluginEditorControl>(
            name, [this](const YSize& asked) { OnWindowSettled(asked); },
            [this](const YSize& size) { return AskHostForSize(size); },
            [this](YDocumentationContext& context) { GenerateSubEditorDocumentation(context); },
            [this] { PrepareEditorDocumentation(); });
        Top->SetFlag(YFlagAutoSaveState, false);
        // Its documentation page is the product's main page.
        Top->SetFlag(YFlagMainEditor);
        // Computing the smallest size grows the window to it, never shrinks it to it.
        Top->SetFlag(YFlagKeepMinimalWindowSize);
        int width = 0, height = 0;
        Plugin.GetDefaultEditorSize(width, height);
        Top->SetSizeField({std::max(width, DefaultWidth), std::max(height, DefaultHeight)});
        Top->CreateEmbeddedWindow(0, true);
    }
    BuildContents();
    FitToContents();
    // A size the user kept opens again, though never below what the contents need.
    YWindowSystem* system = YWindows::Get() != nullptr ? YWindows::Get()->GetWindowSystem() : nullptr;
    const YRect desktop = system != nullptr ? system->GetDesktopRect(nullptr) : YRect{0, 0, -1, -1};
    int width = 0, height = 0;
    Plugin.GetStoredEditorSize(desktop.x2 - desktop.x1 + 1, width, height);
    // The size of a loaded project's editor before either.
    int loadedWidth = 0, loadedHeight = 0;
    if (Plugin.TakeLoadedEditorSize(loadedWidth, loadedHeight))
    {
        width = loadedWidth;
        height = loadedHeight;
    }
    // Held between what the contents need and the screen: a state may bring any number.
    if (width > 0 && height > 0)
    {
        ConstrainSize(width, height);
        Top->SetSize({width, height});
    }
    Kept = Top->GetSize();
    const YSize minimal = Top->GetMinimalSize();
    const YRect work = Top->GetWorkArea();
    YAudioPlugin::NoteEditorLimits(minimal.x, minimal.y, work.IsEmpty() ? 0 : work.GetWidth(),
                                   work.IsEmpty() ? 0 : work.GetHeight());
    // The developer's screenshot and documentation run, when the GUI settings ask for it; a run
    // that cannot start leaves the editor as it is.
    try
    {
        Toolbar->GetDocumentationTimer().Start();
    }
    catch (const YException&)
    {
    }
}

void YPluginEditor::FitParametersToScreen()
{
    if (ParametersView == nullptr || Parameters == nullptr)
    {
        Top->ComputeMinimalSizes();
        FullWidthSize = Top->GetMinimalSize();
        return;
    }
    // The passes below measure without growing the window to what they measure.
    const bool autoSize = Top->GetFlag(YFlagAutoSize);
    Top->SetFlag(YFlagAutoSize, false);
    // The parameters scroll: the window's smallest size is what the rest of the layout needs.
    ParametersView->SetMinimalClientSize({0, ParametersHeight});
    Top->ComputeMinimalSizes();
    // The client width that shows the parameters whole: their container's, borders included.
    const int needed = ParametersView->GetContainer()->GetMinimalSize().x;
    // The view's smallest client width in pixels, set as the style's unscaled size.
    YStyle* style = ParametersView->GetStyle();
    const auto setWidth = [&](int width)
    {
        int unscaled = width;
        while (unscaled > 0 && style->ScaleX(unscaled - 1) >= width)
            --unscaled;
        while (style->ScaleX(unscaled) < width)
            ++unscaled;
        ParametersView->SetMinimalClientSize({unscaled, ParametersHeight});
        Top->ComputeMinimalSizes();
    };
    const YRect work = Top->GetWorkArea();
    // Narrower by what the window would be wider than the screen, again while the other panels'
    // smallest widths give way.
    int width = needed;
    for (int pass = 0; pass < 4; ++pass)
    {
        setWidth(width);
        const int over = work.IsEmpty() ? 0 : Top->GetMinimalSize().x - work.GetWidth();
        if (over <= 0 || width == 0)
            break;
        width = std::max(0, width - over);
    }
    FullWidthSize = Top->GetMinimalSize();
    // A splitter shares out the width in proportion to these widths.
    if (Splitter != nullptr)
    {
        Splitter->FitCellToControl(ParametersView->GetParent());
        Splitter->FitCellToControl(RightPanel);
    }
    ParametersView->SetMinimalClientSize({0, ParametersHeight});
    Top->SetFlag(YFlagAutoSize, autoSize);
    Top->ComputeMinimalSizes();
}

int YPluginEditor::WantedLeftWidth() const
{
    if (ParametersView == nullptr)
        return 0;
    // The view's client holds the parameters whole; beside it are the view's bars and frame and
    // the left panel's borders, as last laid out.
    YControl* left = ParametersView->GetParent();
    const int beside = std::max(0, left->GetEffectiveSize().x - ParametersView->GetClientRectangle().GetWidth());
    return std::max(left->GetMinimalSize().x, ParametersView->GetContainer()->GetMinimalSize().x + beside);
}

void YPluginEditor::OnPanelsLaidOut()
{
    // Parameters that were whole and now want more width than they have in a window of the same
    // size (a Random, a preset) grow the window; a window made narrower than them scrolls.
    const int wanted = WantedLeftWidth();
    const int width = ParametersView != nullptr ? ParametersView->GetParent()->GetEffectiveSize().x : 0;
    const YSize size = Top->GetSize();
    const bool grown =
        LaidOutWanted > 0 && wanted > LaidOutWanted && LaidOutWhole && size == LaidOutSize && width < wanted;
    LaidOutWanted = wanted;
    LaidOutWhole = width >= wanted;
    LaidOutSize = size;
    if (grown)
        GrowEvent.PostIfIdle(&YEventProcessor::GetGlobal(), YOnNotifyParams());
}

void YPluginEditor::OnGrow(YOnNotifyParams*)
{
    if (!Top || ParametersView == nullptr)
        return;
    const int lacking = WantedLeftWidth() - ParametersView->GetParent()->GetEffectiveSize().x;
    const YRect work = Top->GetWorkArea();
    const YSize size = Top->GetSize();
    const int width = work.IsEmpty() ? size.x + lacking : std::min(size.x + lacking, work.GetWidth());
    if (lacking <= 0 || width <= size.x)
        return;
    Top->SetSize({width, size.y});
    Kept = Top->GetSize();
    if (Attached)
        Plugin.ChangeEditorSize(Kept.x, Kept.y);
}

void YPluginEditor::FitToContents()
{
    FitParametersToScreen();
    const YSize full = FullWidthSize, size = Top->GetSize();
    if (full.x > size.x || full.y > size.y)
        Top->SetSize({std::max(full.x, size.x), std::max(full.y, size.y)});
}

void YPluginEditor::OnRightPanelChange(YOnNotifyParams*)
{
    if (!Top || RightPanel == nullptr)
        return;
    // Unfolding grew the window to what the contents need; folding gives that width back, also
    // after a rebuild, though never below what the contents need.
    // A screen narrower than the unfolded editor kept it narrower than it grew.
    YSize size = Top->GetSize();
    const bool unfolded = !RightPanel->IsFolded();
    if (unfolded)
        FoldedWidth = Kept.x;
    else if (UnfoldGrowth >= 0)
        size.x = std::max(FoldedWidth, Kept.x - UnfoldGrowth);
    FitParametersToScreen();
    // Unfolded, the parameters keep their whole width beside the panel while the screen has room.
    const YSize least = unfolded ? FullWidthSize : Top->GetMinimalSize();
    size = {std::max(size.x, least.x), std::max(size.y, least.y)};
    if (unfolded)
        UnfoldGrowth = std::max(0, size.x - Kept.x);
    if (!(size == Top->GetSize()))
        Top->SetSize(size);
    // A host that shows the editor is asked for the new size.
    if (size == Kept)
        return;
    Kept = size;
    if (Attached)
        Plugin.ChangeEditorSize(Kept.x, Kept.y);
}

void YPluginEditor::DeleteContents()
{
    Meters.reset();
    Modulation->Forget();
    LaidOutWanted = 0;
    LaidOutWhole = false;
    Parameters = nullptr;
    Splitter = nullptr;
    RightPanel = nullptr;
    ParametersView = nullptr;
    Pictures = nullptr;
    Toolbar->Forget();
    ActivePresets->Forget();
    PresetsButton = nullptr;
    if (!Top)
        return;
    Top->DeleteCaptionButtons();
    Contact.reset();
    Top->DeleteLayouts();
    Top->DeleteChildren(0);
}

void YPluginEditor::Rebuild()
{
    const YSize before = Top->GetSize();
    // The window is laid out once, when the new contents are whole and sized: a splitter shares
    // out the width it first gets.
    const bool prepared = Top->GetFlag(YFlagPrepared);
    Top->SetFlag(YFlagPrepared, false);
    DeleteContents();
    // The new contents open in the stored default size, else the default size, never below what
    // they need: a mode or style shown before leaves no width behind.
    YWindowSystem* system = YWindows::Get() != nullptr ? YWindows::Get()->GetWindowSystem() : nullptr;
    const YRect desktop = system != nullptr ? system->GetDesktopRect(nullptr) : YRect{0, 0, -1, -1};
    int width = 0, height = 0;
    Plugin.GetStoredEditorSize(desktop.x2 - desktop.x1 + 1, width, height);
    if (width <= 0 || height <= 0)
    {
        Plugin.GetDefaultEditorSize(width, height);
        width = std::max(width, DefaultWidth);
        height = std::max(height, DefaultHeight);
    }
    if (!(YSize{width, height} == Top->GetSize()))
        Top->SetSize({width, height});
    BuildContents();
    FitToContents();
    Top->SetFlag(YFlagPrepared, prepared);
    Top->Relayout();
    Kept = Top->GetSize();
    // A host window that shows the editor is asked for the size the new contents need.
    const YSize after = Top->GetSize();
    if (Attached && !(after == before))
        Plugin.ChangeEditorSize(after.x, after.y);
}

void YPluginEditor::BuildContents()
{
    YControl* top = Top.get();
    top->SetText(Plugin.GetName(), 3);
    // Of the window's own caption buttons only help: the host closes and moves the window.
    top->SetCaptionFlags(8);

    // The presets bar and the active presets pages first; the rest goes on the editor page.
    YControl* page = BuildPresetsBarAndPages(top);

    // Caption buttons: Bypass, then Panic.
    YContent bypassContent("Bypass", 24);
    bypassContent.Edit().SetStdIcon(YStdIcon::Bypass);
    auto* bypass = new YCaptionButton("Bypass", bypassContent,
                                      "<name><img icon=bypass> Bypass button</name> (un)bypasses the plugin. If "
                                      "enabled, the plugin doesn't actually process any signal, so it also saves CPU "
                                      "power. You can use it instead of your host's bypass button. In most cases the "
                                      "outcome will be the same.");
    BypassShown = Plugin.IsBypassed();
    bypass->BindSwitched(YLinkedValue<bool>(&BypassShown));
    bypass->OnClick.AddHandler(this, &YPluginEditor::OnBypassClick);
    top->AddCaptionButton(bypass);
    YContent panicContent;
    panicContent.Edit().SetStdIcon(YStdIcon::Panic);
    auto* panic = new YCaptionButton("Panic", panicContent, EditorDocumentation("F_Panic"));
    panic->OnClick.AddHandler(this, &YPluginEditor::OnPanicClick);
    top->AddCaptionButton(panic);
    // The toolbar at the right edge, with the "settings" and "random" caption buttons.
    Toolbar->Build(top);
    Contact = std::make_unique<YPluginContactMenu>(Plugin.GetName(), Plugin.GetEditorName(), Plugin.GetProductPage(),
                                                   Plugin.GetVersion());
    Style->Attach(top);
    Contact->Attach(top);

    // The two panels side by side, in the columns of a splitter or in a row: the parameters at the
    // left, which scroll, so the editor fits a small screen; at the right the meter set and the
    // modulation panel, which fold away.
    YContainer* left = nullptr;
    YCollapsableContainer* right = nullptr;
    YLeftPanel* leftPanel = nullptr;
    const auto makeLeft = [&](YControl* parent) { return leftPanel = new YLeftPanel(parent, "LeftPanel"); };
    if (Plugin.UseLeftRightSplitter)
    {
        Splitter = new YPanelsSplitter(page, "LeftRightSplitter", [this] { OnPanelsLaidOut(); });
        Splitter->SetGridSize({2, 1});
        left = makeLeft(Splitter);
        Splitter->SetCellControl({0, 0}, left);
        right = new YCollapsableContainer(Splitter, "RightPanel", 3, YCollapsableContainer::KindHorizontal + 1);
        right->SetLayoutRatio({1, right->GetLayoutRatio().y});
        right->AttachToSplitter(Splitter, {1, 0});
        page->SetClientControl(Splitter);
        // Whatever lays the editor out again, the parameters keep the width that shows them whole
        // while the editor has it beside the right panel's smallest.
        Splitter->SetWantedWidth(left, [this] { return WantedLeftWidth(); });
    }
    else
    {
        left = makeLeft(page);
        right = new YCollapsableContainer(page, "RightPanel", 3, YCollapsableContainer::KindHorizontal + 1);
        right->SetLayoutRatio({0, right->GetLayoutRatio().y});
        auto* row = new YLayoutHorizontal(page);
        row->AddControl(left);
        row->AddControl(right);
    }
    RightPanel = right;
    // The stored state folds it; folding shrinks the window by its width, unfolding grows it.
    right->BindCollapsed(YLinkedValue<bool>(&Plugin.CollapsedRightPanel));
    right->SetResizeWindow(true);
    right->OnChange.AddHandler(this, &YPluginEditor::OnRightPanelChange);
    YContainer* rightArea = right->GetInner();
    ParametersView = new YScroller(left, "ParametersView", YScroller::BarVertical | YScroller::BarHorizontal, 0);
    ParametersView->SetMinimalClientSize({0, ParametersHeight});
    // The pointer reaches the parameters; the wheel scrolls where no control under it takes it.
    ParametersView->SetFlag(YFlagReceivesInput);
    left->SetClientControl(ParametersView);

    auto* column = new YLayoutVertical(rightArea);
    YContainer* user = nullptr;
    if (Plugin.UserControlsInLeftPanel)
    {
        user = new YContainer(left, "UserControls");
        (new YLayoutTop(left))->AddControl(user);
    }
    else
    {
        user = new YContainer(rightArea, "UserControls");
        column->AddControl(user);
    }
    user->SetLayoutRatio({user->GetLayoutRatio().x, 0});
    if (Plugin.ShowMeters)
    {
        auto* meters = new YContainer(rightArea, "Meters");
        meters->SetLayoutRatio({100, 100});
        // The meters keep most of their height whatever else the column holds: lower, their
        // scales would turn sideways.
        meters->SetMinimalClientSize({0, MetersHeight - 20});
        column->AddControl(meters);
        YPluginMetersArea::Options meterOptions;
        // The toolbar beside the meters and the scales at their own width keep the column narrow.
        meterOptions.ToolbarSide = 0;
        meterOptions.FixedAxisWidth = true;
        Meters = std::make_unique<YPluginMetersArea>(Plugin, meters, meterOptions);
        user->SetLayoutBorder(meters->GetLayoutBorder());
    }
    // The effect's pictures below the parameters, shown with the right panel folded too.
    if (auto* effect = dynamic_cast<YKestraneAudioEffectPlugin*>(Plugin.GetEffect()))
    {
        Pictures = new YEffectPictures(left, "EffectPictures", *effect);
        Pictures->SetLayoutRatio({0, 0});
        (new YLayoutBottom(left))->AddControl(Pictures);
        leftPanel->SetParts(ParametersView, Pictures);
    }

    // The multiparameters, the modulators and the arpeggiator: below the meters, or at the bottom
    // of the left panel.
    if (Plugin.MultiLFOInRightPanel)
    {
        if (YControl* panel = Modulation->Build(rightArea))
            column->AddControl(panel);
    }
    else if (YControl* panel = Modulation->Build(left))
        (new YLayoutBottom(left))->AddControl(panel);

    // The core's main controls: the generic parameter panel.
    Parameters = new YPluginParameters(ParametersView->GetContainer(), "MainPluginParameters", Plugin,
                                       int(YWindows::EditorMode));
    ParametersView->GetContainer()->SetClientControl(Parameters);

    user->SetVisible(user->GetChildCount() > 0);
    ActivePresets->SetMeterSet(Meters ? &Meters->GetSet() : nullptr);
    ActivePresets->ActualiseEditMode();
}

YControl* YPluginEditor::BuildPresetsBarAndPages(YControl* top)
{
    if (!Plugin.ActivePresetsEnabled)
        return top;
    // The plug-in's presets re-lay the editor out after a load.
    Plugin.PresetManager.Attach(&Plugin, Plugin.PresetManager.GetIdentifier(), top);
    PresetsButton = YAddEditorPresetBars(Plugin.PresetManager, top, YEditorBarPresets);
    PresetsButton->SetHelp(EditorDocumentation("F_Presets"));
    // Without pages (an empty predefined list) the rest goes on the editor itself.
    YControl* page = ActivePresets->Create(top);
    return page != nullptr ? page : top;
}

void YPluginEditor::FollowLoadedPreset()
{
    // The button shows the current preset's name, or "Presets" without one.
    const YString& name = Plugin.PresetManager.GetCurrentPreset().Name;
    if (PresetsButton != nullptr &&
        PresetsButton->GetContent().GetText() != (name.IsEmpty() ? YTranslateMessage("Presets") : name))
        Plugin.PresetManager.ActualisePresetsButton();
    if (ActivePresets->GetEditorPage() != nullptr && Plugin.ShownEditMode != (Plugin.EditMode ? 1 : 0))
        ActivePresets->ActualiseEditMode();
}

void YPluginEditor::OnMultiParameterPressed(YOnNotifyParams*)
{
    Modulation->ActualiseCaptions();
}

void YPluginEditor::OnEditModeShown(YOnNotifyParams*)
{
    if (!Top)
        return;
    // The size the pages gave, never below what the contents need.
    const YSize size = Top->GetSize();
    Top->ComputeMinimalSizes();
    const YSize minimal = Top->GetMinimalSize();
    Top->SetSize({std::max(size.x, minimal.x), std::max(size.y, minimal.y)});
    Kept = Top->GetSize();
    if (Attached)
        Plugin.ChangeEditorSize(Kept.x, Kept.y);
}

void YPluginEditor::Attach(void* hostView)
{
    YWindowSystem* system = YWindows::Get() != nullptr ? YWindows::Get()->GetWindowSystem() : nullptr;
    if (system == nullptr || !Top)
        throw YException("The editor has no window system.");
    const YAudioPluginAdapter* adapter = Plugin.GetHostAdapter();
    system->EmbedWindow(Top.get(), hostView, adapter != nullptr && !adapter->EditorFollowsHostWindow());
    Top->ShowWindow();
    // Showing lays the window out at its smallest size; it keeps the size it had.
    if (!(Top->GetSize() == Kept))
        Top->SetSize(Kept);
    Attached = true;
    Tick25->StartTimer(YWindowsModule::TickMilliseconds);
    Toolbar->OnEditorAttached();
}

void YPluginEditor::CloseOpenedWindows()
{
    YLFOEditor::DestroyAll(Plugin);
    for (int i = 0; i < YAudioEffectPluginToAudioPluginAdapter::MultiParameterCount; ++i)
        if (YMultiParameterEditorLink* editor = Plugin.GetMultiParameter(i).GetEditor();
            editor != nullptr && editor->IsEditorShown())
            editor->HideEditor();
    if (YArp* arp = Plugin.GetArp())
        if (YArpEditorLink* editor = arp->GetEditor(); editor != nullptr && editor->IsEditorShown())
            editor->HideEditor();
    Plugin.GetModulatorSetPresetManager().ClosePresetWindow();
    // Boxes shown over the editor's window (an error box, the help viewer) close too: hidden with it
    // only, they would show again when it is attached again. No loop waits on any of them.
    if (Top)
    {
        const std::vector<YControl*> owned = Top->GetOwnedWindows();
        for (YControl* window : owned)
            if (window->GetFlag(YFlagOpen))
                window->Close();
    }
    if (Windows && Windows->MIDISettings)
    {
        YWindows* windows = YWindows::Get();
        YWindowSystem* system = windows != nullptr ? windows->GetWindowSystem() : nullptr;
        if (system != nullptr && system->IsVisible(Windows->MIDISettings.get()))
            Windows->MIDISettings->Close();
    }
}

void YPluginEditor::Detach()
{
    Tick25->StopTimer();
    Toolbar->OnEditorDetached();
    CloseOpenedWindows();
    if (!Top)
        return;
    // Hiding ends the gesture of a control the pointer holds; the plug-in's ends in any case.
    Top->HideWindow();
    Plugin.EndEditGesture();
    if (YWindows::Get() != nullptr && YWindows::Get()->GetWindowSystem() != nullptr)
        YWindows::Get()->GetWindowSystem()->EmbedWindow(Top.get(), nullptr, false);
    Attached = false;
    // A closed editor keeps no paint buffers: its windows, and the hidden ones it opened, paint
    // them again when they show.
    if (YWindows* windows = YWindows::Get())
    {
        const std::vector<YControl*> all = windows->GetWindowList();
        for (YControl* window : all)
            window->ReleasePaintBuffers();
    }
}

void YPluginEditor::GetSize(int& width, int& height)
{
    width = height = 0;
    if (!Top)
        return;
    const YSize size = Top->GetEffectiveSize();
    width = size.x > 4 ? size.x : 0;
    height = size.y > 4 ? size.y : 0;
}

void YPluginEditor::GetMinimalSize(int& width, int& height)
{
    width = height = 0;
    if (!Top)
        return;
    Top->ComputeMinimalSizes();
    width = Top->GetMinimalSize().x;
    height = Top->GetMinimalSize().y;
}

void YPluginEditor::SetSize(int width, int height)
{
    if (!Top)
        return;
    ConstrainSize(width, height);
    Top->SetSize({width, height});
    Kept = Top->GetSize();
    Top->Invalidate();
}

void YPluginEditor::ConstrainSize(int& width, int& height)
{
    if (!Top)
        return;
    Top->ComputeMinimalSizes();
    const YSize minimal = Top->GetMinimalSize();
    width = std::max(width, minimal.x);
    height = std::max(height, minimal.y);
    // The window system keeps a window within the work area of its screen.
    const YRect work = Top->GetWorkArea();
    if (!work.IsEmpty())
    {
        width = std::min(width, work.GetWidth());
        height = std::min(height, work.GetHeight());
    }
}

void YPluginEditor::OnHostIdle()
{
    if (YWindows::Get() != nullptr && YWindows::Get()->GetWindowSystem() != nullptr)
        YWindows::Get()->GetWindowSystem()->Synchronize();
}

void YPluginEditor::OnWindowSettled(const YSize& asked)
{
    const YSize settled = Top->GetEffectiveSize();
    if (Attached && !(settled == asked))
        Plugin.ChangeEditorSize(settled.x, settled.y);
}

bool YPluginEditor::AskHostForSize(const YSize& size)
{
    if (!Attached)
        return false;
    // The host resizes its window and then the editor (VST 3 onSize, the host window's own size
    // for VST 2.4); a host that refuses leaves the editor as it is.
    if (!(size == Top->GetSize()))
        Plugin.ChangeEditorSize(size.x, size.y);
    return true;
}

void YPluginEditor::OnPluginTimer()
{
    if (Parameters != nullptr)
        Parameters->Refresh();
    if (Pictures != nullptr)
        Pictures->Refresh();
    FollowLoadedPreset();
    Modulation->Refresh();
    ActivePresets->Refresh();
    YLFOEditor::FollowAll(Plugin);
}

bool YPluginEditor::FitScreenOnFirstRun()
{
    return YFitEditorToScreenOnFirstRun(Plugin, Top.get());
}

void YPluginEditor::BeforeDestroy()
{
    Tick25->StopTimer();
    YLFOEditor::DestroyAll(Plugin);
}

void YPluginEditor::Tick()
{
    if (!Plugin.IsEditorVisible())
        return;
    Plugin.ProcessUpdate();
    if (Meters)
        Meters->OnTimer();
    if (BypassShown != Plugin.IsBypassed() && Top)
    {
        BypassShown = Plugin.IsBypassed();
        Top->Invalidate();
    }
}

void YPluginEditor::OnBypassClick(YOnClickParams*)
{
    Plugin.SetBypass(BypassShown);
    if (YAudioPluginAdapter* adapter = Plugin.GetHostAdapter())
        adapter->SendBypassAutomation();
}

void YPluginEditor::OnPanicClick(YOnClickParams*)
{
    Plugin.Reinitialize();
}
