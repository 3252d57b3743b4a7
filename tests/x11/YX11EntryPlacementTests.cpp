// A value's text entry opened from an editor embedded in a host's window that stands at the
// screen's right and bottom edges: the entry, and its keyboard once its panel unfolds, lie inside
// the work area the window manager reports, measured on the server.
// Before the X headers, whose macros clash with names of these.
#include "gui/dialogs/YDialogs.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/styles/YTexturedStyle.h"
#include "gui/standard/YKnob.h"
#include "gui/values/YValueNumber.h"
#include "streams/xml/YXmlItem.h"

#include "../gui/styles/YGallerySupport.h"
#include "YX11TestSupport.h"
#include "tests/support/YX11DoubleClick.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <memory>

namespace
{

// The editor as a host adapter makes it: a window control created for embedding, with a knob.
class YEntryEditor : public YControl
{
public:
    explicit YEntryEditor(int* number) : YControl(nullptr, "editor")
    {
        SetSizeField({300, 200});
        CreateEmbeddedWindow(0, true);
        SetFlag(YFlagAutoSaveState, false);
        Knob = new YKnob(this, "knob", new YValueNumber<int, int, 1, 0>(YLinkedValue<int>(number), 0, 200), true);
        Knob->SetMinimalClientSize({120, 60});
        (new YLayoutTop(this))->AddControl(Knob);
    }
    YKnob* Knob = nullptr;
};

// The work area of the current desktop as the window manager writes it, else the screen.
YRect ServerWorkArea(Display* display)
{
    YRect area{0, 0, DisplayWidth(display, DefaultScreen(display)) - 1,
               DisplayHeight(display, DefaultScreen(display)) - 1};
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_WORKAREA", False), 0, 4,
                           False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 4)
    {
        const long* values = reinterpret_cast<const long*>(data);
        area = {int(values[0]), int(values[1]), int(values[0] + values[2] - 1), int(values[1] + values[3] - 1)};
    }
    if (data != nullptr)
        XFree(data);
    return area;
}

// Where a window lies on the screen, as the server has it.
YRect ServerRect(Display* display, unsigned long window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, x + attributes.width - 1, y + attributes.height - 1};
}

// The plain style and the product's, whose keys are larger.
class YX11EntryPlacementTest : public YX11Test, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        YX11Test::SetUp();
        YInstallDialogs(*Windows);
        if (std::string(GetParam()) == "Plain")
            return;
        UseGalleryStyle(*Windows, GetParam());
    }
    void TearDown() override
    {
        YUninstallDialogs();
        YX11Test::TearDown();
    }
    YControl* ShownEntry()
    {
        for (YControl* window : Windows->GetWindowList())
            if (window->GetName() == YString("EditDialog") && System->IsVisible(window))
                return window;
        return nullptr;
    }
};

} // namespace

TEST_P(YX11EntryPlacementTest, TheEntryAndItsUnfoldedKeyboardLieInsideTheWorkAreaBesideAHostAtTheScreensCorner)
{
    Display* host = XOpenDisplay(nullptr);
    ASSERT_NE(host, nullptr);
    const YRect work = ServerWorkArea(host);
    // The host's window at the work area's bottom-right corner, placed where it asks.
    const int width = 420, height = 300;
    const int x = work.x2 + 1 - width, y = work.y2 + 1 - height;
    Window hostWindow = XCreateSimpleWindow(host, DefaultRootWindow(host), x, y, width, height, 0, 0, 0);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(host, hostWindow, &hints);
    XMapWindow(host, hostWindow);
    XSync(host, False);

    int number = 10;
    YEntryEditor editor(&number);
    System->EmbedWindow(&editor, reinterpret_cast<void*>(hostWindow), false);
    editor.ShowWindow();
    PumpUntil([&] { return System->IsVisible(&editor); });
    const YRect knob = editor.Knob->GetRectInWindow();
    YX11DoubleClick(host, System->GetXWindow(&editor), (knob.x1 + knob.x2) / 2, knob.y1 + 4);
    PumpUntil([&] { return ShownEntry() != nullptr; }, "the entry shows");
    YControl* entry = ShownEntry();
    const unsigned long entryWindow = System->GetXWindow(entry);
    const auto inside = [&](const char* when)
    {
        // The server's place once it matches the entry's size.
        PumpUntil(
            [&]
            {
                const YRect rect = ServerRect(host, entryWindow);
                return rect.GetWidth() == entry->GetEffectiveSize().x &&
                       rect.GetHeight() == entry->GetEffectiveSize().y && rect.x1 == entry->GetPosition().x &&
                       rect.y1 == entry->GetPosition().y;
            },
            std::string("the server has the entry's place ") + when);
        const YRect rect = ServerRect(host, entryWindow);
        EXPECT_GE(rect.x1, work.x1) << when;
        EXPECT_GE(rect.y1, work.y1) << when;
        EXPECT_LE(rect.x2, work.x2) << when;
        EXPECT_LE(rect.y2, work.y2) << when;
    };
    inside("opened");
    // The keyboard's folded panel (its letters' modes and signs) unfolds to the right; folded
    // again, the entry moved to the work area's corner, it unfolds once more. Each click meets the
    // entry settled in its place on the server with the fold the click is to change; the panel then
    // shows, or is gone, as the click says, and the entry grows or shrinks by it.
    auto* panel = dynamic_cast<YCollapsableContainer*>(entry->FindControl("Keyboard")->FindControl("RightPanel"));
    ASSERT_NE(panel, nullptr);
    const auto fold = [&](bool unfold, const char* when)
    {
        ASSERT_EQ(panel->IsFolded(), unfold) << when;
        ASSERT_EQ(panel->GetInner()->IsVisible(), !unfold) << when;
        const YSize before = entry->GetEffectiveSize();
        const YRect button = panel->GetButton()->GetRectInWindow();
        RunServed("xdotool mousemove --window " + Hex(entryWindow) + " " + std::to_string((button.x1 + button.x2) / 2) +
                  " " + std::to_string((button.y1 + button.y2) / 2) + " click 1");
        PumpUntil([&] { return panel->IsFolded() != unfold; }, unfold ? "the panel unfolds" : "the panel folds");
        inside(when);
        EXPECT_EQ(panel->GetInner()->IsVisible(), unfold) << when;
        if (unfold)
        {
            EXPECT_GT(entry->GetEffectiveSize().x, before.x) << when;
            // The panel's keys lie inside the entry.
            const YRect keys = panel->GetInner()->GetRectInWindow();
            EXPECT_GT(keys.GetWidth(), 0) << when;
            EXPECT_LT(keys.x2, entry->GetEffectiveSize().x) << when;
        }
        else
        {
            EXPECT_LT(entry->GetEffectiveSize().x, before.x) << when;
        }
    };
    fold(true, "keyboard unfolded");
    fold(false, "keyboard folded");
    const YSize size = entry->GetEffectiveSize();
    entry->MoveWindow(work.x2 + 1 - size.x, work.y2 + 1 - size.y);
    inside("moved to the corner");
    fold(true, "keyboard unfolded in the corner");
    entry->CloseWindow();
    System->EmbedWindow(&editor, nullptr, false);
    XDestroyWindow(host, hostWindow);
    XCloseDisplay(host);
}

INSTANTIATE_TEST_SUITE_P(Styles, YX11EntryPlacementTest, ::testing::Values("Plain", "Walnut", "Base"));
