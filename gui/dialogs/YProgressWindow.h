// YProgressWindow: the window a long operation on the main thread shows while it runs: a header
// with the title, one to four stages (a text and a bar each), the elapsed, estimated and remaining
// time, and optionally "Cancel". The operation builds it on its stack, shows it modeless and
// reports progress; the window repaints at most every 100 ms from inside those calls, handles
// "Cancel" there (when cancellable) and throws "Processing has been cancelled." from the next call
// once the user confirmed. GUI thread only.
#pragma once

#include "foundation/time/YTimer.h"
#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <cstdint>
#include <functional>

class YButton;
class YContainer;
class YProgressBar;
class YStatic;

class YProgressWindow : public YControl, public YTimer
{
public:
    static constexpr int MaximalStageCount = 4;

    // An empty title is replaced by "Wait please..." in place. Every bar has the range
    // minimum..maximum; stage 0 starts at the initial value.
    YProgressWindow(const YContent& description, YControl* parent, bool cancellable, int stages, YString& title,
                    double minimum, double maximum, double initial);
    ~YProgressWindow() override;

    void SetProgress(int stage, double value);
    // Checks for cancellation, then adds delta to the stage's value.
    void SetStepProgress(int stage, double delta);
    // Checks for cancellation, shows the stage's text at once and delivers the window's messages.
    void SetStageContent(const YContent& content, int stage);
    // Throws "Processing has been cancelled." once the user confirmed the cancellation.
    void CheckCancelled();
    // Shows the first count stages (1..4).
    void SetStageCount(int count);
    int GetStageCount() const { return StageCount; }
    double GetStageValue(int stage) const;
    // A text shown beside the statistics while it is not empty.
    void SetCustomStatistics(const YString& text) { CustomStatistics = text; }
    YString GetStatisticsText() const;
    // Milliseconds of a steady clock; the statistics and the repaint limit read it.
    void SetClock(std::function<int64_t()> milliseconds) { Clock = std::move(milliseconds); }
    int GetForcedRepaintCount() const { return ForcedRepaints; }

    void ComputeRects() override;
    void OnTimer() override;

    // "{0} days, {1} hours" from a day on, "{0} min, {1} sec" under an hour, else "{0} hours, {1} min".
    static YString FormatDuration(int64_t seconds);

private:
    void SetBarValues();
    // Checks for cancellation, sets the bars, refreshes the statistics and repaints at most every
    // 100 ms.
    void UpdateBars();
    void ShowStatisticsText(YStatic* control, const YString& text);
    void RefreshStatistics();
    void ResetStartTime();
    int64_t Now() const;
    void OnCancelClick(YOnClickParams* params);

    int StageCount = 1;
    YProgressBar* Bars[MaximalStageCount] = {};
    YStatic* Texts[MaximalStageCount] = {};
    YButton* CancelButton = nullptr;
    YContainer* StatisticsContainer = nullptr;
    YStatic* Statistics = nullptr;
    YStatic* CustomStatisticsText = nullptr;
    int64_t StartTime = 0;
    double Weights[MaximalStageCount] = {1.0, 1.0, 1.0, 1.0};
    double Values[MaximalStageCount] = {};
    bool Cancelled = false;
    YString CustomStatistics;
    int64_t LastRepaint = 0;
    bool RepaintedOnce = false;
    bool CheckCancellation = true;
    bool ShowStatistics = true;
    int ForcedRepaints = 0;
    std::function<int64_t()> Clock;
};
