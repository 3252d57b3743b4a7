/*
 * Checks a button whose face is a document holding a title line above an information text, with an
 * optional icon. The face must be aligned left-centre and keep its icon cell's width when the icon
 * index is -1. Markup in the title must count as markup, the face must be at least two text lines
 * tall, and the button must click like any other. FaceSize measures a button's content through
 * YRenderer::Measure.
 */
#include "YStandardTestSupport.h"

#include "gui/controls/YRenderer.h"
#include "gui/standard/YButtonWithInfo.h"

namespace
{

// Measures the button's content inside YRenderer::Measure, which supplies the drawer, and returns
// the content's size.
YSize FaceSize(YButton* button)
{
    YSize size{0, 0};
    YContent face = button->GetContent();
    YRenderer::Measure(button, [&](YDrawer& drawer) { size = face.GetSize(drawer); });
    return size;
}

} // namespace

TEST_F(YGuiTest, AButtonWithInformationShowsItsTitleAboveItsInformation)
{
    YEventLog log;
    YButtonWithInfo* with = nullptr;
    YButtonWithInfo* without = nullptr;
    YButtonWithInfo* marked = nullptr;
    YTestPanel panel(
        [&](YControl* window, YLayout* layout)
        {
            with = new YButtonWithInfo(window, "with", "Scale", "Stretches the envelope in time.",
                                       static_cast<int>(YStdIcon::Ok));
            // The same texts with icon index -1: the width must match the button with the Ok icon.
            without = new YButtonWithInfo(window, "without", "Scale", "Stretches the envelope in time.", -1);
            // The empty bold tags add markup but no text, so this face must be as wide as the
            // plain one.
            marked = new YButtonWithInfo(window, "marked", "Sc<b></b>ale", "Stretches the envelope in time.", -1);
            for (YButton* button :
                 {static_cast<YButton*>(with), static_cast<YButton*>(without), static_cast<YButton*>(marked)})
                layout->AddControl(button);
        });
    YContent face = with->GetContent();
    ASSERT_NE(face.GetData().Document, nullptr);
    EXPECT_EQ(face.GetData().Alignment, YAlignment::LeftCenter);
    // The icon cell keeps its width without an icon, so the titles line up.
    EXPECT_EQ(FaceSize(with).x, FaceSize(without).x);
    // Markup in the texts is markup, not text.
    EXPECT_EQ(FaceSize(marked).x, FaceSize(without).x);
    // Two lines: the title, then the information.
    YContent line("Scale", 24);
    int lineHeight = 0;
    YRenderer::Measure(with, [&](YDrawer& drawer) { lineHeight = line.GetHeight(drawer); });
    // The face must be at least twice the height of a single line of the same title text.
    EXPECT_GE(FaceSize(without).y, 2 * lineHeight);
    // A click is a button's click.
    with->ClickEvent.AddHandler(&log, &YEventLog::OnClick);
    YSize centre = CenterOf(with);
    System->InjectMouse(panel.Window.get(), YMsgLeftDown, centre.x, centre.y);
    System->InjectMouse(panel.Window.get(), YMsgLeftUp, centre.x, centre.y);
    // Global events are processed before the log is checked for the click.
    YEventProcessor::GetGlobal().ProcessEvents();
    EXPECT_EQ(log.Entries, std::vector<std::string>{"click"});
}
