#include "YStandardTestSupport.h"

#include "gui/standard/YEdit.h"
#include "gui/standard/YPiano.h"

namespace
{

struct YPianoPanel
{
    YPiano* Piano = nullptr;
    YTestPanel Panel;

    explicit YPianoPanel(int scrollKind, int width = 400)
        : Panel(
              [&](YControl* window, YLayout* layout)
              {
                  Piano = new YPiano(window, "Piano", scrollKind);
                  Piano->SetMinimalClientSize({width, 0});
                  layout->AddControl(Piano);
              })
    {
    }
    // A point of a key row: y in the upper part or in the lower third.
    YSize Point(int octave, int x, bool lower)
    {
        const YRect client = Piano->GetClientRectangle();
        const int bottom = client.y2 - client.y1 - 13;
        return {client.x1 - Piano->GetScrollPosition() + octave * 110 + x, lower ? bottom : client.y1 + 2};
    }
};

// Counts the presses the piano posts, as they arrive from the event queue.
struct YPressCounter : YEventTarget
{
    explicit YPressCounter(YPiano* piano) { piano->OnKeyPress.AddHandler(this, &YPressCounter::OnPress); }
    void OnPress(YOnNotifyParams*) { Count++; }
    // The presses that arrived since the last call.
    int Take()
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        const int count = Count;
        Count = 0;
        return count;
    }
    int Count = 0;
};

} // namespace

TEST_F(YGuiTest, PianoKeysAreFoundByTheUpperAndLowerEdges)
{
    YPianoPanel panel(YPiano::ScrollButtons);
    YPiano* piano = panel.Piano;
    piano->SetScrollPosition(0);
    struct Case
    {
        int Octave, X;
        bool Lower;
        int Key;
    };
    // Upper part: black keys between the white ones; lower third: the white keys, with the
    // black keys' two-pixel columns between them.
    for (const Case& c :
         {Case{0, 0, false, 0}, Case{0, 8, false, 0}, Case{0, 9, false, 1}, Case{0, 14, false, 1}, Case{0, 14, true, 1},
          Case{0, 12, true, 0}, Case{0, 13, true, 1}, Case{0, 16, true, 2}, Case{0, 108, false, 11},
          Case{0, 109, false, 12}, Case{1, 0, false, 12}, Case{1, 85, false, 21}, Case{0, 93, true, 10}})
    {
        const YSize point = panel.Point(c.Octave, c.X, c.Lower);
        EXPECT_EQ(piano->KeyFromPoint(point.x, point.y), c.Key) << c.Octave << "/" << c.X << "/" << c.Lower;
    }
    // Below the keys lies the octave strip.
    const YRect client = piano->GetClientRectangle();
    const int bottom = client.y2 - client.y1 - 13;
    EXPECT_NE(piano->KeyFromPoint(client.x1 + 3, bottom), -1);
    EXPECT_EQ(piano->KeyFromPoint(client.x1 + 3, bottom + 1), -1);
    EXPECT_EQ(piano->KeyFromPoint(client.x1 + 3, client.y1 - 1), -1);
}

TEST_F(YGuiTest, PianoPressesSelectOrMarkKeys)
{
    YPianoPanel panel(YPiano::ScrollButtons);
    YPiano* piano = panel.Piano;
    piano->SetScrollPosition(0);
    YEventLog log;
    piano->OnChange.AddHandler(&log, &YEventLog::OnChange);
    YPressCounter presses(piano);
    const YSize c1 = panel.Point(0, 14, true);
    piano->ClickKey(c1.x, c1.y);
    EXPECT_EQ(piano->GetValue(), 1);
    EXPECT_EQ(presses.Take(), 1);
    EXPECT_EQ(log.Entries.size(), 1u);
    // The current key again: a press but no change.
    piano->ClickKey(c1.x, c1.y);
    EXPECT_EQ(presses.Take(), 1);
    EXPECT_EQ(log.Entries.size(), 1u);
    // The strip: no key, the press still posted.
    const YRect client = piano->GetClientRectangle();
    piano->ClickKey(client.x1 + 3, client.y2);
    EXPECT_EQ(piano->GetValue(), 1);
    EXPECT_EQ(presses.Take(), 1);
    // Marking mode: each press toggles the key's mark, whatever byte marked it.
    uint8_t marks[120] = {};
    marks[1] = 1;
    marks[2] = 9;
    piano->SetSelectionMarks(marks);
    piano->ClickKey(c1.x, c1.y);
    EXPECT_EQ(marks[1], 0);
    piano->ClickKey(c1.x, c1.y);
    EXPECT_EQ(marks[1], 1);
    const YSize d = panel.Point(0, 20, true);
    piano->ClickKey(d.x, d.y);
    EXPECT_EQ(marks[2], 0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Entries.size(), 4u);
    piano->SetSelectionMarks(nullptr);
}

TEST_F(YGuiTest, PianoScrollsByWheelButtonsAndItsBar)
{
    YPianoPanel panel(YPiano::ScrollButtons, 300);
    YPiano* piano = panel.Piano;
    const int visible = piano->GetClientRectangle().GetWidth();
    ASSERT_LT(visible, 1100);
    piano->SetScrollPosition(100);
    struct Case
    {
        int Delta, Moved;
    };
    for (const Case& c : {Case{60, 20}, Case{240, 40}, Case{-120, -20}, Case{0, 0}})
    {
        piano->SetScrollPosition(100);
        YWindowMessage wheel;
        wheel.type = YMsgWheel;
        wheel.wheel = c.Delta;
        EXPECT_TRUE(piano->OnMessage(wheel));
        EXPECT_EQ(piano->GetScrollPosition(), 100 + c.Moved) << c.Delta;
    }
    // Past the end: the last visible width; negative: 0.
    piano->SetScrollPosition(5000);
    EXPECT_EQ(piano->GetScrollPosition(), 1100 - visible);
    piano->SetScrollPosition(-30);
    EXPECT_EQ(piano->GetScrollPosition(), 0);
    // A key out of view is scrolled to the middle.
    piano->EnsureKeyVisible(60);
    EXPECT_EQ(piano->GetScrollPosition(), 550 - visible / 2);
    // Content sizes: 1 wide with the scroll controls, all octaves without.
    int w = 0, h = 0;
    piano->GetContentSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 56);
    piano->ShowScrollControls(false);
    piano->GetContentSize(w, h);
    EXPECT_EQ(w, 1100);
    EXPECT_EQ(piano->GetStretchFlags(), 1);
}

TEST_F(YGuiTest, ThePianoStripWritesKeyFrequenciesIntoTheEdit)
{
    struct Case
    {
        int Key;
        double Tuning;
        const char* Text;
    };
    for (const Case& c :
         {Case{69, 440, "440.0000"}, Case{81, 440, "880.0000"}, Case{21, 440, "27.5000"}, Case{69, 400, "400.0000"}})
        EXPECT_EQ(YValueFrequencyTextEditorPiano::FormatKeyFrequency(c.Key, c.Tuning).ToStdString(), c.Text) << c.Key;
    struct Nearest
    {
        double Frequency;
        int Key;
    };
    for (const Nearest& c : {Nearest{440, 69}, Nearest{19, 15}, Nearest{0, 15}, Nearest{7902, 119}, Nearest{25000, 127},
                             Nearest{452.8, 69}, Nearest{453.2, 70}})
        EXPECT_EQ(YValueFrequencyTextEditorPiano::KeyOfFrequency(c.Frequency, 440), c.Key) << c.Frequency;

    // In a panel: the edit's text picks the key; a click writes the key's frequency back.
    YEdit* edit = nullptr;
    YValueFrequencyTextEditorPiano* strip = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            edit = new YEdit(window, "edit");
            edit->SetText("880");
            layout->AddControl(edit);
            auto* container = new YContainer(window, "container");
            layout->AddControl(container);
            strip = new YValueFrequencyTextEditorPiano(container, edit, 20, 20000);
            strip->GetPiano()->SetMinimalClientSize({300, 0});
        });
    YPiano* piano = strip->GetPiano();
    EXPECT_EQ(piano->GetValue(), 81);
    edit->SetText("abc");
    strip->UpdatePianoFromText();
    EXPECT_EQ(piano->GetValue(), 15);
    // A click on A4 (key 69); the octave strip leaves the key and rewrites its frequency.
    piano->SetScrollPosition(0);
    piano->EnsureKeyVisible(69);
    const YRect client = piano->GetClientRectangle();
    const int x = client.x1 - piano->GetScrollPosition() + 5 * 110 + 85;
    const int y = client.y2 - client.y1 - 13;
    const YSize offset = piano->GetRectInWindow().GetTopLeft();
    for (int type : {YMsgLeftDown, YMsgLeftUp})
    {
        YWindowMessage message;
        message.type = type;
        message.x = offset.x + x;
        message.y = offset.y + y;
        panel->ProcessMessage(message);
    }
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(piano->GetValue(), 69);
    EXPECT_EQ(edit->GetText(), YString("440.0000"));
    strip->SetTuning(400);
    edit->SetText("");
    YOnClickParams params;
    params.sender = piano;
    piano->OnClick.Execute(params);
    EXPECT_EQ(edit->GetText(), YString("400.0000"));
}

TEST_F(YGuiTest, APianoDestroyedWithPressesQueuedLeavesNothingBehind)
{
    auto panel = std::make_unique<YPianoPanel>(YPiano::ScrollButtons);
    YPressCounter presses(panel->Piano);
    const YSize key = panel->Point(0, 20, true);
    panel->Piano->ClickKey(key.x, key.y);
    panel.reset();
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(presses.Count, 0);
}
