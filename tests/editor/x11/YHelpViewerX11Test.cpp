// Help in the product's editor on a real X server (Xvfb when no display is set), in the knobs mode
// of the product style: F1 pressed with xdotool over the Gain knob opens the help viewer with the
// knob's text while the editor's loop keeps running, and its "Ok" closes it.
#include "YEditorX11TestSupport.h"

#include "editor/parameters/YPluginParameters.h"
#include "gui/dialogs/YDialogs.h"
#include "gui/dialogs/YHelpViewer.h"
#include "gui/standard/YControlValue.h"

#include <X11/Xlib.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// The host's top-level window, on a connection of the host's own.
struct YHelpHostWindow
{
    YHelpHostWindow()
    {
        Connection = XOpenDisplay(nullptr);
        if (Connection == nullptr)
            return;
        Id = XCreateSimpleWindow(Connection, DefaultRootWindow(Connection), 0, 0, 1100, 800, 0, 0, 0x202020);
        XMapWindow(Connection, Id);
        XSync(Connection, False);
    }
    ~YHelpHostWindow()
    {
        if (Connection == nullptr)
            return;
        XDestroyWindow(Connection, Id);
        XCloseDisplay(Connection);
    }
    YHelpHostWindow(const YHelpHostWindow&) = delete;
    YHelpHostWindow& operator=(const YHelpHostWindow&) = delete;

    Display* Connection = nullptr;
    Window Id = 0;
};

class YHelpViewerX11Test : public YEditorX11Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(Host.Connection, nullptr) << "No X display.";
        YWindows::EditorMode = YEditorMode::Knobs;
        YEditorX11Test::SetUp();
        YInstallDialogs(*Windows);
        const auto installed = Windows->HelpViewer;
        Windows->HelpViewer = [this, installed](const YString& document, YControl* helpControl, const YString& title)
        {
            Documents.push_back(document.ToStdString());
            return installed(document, helpControl, title);
        };
    }
    void TearDown() override
    {
        YHelpViewer::DeleteAll();
        YUninstallDialogs();
        YEditorX11Test::TearDown();
        YWindows::EditorMode = YEditorMode::Buttons;
    }
    const char* GetStyleName() const override { return "Walnut"; }
    void* GetHostView() const override { return reinterpret_cast<void*>(Host.Id); }
    YHelpHostWindow Host;
    std::vector<std::string> Documents;
};

} // namespace

TEST_F(YHelpViewerX11Test, F1OverTheGainKnobShowsItsHelpAndOkClosesIt)
{
    YControl* window = Editor().GetControl();
    PumpUntil([&] { return System->IsVisible(window); });
    YControl* gain = Editor().GetParameters()->GetControl(FindParameter(*Plugin, "Gain"));
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(dynamic_cast<YControlValue*>(gain), nullptr);

    Xdotool(ActAt(window, gain->GetRectInWindow(), "key F1"));
    PumpUntil([&] { return YHelpViewer::GetOpenViewer() != nullptr; });
    YControl* viewer = YHelpViewer::GetOpenViewer();
    PumpUntil([&] { return System->IsVisible(viewer); });
    EXPECT_EQ(viewer->GetName(), YString("help"));
    EXPECT_EQ(viewer->GetOwner(), window);
    ASSERT_EQ(Documents.size(), 1u);
    EXPECT_NE(Documents[0].find("defines power modification applied on the output signal."), std::string::npos)
        << Documents[0];
    // The control's usage follows (a knob's, or a value button's where the first start's fit check
    // took the editor to a mode that fits the test's screen).
    EXPECT_TRUE(Documents[0].find("Knob is an alternative to trackers") != std::string::npos ||
                Documents[0].find("Value button is an alternative to the tracker") != std::string::npos);
    const std::string picture = std::string(YK_BINARY_DIR) + "/tests/x11_help_viewer_Walnut.png";
    RunScript("import -window " + Hex(System->GetXWindow(viewer)) + " '" + picture + "'");

    YControl* ok = viewer->FindControl("okbutton");
    ASSERT_NE(ok, nullptr);
    Xdotool(ActAt(viewer, ok->GetRectInWindow()));
    PumpUntil([&] { return YHelpViewer::GetOpenViewer() == nullptr; });
    // The editor answers again: F1 over the knob opens the viewer anew.
    Xdotool(ActAt(window, gain->GetRectInWindow(), "key F1"));
    PumpUntil([&] { return YHelpViewer::GetOpenViewer() != nullptr; });
    EXPECT_EQ(Documents.size(), 2u);
}
