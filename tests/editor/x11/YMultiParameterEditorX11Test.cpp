// The multiparameter editor opened from the product's editor in a host's window on a real X server
// (Xvfb when no display is set), and operated with xdotool: a click on its "Banks" tab changes
// the multiparameter's mode and shows the bank page.
#include "../../core/YCoreTestSupport.h"
#include "../../x11/YX11TestSupport.h"

#include "editor/YPluginEditor.h"
#include "editor/multiparameters/YMultiParameterEditor.h"
#include "gui/standard/YTabSet.h"
#include "modulation/multi/YMultiParameter.h"

#include <X11/Xlib.h>

namespace
{
// Installed as Xlib's error handler; returning 0 lets an X error be ignored instead of going to
// Xlib's default handler, which ends the process.
int IgnoreHostXError(Display*, XErrorEvent*)
{
    return 0;
}

class HostedMultiParameterEditor : public YX11Test
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        // The starter reports success only when YWindows::Get() already returns a window system.
        YAudioPlugin::SetWindowSystemStarter([] { return YWindows::Get() != nullptr; });
        YPluginEditor::Install();
        Plugin = MakeProductPlugin(44100.0);
        ASSERT_NE(Plugin, nullptr);
        // The host's window, on a connection of its own.
        Host = XOpenDisplay(nullptr);
        ASSERT_NE(Host, nullptr);
        // Xlib keeps one error handler for the whole process, so this covers the editor's X
        // traffic as well as the host's connection.
        XSetErrorHandler(&IgnoreHostXError);
        HostWindow = XCreateSimpleWindow(Host, DefaultRootWindow(Host), 0, 0, 900, 700, 0, 0, 0x202020);
        XMapWindow(Host, HostWindow);
        XSync(Host, False);
    }
    void TearDown() override
    {
        if (Plugin)
        {
            // The editor closes while the plug-in and the host's window both still exist; the
            // host's window is destroyed only afterwards.
            Plugin->CloseEditor();
            Plugin.reset();
        }
        YMultiParameter::SetEditorMaker(nullptr);
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
        if (Host)
        {
            XDestroyWindow(Host, HostWindow);
            XCloseDisplay(Host);
        }
        YX11Test::TearDown();
    }

    bool Viewable(YControl* window)
    {
        XWindowAttributes attributes{};
        const unsigned long id = System->GetXWindow(window);
        // An id of 0 means the control has no X window yet; IsViewable needs the window and all
        // its ancestors mapped, so being mapped under an unmapped parent is not enough.
        return id != 0 && XGetWindowAttributes(Host, id, &attributes) && attributes.map_state == IsViewable;
    }

    std::unique_ptr<YQuorvaneAudioEffectPlugin> Plugin;
    Display* Host = nullptr;
    Window HostWindow = 0;
};
} // namespace

TEST_F(HostedMultiParameterEditor, AClickOnTheBanksTabSwitchesTheMultiparameterToBanks)
{
    ASSERT_TRUE(Plugin->OpenEditor(reinterpret_cast<void*>(HostWindow)));
    YControl* product = static_cast<YPluginEditor*>(Plugin->GetEditor())->GetControl();
    PumpUntil([&] { return Viewable(product); });

    // What the product editor's multiparameter button does.
    YMultiParameter& multi = Plugin->GetMultiParameter(0);
    ASSERT_TRUE(multi.OpenEditor(0, false));
    auto* editor = static_cast<YMultiParameterEditor*>(multi.GetEditor());
    PumpUntil([&] { return Viewable(editor); });
    ASSERT_EQ(multi.Mode, MultiParameterNormal);

    auto* tabs = static_cast<YTabSet*>(editor->FindControl("Mode"));
    ASSERT_NE(tabs, nullptr);
    const YRectT<int> tab = tabs->GetTabRect(3);
    const YRect at = tabs->GetRectInWindow();
    // The tab's rectangle is relative to the tab set, so the tab set's offset in the window is
    // added: a tab spanning x 40 to 80 in a set at x1 = 100 gives x = 160.
    const int x = at.x1 + (tab.x1 + tab.x2) / 2, y = at.y1 + (tab.y1 + tab.y2) / 2;
    RunServed("xdotool mousemove --window " + Hex(System->GetXWindow(editor)) + " " + std::to_string(x) + " " +
              std::to_string(y) + " click 1");
    // The mode changes first; the bank page shows only later, so each gets its own wait.
    PumpUntil([&] { return multi.Mode == MultiParameterBanks; });
    PumpUntil([&] { return editor->GetBankPage()->GetFlag(YFlagVisible); });
    EXPECT_TRUE(editor->GetBankColumn(3)->GetFlag(YFlagVisible));
    EXPECT_FALSE(editor->GetBankColumn(4)->GetFlag(YFlagVisible));
    editor->HideEditor();
}
