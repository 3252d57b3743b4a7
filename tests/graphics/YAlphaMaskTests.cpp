#include <gtest/gtest.h>

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"

namespace {

TEST(YAlphaMaskTest, ColouredBitmapIsCachedPerColour) {
  YAlphaMask mask;
  mask.SetSize(YVector2DT<int>(2, 1));
  mask.GetData()[0] = 0;
  mask.GetData()[1] = 255;
  YBitmap* red = mask.GetColoredBitmap(YColor(255, 0, 0, 255));
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->GetPixel(0, 0), YColor(255, 0, 0, 0));
  EXPECT_EQ(red->GetPixel(1, 0), YColor(255, 0, 0, 255));
  EXPECT_EQ(mask.GetColoredBitmap(YColor(255, 0, 0, 255)), red);
  YBitmap* translucent = mask.GetColoredBitmap(YColor(255, 0, 0, 127));
  EXPECT_EQ(translucent->GetPixel(1, 0), YColor(255, 0, 0, 127));
}

TEST(YAlphaMaskTest, RunListCoversExactlyTheNonZeroBytes) {
  YAlphaMask mask;
  mask.SetSize(YVector2DT<int>(5, 2));
  const uint8_t bytes[] = {0, 1, 2, 0, 3, 4, 0, 0, 0, 0};
  std::copy(bytes, bytes + 10, mask.GetData());
  EXPECT_EQ(mask.GetRunList(), nullptr);
  mask.BuildRunList();
  ASSERT_NE(mask.GetRunList(), nullptr);
  const auto& runs = *mask.GetRunList();
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].Row, 0);
  EXPECT_EQ(runs[0].First, 1);
  EXPECT_EQ(runs[0].Last, 2);
  EXPECT_EQ(runs[1].First, 4);
  EXPECT_EQ(runs[1].Last, 4);
  EXPECT_EQ(runs[2].Row, 1);
  EXPECT_EQ(runs[2].First, 0);
  EXPECT_EQ(runs[2].Last, 0);
  mask.Fill(9);
  EXPECT_EQ(mask.GetRunList(), nullptr);
  EXPECT_EQ(mask.GetData()[7], 9);
}

TEST(YAlphaMaskTest, SetSizeWithoutPixelsGivesAnEmptyMask) {
  YAlphaMask mask;
  mask.SetSize(YVector2DT<int>(-2, 4));
  EXPECT_EQ(mask.GetSize(), YVector2DT<int>(0, 0));
  EXPECT_EQ(mask.GetClip(), YRectT<int>(0, 0, -1, -1));
  EXPECT_EQ(mask.GetData(), nullptr);
  mask.Fill(3);
}

}  // namespace
