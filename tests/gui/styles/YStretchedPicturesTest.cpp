// The textured style's kept pictures: a kept picture blitted onto any background gives the pixels
// of drawing the picture with its borders directly, for every fill, colour operation and alpha;
// pictures are kept from their second use on, within the pixel limit, least recently used first.
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "gui/styles/YStretchedPictures.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

// A bitmap of random colours and alphas (some opaque, some clear).
YBitmap RandomBitmap(int width, int height, unsigned seed)
{
    // The seed fixes the pixels, so each call with the same arguments gives the same bitmap.
    YBitmap bitmap(YVector2DT<int>(width, height));
    std::mt19937 random(seed);
    YColor* pixels = bitmap.GetPixels();
    for (int i = 0; i < width * height; ++i)
    {
        const unsigned bits = random();
        // The low two bits choose the alpha: 0 gives clear, 1 opaque, and 2 or 3, half the pixels,
        // take the top byte as alpha.
        const int alphaKind = int(bits % 4);
        const auto alpha = uint8_t(alphaKind == 0 ? 0 : alphaKind == 1 ? 255 : (bits >> 24));
        pixels[i] = YColor(uint8_t(bits >> 2), uint8_t(bits >> 10), uint8_t(bits >> 16), alpha);
    }
    return bitmap;
}

// The source is the whole bitmap as an inclusive rect; Bitmap and Pixels are set apart, so a test
// can change one of them alone.
YStretchedPictures::Key MakeKey(const YBitmap& bitmap, YVector2DT<int> borders, YBitmapFill centre, YBitmapFill across,
                                YBitmapFill down, int width, int height)
{
    YStretchedPictures::Key key;
    key.Bitmap = &bitmap;
    key.Pixels = bitmap.GetPixels();
    key.Source = {0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1};
    key.Borders = borders;
    key.Centre = centre;
    key.Across = across;
    key.Down = down;
    key.Width = width;
    key.Height = height;
    return key;
}

struct KeptCase
{
    YVector2DT<int> Borders;
    YBitmapFill Centre;
    YBitmapFill Across;
    YBitmapFill Down;
    int Width;
    int Height;
    YColorOp Op;
    uint8_t Alpha;
};

std::string Describe(const KeptCase& c)
{
    return "borders " + std::to_string(c.Borders.x) + "x" + std::to_string(c.Borders.y) + ", fills " +
           std::to_string(int(c.Centre)) + "/" + std::to_string(int(c.Across)) + "/" + std::to_string(int(c.Down)) +
           ", size " + std::to_string(c.Width) + "x" + std::to_string(c.Height) + ", op " + std::to_string(int(c.Op)) +
           ", alpha " + std::to_string(c.Alpha);
}

} // namespace

TEST(YStretchedPicturesTest, AKeptPictureBlitsThePixelsOfTheDirectDrawing)
{
    const YBitmap source = RandomBitmap(23, 17, 7);
    const KeptCase cases[] = {
        {{5, 4}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 120, 45, YColorOp::Alphablend, 255},
        {{5, 4}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 120, 45, YColorOp::Alphablend, 131},
        {{0, 0}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 9, 70, YColorOp::Alphablend, 200},
        {{6, 6}, YBitmapFill::Pattern, YBitmapFill::HPattern, YBitmapFill::VPattern, 77, 31, YColorOp::Alphablend, 255},
        {{3, 2}, YBitmapFill::HPattern, YBitmapFill::VPattern, YBitmapFill::Pattern, 14, 13, YColorOp::Overlay, 90},
        {{4, 4}, YBitmapFill::Stretch, YBitmapFill::Pattern, YBitmapFill::Stretch, 50, 50, YColorOp::Copy, 255},
        {{4, 4}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 33, 21, YColorOp::Add, 180},
        {{2, 5}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 12, 200, YColorOp::Modulate, 255},
        {{7, 7}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 15, 15, YColorOp::Color, 255},
        {{1, 1}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 300, 4, YColorOp::Darken, 64},
    };
    for (const KeptCase& c : cases)
    {
        SCOPED_TRACE(Describe(c));
        // A fresh cache for each case, so the first Get of every case is a first use.
        YStretchedPictures kept;
        const YStretchedPictures::Key key = MakeKey(source, c.Borders, c.Centre, c.Across, c.Down, c.Width, c.Height);
        EXPECT_EQ(kept.Get(key), nullptr); // the first use draws directly
        const YBitmap* picture = kept.Get(key);
        ASSERT_NE(picture, nullptr);
        // Later uses return the same kept picture, not a new one.
        EXPECT_EQ(kept.Get(key), picture);
        // The kept picture has the target's size, not the source's 23 x 17.
        EXPECT_EQ(picture->GetWidth(), c.Width);
        EXPECT_EQ(picture->GetHeight(), c.Height);

        // Onto a random background at an offset, in a larger target.
        const YBitmap background = RandomBitmap(c.Width + 9, c.Height + 6, 11);
        YBitmap direct = background;
        YBitmap blitted = background;
        const YRectT<int> rect{4, 3, 4 + c.Width - 1, 3 + c.Height - 1};
        YDrawerToYBitmap(&direct).PaintBitmapBorders(rect, &source, key.Source, c.Borders, c.Centre, c.Across, c.Down,
                                                     c.Alpha, c.Op);
        // Alpha and colour operation go to the blit, not the key, so one kept picture serves every
        // alpha and operation of a size.
        YDrawerToYBitmap(&blitted).BitBlt(rect, picture, {0, 0}, c.Alpha, c.Op);
        // Compares the whole targets, margin included, pixel for pixel.
        int differing = 0;
        for (int i = 0; i < direct.GetWidth() * direct.GetHeight(); ++i)
            differing += direct.GetPixels()[i] != blitted.GetPixels()[i];
        EXPECT_EQ(differing, 0);
    }
}

TEST(YStretchedPicturesTest, APictureThatLeavesPixelsUntouchedIsDrawnDirectly)
{
    // Without a centre, a blit of the kept picture would blend its clear middle into the target.
    const YBitmap source = RandomBitmap(20, 20, 3);
    YStretchedPictures kept;
    // Three uses would be enough to keep any other picture, yet none is kept for this key.
    const auto key = MakeKey(source, {4, 4}, YBitmapFill::Disabled, YBitmapFill::Stretch, YBitmapFill::Stretch, 60, 40);
    EXPECT_EQ(kept.Get(key), nullptr);
    EXPECT_EQ(kept.Get(key), nullptr);
    EXPECT_EQ(kept.Get(key), nullptr);
    EXPECT_EQ(kept.GetPixelCount(), 0);
}

TEST(YStretchedPicturesTest, PicturesStayWithinTheLimitAndTheLeastRecentlyUsedGoFirst)
{
    const YBitmap source = RandomBitmap(16, 16, 5);
    // A limit of 30000 pixels: pictures of 100, 99 and 98 on a side take 10000 + 9801 + 9604 =
    // 29405 and fit.
    YStretchedPictures kept(3 * 100 * 100);
    auto key = [&source](int side) {
        return MakeKey(source, {3, 3}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, side, side);
    };
    // Two Gets: the first use draws directly, the second returns the kept picture.
    auto keep = [&kept](const YStretchedPictures::Key& k)
    {
        kept.Get(k);
        return kept.Get(k);
    };
    const YBitmap* first = keep(key(100));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(keep(key(99)), nullptr);
    ASSERT_NE(keep(key(98)), nullptr);
    EXPECT_EQ(kept.GetPixelCount(), 100 * 100 + 99 * 99 + 98 * 98);
    EXPECT_EQ(kept.Get(key(100)), first); // now the most recently used

    // A fourth picture pushes out the least recently used one, the 99 x 99.
    ASSERT_NE(keep(key(97)), nullptr);
    // Adding 97 * 97 = 9409 to 29405 would give 38814, over the limit, so the 99 x 99 leaves and
    // 10000 + 9604 + 9409 = 29013 remain.
    EXPECT_EQ(kept.GetPixelCount(), 100 * 100 + 98 * 98 + 97 * 97);
    EXPECT_LE(kept.GetPixelCount(), 3 * 100 * 100);
    EXPECT_EQ(kept.Get(key(100)), first);
    EXPECT_EQ(kept.Get(key(99)), nullptr); // seen again, kept from its next use

    // Larger than the limit: never kept.
    EXPECT_EQ(keep(key(200)), nullptr);

    // After Clear the 100 x 100 counts as unseen, so its next Get is a first use and returns null.
    kept.Clear();
    EXPECT_EQ(kept.GetCount(), 0);
    EXPECT_EQ(kept.GetPixelCount(), 0);
    EXPECT_EQ(kept.Get(key(100)), nullptr);

    // With a limit of 0 no picture fits, however often it is used.
    kept.SetPixelLimit(0);
    EXPECT_EQ(keep(key(10)), nullptr);
    EXPECT_EQ(kept.GetPixelCount(), 0);
}

TEST(YStretchedPicturesTest, ABitmapWithOtherPixelsOrAnotherSourceIsAnotherPicture)
{
    const YBitmap source = RandomBitmap(16, 16, 5);
    const YBitmap other = RandomBitmap(16, 16, 6);
    YStretchedPictures kept;
    auto key = MakeKey(source, {3, 3}, YBitmapFill::Stretch, YBitmapFill::Stretch, YBitmapFill::Stretch, 40, 30);
    kept.Get(key);
    const YBitmap* picture = kept.Get(key);
    ASSERT_NE(picture, nullptr);
    // Same Bitmap pointer and source but the pixels of another bitmap: the key tells them apart by
    // Pixels.
    auto moved = key;
    moved.Pixels = other.GetPixels();
    EXPECT_EQ(kept.Get(moved), nullptr);
    auto frame = key;
    // Only rows 0 to 7, the top half of the 16 x 16 source.
    frame.Source = {0, 0, 15, 7};
    EXPECT_EQ(kept.Get(frame), nullptr);
    // Neither of the other keys displaced the original picture.
    EXPECT_EQ(kept.Get(key), picture);
}
