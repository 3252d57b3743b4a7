/*
 * Tests the window manager's settings files, its composition of input into messages, the shrinking
 * of windows to fit the screen, and repainting, all on the offscreen window system.
 * YMessageRecorder keeps the messages an injected input produces, so they can be compared field by
 * field. YResizingStyle and YScaledControl make a control's width follow the style's factors,
 * which shows each step EnsureWindowFitsTheScreen takes. YCountingPainter paints a new colour
 * every time, so a repaint of an invalid rectangle shows in the window's bitmap. Tests that change
 * process-wide settings such as GPUMode and EditorMode set them back at their end.
 */
#include "YGuiTestSupport.h"

#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YMessageComposer.h"
#include "gui/layouts/YLayoutSide.h"
#include "streams/xml/YXmlItem.h"

#include <fstream>

namespace
{

void WriteFile(const YString& path, const std::string& text)
{
    // The parent directories are created first, so the stream can open its file in a folder that
    // does not exist yet.
    std::filesystem::create_directories(std::filesystem::path(path.ToStdString()).parent_path());
    std::ofstream(path.ToStdString()) << text;
}

// Records every message with its fields; takes none.
class YMessageRecorder : public YControl
{
public:
    explicit YMessageRecorder(YControl* parent) : YControl(parent, "recorder") {}
    void GetContentSize(int& w, int& h) override
    {
        w = 100;
        h = 60;
    }
    bool OnMessage(YWindowMessage& message) override
    {
        // Enter, leave, focus and activate messages are dropped, so only messages made from the
        // injected input are compared. Returning false leaves each message unhandled.
        if (message.type != YMsgMouseEnter && message.type != YMsgMouseLeave && message.type != YMsgFocusGained &&
            message.type != YMsgFocusLost && message.type != YMsgActivate)
            Messages.push_back(message);
        return false;
    }
    std::vector<YWindowMessage> Messages;
};

struct Recorded
{
    std::unique_ptr<YWindow> Window;
    YMessageRecorder* Recorder;
};

Recorded MakeRecordedWindow()
{
    Recorded made;
    made.Window = std::make_unique<YWindow>(nullptr, "w", "Window");
    made.Window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(made.Window.get());
    made.Recorder = new YMessageRecorder(made.Window.get());
    layout->AddControl(made.Recorder);
    made.Window->ShowWindow();
    // The messages from showing the window are cleared, so each test starts from an empty record.
    made.Recorder->Messages.clear();
    return made;
}

} // namespace

TEST_F(YGuiTest, TheGPUSettingsFileIsReadAsDecimalFlags)
{
    struct Case
    {
        const char* attributes;
        int mode;
        bool keyboard;
        bool documentation;
    };
    // A non-number in Enable gives 0. A keyboard value of 256 reads as off and 257 as on. An empty
    // element leaves the preset values as they are.
    for (const Case& test : {Case{"Enable=\"x\"", 0, true, false}, Case{"Enable=\"2\"", 2, true, false},
                             Case{"EnablePluginKeyboardInput=\"256\"", 1, false, false},
                             Case{"EnablePluginKeyboardInput=\"257\"", 1, true, false},
                             Case{"Enable=\"0\" Doc=\"1\"", 0, true, true}, Case{"", 1, true, false}})
    {
        // Each case starts from GPU mode 1 with keyboard input on, so an absent attribute shows up
        // as those values.
        YWindows::GPUMode = 1;
        Windows->EnablePluginKeyboardInput = true;
        WriteFile(Windows->GetGPUSettingsPath(), std::string("<GPU ") + test.attributes + "/>");
        Windows->ReadGPUSettings();
        EXPECT_EQ(YWindows::GPUMode, test.mode) << test.attributes;
        EXPECT_EQ(Windows->EnablePluginKeyboardInput, test.keyboard) << test.attributes;
        EXPECT_EQ(YWindows::DocumentationMode, test.documentation) << test.attributes;
        EXPECT_EQ(Windows->DocumentationSwitch, test.documentation) << test.attributes; // the generator's switch
    }
    // Once the GPU is off for the process, the file is not read again.
    YWindows::GPUMode = 0;
    WriteFile(Windows->GetGPUSettingsPath(), "<GPU Enable=\"1\"/>");
    Windows->ReadGPUSettings();
    EXPECT_EQ(YWindows::GPUMode, 0);
    // Puts the process-wide settings back for the tests that follow.
    YWindows::GPUMode = 1;
    YWindows::DocumentationMode = false;
    Windows->DocumentationSwitch = false;
}

TEST_F(YGuiTest, SavingTheGPUSettingsKeepsAttributesAddedByHand)
{
    // The file holds a Doc attribute that the save does not write itself.
    WriteFile(Windows->GetGPUSettingsPath(), "<GPU Enable=\"1\" Doc=\"1\"/>");
    YWindows::GPUMode = 2;
    Windows->EnablePluginKeyboardInput = false;
    // The save keeps Doc and rewrites Enable and the keyboard flag from the current settings.
    Windows->SaveGPUSettings();
    YXmlItem saved;
    ASSERT_TRUE(saved.LoadFromFile(Windows->GetGPUSettingsPath()));
    EXPECT_EQ(saved.GetAttributeWithDefault("Doc", ""), YString("1"));
    EXPECT_EQ(saved.GetAttributeWithDefault("Enable", ""), YString("2"));
    EXPECT_EQ(saved.GetAttributeWithDefault("EnablePluginKeyboardInput", ""), YString("0"));
    // A missing file is made anew with the root "GPU".
    std::filesystem::remove(Windows->GetGPUSettingsPath().ToStdString());
    Windows->SaveGPUSettings();
    ASSERT_TRUE(saved.LoadFromFile(Windows->GetGPUSettingsPath()));
    EXPECT_EQ(saved.GetName(), YString("GPU"));
    YWindows::GPUMode = 1;
}

TEST_F(YGuiTest, TheEditorModeIsReadByName)
{
    struct Case
    {
        const char* value;
        YEditorMode mode;
    };
    // Names match in any case. An unknown or empty name gives Sliders, and only an absent
    // attribute gives Buttons.
    for (const Case& test : {Case{"Knobs", YEditorMode::Knobs}, Case{"Sliders", YEditorMode::Sliders},
                             Case{"Buttons", YEditorMode::Buttons}, Case{"knobs", YEditorMode::Knobs},
                             Case{"BUTTONS", YEditorMode::Buttons}, Case{"sLiDeRs", YEditorMode::Sliders},
                             Case{"Knob", YEditorMode::Sliders}, Case{"foo", YEditorMode::Sliders},
                             Case{"", YEditorMode::Sliders}, Case{nullptr, YEditorMode::Buttons}})
    {
        YXmlItem item("StyleConfiguration");
        // A null value leaves the attribute out altogether.
        if (test.value)
            item.SetAttribute("EditorMode", test.value);
        EXPECT_EQ(YWindows::ReadEditorMode(item), test.mode) << (test.value ? test.value : "(absent)");
    }
    // The stored configuration must carry the mode's name; the mode is then put back to Buttons.
    YWindows::EditorMode = YEditorMode::Knobs;
    YXmlItem stored;
    Windows->StoreStyleConfiguration(stored);
    EXPECT_EQ(stored.GetName(), YString("StyleConfiguration"));
    EXPECT_EQ(stored.GetAttributeWithDefault("EditorMode", ""), YString("Knobs"));
    YWindows::EditorMode = YEditorMode::Buttons;
}

TEST_F(YGuiTest, ModifiersComposeControlAsCommandWithoutTheRightClickRule)
{
    struct Case
    {
        uint8_t held;
        bool control, alt, shift;
        int type;
        uint8_t expected;
    };
    // A type of -1 is no mouse message, so only the key modifiers show. In the last case the held
    // buttons carry through and Shift is added.
    for (const Case& test :
         {Case{0, true, false, false, -1, 0x10}, Case{0, false, true, false, -1, 0x20},
          Case{0, false, false, true, -1, 0x40}, Case{0, true, false, false, YMsgLeftDown, 0x11},
          Case{0, false, false, false, YMsgRightDoubleClick, 0x04}, Case{0, false, false, false, YMsgMiddleDown, 0x02},
          Case{YModLeftButton | YModRightButton, false, false, true, YMsgMouseMove, 0x45}})
        EXPECT_EQ(YMessageComposer::ComposeModifiers(test.held, test.control, test.alt, test.shift, test.type),
                  test.expected)
            << int(test.held) << " " << test.type;
}

TEST_F(YGuiTest, InputIsComposedIntoMessagesAsANativeViewComposesIt)
{
    struct Expected
    {
        int type;
        int key;
        int character;
        int wheel;
        uint8_t modifiers;
    };
    struct Case
    {
        const char* name;
        std::function<void(YWindowSystemOffscreen&, YControl*)> input;
        std::vector<Expected> messages;
    };
    // An unhandled double click also arrives as a plain press, after the double click. Half a
    // notch gives a wheel value of 60, and a tiny turn gives nothing. A character comes before its
    // key down, and a Command key gives no character.
    const Case cases[] = {
        {"unhandled double click",
         [](auto& s, YControl* w) { s.InjectMouse(w, YMsgLeftDoubleClick, 10, 10); },
         {{YMsgLeftDoubleClick, 0, 0, 0, 0x01}, {YMsgLeftDown, 0, 0, 0, 0x01}}},
        {"wheel half notch", [](auto& s, YControl* w) { s.InjectWheel(w, 10, 10, 0.5); }, {{YMsgWheel, 0, 0, 60, 0}}},
        {"wheel too small", [](auto& s, YControl* w) { s.InjectWheel(w, 10, 10, 0.001); }, {}},
        {"letter a",
         [](auto& s, YControl* w) { s.InjectKey(w, 'a', 'a'); },
         {{YMsgCharacter, 0, 97, 0, 0}, {YMsgKeyDown, 65, 0, 0, 0}, {YMsgKeyUp, 65, 0, 0, 0}}},
        {"Ctrl-A",
         [](auto& s, YControl* w) { s.InjectKey(w, 'a', 'a', YModCommand); },
         {{YMsgKeyDown, 65, 0, 0, 0x10}, {YMsgKeyUp, 65, 0, 0, 0x10}}},
        {"keypad 5",
         [](auto& s, YControl* w) { s.InjectKey(w, YKeyNumpad0 + 5, '5'); },
         {{YMsgCharacter, 0, 53, 0, 0}, {YMsgKeyDown, 261, 0, 0, 0}, {YMsgKeyUp, 261, 0, 0, 0}}},
        {"Shift-Tab",
         [](auto& s, YControl* w) { s.InjectKey(w, YKeyTab, 9, YModShift); },
         {{YMsgCharacter, 0, 9, 0, 0x40}, {YMsgKeyDown, 9, 0, 0, 0x40}, {YMsgKeyUp, 9, 0, 0, 0x40}}},
    };
    for (const Case& test : cases)
    {
        // Each case gets a fresh window, so no message from one case reaches the next.
        Recorded made = MakeRecordedWindow();
        made.Recorder->Messages.clear();
        test.input(*System, made.Window.get());
        std::vector<YWindowMessage>& got = made.Recorder->Messages;
        // Any mouse moves the injection adds are removed before the comparison.
        std::erase_if(got, [](const YWindowMessage& m) { return m.type == YMsgMouseMove; });
        ASSERT_EQ(got.size(), test.messages.size()) << test.name;
        for (size_t i = 0; i < got.size(); i++)
        {
            EXPECT_EQ(got[i].type, test.messages[i].type) << test.name << " " << i;
            // The key, character and wheel fields are only checked on the message types that carry
            // them.
            if (got[i].type == YMsgKeyDown || got[i].type == YMsgKeyUp)
            {
                EXPECT_EQ(got[i].key, test.messages[i].key) << test.name << " " << i;
            }
            if (got[i].type == YMsgCharacter)
            {
                EXPECT_EQ(got[i].character, test.messages[i].character) << test.name << " " << i;
            }
            if (got[i].type == YMsgWheel)
            {
                EXPECT_EQ(got[i].wheel, test.messages[i].wheel) << test.name;
            }
            EXPECT_EQ(got[i].modifiers, test.messages[i].modifiers) << test.name << " " << i;
        }
    }
}

TEST_F(YGuiTest, UriListsGiveTheFilePathsInOrder)
{
    // Comment lines and URIs that are not files are skipped. A host part is dropped, percent
    // escapes are decoded byte by byte, lines may end with CRLF or LF, and the one-slash "file:"
    // form is accepted.
    std::vector<YString> paths = YMessageComposer::ParseUriList(
        "# comment\r\nfile:///tmp/a%20b.wav\r\nhttp://example.org/x\r\nfile://host/tmp/c%C3%A9\nfile:/d\n");
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], YString("/tmp/a b.wav"));
    EXPECT_EQ(paths[1].ToStdString(), "/tmp/c\xC3\xA9");
    EXPECT_EQ(paths[2], YString("/d"));
}

namespace
{

// A style whose settings are resize factors and a style name: a control of base width B measures
// B x factor, the minimalistic style a quarter of it. It records the factors it is given.
class YResizingStyle : public YStyle
{
public:
    void SaveSettings(YXmlItem& item) override
    {
        item.SetAttribute("ResizeX", ResizeX);
        item.SetAttribute("ResizeY", ResizeY);
        item.SetAttribute("Style", Style);
    }
    void LoadSettings(YXmlItem& item) override
    {
        ResizeX = item.GetAttributeWithDefault("ResizeX", "1");
        ResizeY = item.GetAttributeWithDefault("ResizeY", "1");
        Style = item.GetAttributeWithDefault("Style", "Textured");
        // Records each applied setting in the order given: the X factor, or the style name when
        // the style is minimalistic.
        Applied.push_back(Style == YString("Minimalistic") ? std::string("Minimalistic") : ResizeX.ToStdString());
    }
    int ScaleX(int size) override
    {
        // The smaller of the two factors sets the scale, and the minimalistic style overrides it
        // with a quarter.
        double factor = std::min(ResizeX.ToDouble(), ResizeY.ToDouble());
        if (Style == YString("Minimalistic"))
            factor = 0.25;
        // The result is truncated: for example, 560 at 1.4 gives 784.
        return static_cast<int>(size * factor);
    }
    YString ResizeX = "1", ResizeY = "1", Style = "Textured";
    std::vector<std::string> Applied;
};

class YScaledControl : public YControl
{
public:
    YScaledControl(YControl* parent, int width) : YControl(parent, "scaled"), Width(width) {}
    void GetContentSize(int& w, int& h) override
    {
        w = GetStyle()->ScaleX(Width);
        h = 20;
    }
    int Width;
};

} // namespace

TEST_F(YGuiTest, AWindowTooWideForTheDesktopShrinksStepByStep)
{
    struct Case
    {
        const char* resizeX;
        const char* resizeY;
        int width;
        YEditorMode mode;
        bool fits;
        std::vector<std::string> applied;
        int handlerCalls;
    };
    // The factors are tried in the order 1.8, 1.4, 1, and then the minimalistic style. For
    // example, a width of 560 gives 1008 at 1.8, still past 999, and 784 at 1.4.
    const Case cases[] = {
        // 560 x 2.0 = 1120: Buttons mode does not help, 1.8 does not either, 1.4 fits.
        {"2.0", "2.0", 560, YEditorMode::Knobs, true, {"1.8", "1.4"}, 1},
        {"2.0", "2.0", 520, YEditorMode::Buttons, true, {"1.8"}, 0},
        // A window that fits is left alone.
        {"2.0", "2.0", 500, YEditorMode::Knobs, true, {}, 0},
        // The smaller factor counts: 1.6 skips the 1.8 step.
        {"1.6", "2.0", 700, YEditorMode::Buttons, true, {"1.4"}, 0},
        // Without factors the window is still too wide; the minimalistic style fits.
        {"2.0", "2.0", 1200, YEditorMode::Buttons, true, {"1.8", "1.4", "1", "Minimalistic"}, 0},
        // Small factors go straight to the minimalistic style.
        {"1.2", "1.2", 900, YEditorMode::Buttons, true, {"Minimalistic"}, 0},
        {"1.2", "1.2", 5000, YEditorMode::Buttons, false, {"Minimalistic"}, 0},
    };
    // A desktop that reaches x 999 is the limit each case measures against.
    System->SetDesktopRect({0, 0, 999, 999});
    for (const Case& test : cases)
    {
        auto style = std::make_unique<YResizingStyle>();
        YResizingStyle* resizing = style.get();
        resizing->ResizeX = test.resizeX;
        resizing->ResizeY = test.resizeY;
        Windows->SetDefaultStyle(std::move(style));
        YWindows::EditorMode = test.mode;
        auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
        window->SetFlag(YFlagAutoSaveState, false);
        YLayoutTop* layout = new YLayoutTop(window.get());
        layout->AddControl(new YScaledControl(window.get(), test.width));
        int handlerCalls = 0;
        // The handler is called when the window is switched to Buttons mode, and the check on
        // EditorMode below shows that switch.
        bool fits = Windows->EnsureWindowFitsTheScreen(window.get(), false, {0, 0}, [&](YControl*) { handlerCalls++; });
        EXPECT_EQ(fits, test.fits) << test.width;
        EXPECT_EQ(resizing->Applied, test.applied) << test.width;
        EXPECT_EQ(handlerCalls, test.handlerCalls) << test.width;
        EXPECT_EQ(YWindows::EditorMode, test.handlerCalls ? YEditorMode::Buttons : test.mode);
        // The window is destroyed before the next case installs another default style.
        window.reset();
    }
    // Puts the editor mode and the default style back for the tests that follow.
    YWindows::EditorMode = YEditorMode::Buttons;
    Windows->SetDefaultStyle(std::make_unique<YStyle>());
}

namespace
{

// Fills itself with a colour that changes with every paint.
class YCountingPainter : public YControl
{
public:
    explicit YCountingPainter(YControl* parent) : YControl(parent, "painter") {}
    void GetContentSize(int& w, int& h) override
    {
        w = 80;
        h = 40;
    }
    void Paint(YDrawer& drawer) override
    {
        Paints++;
        YSize size = GetEffectiveSize();
        // The red channel grows by 20 with each paint, so a repaint changes the colour of the
        // pixels it covers.
        drawer.FillRectangle({0, 0, size.x - 1, size.y - 1}, YColor(Paints * 20, 0, 0, 255), YColorOp::Copy);
    }
    int Paints = 0;
};

} // namespace

TEST_F(YGuiTest, AnInvalidRectangleIsRepaintedAtTheNextTick)
{
    auto window = std::make_unique<YWindow>(nullptr, "w", "Window");
    window->SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(window.get());
    auto* painter = new YCountingPainter(window.get());
    layout->AddControl(painter);
    window->ShowWindow();
    // Lets the first paint happen before the baseline bitmap and the paint count are taken.
    System->AdvanceClock(50);
    YBitmap before = *System->GetWindowBitmap(window.get());
    int paints = System->GetPaintCount(window.get());
    YSize offset = painter->GetWindowOffset();

    // Invalidating paints nothing at once; the repaint comes on the tick 25 clock units later, not
    // at 24.
    painter->InvalidateRect({0, 0, 9, 9});
    EXPECT_EQ(System->GetPaintCount(window.get()), paints);
    System->AdvanceClock(24);
    EXPECT_EQ(System->GetPaintCount(window.get()), paints);
    System->AdvanceClock(1);
    EXPECT_EQ(System->GetPaintCount(window.get()), paints + 1);
    const YBitmap& after = *System->GetWindowBitmap(window.get());
    // Only the ten-by-ten square at the painter's window offset may differ from the baseline, and
    // every other pixel must be unchanged.
    for (int y = 0; y < after.GetHeight(); y++)
        for (int x = 0; x < after.GetWidth(); x++)
        {
            bool inside = x >= offset.x && x <= offset.x + 9 && y >= offset.y && y <= offset.y + 9;
            bool changed = !(after.GetRow(y)[x] == before.GetRow(y)[x]);
            ASSERT_EQ(changed, inside) << x << "," << y;
        }
}
