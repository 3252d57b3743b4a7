#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YScrollBar.h"

TEST_F(YGuiTest, ACollapsableContainerShrinksItsWindowByWhatItGrew)
{
    YCollapsableContainer* folding = nullptr;
    YRecordingControl* content = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            // Beside it in the row of the top layout: the window keeps this height.
            layout->AddControl(new YRecordingControl(window, "beside", {200, 30}));
            folding = new YCollapsableContainer(window, "folding", 2, YCollapsableContainer::KindVertical);
            content = new YRecordingControl(folding->GetInner(), "content", {200, 120});
            folding->GetInner()->SetClientControl(content);
            layout->AddControl(folding);
        });
    YControl* window = panel.Window.get();
    const YSize expanded = window->GetSize();
    EXPECT_TRUE(content->IsVisible());
    YEventLog log;
    folding->OnChange.AddHandler(&log, &YEventLog::OnChange);
    // The first collapse shrinks the window by the drop of its minimal size.
    folding->OnCollapseClick();
    EXPECT_TRUE(folding->IsFolded());
    EXPECT_FALSE(content->IsVisible());
    const YSize collapsed = window->GetSize();
    EXPECT_LT(collapsed.y, expanded.y);
    EXPECT_GE(collapsed.y, 30);
    // Expanding grows it again; the next collapse takes exactly that growth away.
    folding->OnCollapseClick();
    EXPECT_TRUE(content->IsVisible());
    const YSize regrown = window->GetSize();
    EXPECT_EQ(regrown, expanded);
    EXPECT_GE(folding->GetInner()->GetSize().y, 120);
    folding->OnCollapseClick();
    EXPECT_EQ(window->GetSize(), collapsed);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Entries.size(), 3u);
}

TEST_F(YGuiTest, ACollapsableContainerFollowsItsBinding)
{
    bool folded = true;
    YCollapsableContainer* folding = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            folding = new YCollapsableContainer(window, "folding", 1, YCollapsableContainer::KindHorizontal);
            folding->GetInner()->SetClientControl(new YRecordingControl(folding->GetInner(), "content", {150, 80}));
            folding->BindCollapsed(YLinkedValue<bool>(&folded));
            layout->AddControl(folding);
        });
    EXPECT_TRUE(folding->IsFolded());
    EXPECT_FALSE(folding->GetInner()->GetFlag(YFlagVisible));
    // Collapsed, only the button is left: the control is as small as it.
    EXPECT_LT(folding->GetSize().x, 150);
    // The button's click writes the caller's flag.
    const YSize at = CenterOf(folding->GetButton());
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, at.x, at.y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, at.x, at.y);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_FALSE(folded);
    EXPECT_TRUE(folding->GetInner()->GetFlag(YFlagVisible));
    EXPECT_GE(folding->GetSize().x, 150);
    // An own value that is set goes into the variable in use.
    folding->BindCollapsed(YLinkedValue<bool>(true));
    EXPECT_TRUE(folded);
    // Documentation shows it expanded.
    folding->PrepareForDocumentation();
    EXPECT_FALSE(folded);
}

TEST_F(YGuiTest, AProgressBarRepaintsOnlyWhatChanges)
{
    YProgressBar* bar = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            bar = new YProgressBar(window, "progress", 0, 1000);
            bar->SetMinimalClientSize({200, 16});
            layout->AddControl(bar);
        });
    EXPECT_EQ(bar->GetPercent(), 0);
    System->Pump();
    const int width = bar->GetRectInWindow().GetWidth();
    // Within one percent: the strip between the ends.
    bar->SetValue(2);
    panel->FlushInvalidRegion();
    EXPECT_LT(System->GetDirtyRect(panel.Window.get()).GetWidth(), width / 4);
    System->Pump();
    // The percentage changes: the whole bar with its text.
    bar->SetValue(505);
    EXPECT_EQ(bar->GetPercent(), 51);
    panel->FlushInvalidRegion();
    EXPECT_GE(System->GetDirtyRect(panel.Window.get()).GetWidth(), width);
    System->Pump();
    // The same value: nothing.
    bar->SetValue(505);
    panel->FlushInvalidRegion();
    EXPECT_TRUE(System->GetDirtyRect(panel.Window.get()).IsEmpty());
    // An empty range is full.
    YProgressBar empty(nullptr, "empty", 5, 5);
    EXPECT_DOUBLE_EQ(empty.GetRelativeValue(), 1.0);
    EXPECT_EQ(empty.GetPercent(), 100);
}

TEST_F(YGuiTest, AScrollerGivesItsContainerTheRoomItsBarsDoNotShow)
{
    YScroller* scroller = nullptr;
    YScroller* plain = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            scroller = new YScroller(window, "scroller", YScroller::BarHorizontal | YScroller::BarVertical, 3);
            scroller->SetMinimalClientSize({150, 100});
            scroller->SetLayoutRatio({0, 0});
            scroller->GetContainer()->SetClientControl(
                new YRecordingControl(scroller->GetContainer(), "wide", {100, 400}));
            layout->AddControl(scroller);
            plain = new YScroller(window, "plain", 0, 3);
            plain->GetContainer()->SetClientControl(new YRecordingControl(plain->GetContainer(), "small", {90, 70}));
            plain->SetLayoutRatio({0, 0});
            layout->AddControl(plain);
        });
    // Narrower content: the horizontal bar is disabled and the container gets the client width.
    const YRect client = scroller->GetClientRectangle();
    EXPECT_FALSE(scroller->GetHorizontalBar()->IsEnabled());
    EXPECT_EQ(scroller->GetContainer()->GetSize().x, client.GetWidth());
    // Taller content scrolls: the wheel moves the vertical bar and the container with it.
    EXPECT_TRUE(scroller->GetVerticalBar()->IsEnabled());
    EXPECT_EQ(scroller->GetContainer()->GetSize().y, 400);
    YWindowMessage wheel;
    wheel.type = YMsgWheel;
    wheel.wheel = -120;
    EXPECT_TRUE(scroller->OnMessage(wheel));
    EXPECT_GT(scroller->GetVerticalBar()->GetPosition(), 0);
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(scroller->GetContainer()->GetScrollOffset().y, -scroller->GetVerticalBar()->GetPosition());
    // Without bars the scroller is as large as its content.
    int w = 0, h = 0;
    plain->GetContentSize(w, h);
    EXPECT_EQ(w, plain->GetContainer()->GetMinimalSize().x);
    EXPECT_EQ(h, plain->GetContainer()->GetMinimalSize().y);
    EXPECT_GE(plain->GetClientRectangle().GetWidth(), 90);
}

TEST_F(YGuiTest, AViewerGivesItsTextTheProportionsOfHalfTheScreen)
{
    YString text;
    for (int i = 0; i < 60; i++)
        text += "The rotor turns the horn and the drum at their own speeds. ";
    YContent content("", 0);
    content.Edit().SetText(text);
    YViewerWindow window(nullptr, "viewer", content, YString());
    window.SetFlag(YFlagAutoSaveState, false);
    EXPECT_EQ(window.GetCaption(), YString("Information"));
    ASSERT_NE(window.FindControl("okbutton"), nullptr);
    const YRect work = window.GetWorkArea();
    const YSize chosen = window.GetViewer()->GetText()->GetMinimalClientSize();
    // Wider than an eighth and at most half of the screen, at most half its height.
    EXPECT_GE(chosen.x, work.GetWidth() / 8 - 20);
    EXPECT_LE(chosen.x, work.GetWidth() / 2);
    EXPECT_LE(chosen.y, work.GetHeight() / 2);
    EXPECT_GT(chosen.y, 0);
    window.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&window);
    ASSERT_NE(picture, nullptr);
    picture->SavePNG((std::string(YK_BINARY_DIR) + "/tests/gui_viewer.png").c_str());
    EXPECT_LE(window.GetViewer()->GetRectInWindow().x2, picture->GetWidth() - 1);
    YViewerWindow titled(nullptr, "titled", content, "Licence");
    titled.SetFlag(YFlagAutoSaveState, false);
    EXPECT_EQ(titled.GetCaption(), YString("Licence"));
}
