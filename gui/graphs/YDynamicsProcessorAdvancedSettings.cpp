/*
 * Builds a follower's advanced settings window as three parts: level-detector check boxes, attack
 * and release mode switchers with their custom-shape graph editors, and the side-chain equalizer
 * panel. The check boxes edit private byte copies, which OnSettingChange writes back into the
 * settings and follower before executing OnChange. The mode switchers write the settings directly,
 * and OnModeChange re-enables the shape editors before passing the change on. The equalizer's
 * enable button edits EqualizerOn, which OnEqualizerSwitch copies into the follower before
 * relaying out and posting OnChange.
 */
#include "gui/graphs/YDynamicsProcessorAdvancedSettings.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YWindows.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/graphs/YGraphText.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YSelector.h"
#include "gui/standard/YStatic.h"
#include "gui/values/YValueList.h"
#include "module/YModule.h"

namespace
{
using Follower = YDynamicsProcessorFollower;

// The mode names shown by both shape switchers, indexed by mode value.
const char* const FollowerModeNames[Follower::YAttackReleaseProcessor::ModeCount] = {
    Follower::GetModeName(0), Follower::GetModeName(1), Follower::GetModeName(2), Follower::GetModeName(3),
    Follower::GetModeName(4), Follower::GetModeName(5), Follower::GetModeName(6), Follower::GetModeName(7)};

// Returns an empty string when there is no window registry or it has no module.
YString FollowerDocumentation(const char* key)
{
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// Only these two modes use the custom attack and release shapes, so only they enable the shape
// editors.
bool FollowerCustomMode(int mode)
{
    return mode == Follower::YAttackReleaseProcessor::Custom ||
           mode == Follower::YAttackReleaseProcessor::CustomLogarithmic;
}
} // namespace

YDynamicsProcessorAdvancedSettings::YDynamicsProcessorAdvancedSettings(Follower::Settings& settings,
                                                                       Follower& sideChain, YEnvelope& attackShape,
                                                                       YEnvelope& releaseShape, const YString& name,
                                                                       YControl* owner)
    : YWindow(owner, name, YTranslateMessage("Advanced settings")), Settings(settings), SideChain(sideChain)
{
    SetFlag(YFlagAutoSaveState, false);
    SetHelp(YTranslateMessage("<name>Advanced settings</name> contains more esoteric and advanced settings of the "
                              "level detector. These include various kinds of detector signal preprocessing, "
                              "attack & release responses and custom shapes, etc."));
    // The check boxes link to uint8_t storage, so the settings' flags are copied here and
    // converted back to bools in OnSettingChange.
    TrueRMS = settings.TrueRMS;
    TrueHold = settings.TrueHold;
    Psycho = sideChain.DynamicsPsychoAcousticPrefiltering;
    ThreePhase = sideChain.ThreePhaseFiltering;
    EqualizerOn = sideChain.SideChainEqEnabled;

    auto* row = new YLayoutHorizontal(this);
    auto* left = new YContainer(this, "left");
    row->AddControl(left);
    auto* leftLayout = new YLayoutTop(left);

    // The level detector.
    auto* rms = new YPanel(left, "RMS");
    rms->SetText(YTranslateMessage("Signal level detector"), int(YCaptionType::Small));
    leftLayout->AddControl(rms);
    new YLayoutGrid(rms, 1, 0);
    struct Box
    {
        const char* Name;
        const char* Caption;
        const char* Help;
        uint8_t* Field;
        bool Info;
    };
    // Each row gives a control name, caption, documentation key and linked byte. Info selects the
    // check box variant with an info part, which takes a plain caption instead of graph text
    // content.
    const Box boxes[] = {
        {"TrueRMS", "True RMS", "D_TrueRMS", &TrueRMS, false},
        {"TrueHold", "True hold", "D_TrueHold", &TrueHold, false},
        {"DynamicsPsychoAcousticPrefiltering", "Psycho-acoustic prefiltering", "D_PsychoAcousticPrefiltering", &Psycho,
         true},
        {"ThreePhaseFiltering", "Spectral smoothing", "D_SpectralSmoothing", &ThreePhase, false},
    };
    for (const Box& b : boxes)
    {
        YCheckBox* box = b.Info ? new YCheckBoxWithInfo(rms, b.Name, YTranslateMessage(b.Caption), YString(),
                                                        YLinkedValue<uint8_t>(b.Field))
                                : new YCheckBox(rms, b.Name, YGraphTextContent(YTranslateMessage(b.Caption), 24),
                                                YLinkedValue<uint8_t>(b.Field));
        box->SetHelp(FollowerDocumentation(b.Help));
        box->OnChange.AddHandler(this, &YDynamicsProcessorAdvancedSettings::OnSettingChange);
        // The empty label gives every check box the same labelled-row form as the other panels.
        rms->AddLabeledControl(YGraphTextContent("", 24), box);
    }

    // The envelope detector.
    auto* detector = new YPanel(left, "EnvelopeDetector");
    detector->SetText(YTranslateMessage("Envelope detector"), int(YCaptionType::Small));
    leftLayout->AddControl(detector);
    new YLayoutGrid(detector, 2, 0);
    struct ModeRow
    {
        const char* Name;
        const char* Caption;
        const char* Help;
        int32_t* Field;
    };
    // These fields belong to the owner's settings, so a switcher changes the settings itself and
    // OnModeChange only has to refresh and notify.
    const ModeRow modes[] = {{"AttackMode", "Attack shape", "D_AttackShape", &settings.AttackMode},
                             {"ReleaseMode", "Release shape", "D_ReleaseShape", &settings.ReleaseMode}};
    for (const ModeRow& m : modes)
    {
        auto* switcher = new YSwitcher(detector, m.Name,
                                       new YValueTextList(YLinkedValue<int>(m.Field), FollowerModeNames,
                                                          Follower::YAttackReleaseProcessor::ModeCount),
                                       true);
        switcher->SetHelp(FollowerDocumentation(m.Help));
        switcher->OnChange.AddHandler(this, &YDynamicsProcessorAdvancedSettings::OnModeChange);
        detector->AddLabeledControl(YGraphTextContent(YTranslateMessage(m.Caption), 24), switcher);
    }
    auto* shapes = new YLayoutVertical(detector);
    struct ShapeEditor
    {
        const char* Name;
        const char* Caption;
        YEnvelopeGraph* Graph;
        YEnvelope* Envelope;
        YGraphEditor** Editor;
    };
    const ShapeEditor editors[] = {
        {"AttackShape", "Custom attack shape", &AttackGraph, &attackShape, &AttackEditor},
        {"ReleaseShape", "Custom release shape", &ReleaseGraph, &releaseShape, &ReleaseEditor}};
    for (const ShapeEditor& e : editors)
    {
        auto* editor = new YGraphEditor(detector, e.Name);
        editor->SetText(YTranslateMessage(e.Caption), int(YCaptionType::Small));
        editor->SetMinimalClientSize({200, 200});
        // The graphs show the owner's curves without owning them (false), so closing the window
        // leaves the curves alone.
        e.Graph->SetEnvelope(e.Envelope, false);
        e.Graph->OnChange.AddHandler(this, &YDynamicsProcessorAdvancedSettings::OnSettingChange);
        editor->AddGraph(e.Graph, true);
        shapes->AddControl(editor);
        *e.Editor = editor;
    }
    // This runs only after the loop, because it dereferences both editor pointers the loop stores.
    UpdateShapeEditors();

    // The side-chain equalizer.
    EqualizerPanel = new YPanel(this, "SideChainEq");
    EqualizerPanel->SetText(YTranslateMessage("Side-chain equalizer"), int(YCaptionType::Small));
    row->AddControl(EqualizerPanel);
    // The equalizer may have no editor. The panel then keeps only its caption with the enable
    // button.
    EqualizerEditor = sideChain.GetEqualizer().CreateEditor(EqualizerPanel);
    if (EqualizerEditor != nullptr)
    {
        EqualizerEditor->SetMinimalClientSize({300, 300});
        (new YLayoutClient(EqualizerPanel, true))->AddControl(EqualizerEditor);
    }
    YContent enable = YGraphTextContent(YTranslateMessage("Enable"), 24);
    enable.Edit().SetStdIcon(YStdIcon::Enable);
    // The button edits EqualizerOn directly. Its click handler carries the value over to the
    // follower.
    auto* button = new YCaptionButtonEnable(YLinkedValue<bool>(&EqualizerOn), EqualizerPanel, 1, enable);
    button->SetHelp(YTranslateMessage("<name><img icon=enable> button</name> enables or disables the side-chain "
                                      "equalizer. It is disabled by default to lower CPU consumption."));
    button->OnClick.AddHandler(this, &YDynamicsProcessorAdvancedSettings::OnEqualizerSwitch);
    EqualizerPanel->AddCaptionButton(button);
    button->Apply(false);
}

// The graphs are detached here, while the window still exists, before the members are destroyed.
YDynamicsProcessorAdvancedSettings::~YDynamicsProcessorAdvancedSettings()
{
    ReleaseGraph.Unregister();
    AttackGraph.Unregister();
}

void YDynamicsProcessorAdvancedSettings::UpdateShapeEditors()
{
    AttackEditor->SetEnabled(FollowerCustomMode(Settings.AttackMode));
    ReleaseEditor->SetEnabled(FollowerCustomMode(Settings.ReleaseMode));
}

void YDynamicsProcessorAdvancedSettings::OnSettingChange(YOnNotifyParams*)
{
    // Nonzero bytes become true. The equalizer switch is left out here and handled by
    // OnEqualizerSwitch.
    Settings.TrueRMS = TrueRMS != 0;
    Settings.TrueHold = TrueHold != 0;
    SideChain.DynamicsPsychoAcousticPrefiltering = Psycho != 0;
    SideChain.ThreePhaseFiltering = ThreePhase != 0;
    // Executed, not posted, so the owner reconfigures the follower before this handler returns.
    ExecuteOnChange();
}

void YDynamicsProcessorAdvancedSettings::OnModeChange(YOnNotifyParams* params)
{
    // The editors' enabled state is brought up to date before the owner hears of the new mode.
    UpdateShapeEditors();
    OnSettingChange(params);
}

void YDynamicsProcessorAdvancedSettings::OnEqualizerSwitch(YOnClickParams*)
{
    SideChain.SideChainEqEnabled = EqualizerOn;
    // The panel's content depends on the switch, so the window is laid out again before the change
    // is posted.
    Relayout();
    PostOnChange();
}
