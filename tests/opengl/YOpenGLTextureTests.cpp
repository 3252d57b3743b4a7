#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "foundation/core/YException.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/opengl/YOpenGLTexture.h"
#include "tests/opengl/OpenGLDrawerTest.h"

namespace
{

// A picture whose every pixel differs from its neighbours: opaque, red by column, green by row.
YBitmap Ramp(int width, int height)
{
    YBitmap picture(YVector2DT<int>(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.GetRow(y)[x] = YColor(uint8_t(x * 7 + 3), uint8_t(y * 5 + 11), uint8_t((x + y) * 3), 255);
    return picture;
}

YOpenGLTexture* TextureOf(const YBaseBitmap& image)
{
    return dynamic_cast<YOpenGLTexture*>(image.GetTexture());
}

// The size OpenGL allocated for a texture's level 0.
YVector2DT<int> AllocatedInOpenGL(const YOpenGLTexture& texture)
{
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, texture.GetName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, 0);
    return YVector2DT<int>(width, height);
}

// Expects the picture at (x, y) of the read-back window, pixel for pixel.
void ExpectShown(const YBitmap& window, const YBitmap& picture, int x, int y)
{
    int wrong = 0;
    for (int j = 0; j < picture.GetHeight(); ++j)
        for (int i = 0; i < picture.GetWidth(); ++i)
            if (ChannelDifference(window.GetPixel(x + i, y + j), picture.GetPixel(i, j)) > 0)
                ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels that differ from the picture";
}

class OpenGLTextureTest : public OpenGLDrawerTest
{
};

TEST_F(OpenGLTextureTest, APictureIsUploadedOnceAndAgainAfterAChange)
{
    YBitmap picture = Ramp(100, 50);
    const int64_t before = YOpenGLTexture::GetUploadCount();
    Drawer().BitBlt(YRectT<int>(10, 10, 109, 59), &picture, YPoint(0, 0), 255, YColorOp::Copy);
    Drawer().BitBlt(YRectT<int>(200, 10, 299, 59), &picture, YPoint(0, 0), 255, YColorOp::Copy);
    EXPECT_EQ(YOpenGLTexture::GetUploadCount() - before, 1);
    ASSERT_NE(TextureOf(picture), nullptr);
    EXPECT_EQ(AllocatedInOpenGL(*TextureOf(picture)), YVector2DT<int>(100, 50));

    // One changed pixel marks the picture modified: the next draw uploads it again.
    picture.SetRectangle(YRectT<int>(40, 20, 40, 20), YColor(255, 255, 255, 255));
    EXPECT_TRUE(picture.IsModified());
    Drawer().BitBlt(YRectT<int>(10, 100, 109, 149), &picture, YPoint(0, 0), 255, YColorOp::Copy);
    EXPECT_EQ(YOpenGLTexture::GetUploadCount() - before, 2);
    EXPECT_FALSE(picture.IsModified());

    const YBitmap window = Finish();
    ExpectShown(window, Ramp(100, 50), 200, 10);
    ExpectShown(window, picture, 10, 100);
}

TEST_F(OpenGLTextureTest, PowerOfTwoTexturesPadTheImageWithItsEdges)
{
    YDrawerOpenGL::SetNonPowerOfTwoTextures(false);
    const YBitmap picture = Ramp(100, 50);
    YRectT<int> source(0, 0, 99, 49);
    YOpenGLTexture* texture = YOpenGLTexture::Get(&picture, source, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetAllocatedSize(), YVector2DT<int>(128, 64));
    EXPECT_EQ(AllocatedInOpenGL(*texture), YVector2DT<int>(128, 64));
    EXPECT_DOUBLE_EQ(texture->GetScaleX(), 100.0 / 128);
    EXPECT_DOUBLE_EQ(texture->GetScaleY(), 50.0 / 64);

    std::vector<YColor> texels(128 * 64);
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    const auto texel = [&](int x, int y) { return texels[size_t(y) * 128 + size_t(x)]; };
    EXPECT_EQ(texel(37, 21), picture.GetPixel(37, 21));
    // Columns 100 to 127 repeat column 99, rows 50 to 63 repeat row 49.
    EXPECT_EQ(texel(127, 10), picture.GetPixel(99, 10));
    EXPECT_EQ(texel(30, 63), picture.GetPixel(30, 49));
    EXPECT_EQ(texel(127, 63), picture.GetPixel(99, 49));

    // Drawn, the padded texture shows exactly the picture.
    Drawer().BitBlt(YRectT<int>(5, 7, 104, 56), &picture, YPoint(0, 0), 255, YColorOp::Alphablend);
    ExpectShown(Finish(), picture, 5, 7);
}

TEST_F(OpenGLTextureTest, MasksTakePowerOfTwoAlphaTexturesOfAtLeastFour)
{
    YAlphaMask mask;
    mask.SetSize(YVector2DT<int>(3, 1));
    mask.GetRow(0)[0] = 255;
    mask.GetRow(0)[1] = 128;
    mask.GetRow(0)[2] = 0;
    YOpenGLTexture* texture = YOpenGLTexture::Get(&mask);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetAllocatedSize(), YVector2DT<int>(4, 4));
    EXPECT_EQ(AllocatedInOpenGL(*texture), YVector2DT<int>(4, 4));
    GLint format = 0;
    glBindTexture(GL_TEXTURE_2D, texture->GetName());
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_ALPHA);

    // Painted white over the background: full, half and no coverage.
    Drawer().AlphaMask(YRectT<int>(10, 10, 12, 10), &mask, YPoint(0, 0), YColor(255, 255, 255, 255),
                       YColorOp::Alphablend);
    const YBitmap window = Finish();
    EXPECT_EQ(window.GetPixel(10, 10), YColor(255, 255, 255, 255));
    EXPECT_LE(ChannelDifference(window.GetPixel(11, 10), YColor(138, 148, 158, 255)), 1);
    EXPECT_EQ(window.GetPixel(12, 10), Background);
}

TEST_F(OpenGLTextureTest, PartsAndPatternsGetSortedSubTextures)
{
    YDrawerOpenGL::SetMaximumTextureSize(64);
    const YBitmap wide = Ramp(150, 20);
    YRectT<int> second(10, 0, 19, 9);
    YRectT<int> first(0, 0, 9, 9);
    YOpenGLTexture* b = YOpenGLTexture::Get(&wide, second, false);
    YOpenGLTexture* a = YOpenGLTexture::Get(&wide, first, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TextureOf(wide)->GetSubTextureCount(), 2);
    EXPECT_EQ(first, YRectT<int>(0, 0, 9, 9));
    EXPECT_EQ(second, YRectT<int>(0, 0, 9, 9));
    EXPECT_EQ(a->GetSourceRectangle(), YRectT<int>(0, 0, 9, 9));
    EXPECT_EQ(b->GetSourceRectangle(), YRectT<int>(10, 0, 19, 9));

    const int64_t before = YOpenGLTexture::GetUploadCount();
    YRectT<int> again(0, 0, 9, 9);
    EXPECT_EQ(YOpenGLTexture::Get(&wide, again, false), a);
    EXPECT_EQ(YOpenGLTexture::GetUploadCount(), before);

    // A pattern of a small bitmap's part has a texture of its own.
    const YBitmap small = Ramp(30, 30);
    YRectT<int> cell(5, 5, 14, 14);
    YOpenGLTexture* pattern = YOpenGLTexture::Get(&small, cell, true);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(TextureOf(small)->GetSubTextureCount(), 1);
    EXPECT_EQ(pattern->GetImageSize(), YVector2DT<int>(10, 10));
    EXPECT_EQ(cell, YRectT<int>(5, 5, 14, 14));
}

TEST_F(OpenGLTextureTest, AnEmptyBitmapHasNoTextureAndDrawsNothing)
{
    const YBitmap empty;
    YRectT<int> source(0, 0, -1, -1);
    EXPECT_EQ(YOpenGLTexture::Get(&empty, source, false), nullptr);
    Drawer().BitBlt(YRectT<int>(0, 0, 9, 9), &empty, YPoint(0, 0), 255, YColorOp::Copy);
    Drawer().PatBlt(YRectT<int>(0, 0, 9, 9), &empty, source, 255, YColorOp::Copy);
    EXPECT_EQ(empty.GetTexture(), nullptr);
    EXPECT_EQ(Finish().GetPixel(3, 3), Background);
}

// The faults of an upload that OpenGL refuses: the texture was drawn anyway (as a white quad,
// an incomplete texture disables texturing) and never tried again, and the refusal switched the
// whole process to power-of-two textures. Now the upload is marked failed, nothing is drawn, the
// next draw tries again and the other pictures keep their textures' kind.
TEST_F(OpenGLTextureTest, AFailedUploadIsNotDrawnAndIsTriedAgain)
{
    // A texture wider than OpenGL takes, believed to fit: only the upload can fail.
    const int refused = LargestTexture + 1;
    YDrawerOpenGL::SetMaximumTextureSize(1 << 30);
    YBitmap picture(YVector2DT<int>(refused, 1));
    picture.Fill(YColor(250, 250, 250, 255));
    const int64_t before = YOpenGLTexture::GetUploadCount();
    Drawer().StretchBlt(YRectT<int>(10, 10, 59, 29), &picture, YRectT<int>(0, 0, refused - 1, 0), 255,
                        YColorOp::Alphablend);
    ASSERT_NE(TextureOf(picture), nullptr);
    EXPECT_TRUE(TextureOf(picture)->IsFailed());
    EXPECT_FALSE(TextureOf(picture)->IsUploaded());
    EXPECT_TRUE(YDrawerOpenGL::GetNonPowerOfTwoTextures());
    EXPECT_EQ(YOpenGLTexture::GetUploadCount() - before, 1);

    Drawer().StretchBlt(YRectT<int>(10, 10, 59, 29), &picture, YRectT<int>(0, 0, refused - 1, 0), 255,
                        YColorOp::Alphablend);
    EXPECT_EQ(YOpenGLTexture::GetUploadCount() - before, 2);

    const YBitmap other = Ramp(100, 50);
    YRectT<int> source(0, 0, 99, 49);
    YOpenGLTexture* texture = YOpenGLTexture::Get(&other, source, false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(AllocatedInOpenGL(*texture), YVector2DT<int>(100, 50));

    // The error that ended the upload, and drawing goes on.
    YOpenGLTexture direct;
    try
    {
        YOpenGLTexture::UploadBitmap(direct, picture, false);
        ADD_FAILURE() << "the upload did not fail";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(error.GetMessage().ToStdString(), "Error loading OpenGL texture: invalid value");
    }
    EXPECT_FALSE(direct.IsUploaded());
    EXPECT_TRUE(direct.IsFailed());
    Drawer().FillRectangle(YRectT<int>(70, 10, 79, 19), YColor(1, 2, 3, 255), YColorOp::Copy);

    const YBitmap window = Finish();
    EXPECT_EQ(window.GetPixel(30, 20), Background);
    EXPECT_EQ(window.GetPixel(75, 15), YColor(1, 2, 3, 255));
}

// A bitmap larger than the largest texture is drawn in tiles of sub-textures, and the process
// keeps its non-power-of-two textures.
TEST_F(OpenGLTextureTest, OversizeBitmapsAreDrawnInTiles)
{
    YDrawerOpenGL::SetMaximumTextureSize(32);
    const YBitmap picture = Ramp(100, 70);
    Drawer().BitBlt(YRectT<int>(10, 10, 109, 79), &picture, YPoint(0, 0), 255, YColorOp::Copy);
    ASSERT_NE(TextureOf(picture), nullptr);
    EXPECT_EQ(TextureOf(picture)->GetSubTextureCount(), 4 * 3);
    EXPECT_TRUE(YDrawerOpenGL::GetNonPowerOfTwoTextures());

    // A part of it, and a pattern whose cell is larger than a texture.
    Drawer().BitBlt(YRectT<int>(150, 10, 189, 49), &picture, YPoint(50, 20), 255, YColorOp::Copy);
    Drawer().PatBlt(YRectT<int>(250, 10, 349, 99), &picture, YRectT<int>(20, 10, 59, 49), 255, YColorOp::Copy);

    const YBitmap window = Finish();
    ExpectShown(window, picture, 10, 10);
    YBitmap part(YVector2DT<int>(40, 40));
    part.CopyRectangle(YRectT<int>(0, 0, 39, 39), picture, YVector2DT<int>(50, 20));
    ExpectShown(window, part, 150, 10);
    YBitmap tiled(YVector2DT<int>(100, 90));
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 100; ++x)
            tiled.GetRow(y)[x] = picture.GetPixel(20 + x % 40, 10 + y % 40);
    ExpectShown(window, tiled, 250, 10);
}

} // namespace
