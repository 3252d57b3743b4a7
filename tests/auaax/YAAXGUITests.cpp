// The AAX editor in the test host: the GUI procedure of the description, the editor made once
// over the plug-in's editor maker, put into the host's X11 view container, hidden when the
// container goes and deleted with the GUI, its size answered to the host and its own size
// changes passed to the container.
#include "hosts/aax/YAAXEffectDescription.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginEditor.h"
#include "tests/auaax/YAAXTestHost.h"

#include <gtest/gtest.h>

namespace
{
// An editor that only records what the plug-in asks of it.
struct AAXRecordingEditor : YAudioPluginEditor
{
    // These counters are static and shared by every test in the file, so each test resets them
    // before it opens anything.
    static inline int Made = 0, Deleted = 0, Attached = 0, Detached = 0;
    static inline void* LastView = nullptr;

    AAXRecordingEditor() { ++Made; }
    ~AAXRecordingEditor() override { ++Deleted; }
    void Build() override {}
    void Rebuild() override {}
    void Attach(void* hostView) override
    {
        ++Attached;
        LastView = hostView;
    }
    void Detach() override { ++Detached; }
    // A fixed size, so the GUI's answer to the host can be checked against 812 by 604.
    void GetSize(int& width, int& height) override
    {
        width = 812;
        height = 604;
    }
    // The minimal size equals the fixed size.
    void GetMinimalSize(int& width, int& height) override { GetSize(width, height); }
    void SetSize(int, int) override {}
    void OnPluginTimer() override {}
    void BeforeDestroy() override {}

    // The editor maker given to the plug-in; each editor it returns is counted once when made and
    // once when its destructor runs.
    static YAudioPluginEditor* Make(YAudioPlugin&) { return new AAXRecordingEditor(); }
    static void Reset() { Made = Deleted = Attached = Detached = 0, LastView = nullptr; }
};

class AAXGUI : public ::testing::Test
{
protected:
    // The counters are reset and both makers installed before the host opens, so the new instance
    // sees a window system and the recording editor.
    void SetUp() override
    {
        AAXRecordingEditor::Reset();
        YAudioPlugin::SetWindowSystemStarter([] { return true; });
        YAudioPlugin::SetEditorMaker(&AAXRecordingEditor::Make);
        ASSERT_TRUE(Host.Open());
    }
    // The host closes its GUI and instance before the statics are cleared, so no later test
    // inherits this file's makers.
    void TearDown() override
    {
        Host.Close();
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
    }

    YAAXTestHost Host;
};

TEST(AAXGUIDescription, TheDescriptionRegistersTheGUIProcedure)
{
    YAAXCollection collection;
    ASSERT_EQ(YAAXEffectDescription::GetEffectDescriptions(&collection), aax::kSuccess);
    ASSERT_EQ(collection.GetEffects().size(), 1u);
    // The GUI procedure in the description is YAAXGUI::Create, which is also the default of
    // OpenGUI.
    EXPECT_EQ(collection.GetEffects()[0].second->GetProc(aax::kProc_EffectGUI), &YAAXGUI::Create);
}

TEST_F(AAXGUI, TheGUIPairsWithItsInstanceAndReportsTheEditorsSize)
{
    // The GUI and the instance point at each other, and opening the GUI makes the editor at once,
    // before any view is shown.
    ASSERT_TRUE(Host.OpenGUI());
    EXPECT_EQ(Host.GUI().GetEffectParameters(), &Host.Parameters());
    EXPECT_EQ(Host.Effect().GetGUI(), &Host.GUI());
    EXPECT_EQ(AAXRecordingEditor::Made, 1);
    aax::Point size;
    ASSERT_EQ(Host.GUI().GetViewSize(&size), aax::kSuccess);
    EXPECT_EQ(size.Horizontal, 812.0f);
    EXPECT_EQ(size.Vertical, 604.0f);
    // A parameter update from the host is answered with success.
    EXPECT_EQ(Host.GUI().ParameterUpdated("0"), aax::kSuccess);
}

TEST_F(AAXGUI, OpeningClosingAndReopeningTheWindowMakesTheEditorOnce)
{
    ASSERT_TRUE(Host.OpenGUI());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // Each round hands over a different view pointer that the recording editor only stores;
        // the editor is attached to each one and counts as visible until the container is taken
        // away.
        Host.ShowView(aax::kViewContainer_X11Window, reinterpret_cast<void*>(0x1234 + round));
        EXPECT_EQ(AAXRecordingEditor::LastView, reinterpret_cast<void*>(0x1234 + round));
        EXPECT_TRUE(Host.Effect().GetPlugin().IsEditorVisible());
        Host.HideView();
        EXPECT_FALSE(Host.Effect().GetPlugin().IsEditorVisible());
    }
    // Two rounds make one editor; it is deleted only when the GUI closes, after which the effect
    // no longer points at a GUI.
    EXPECT_EQ(AAXRecordingEditor::Made, 1);
    EXPECT_EQ(AAXRecordingEditor::Attached, 2);
    EXPECT_EQ(AAXRecordingEditor::Detached, 2);
    EXPECT_EQ(AAXRecordingEditor::Deleted, 0);
    Host.CloseGUI();
    EXPECT_EQ(AAXRecordingEditor::Deleted, 1);
    EXPECT_EQ(Host.Effect().GetGUI(), nullptr);
}

TEST_F(AAXGUI, AContainerOfAnotherKindGetsNoEditor)
{
    ASSERT_TRUE(Host.OpenGUI());
    // An NSView container never reaches the editor made when the GUI opened: there is no attach,
    // and hiding it detaches nothing.
    Host.ShowView(aax::kViewContainer_NSView);
    EXPECT_EQ(AAXRecordingEditor::Made, 1);
    EXPECT_EQ(AAXRecordingEditor::Attached, 0);
    EXPECT_FALSE(Host.Effect().GetPlugin().IsEditorVisible());
    Host.HideView();
    EXPECT_EQ(AAXRecordingEditor::Detached, 0);
}

TEST_F(AAXGUI, TheEditorsOwnSizeChangesReachTheContainer)
{
    ASSERT_TRUE(Host.OpenGUI());
    // Before a container is shown the size change is refused; once one is shown it reaches the
    // container as a request of 900 by 700.
    EXPECT_FALSE(Host.Effect().GetPlugin().ChangeEditorSize(900, 700));
    Host.ShowView();
    EXPECT_TRUE(Host.Effect().GetPlugin().ChangeEditorSize(900, 700));
    ASSERT_EQ(Host.Container.Requests.size(), 1u);
    EXPECT_EQ(Host.Container.Requests[0].Horizontal, 900.0f);
    EXPECT_EQ(Host.Container.Requests[0].Vertical, 700.0f);
}

TEST(AAXGUIUnattached, WithoutAnInstanceTheGUIAnswersNoSizeAndDeletesNoEditor)
{
    // This test has no fixture, so only the counters are reset; the GUI is made with no host and
    // no instance.
    AAXRecordingEditor::Reset();
    auto* made = static_cast<YAAXEffectGUI*>(YAAXGUI::Create());
    ASSERT_NE(made, nullptr);
    std::unique_ptr<YAAXEffectGUI> gui(made);
    aax::Point size;
    // Without an instance the size query fails, and Initialize with null leaves it failing;
    // deleting the GUI makes and deletes no editor.
    EXPECT_EQ(gui->GetViewSize(&size), aax::kErr_NullObject);
    gui->Initialize(nullptr);
    EXPECT_EQ(gui->GetViewSize(&size), aax::kErr_NullObject);
    gui.reset();
    EXPECT_EQ(AAXRecordingEditor::Made, 0);
    EXPECT_EQ(AAXRecordingEditor::Deleted, 0);
}

TEST_F(AAXGUI, WithoutADisplayTheGUIStaysWithoutAnEditorAndTheInstanceProcesses)
{
    // The starter is replaced after SetUp opened the instance but before the GUI opens, so the GUI
    // finds no window system.
    YAudioPlugin::SetWindowSystemStarter([] { return false; });
    ASSERT_TRUE(Host.OpenGUI());
    aax::Point size;
    EXPECT_EQ(Host.GUI().GetViewSize(&size), aax::kErr_NullObject);
    Host.ShowView();
    EXPECT_EQ(AAXRecordingEditor::Made, 0);
    Host.HideView();
    // Processing is unaffected: the block still fills both output channels.
    Host.Process(64);
    EXPECT_EQ(Host.Output.size(), 2u);
}

TEST_F(AAXGUI, AnInstanceDeletedBeforeItsGUILeavesTheGUIUnattached)
{
    ASSERT_TRUE(Host.OpenGUI());
    auto* gui = static_cast<YAAXGUI*>(&Host.GUI());
    EXPECT_NE(gui->GetAdapter(), nullptr);
    // The plug-in deletes its editor with itself.
    Host.CloseInstanceOnly();
    // Deleting the instance clears the GUI's adapter link and deletes the editor once; the
    // fixture's TearDown then closes a GUI that has no container.
    EXPECT_EQ(gui->GetAdapter(), nullptr);
    EXPECT_EQ(AAXRecordingEditor::Deleted, 1);
    aax::Point size;
    EXPECT_EQ(gui->GetViewSize(&size), aax::kErr_NullObject);
}
} // namespace
