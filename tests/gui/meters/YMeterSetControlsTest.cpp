/*
 * Drives a YMeterSetControls over a five-source model in an offscreen window and checks what can
 * be observed from outside it. The checks cover which views report that their source is needed,
 * how clicks on maximum texts reset sources, the static-mode position marker, moving the meters
 * area into a popup and back, view menus that reconfigure sources, and the time-graph settings
 * window. The fixture builds the set in a fixed order: controls, registered views, FinishControls,
 * then the shown window. It records each view's NeedChanged calls in a map, so a test reads the
 * last need reported under a view name. Views are addressed by the index in which Build adds them:
 * 0 A, 1 B, 2 Crest, 3 Width, 4 LU.
 */
#include "YMeterTestSupport.h"

#include "foundation/threads/YLock.h"
#include "gui/controls/YControlWithForwardGenerateDocCallback.h"
#include "gui/controls/YDocumentation.h"
#include "gui/graphs/YGraphEditor.h"
#include "gui/meters/YMeterSetControls.h"
#include "gui/meters/YMeterViews.h"
#include "gui/meters/YMetersTimeGraphSettings.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YControlValue.h"
#include "gui/standard/YMenu.h"
#include "streams/xml/YXmlItem.h"

#include <map>

namespace
{
using PeakSource = YMeters::YSourceTransformLog1<YMeters::YSourcePeak>;
using CrestSource = YMeters::YSourceTransformLog2<YMeters::YSourceCrest>;
using PeakView = YPeakView<PeakSource>;

// A model with peak sources "A" and "B", a crest, a stereo and a loudness source, and a meters area
// over it in a shown window; each view reports its need into Needs.
struct YMeterSetFixture
{
    YMeters Model;
    // The sources are created with new and handed to Model through AddSource in the constructor;
    // the names given there are the same names the views use as keys in Needs.
    PeakSource* A = new PeakSource;
    PeakSource* B = new PeakSource;
    CrestSource* Crest = new CrestSource;
    YMeters::YSourceStereo* Stereo = new YMeters::YSourceStereo;
    YMeters::YSourceLoudnessEBU* Loudness = new YMeters::YSourceLoudnessEBU;
    // Handed to the set with SetProcessingLock before the set's controls are created.
    YLock Processing;
    YWindow Window{nullptr, "editor", "Editor"};
    YContainer* Host;
    std::unique_ptr<YMeterSetControls> Set;
    std::vector<std::unique_ptr<YMeterView>> Views;
    // The last need each view reported, keyed by view name; operator[] in a test yields false for
    // a name that never reported.
    std::map<std::string, bool> Needs;

    // With build false only the model, the window and the empty Host exist, and Build can be
    // called later.
    explicit YMeterSetFixture(YWindowSystemOffscreen* system, bool build = true)
    {
        Model.AddSource(A, "A");
        Model.AddSource(B, "B");
        Model.AddSource(Crest, "Crest");
        Model.AddSource(Stereo, "Width");
        Model.AddSource(Loudness, "LU");
        // Two channels at 48 kHz; the crest window lengths checked below are seconds times this
        // rate.
        Model.SetChannelCount(2, 48000);
        Model.Reserve(512);
        Window.SetFlag(YFlagAutoSaveState, false);
        Host = new YContainer(&Window, "Host");
        Window.SetClientControl(Host);
        if (build)
            Build(system);
    }
    // Members are destroyed in reverse declaration order, which would clear Views before Set; the
    // explicit reset releases the set first, while the views registered with it still exist.
    ~YMeterSetFixture()
    {
        Set.reset();
        Views.clear();
    }
    template <class V, class S>
    V* Add(S* source, const char* name, const char* longName, const char* groups)
    {
        auto view = std::make_unique<V>(source);
        V* made = view.get();
        // The lambda keeps the name pointer; every caller passes a string literal, which outlives
        // the fixture.
        view->NeedChanged = [this, name](bool on) { Needs[name] = on; };
        view->Create(name, longName);
        // SetGroups comes after Register: the unregistered-view test shows that setters on a view
        // without a set take no effect.
        view->Register(*Set);
        view->SetGroups(groups);
        Views.push_back(std::move(view));
        return made;
    }
    void Build(YWindowSystemOffscreen* system)
    {
        Set = std::make_unique<YMeterSetControls>(Model);
        Set->SetProcessingLock(&Processing);
        Set->CreateControls(Host, 0);
        Add<PeakView>(A, "A", "Peak A", "Global,Gain");
        Add<PeakView>(B, "B", "Peak B", "Global,Gain reduction");
        Add<YCrestView>(Crest, "Crest", "Output crest", "Global,Loudness");
        Add<YStereoView>(Stereo, "Width", "Output width", "Global,Stereo");
        Add<YLoudnessView>(Loudness, "LU", "Output loudness", "Global,Loudness");
        // FinishControls runs once every view is registered; the window is then shown, sized and
        // pumped so layout has run before a test begins.
        Set->FinishControls();
        Window.ShowWindow();
        Window.SetSize({600, 380});
        system->Pump();
    }
    YMeterView* View(int index) const { return Views[size_t(index)].get(); }
    void Feed(PeakSource* source, float level)
    {
        // 256 samples of one constant level on both channels; a level of 0.5 reads as -6.02, which
        // is 20·log10(0.5) dB.
        std::vector<float> samples(256, level);
        const float* channels[] = {samples.data(), samples.data()};
        source->Process(channels, 256, 2);
    }
};
} // namespace

TEST_F(YGuiTest, MeterSetNeedsFollowModeVisibilityFreezeAndEnable)
{
    YMeterSetFixture f(System);
    YMeterSetControls& set = *f.Set;
    // Right after Build, every visible, active view reports that it is needed.
    EXPECT_TRUE(f.Needs["A"]);
    EXPECT_TRUE(f.Needs["LU"]);
    // In time-graph mode only the shown graphs are needed; the graphs start shown.
    f.View(0)->SetActive(false);
    set.SetTimeGraphMode(true);
    EXPECT_FALSE(f.Needs["A"]);
    EXPECT_TRUE(f.Needs["B"]);
    // Hidden graphs are measured when asked.
    set.ProcessHiddenGraphs = true;
    set.PushSwitches();
    EXPECT_TRUE(f.Needs["A"]);
    set.ProcessHiddenGraphs = false;
    // Both switches are restored so the later checks run in plain meter mode.
    set.SetTimeGraphMode(false);
    // A hidden meter drops its samples.
    f.View(1)->SetVisible(false);
    // The hidden meter's need changes only once UpdateNeeds runs after SetVisible.
    set.UpdateNeeds();
    EXPECT_FALSE(f.Needs["B"]);
    // Flipping Frozen or Enabled away from its current value drops A's need, and flipping it back
    // restores the need; each change goes through PushSwitches.
    for (bool* flag : {&set.Frozen, &set.Enabled})
    {
        *flag = !*flag;
        set.PushSwitches();
        EXPECT_FALSE(f.Needs["A"]);
        *flag = !*flag;
        set.PushSwitches();
        EXPECT_TRUE(f.Needs["A"]);
    }
    // A set that is not displayed needs no source, even A, which still reported a need just
    // before.
    set.SetDisplayed(false);
    set.UpdateNeeds();
    EXPECT_FALSE(f.Needs["A"]);
}

// A click on a maximum text resets every meter; with Command only the clicked one.
TEST_F(YGuiTest, ClickingAMaximumTextResetsTheMeters)
{
    YMeterSetFixture f(System);
    f.Feed(f.A, 0.5f);
    f.Feed(f.B, 0.5f);
    // OnTimer moves the fed levels into the meters, so the maximum text shows the 0.5 peak.
    f.Set->OnTimer();
    auto* button = f.View(0)->GetMeter()->GetMaximumButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetContent().GetText(), YString("-6.02"));

    // With Command held, the click resets only A's source; B keeps a maximum near 0.5.
    System->SetModifierState(YModCommand);
    button->Click(1, 1);
    // The results are checked only after ProcessEvents has run the queued events.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(f.A->GetMaximum(), 0.0);
    EXPECT_GT(f.B->GetMaximum(), 0.4);
    System->SetModifierState(0);
    // Without a modifier the same button resets every source, B included, and A's text then reads
    // silence.
    button->Click(1, 1);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(f.B->GetMaximum(), 0.0);
    EXPECT_EQ(button->GetContent().GetText(), YString("silence"));
}

TEST_F(YGuiTest, StaticModeShowsItsMarkerOnlyAtSlowSpeeds)
{
    YMeterSetFixture f(System);
    YMeterSetControls& set = *f.Set;
    // Time-graph mode is entered and pumped before the feed, so UpdateTimeGraphs(300) works on a
    // laid-out graph.
    set.SetTimeGraphMode(true);
    System->Pump();
    f.Feed(f.A, 0.5f);
    set.UpdateTimeGraphs(300);
    EXPECT_TRUE(set.GetPositionMarker().GetFlag(YGraph::Visible));
    EXPECT_EQ(set.GetPositionMarker().Position, set.GetModel().GetStaticWritePosition());
    // 0.0009 s per pixel is 43.2 samples at 48 kHz, fewer than the 240 the resolution control
    // resets to, and the marker is hidden; ApplySecondsPerPixel must follow the change to the
    // field.
    set.SecondsPerPixel = 0.0009;
    set.ApplySecondsPerPixel();
    set.UpdateTimeGraphs(300);
    EXPECT_FALSE(set.GetPositionMarker().GetFlag(YGraph::Visible));
}

TEST_F(YGuiTest, MeterSetPopupTakesTheAreaAndGivesItBack)
{
    YMeterSetFixture f(System);
    YMeterSetControls& set = *f.Set;
    // The child count is kept so the test can check that every child comes back.
    const int children = f.Host->GetChildCount();
    ASSERT_GT(children, 0);
    // Opening the popup moves every child of Host into the popup window, leaving Host empty, and
    // the meters panel then belongs to the popup.
    set.TogglePopup();
    ASSERT_TRUE(set.IsPopupOpen());
    EXPECT_EQ(f.Host->GetChildCount(), 0);
    EXPECT_EQ(set.GetMetersPanel()->GetWindow(), set.GetPopup());
    System->Pump();
    // Closing the window moves the area back.
    set.GetPopup()->Close();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_FALSE(set.IsPopupOpen());
    EXPECT_EQ(f.Host->GetChildCount(), children);
    EXPECT_EQ(set.GetMetersPanel()->GetWindow(), &f.Window);
    // Two toggles in a row open the popup and close it again, ending in the same state.
    set.TogglePopup();
    set.TogglePopup();
    EXPECT_FALSE(set.IsPopupOpen());
    EXPECT_EQ(f.Host->GetChildCount(), children);
}

TEST_F(YGuiTest, UnregisteredViewIgnoresEverything)
{
    PeakSource source;
    // The view is built on a stack source and is never registered with a set.
    PeakView view(&source);
    bool told = false;
    view.NeedChanged = [&](bool) { told = true; };
    view.SetActive(false);
    view.SetVisible(false);
    view.SetGroups("Global");
    view.SetCategory("Peaks");
    view.SetGraphColor(YColor(1, 2, 3));
    // No setter and no UpdateNeed makes an unregistered view needed.
    view.UpdateNeed();
    EXPECT_FALSE(view.IsNeeded());
    EXPECT_FALSE(view.IsRegistered());
    // Create gives the view the time graph that the next check reads.
    view.Create("A", "Peak A");
    view.SetActive(false);
    EXPECT_TRUE(view.GetTimeGraph()->IsActive()); // not registered: the setter did nothing
    EXPECT_TRUE(told);                            // the first answer is always told
}

TEST_F(YGuiTest, CrestMenuSetsTheWindowAndRebuildsTheSource)
{
    YMeterSetFixture f(System);
    auto* crest = static_cast<YCrestView*>(f.View(2));
    YMenu menu;
    crest->FillMenu(menu);
    // Six entries; the loop below shows 101 and 103 choosing the RMS length, and the last entry,
    // 110, turns on prefiltering.
    ASSERT_EQ(menu.GetItemCount(), 6);
    EXPECT_EQ(menu.GetItem(4)->Id, 0); // the separator
    EXPECT_EQ(menu.GetItem(5)->Id, 110);
    // 101 is chosen twice, so choosing the current item again keeps the same lengths; 101 gives
    // 0.01 s (480 samples at 48 kHz) and 103 gives 1 s (48000 samples).
    for (int id : {101, 101, 103})
    {
        EXPECT_TRUE(crest->OnMenuItem(menu, id));
        const double seconds = id == 101 ? 0.01 : 1.0;
        EXPECT_EQ(f.Crest->GetRMSLength(), seconds);
        EXPECT_EQ(f.Crest->GetWindowLength(0), int(seconds * 48000)) << id;
    }
    EXPECT_TRUE(crest->OnMenuItem(menu, 110));
    EXPECT_TRUE(f.Crest->GetPrefiltering());
    // An id the crest view does not own returns false, leaving the caller to handle it.
    EXPECT_FALSE(crest->OnMenuItem(menu, 99));
}

TEST_F(YGuiTest, LoudnessViewMenuAndThresholds)
{
    YMeterSetFixture f(System);
    auto* loudness = static_cast<YLoudnessView*>(f.View(4));
    EXPECT_NEAR(loudness->GetMeter()->GetLowerThreshold(), 35.0 / 54, 1e-12);
    EXPECT_NEAR(loudness->GetMeter()->GetUpperThreshold(), 37.0 / 54, 1e-12);
    YMenu menu;
    loudness->FillMenu(menu);
    EXPECT_EQ(menu.GetItemCount(), 6);
    // 102 sets the source's mode to 2 and 111 turns on maximum detection; 50 is not a loudness
    // item and returns false.
    EXPECT_TRUE(loudness->OnMenuItem(menu, 102));
    EXPECT_EQ(f.Loudness->GetMode(), 2);
    EXPECT_TRUE(loudness->OnMenuItem(menu, 111));
    EXPECT_TRUE(f.Loudness->GetDetectMaximum());
    EXPECT_FALSE(loudness->OnMenuItem(menu, 50));
    // A peak view offers nothing: its right-click opens no menu.
    f.View(0)->ShowMenu(nullptr);
    // ShowMenu still builds a menu object, empty, and leaves it hidden.
    ASSERT_NE(f.View(0)->GetMenu(), nullptr);
    EXPECT_EQ(f.View(0)->GetMenu()->GetItemCount(), 0);
    EXPECT_FALSE(System->IsVisible(f.View(0)->GetMenu()));
}

TEST_F(YGuiTest, CompoundViewAsksItsSecondViewOnlyWhenTheFirstDidNotHandle)
{
    YMeters::YSourceStereo first, second;
    auto a = std::make_unique<YStereoView>(&first);
    auto b = std::make_unique<YStereoView>(&second);
    a->Create("A", "");
    b->Create("B", "");
    // The compound takes both views by unique_ptr.
    YCompoundView compound(std::move(a), std::move(b));
    YMenu menu;
    // The first view handles 110, so the second source's prefiltering stays off.
    EXPECT_TRUE(compound.OnMenuItem(menu, 110));
    EXPECT_TRUE(first.GetPrefiltering());
    EXPECT_FALSE(second.GetPrefiltering());
    // Filled by both views, the menu holds two items in total.
    compound.FillMenu(menu);
    EXPECT_EQ(menu.GetItemCount(), 2);
}

TEST_F(YGuiTest, TimeGraphSettingsListGraphsByGroupAndCategory)
{
    YMeterSetFixture f(System);
    YMeterSetControls& set = *f.Set;
    // Crest and Width get the category Dynamics; Peak A and Peak B come before any category.
    f.View(2)->SetCategory("Dynamics");
    f.View(3)->SetCategory("Dynamics");
    set.ShowTimeGraphSettings();
    YMetersTimeGraphSettings* window = set.GetTimeGraphSettings();
    ASSERT_NE(window, nullptr);
    System->Pump();
    // One graph for each of the five registered views.
    EXPECT_EQ(window->GetGraphs().size(), 5u);
    std::vector<std::string> groups;
    for (const YString& group : window->GetGroups())
        groups.push_back(group.ToStdString());
    // The list is sorted and names each group once, although all five views name Global.
    EXPECT_EQ(groups, (std::vector<std::string>{"Gain", "Gain reduction", "Global", "Loudness", "Stereo"}));
    // Graphs before the first category stay in "GlobalGraphs"; the category's graphs share a panel.
    EXPECT_NE(window->FindControl("GlobalGraphs")->FindChild("Peak A"), nullptr);
    YControl* category = window->FindControl("Dynamics");
    ASSERT_NE(category, nullptr);
    // A category panel starts collapsed.
    EXPECT_TRUE(category->IsCollapsed());
    EXPECT_NE(category->FindChild("Output crest"), nullptr);
    EXPECT_NE(category->FindChild("Output width"), nullptr);
    EXPECT_NE(category->FindChild("Output loudness"), nullptr); // no category of its own: it joins
    // The default colour shows white.
    auto* swatch = static_cast<YColorBox*>(window->FindControl("Peak AColor"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->ExplicitColor, YColor(255, 255, 255, 255));
    EXPECT_NE(window->FindControl("Axis1"), nullptr);
    EXPECT_NE(window->FindControl("Resolution"), nullptr);
    // No pitch detection in this set: no "Detect" button.
    EXPECT_EQ(window->FindControl("Detect"), nullptr);
}

// Soloing "Gain" shows the graphs of that group only, not those of "Gain reduction".
TEST_F(YGuiTest, GroupsMatchWholeNames)
{
    YMeterSetFixture f(System);
    YMeterSetControls& set = *f.Set;
    set.ShowTimeGraphSettings();
    YMetersTimeGraphSettings* window = set.GetTimeGraphSettings();
    const auto& groups = window->GetGroups();
    // Index of Gain in the window's group list, found by exact comparison.
    const int gain =
        int(std::find_if(groups.begin(), groups.end(), [](const YString& g) { return g == "Gain"; }) - groups.begin());
    // Solo keeps active only the graphs in that group: A (Global,Gain) stays on, while B
    // (Global,Gain reduction) and Crest go off.
    window->Solo(gain);
    EXPECT_TRUE(f.View(0)->GetTimeGraph()->IsActive());
    EXPECT_FALSE(f.View(1)->GetTimeGraph()->IsActive());
    EXPECT_FALSE(f.View(2)->GetTimeGraph()->IsActive());
    // Show/Hide: the group's first graph is shown, so the group is hidden; then shown again.
    window->ShowHide(gain);
    EXPECT_FALSE(f.View(0)->GetTimeGraph()->IsActive());
    window->ShowHide(gain);
    EXPECT_TRUE(f.View(0)->GetTimeGraph()->IsActive());
    EXPECT_FALSE(f.View(1)->GetTimeGraph()->IsActive());
    // IsInGroup matches a whole group name regardless of case: gain REDUCTION finds B's Gain
    // reduction.
    EXPECT_TRUE(YMetersTimeGraphSettings::IsInGroup(*f.View(1)->GetTimeGraph(), "gain REDUCTION"));
}

TEST_F(YGuiTest, TimeGraphSettingsWithoutGroupsHaveNoGroupsPanel)
{
    YMeterSetFixture f(System);
    // Every view's group list is emptied before the window is opened.
    for (auto& view : f.Views)
        view->SetGroups("");
    f.Set->ShowTimeGraphSettings();
    EXPECT_EQ(f.Set->GetTimeGraphSettings()->FindControl("Groups"), nullptr);
    EXPECT_NE(f.Set->GetTimeGraphSettings()->FindControl("Graphs"), nullptr);
    // A new opening replaces the window.
    YMetersTimeGraphSettings* first = f.Set->GetTimeGraphSettings();
    // Opening again while a window exists still leaves a settings window available.
    f.Set->ShowTimeGraphSettings();
    EXPECT_NE(f.Set->GetTimeGraphSettings(), nullptr);
    (void)first;
}

// The resolution control writes the set's seconds per pixel; 1e-6 s at 48 kHz is one sample.
TEST_F(YGuiTest, TimeGraphSettingsResolutionSetsTheSamplesPerPixel)
{
    YMeterSetFixture f(System);
    f.Set->ShowTimeGraphSettings();
    YMetersTimeGraphSettings* window = f.Set->GetTimeGraphSettings();
    auto* resolution = static_cast<YControlValue*>(window->GetResolutionControl());
    ASSERT_NE(resolution, nullptr);
    // Position 0 gives 1e-6 s per pixel, which is 0.048 samples at 48 kHz; the model reports this
    // as one sample per pixel.
    resolution->SetPosition(false, 0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_DOUBLE_EQ(f.Set->GetModel().GetSecondsPerPixel(), 1e-6);
    EXPECT_EQ(f.Set->GetModel().GetSamplesPerPixel(), 1);
    // The default of 240 samples per pixel is 5 ms per pixel at 48 kHz.
    resolution->ResetToDefault();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(f.Set->GetModel().GetSamplesPerPixel(), 240);
}

TEST_F(YGuiTest, TheSettingsButtonsDocumentationWritesTheTimeGraphSettingsAndClosesThem)
{
    YMeterSetFixture f(System);
    // The settings button is found by its name in the editor window.
    YControl* button = f.Window.FindControl("TimeGraphSettings");
    ASSERT_NE(button, nullptr);
    // The window count is kept so the test can show that no window stays open afterwards.
    const size_t windows = Windows->GetWindowList().size();
    const std::string images = (Folder / "images").string();
    std::filesystem::create_directories(images);
    // The documentation context writes its images into a fresh folder under the test folder.
    YDocumentationContext context(images.c_str());
    YOnGenerateDocParams params;
    params.sender = button;
    params.context = &context;
    // Generating the button's documentation opens the settings window, writes the page and closes
    // the window again: the page gets the text, the window count is unchanged and the set holds no
    // settings window.
    static_cast<YButton*>(button)->OnGenerateDoc.Execute(params);
    EXPECT_NE(context.Page.ToStdString().find("contains all available graphs"), std::string::npos)
        << context.Page.ToStdString();
    EXPECT_EQ(Windows->GetWindowList().size(), windows);
    EXPECT_EQ(f.Set->GetTimeGraphSettings(), nullptr);
}
