// YPiano: a horizontal piano keyboard of octaves of twelve keys that shows one current key (or a
// set of marked keys) and lets the left button pick (or mark) keys; it scrolls sideways through a
// scroll bar below it or two repeating buttons at its sides. Key numbers are MIDI note numbers
// (key 69 is A4). YValueFrequencyTextEditorPiano: the strip beside a frequency edit whose keys
// write their frequency, against a tuning knob, into the edit.
#pragma once

#include "gui/controls/YControl.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/values/YLinkedValue.h"

#include <memory>
#include <vector>

class YEdit;
class YRepeaterButton;
class YScrollBar;
class YValueFrequency;

class YPiano : public YControl
{
public:
    enum : int
    {
        ScrollBarBelow = 0,
        ScrollButtons = 1,
    };

    YPiano(YControl* parent, const YString& name, int scrollKind);
    ~YPiano() override;

    // The current key: a caller's variable (its pointer), a set number of its own, or back to
    // the piano's own storage (an unset binding). Repaints and scrolls to the key on a change.
    void SetValue(const YLinkedValue<int>& key);
    int GetValue() const { return Current.Get(); }
    void EnsureKeyVisible(int key);
    void SetScrollPosition(int x);
    int GetScrollPosition() const;
    void UpdateScrollBar();
    // The key under a point (control coordinates), or -1.
    int KeyFromPoint(int x, int y);
    // The left-button action at a point.
    void ClickKey(int x, int y);
    void ShowScrollControls(bool shown);
    int GetHoveredKey() const { return HoveredKey; }

    // Marking mode: one byte per key, the piano toggles them (not owned; null: single-key mode).
    void SetSelectionMarks(uint8_t* marks) { SelectionMarks = marks; }
    // Keys drawn in the marked colour (not owned; only read).
    void SetHighlightMarks(const uint8_t* marks) { HighlightMarks = marks; }

    // The geometry of an unscaled octave: the right edges of each note's upper and lower part.
    static int GetUpperEdge(int note);
    static int GetLowerEdge(int note);
    static bool IsBlackKey(int note);

    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 1; }
    void ComputeRects() override;
    void Paint(YDrawer& drawer) override;
    void Actualise() override { Invalidate(); }
    void GenerateHelp(YXmlItem& item) override;
    bool HasHelp() override { return true; }
    bool OnMessage(YWindowMessage& message) override;

    // Posted on every left-button press, with the piano as sender.
    YNotifyEvent OnKeyPress;

    int FirstOctaveNumber = -2;
    int OctaveCount = 10;
    // Standard colours of the current and the marked keys, unless the explicit colour has alpha.
    YStdColor CurrentColorIndex = YStdColor::Red;
    YColor CurrentColor{0, 0, 0, 0};
    YStdColor MarkedColorIndex = YStdColor::Blue;
    YColor MarkedColor{0, 0, 0, 0};

private:
    void OnScrollButton(YOnClickParams* params);
    void OnScrollBarChange(YOnNotifyParams* params);
    int ScaleX(int size) const;
    int ScaleY(int size) const;
    int GetTotalWidth() const { return OctaveCount * ScaleX(110); }
    int GetVisibleWidth() const { return ClientRect.x2 - ClientRect.x1 + 1; }
    // The last row of the keys (control coordinates).
    int GetKeysBottom() const { return ClientRect.y2 - ClientRect.y1 - 13; }

    int HoveredKey = -1;
    YScrollBar* ScrollBar = nullptr;
    YRepeaterButton* LeftButton = nullptr;
    YRepeaterButton* RightButton = nullptr;
    int OwnScrollPosition = 0;
    YLinkedValue<int> Current{0};
    uint8_t* SelectionMarks = nullptr;
    const uint8_t* HighlightMarks = nullptr;
    bool ScrollControlsShown = true;
};

class YValueFrequencyTextEditorPiano : public YContainer
{
public:
    // Builds the strip inside the parent (the edit's dialog panel), placed at its top; the
    // frequency in the edit selects its nearest key.
    YValueFrequencyTextEditorPiano(YControl* parent, YEdit* edit, double minimum, double maximum);
    ~YValueFrequencyTextEditorPiano() override;

    // The base state, then the key of the edit's text.
    void LoadState(YXmlItem& element) override;
    // Makes the key nearest to the edit's frequency current (20 Hz to 20 kHz, keys 0 to 127).
    void UpdatePianoFromText();
    YPiano* GetPiano() const { return Piano; }
    double GetTuning() const { return Tuning; }
    void SetTuning(double tuning) { Tuning = tuning; }
    // The frequency value's range, in hertz.
    double GetMinimum() const { return Minimum; }
    double GetMaximum() const { return Maximum; }

    // The key's frequency against the tuning of A4 (key 69), with four decimals.
    static YString FormatKeyFrequency(int key, double tuning);
    // The leading number of a text in hertz, in kilohertz when "k" follows it ("12.0 kHz", as a
    // frequency value shows it); 0 without a number.
    static double ReadTextFrequency(const YString& text);
    // The key nearest to a frequency in hertz (clamped to 20 .. 20000 Hz), within 0 .. 127.
    static int KeyOfFrequency(double frequency, double tuning);

private:
    void OnPianoClick(YOnClickParams* params);

    double Minimum;
    double Maximum;
    YEdit* Edit;
    YPiano* Piano = nullptr;
    double Tuning = 440;
    std::unique_ptr<YValueFrequency> TuningValue;
};
