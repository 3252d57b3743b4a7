/*
 * Tests the progress window's statistics text, duration wording, default title, stage-count
 * limits, value clamping with throttled repaints, nested stages and the cancel question, all
 * against a clock the test moves by hand. YClockedProgress builds a modeless window whose clock
 * reads its Milliseconds field, so a test adds to that field before a SetProgress or
 * SetStepProgress call to make time pass. Bar walks the window's children in order to reach the
 * progress bar of one stage. The last test saves a picture of the window in each style.
 */
#include "YDialogTestSupport.h"

#include "foundation/core/YException.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/dialogs/YProgressWindow.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YStatic.h"

namespace
{

// A progress window over a clock the test sets.
struct YClockedProgress
{
    // The window reads this through the clock lambda; raising it before a progress call is the
    // only way time passes in these tests.
    int64_t Milliseconds = 1000000;
    YString Title;
    std::unique_ptr<YProgressWindow> Window;

    YClockedProgress(int stages, double maximum, bool cancellable = false, const YString& title = YString())
        : Title(title)
    {
        // The member Title is passed rather than the parameter: the empty-title test expects the
        // member to hold "Wait please..." once the window is built.
        Window = std::make_unique<YProgressWindow>(YMessageContent("Converting presets"), nullptr, cancellable, stages,
                                                   Title, 0.0, maximum, 0.0);
        // The lambda captures this, so it must not outlive the struct; Window is declared after
        // Milliseconds and is therefore destroyed first.
        Window->SetClock([this] { return Milliseconds; });
        // Gives stage 0 its minimum at the current clock; the elapsed times the tests expect count
        // from here.
        Window->SetProgress(0, 0);
        Window->ShowModeless();
    }
    YProgressBar* Bar(int stage) const
    {
        // found++ compares before it increments, so stage 0 returns the first bar met; nullptr
        // means fewer bars than asked for.
        int found = 0;
        for (YControl* child : Window->GetChildren())
            if (auto* bar = dynamic_cast<YProgressBar*>(child))
                if (found++ == stage)
                    return bar;
        return nullptr;
    }
};

} // namespace

TEST_F(YDialogTest, TheStatisticsAfterThirtySecondsAtAQuarterEstimateTwoMinutes)
{
    YClockedProgress progress(1, 100);
    EXPECT_EQ(progress.Window->GetStatisticsText(), YString("Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "));
    // 25 of 100 after 30 s gives an estimate of 30 / 0.25 = 120 s, shown as 2 min, 0 sec, and 120
    // - 30 = 90 s remaining.
    progress.Milliseconds += 30000;
    progress.Window->SetProgress(0, 25);
    EXPECT_EQ(progress.Window->GetStatisticsText(),
              YString("Elapsed: 0 min, 30 sec\nEstimated: 2 min, 0 sec\nRemaining: 1 min, 30 sec"));
    // The "Statistics" static must show the same text the getter builds.
    auto* statistics = dynamic_cast<YStatic*>(progress.Window->FindControl("Statistics"));
    EXPECT_EQ(statistics->GetContent().GetText(), progress.Window->GetStatisticsText());
}

TEST_F(YDialogTest, DurationsAreWrittenInTheirLargestTwoUnits)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // Under an hour shows minutes and seconds, under a day hours and minutes, otherwise days and
    // hours; 200000 s is 2 days (172800 s) plus 27200 s, giving 7 hours with 2000 s dropped.
    for (const Case& c :
         {Case{0, "0 min, 0 sec"}, Case{3599, "59 min, 59 sec"}, Case{3600, "1 hours, 0 min"},
          Case{86399, "23 hours, 59 min"}, Case{86400, "1 days, 0 hours"}, Case{200000, "2 days, 7 hours"}})
        EXPECT_EQ(YProgressWindow::FormatDuration(c.seconds), YString(c.text)) << c.seconds;
}

TEST_F(YDialogTest, AnEmptyTitleBecomesWaitPleaseAndStageCountsAreClamped)
{
    YClockedProgress progress(1, 10);
    EXPECT_EQ(progress.Title, YString("Wait please..."));
    auto* header = dynamic_cast<YStatic*>(progress.Window->FindControl("gradient"));
    EXPECT_EQ(header->GetContent().GetText(), YString("Wait please..."));
    struct Case
    {
        int given;
        int shown;
    };
    // Counts below 1 become 1 and counts above 4 become 4; Bar must find four bars for every case,
    // and exactly the shown count are visible.
    for (const Case& c : {Case{0, 1}, Case{-3, 1}, Case{2, 2}, Case{7, 4}})
    {
        progress.Window->SetStageCount(c.given);
        EXPECT_EQ(progress.Window->GetStageCount(), c.shown);
        int visible = 0;
        for (int i = 0; i < 4; i++)
            visible += progress.Bar(i)->GetFlag(YFlagVisible) ? 1 : 0;
        EXPECT_EQ(visible, c.shown) << c.given;
    }
}

TEST_F(YDialogTest, ValuesAreClampedAndASecondEqualValueRepaintsNothing)
{
    YClockedProgress progress(1, 10);
    progress.Milliseconds += 500;
    // 14 is above the maximum of 10, so 10 is stored and the bar is full.
    progress.Window->SetProgress(0, 14);
    EXPECT_EQ(progress.Window->GetStageValue(0), 10);
    EXPECT_DOUBLE_EQ(progress.Bar(0)->GetRelativeValue(), 1.0);
    int repaints = progress.Window->GetForcedRepaintCount();
    progress.Milliseconds += 500;
    // The same value again, even 500 ms later, adds no forced repaint.
    progress.Window->SetProgress(0, 10);
    EXPECT_EQ(progress.Window->GetForcedRepaintCount(), repaints);
    // Within 100 ms of the last repaint a new value is stored but not painted at once.
    progress.Window->SetProgress(0, 5);
    progress.Milliseconds += 50;
    progress.Window->SetProgress(0, 6);
    EXPECT_EQ(progress.Window->GetStageValue(0), 6);
    // Only the 5, set 500 ms after the last repaint, is painted; the 6 arrives 50 ms later and is
    // stored unpainted.
    EXPECT_EQ(progress.Window->GetForcedRepaintCount(), repaints + 1);
    // Below the minimum: stored as the minimum, and the clock starts again.
    progress.Milliseconds += 20000;
    // Twenty seconds have passed, yet a value below the minimum resets the statistics to zero
    // elapsed.
    progress.Window->SetProgress(0, -3);
    EXPECT_EQ(progress.Window->GetStageValue(0), 0);
    EXPECT_EQ(progress.Window->GetStatisticsText(), YString("Elapsed: 0 min, 0 sec\nEstimated: \nRemaining: "));
}

TEST_F(YDialogTest, AnInnerStagesProgressShowsInTheOuterBar)
{
    YClockedProgress progress(2, 10);
    progress.Window->SetProgress(0, 4);
    progress.Window->SetProgress(1, 5);
    EXPECT_DOUBLE_EQ(progress.Bar(1)->GetRelativeValue(), 0.5);
    // The outer bar adds the inner fraction as part of one outer step: (4 + 0.5) / 10 = 0.45.
    EXPECT_DOUBLE_EQ(progress.Bar(0)->GetRelativeValue(), 0.45);
    // A new outer value sends the inner stage back to its minimum.
    progress.Window->SetProgress(0, 5);
    EXPECT_EQ(progress.Window->GetStageValue(1), 0);
}

TEST_F(YDialogTest, CancelAskedAndAnsweredYesMakesTheNextProgressCallThrow)
{
    YClockedProgress fixed(1, 10, false);
    // A window built without cancelling hides its cancel button.
    EXPECT_FALSE(fixed.Window->FindControl("cancel")->GetFlag(YFlagVisible));

    YClockedProgress progress(1, 10, true);
    auto* cancel = dynamic_cast<YButton*>(progress.Window->FindControl("cancel"));
    ASSERT_TRUE(cancel->GetFlag(YFlagVisible));
    // The question shows without a modal loop: the work goes on while it is open.
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    // "No" is answered first, then "yes", so the same window must ask again after a refusal.
    for (int answer : {1, 0})
    {
        cancel->Click(1, 1);
        // The click is handled only inside a progress call.
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        progress.Milliseconds += 200;
        // A progress call 200 ms after the click opens the question box, owned by the progress
        // window.
        EXPECT_NO_THROW(progress.Window->SetStepProgress(0, 1));
        YControl* box = YShownDialogs::GetOpenDialog();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetOwner(), progress.Window.get());
        progress.Milliseconds += 200;
        EXPECT_NO_THROW(progress.Window->SetStepProgress(0, 1)) << "not cancelled before the answer";
        // Button0 confirms the cancel and the next call throws; Button1 lets the work go on.
        dynamic_cast<YButton*>(box->FindControl(answer == 0 ? "Button0" : "Button1"))->Click(1, 1);
        // The answer takes effect only once the event queue is processed, which also closes the
        // box.
        YEventProcessor::GetGlobal().ProcessEvents();
        EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
        progress.Milliseconds += 200;
        if (answer == 1)
            EXPECT_NO_THROW(progress.Window->SetStepProgress(0, 1));
        else
        {
            try
            {
                progress.Window->SetStepProgress(0, 1);
                ADD_FAILURE() << "no cancellation";
            }
            catch (const YException& error)
            {
                EXPECT_EQ(error.GetMessage(), YString("Processing has been cancelled."));
            }
        }
    }
}

TEST_F(YDialogTest, AProgressWindowThatWentBeforeTheAnswerIsNeverCancelled)
{
    System->SetModalScript([](YControl*, int) { FAIL() << "No modal loop runs."; });
    YControl* box = nullptr;
    {
        // The window is destroyed at the end of this block while its question is still open.
        YClockedProgress progress(1, 10, true);
        dynamic_cast<YButton*>(progress.Window->FindControl("cancel"))->Click(1, 1);
        progress.Milliseconds += 200;
        progress.Window->SetStepProgress(0, 1);
        box = YShownDialogs::GetOpenDialog();
        ASSERT_NE(box, nullptr);
    }
    // The box closed with its owner; nothing is answered into the window that went.
    YEventProcessor::GetGlobal().ProcessEvents();
    // Processing the queue after the window is gone must neither crash nor leave the box open.
    EXPECT_EQ(YShownDialogs::GetOpenCount(), 0);
}

TEST_P(YStyledDialogTest, TheProgressWindowRendersInTheStyle)
{
    for (bool cancellable : {false, true})
    {
        // The cancellable run uses two stages, so its picture also shows a second bar with its own
        // value.
        YClockedProgress progress(cancellable ? 2 : 1, 40, cancellable);
        progress.Window->SetCustomStatistics("Presets: 10 of 40");
        progress.Milliseconds += 30000;
        progress.Window->SetProgress(0, 10);
        if (cancellable)
            progress.Window->SetProgress(1, 20);
        SaveDialogPicture(progress.Window.get(), cancellable ? "progress_cancellable" : "progress");
    }
}
