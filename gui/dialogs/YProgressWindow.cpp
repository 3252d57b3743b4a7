/*
 * Builds a caption-less, fixed-size window with a title header, four stage rows of text and bar
 * (of which only the first StageCount are shown), a statistics block and an optional Cancel
 * button, and drives them from the operation's own calls. SetProgress and SetStepProgress store
 * per-stage values, reset the later stages and go through UpdateBars. UpdateBars pushes the values
 * to the bars innermost first, refreshes the time estimate and, at most every 100 ms, repaints and
 * lets a Cancel click through. A confirmed cancel only sets a flag; CheckCancelled, at the top of
 * each reporting method, turns it into an exception. A timer started from ComputeRects keeps the
 * elapsed time moving between reports.
 */
#include "gui/dialogs/YProgressWindow.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/layouts/YLayoutClient.h"
#include "gui/layouts/YLayoutOccupyBorder.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace
{

YContent ProgressText(const YString& text, int flags)
{
    YContent content("", flags);
    content.Edit().SetText(text);
    return content;
}

} // namespace

YProgressWindow::YProgressWindow(const YContent& description, YControl* parent, bool cancellable, int stages,
                                 YString& title, double minimum, double maximum, double initial)
    : YControl(nullptr, YString())
{
    // Only stage 0 starts at the initial value; the other stages keep the zero of the field
    // initializer.
    Values[0] = initial;
    SetCaptionFlags(4);
    SetFlag(YFlagPopup, false);
    if (title.IsEmpty())
        title = YTranslateMessage("Wait please...");

    // Step 3: a window without caption bar that follows its content and can be dragged anywhere.
    CreateWindow(parent, title, 1, {0, 0}, {1, 1}, false);
    SetFlag(YFlagResizableX, false);
    SetFlag(YFlagResizableY, false);
    SetFlag(YFlagCloseOnEscape, false);
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagSaveWindowPosition, false);
    SetFlag(YFlagSaveWindowSize, false);
    SetFlag(YFlagCaptionOnlyMoving, false);
    SetFlag(YFlagWindowFrameMetrics);
    SetCaptionType(static_cast<int>(YCaptionType::None));

    // Step 4: the header with the title.
    auto* header = new YPanelGradientBlack(this, "gradient", ProgressText(title, 24));
    header->SetFont(static_cast<int>(YStdFont::Large3));
    (new YLayoutTop(this))->AddControl(header);
    new YLayoutOccupyBorder(this, 8, 8, 8, 8);

    // Step 6: the cancel row, shown only when the operation can be cancelled.
    CancelButton = new YButton(this, "cancel", YMakeButtonContent("Cancel", YStdIcon::Cancel), this,
                               &YProgressWindow::OnCancelClick);
    CancelButton->SetMinimalClientSize({0, 24});
    CancelButton->SetVisible(cancellable);
    (new YLayoutBottom(this))->AddControl(CancelButton);

    // Step 7: the statistics with their image.
    StatisticsContainer = new YContainer(this, "StatisticsContainer");
    (new YLayoutBottom(this))->AddControl(StatisticsContainer);
    YContent notice;
    notice.Edit().SetStdBitmap(YStdBitmap::Notice);
    auto* image = new YStatic(StatisticsContainer, "image", notice);
    image->SetLayoutRatio({0, 0});
    (new YLayoutLeft(StatisticsContainer))->AddControl(image);
    Statistics = new YStatic(StatisticsContainer, "Statistics", YContent("", 24));
    Statistics->SetMinimalClientSize({250, 0});
    Statistics->SetFlag(YFlagNoUpperCase);
    CustomStatisticsText = new YStatic(StatisticsContainer, "CustomStatistics", YContent("", 24));
    CustomStatisticsText->SetFlag(YFlagNoUpperCase);
    auto* row = new YLayoutHorizontal(StatisticsContainer);
    row->AddControl(Statistics);
    row->AddControl(CustomStatisticsText);

    // Step 8: the stages, a text and a bar each.
    auto* column = new YLayoutVertical(this);
    // All four rows are built whatever the stage count; SetStageCount only hides the surplus, so
    // later calls can show them without rebuilding.
    for (int i = 0; i < MaximalStageCount; i++)
    {
        // Only the first row gets the caller's description; the rest start empty until
        // SetStageContent fills them.
        Texts[i] = new YStatic(this, "info", i == 0 ? description : YContent("", 24));
        Texts[i]->SetFlag(YFlagNoUpperCase);
        Texts[i]->SetLayoutRatio({100, 100});
        Texts[i]->SetLayoutBorder({10, 10});
        Texts[i]->SetMinimalClientSize({0, 40});
        column->AddControl(Texts[i]);
        Bars[i] = new YProgressBar(this, "progress", minimum, maximum);
        Bars[i]->SetValue(Values[i]);
        Bars[i]->SetLayoutBorder({3, 3});
        column->AddControl(Bars[i]);
    }
    SetStageCount(stages);
    StatisticsContainer->SetVisible(true);
    // The clock starts here; SetProgress restarts it whenever a stage is set to its minimum.
    ResetStartTime();
    // The block's three lines are there when the window is first measured.
    RefreshStatistics();
}

YProgressWindow::~YProgressWindow()
{
    // Stops the statistics timer so that no further OnTimer call reaches a window being destroyed.
    StopTimer();
}

int64_t YProgressWindow::Now() const
{
    // A clock given through SetClock replaces the steady clock, so the statistics and the 100 ms
    // repaint limit can be driven by chosen times.
    if (Clock)
        return Clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void YProgressWindow::ResetStartTime()
{
    // Kept in whole seconds, the unit GetStatisticsText uses for the elapsed time.
    StartTime = Now() / 1000;
}

void YProgressWindow::SetStageCount(int count)
{
    {
        YTreeLockGuard hold(this, true);
        // Counts outside 1..4 are clamped: 0 shows one stage, 7 shows four.
        StageCount = std::clamp(count, 1, MaximalStageCount);
        for (int i = 0; i < MaximalStageCount; i++)
        {
            Texts[i]->SetVisible(i < StageCount);
            Bars[i]->SetVisible(i < StageCount);
        }
    }
    Relayout();
}

double YProgressWindow::GetStageValue(int stage) const
{
    // A stage outside the array answers 0 instead of reading past it.
    return stage >= 0 && stage < MaximalStageCount ? Values[stage] : 0;
}

void YProgressWindow::CheckCancelled()
{
    if (Cancelled && CheckCancellation)
        throw YException(YTranslateMessage("Processing has been cancelled."));
}

void YProgressWindow::SetProgress(int stage, double value)
{
    CheckCancelled();
    // Stages beyond the shown count are ignored, but only after the cancellation check, so a
    // cancelled operation still throws.
    if (stage < 0 || stage >= StageCount)
        return;
    YProgressBar* bar = Bars[stage];
    double x = std::clamp(value, bar->GetMinimum(), bar->GetMaximum());
    // A stage that starts again restarts the clock.
    if (x == bar->GetMinimum())
        ResetStartTime();
    // An unchanged value returns without touching the bars, the statistics or the screen.
    if (std::fabs(x - Values[stage]) < 1e-20)
        return;
    Values[stage] = x;
    // Advancing a stage drops every later stage back to its minimum: with three stages,
    // SetProgress(0, 40) leaves stages 1 and 2 at their minimum.
    for (int later = stage + 1; later < StageCount; later++)
        Values[later] = Bars[later]->GetMinimum();
    UpdateBars();
}

void YProgressWindow::SetStepProgress(int stage, double delta)
{
    CheckCancelled();
    // Adds to the stored stage value, not to the bar's displayed value, so the inner stages' share
    // shown in the bar is not counted in.
    SetProgress(stage, GetStageValue(stage) + delta);
}

void YProgressWindow::SetStageContent(const YContent& content, int stage)
{
    CheckCancelled();
    if (stage < 0 || stage >= MaximalStageCount)
        return;
    Texts[stage]->SetContent(content);
    // The text is painted at once and the window's pending messages are handled, because the
    // operation keeps this thread busy between its calls.
    Texts[stage]->UpdateWindow();
    if (YWindowSystem* system = YWindows::Get() ? YWindows::Get()->GetWindowSystem() : nullptr)
        system->ProcessPendingEvents(this);
}

void YProgressWindow::SetBarValues()
{
    // An outer stage's bar also shows the completed part of the stage inside it.
    double x = 0;
    // Walks from the innermost shown stage outward, each bar adding the relative fill of the bar
    // inside it times its weight: if stage 1's bar reports 0.5, stage 0 at 20 shows 20.5.
    for (int i = StageCount - 1; i >= 0; i--)
    {
        Bars[i]->SetValue(Values[i] + x * Weights[i]);
        x = Bars[i]->GetRelativeValue();
    }
}

void YProgressWindow::UpdateBars()
{
    CheckCancelled();
    SetBarValues();
    RefreshStatistics();
    int64_t now = Now();
    // Bars and statistics are set on every call, but painting and event handling are skipped
    // within 100 ms of the last forced repaint. Because of the absolute difference, a clock that
    // jumps back by 100 ms or more also repaints.
    if (RepaintedOnce && std::llabs(now - LastRepaint) < 100)
        return;
    RepaintedOnce = true;
    LastRepaint = now;
    ForcedRepaints++;
    UpdateWindow();
    // Without Cancel the window only repaints here; events are handled here only for a cancellable
    // window.
    if (CancelButton->GetFlag(YFlagVisible))
    {
        // The only place where "Cancel" is handled: its click is delivered here.
        if (YWindowSystem* system = YWindows::Get() ? YWindows::Get()->GetWindowSystem() : nullptr)
            system->ProcessPendingEvents(this);
        YEventProcessor::GetGlobal().ProcessEvents();
    }
}

YString YProgressWindow::FormatDuration(int64_t seconds)
{
    // Negative input counts as zero. For example, 59 s gives "0 min, 59 sec", 3725 s gives "1
    // hours, 2 min" and 90000 s gives "1 days, 1 hours".
    seconds = std::max<int64_t>(0, seconds);
    if (seconds >= 86400)
        return YStringFormatter(YTranslateMessage("{0} days, {1} hours"))
               << seconds / 86400 << (seconds % 86400) / 3600;
    if (seconds < 3600)
        return YStringFormatter(YTranslateMessage("{0} min, {1} sec")) << seconds / 60 << seconds % 60;
    return YStringFormatter(YTranslateMessage("{0} hours, {1} min")) << seconds / 3600 << (seconds % 3600) / 60;
}

YString YProgressWindow::GetStatisticsText() const
{
    // Only stage 0's bar is read, since it already holds the inner stages' share. The estimate is
    // the elapsed time divided by that fraction: 30 s at 0.25 gives 120 s estimated and 90 s
    // remaining.
    double p = std::clamp(Bars[0]->GetRelativeValue(), 0.0, 1.0);
    int64_t elapsed = Now() / 1000 - StartTime;
    YString estimatedText, remainingText;
    // Below a tiny fraction the estimate and remaining lines stay empty instead of dividing by
    // nearly zero.
    if (p > 1e-8)
    {
        auto estimated = static_cast<int64_t>(static_cast<double>(elapsed) / p);
        estimatedText = FormatDuration(estimated);
        remainingText = FormatDuration(estimated - elapsed);
    }
    return YStringFormatter(YTranslateMessage("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}"))
           << FormatDuration(elapsed) << estimatedText << remainingText;
}

void YProgressWindow::ShowStatisticsText(YStatic* control, const YString& text)
{
    // Identical text is skipped, so the timer does not invalidate an unchanged block every tick.
    if (control->GetContent().GetText() == text)
        return;
    // The content is replaced without its own repaint and the control is only invalidated; the new
    // text shows at the next paint, which UpdateBars may force.
    control->SetContentNoRepaint(ProgressText(text, 8));
    control->Invalidate();
}

void YProgressWindow::RefreshStatistics()
{
    if (!ShowStatistics)
        return;
    ShowStatisticsText(Statistics, GetStatisticsText());
    if (!CustomStatistics.IsEmpty())
        ShowStatisticsText(CustomStatisticsText, CustomStatistics);
}

void YProgressWindow::ComputeRects()
{
    YControl::ComputeRects();
    // Each layout pass restarts the statistics timer (one second while statistics show), then
    // reapplies the bar values and statistics for the new sizes.
    StartTimer(ShowStatistics ? 1000 : 0);
    SetBarValues();
    RefreshStatistics();
}

void YProgressWindow::OnTimer()
{
    RefreshStatistics();
}

void YProgressWindow::OnCancelClick(YOnClickParams*)
{
    // Asked without a modal loop: the work goes on until "Yes" comes while this window is there.
    AskYesNoDialog(YTranslateMessage("Are you sure you want to cancel the operation?"), this, false, YString(),
                   [this](bool yes)
                   {
                       // Only sets the flag; the exception comes from the operation's next report
                       // through CheckCancelled, and "No" leaves the work undisturbed.
                       if (yes)
                           Cancelled = true;
                   });
}
