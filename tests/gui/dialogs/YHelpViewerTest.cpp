// The help viewer installed with the dialogs: F1 and the help buttons show it over the control's
// window without a loop of its own, "Display in web browser" writes the documentation and opens
// its index page through the desktop's opener, and a viewer outliving its window documents nothing.
#include "YDialogTestSupport.h"

#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YHelpViewer.h"
#include "gui/layouts/YLayout.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"
#include "tests/foundation/files/YTestFolder.h"
#include "tests/support/YRunUntil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A window with a knob that has a help text and a control without any, and a recorder in place of
// the desktop's opener: "xdg-open" on a PATH of the test's own writes its arguments to a file.
class YHelpViewerTest : public YDialogTest
{
protected:
    void SetUp() override
    {
        YDialogTest::SetUp();
        Data.MakeFolder("Quorvane");
        Data.WriteFile("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/opened\"\n");
        ::chmod(Data.Native("bin/xdg-open").c_str(), 0700);
        DataDirs.emplace("XDG_DATA_DIRS", Data.GetPath());
        Path.emplace("PATH", Data.Native("bin") + ":" + std::getenv("PATH"));
        const auto installed = Windows->HelpViewer;
        Windows->HelpViewer = [this, installed](const YString& document, YControl* helpControl, const YString& title)
        {
            Documents.push_back(document.ToStdString());
            return installed(document, helpControl, title);
        };

        Window = std::make_unique<YWindow>(nullptr, "Mixer", "Mixer");
        Window->SetFlag(YFlagAutoSaveState, false);
        auto* layout = new YLayoutTop(Window.get());
        Knob = new YKnob(Window.get(), "Drive",
                         new YValueNumber<double, double, 0, 0>(YLinkedValue<double>(&Value), 0, 1), true);
        Knob->SetHelp("<name>Drive</name> sets how hard the amplifier is driven.");
        Knob->SetMinimalClientSize({60, 60});
        layout->AddControl(Knob);
        Plain = new YSpacer(Window.get(), "Plain", {60, 30});
        layout->AddControl(Plain);
        Window->ShowWindow();
    }
    void TearDown() override
    {
        YHelpViewer::DeleteAll();
        Window.reset();
        YUninstallDialogs();
        Path.reset();
        DataDirs.reset();
        YDialogTest::TearDown();
    }

    // Presses F1 with the pointer over the control.
    void PressF1Over(YControl* control)
    {
        const YRect rect = control->GetRectInWindow();
        System->InjectMouse(Window.get(), YMsgMouseMove, (rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2);
        System->InjectKey(Window.get(), YKeyF1);
    }
    // Clicks a control of a window and delivers what the click posted.
    void ClickOn(YControl* window, YControl* control)
    {
        const YRect rect = control->GetRectInWindow();
        const int x = (rect.x1 + rect.x2) / 2, y = (rect.y1 + rect.y2) / 2;
        System->InjectMouse(window, YMsgMouseMove, x, y);
        System->InjectMouse(window, YMsgLeftDown, x, y);
        System->InjectMouse(window, YMsgLeftUp, x, y);
    }
    void Deliver()
    {
        for (int i = 0; i < 4; ++i)
            YEventProcessor::GetGlobal().ProcessEvents();
    }
    std::string Opened() const { return Data.Exists("bin/opened") ? ReadAll(Data.Native("bin/opened")) : ""; }

    YTestFolder Data{"yk-help"};
    std::optional<YScopedEnvironment> DataDirs, Path;
    double Value = 0.5;
    std::unique_ptr<YWindow> Window;
    YKnob* Knob = nullptr;
    YControl* Plain = nullptr;
    std::vector<std::string> Documents;
};

} // namespace

TEST_F(YHelpViewerTest, F1OverAKnobShowsItsHelpInAViewerThatBlocksTheWindowWithoutALoop)
{
    PressF1Over(Knob);
    // The key press has returned: the viewer runs no loop of its own.
    YControl* viewer = YHelpViewer::GetOpenViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->GetName(), YString("help"));
    EXPECT_EQ(viewer->GetOwner(), Window.get());
    EXPECT_EQ(Window->GetBlockingWindow(), viewer);
    ASSERT_EQ(Documents.size(), 1u);
    EXPECT_NE(Documents[0].find("sets how hard the amplifier is driven."), std::string::npos);
    // The knob's class describes its usage below the text.
    EXPECT_NE(Documents[0].find("General control usage"), std::string::npos);

    // "Display in web browser" stands first in the button bar, before "Ok".
    YControl* generate = viewer->FindControl("Generate");
    YControl* ok = viewer->FindControl("okbutton");
    ASSERT_NE(generate, nullptr);
    ASSERT_NE(ok, nullptr);
    ASSERT_EQ(generate->GetPlacingLayout(), ok->GetPlacingLayout());
    const auto& bar = ok->GetPlacingLayout()->GetControls();
    EXPECT_LT(std::find(bar.begin(), bar.end(), generate), std::find(bar.begin(), bar.end(), ok));
    EXPECT_GE(viewer->GetClientRect().GetWidth(), 400);

    // A second F1 while the viewer shows goes nowhere: the window is blocked.
    PressF1Over(Knob);
    EXPECT_EQ(Documents.size(), 1u);

    // "Ok" closes it and opens nothing.
    ClickOn(viewer, ok);
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    EXPECT_EQ(Window->GetBlockingWindow(), nullptr);
    EXPECT_EQ(Opened(), "");
}

TEST_F(YHelpViewerTest, DisplayInWebBrowserWritesTheDocumentationAndOpensItsIndexPage)
{
    PressF1Over(Knob);
    YControl* viewer = YHelpViewer::GetOpenViewer();
    ASSERT_NE(viewer, nullptr);
    ClickOn(viewer, viewer->FindControl("Generate"));
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    // The page goes into the user's data folder, never into the machine-wide one.
    const std::string index = (Folder / "Quorvane/Documentations/Drive/index.htm").string();
    EXPECT_NE(ReadAll(index).find("sets how hard the amplifier is driven."), std::string::npos);
    EXPECT_FALSE(Data.Exists("Quorvane/Documentations"));
    // The opener was started with the page's address as its one argument; it writes when it runs.
    std::string opened;
    YWaitFor([&] { return !(opened = Opened()).empty(); }, "the opener writes the address it was started with");
    EXPECT_EQ(opened, "file://" + index + "\n");
}

TEST_F(YHelpViewerTest, DisplayInWebBrowserWorksWithAReadOnlyMachineWideFolder)
{
    // A system-wide install: the machine-wide data folder cannot be written.
    ::chmod(Data.Native("Quorvane").c_str(), 0555);
    PressF1Over(Knob);
    YControl* viewer = YHelpViewer::GetOpenViewer();
    ASSERT_NE(viewer, nullptr);
    ClickOn(viewer, viewer->FindControl("Generate"));
    Deliver();
    ::chmod(Data.Native("Quorvane").c_str(), 0700);
    EXPECT_FALSE(Data.Exists("Quorvane/Documentations"));
    // No error box: the page was written and handed to the opener.
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    const std::string user = (Folder / "Quorvane").string() + "/";
    const std::string index = user + "Documentations/Drive/index.htm";
    EXPECT_NE(ReadAll(index).find("sets how hard the amplifier is driven."), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(user + "Documentations/Drive/images"));
    std::string opened;
    YWaitFor([&] { return !(opened = Opened()).empty(); }, "the opener writes the address it was started with");
    EXPECT_EQ(opened.rfind("file://" + user, 0), 0u) << opened;
    EXPECT_EQ(opened, "file://" + index + "\n");
}

TEST_F(YHelpViewerTest, AFailedDocumentationIsShownAndOpensNothing)
{
    // The documentation folder cannot be made: a file stands where it would go.
    std::filesystem::create_directories(Folder / "Quorvane");
    std::ofstream(Folder / "Quorvane/Documentations") << "not a folder";
    PressF1Over(Knob);
    YControl* viewer = YHelpViewer::GetOpenViewer();
    ASSERT_NE(viewer, nullptr);
    // The viewer is deleted before the error box comes: what tells them apart is the caption,
    // never the address, which the box may be given again.
    const YString viewerCaption = viewer->GetCaption();
    ASSERT_NE(viewerCaption, YString("Error"));
    ClickOn(viewer, viewer->FindControl("Generate"));
    Deliver();
    YControl* error = YHelpViewer::GetOpenViewer();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetCaption(), YString("Error"));
    EXPECT_EQ(error->FindControl("Generate"), nullptr);
    EXPECT_EQ(Opened(), "");
}

TEST_F(YHelpViewerTest, TheHelpButtonOfAControlWithoutHelpSaysSoAndF1SaysNothing)
{
    Plain->ShowHelp(0, Plain);
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    Plain->ShowHelp(1, Plain);
    YControl* message = YHelpViewer::GetOpenViewer();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetName(), YString("help"));
    EXPECT_EQ(message->GetCaption(), YString("Information"));
    EXPECT_EQ(message->FindControl("Generate"), nullptr);
    EXPECT_TRUE(Documents.empty());
}

TEST_F(YHelpViewerTest, AViewerWhoseWindowWentAwayDocumentsNothing)
{
    PressF1Over(Knob);
    YControl* viewer = YHelpViewer::GetOpenViewer();
    ASSERT_NE(viewer, nullptr);
    // The click is posted; the window goes before it is delivered.
    ClickOn(viewer, viewer->FindControl("Generate"));
    Window.reset();
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
    EXPECT_FALSE(Data.Exists("Quorvane/Documentations"));
    EXPECT_FALSE(std::filesystem::exists(Folder / "Quorvane/Documentations"));
    EXPECT_EQ(Opened(), "");

    // A viewer left open when its window goes is closed with it.
    Window = std::make_unique<YWindow>(nullptr, "Again", "Again");
    Window->SetFlag(YFlagAutoSaveState, false);
    Window->SetHelp("Again's help.");
    Window->SetMinimalClientSize({50, 30});
    Window->ShowWindow();
    Window->ShowHelp(1, Window.get());
    ASSERT_NE(YHelpViewer::GetOpenViewer(), nullptr);
    Window.reset();
    Deliver();
    EXPECT_EQ(YHelpViewer::GetOpenViewer(), nullptr);
}
