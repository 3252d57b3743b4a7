#include "YStandardTestSupport.h"

#include "graphics/bitmaps/YBitmap.h"
#include "gui/standard/YControlGallery.h"
#include "gui/standard/YKnob.h"

TEST_F(YGuiTest, TheGalleryOfStandardControlsRendersToAPicture)
{
    YControlGallery gallery;
    gallery.ShowWindow();
    System->Pump();
    YBitmap* picture = System->GetWindowBitmap(&gallery);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(gallery.GetSize().x, 300);
    std::string path = std::string(YK_BINARY_DIR) + "/tests/gui_standard_gallery.png";
    picture->SavePNG(path.c_str());
    // The toggled button shows its pressed state, the grayed box its third state.
    YControl* toggle = gallery.FindControl("toggle");
    EXPECT_EQ(toggle->GetVisualState() & 8, 8);
}

TEST_F(YGuiTest, AKnobTurnedByTheMouseRepaintsOnlyItsOwnRectangle)
{
    YControlGallery gallery(2);
    gallery.ShowWindow();
    System->Pump();
    YControl* knob = gallery.FindControl("knob");
    ASSERT_NE(knob, nullptr);
    YRectT<int> rect = knob->GetRectInWindow();
    YSize start{rect.x1 + 4, (rect.y1 + rect.y2) / 2};
    System->InjectMouse(&gallery, YMsgLeftDown, start.x, start.y);
    System->Pump();
    int paints = System->GetPaintCount(&gallery);
    System->InjectMouse(&gallery, YMsgMouseMove, start.x, start.y - 3, YModLeftButton);
    gallery.FlushInvalidRegion();
    YRectT<int> dirty = System->GetDirtyRect(&gallery);
    EXPECT_FALSE(dirty.IsEmpty());
    EXPECT_GE(dirty.x1, rect.x1);
    EXPECT_GE(dirty.y1, rect.y1);
    EXPECT_LE(dirty.x2, rect.x2);
    EXPECT_LE(dirty.y2, rect.y2);
    System->Pump();
    EXPECT_EQ(System->GetPaintCount(&gallery), paints + 1);
    System->InjectMouse(&gallery, YMsgLeftUp, start.x, start.y);
}
