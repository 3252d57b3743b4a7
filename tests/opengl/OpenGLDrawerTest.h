// The fixture of the OpenGL drawer tests: the program's context made current, a drawer set up
// on it and a paint of the whole window begun over a known background. The process-wide
// texture values are put back after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/opengl/YDrawerOpenGL.h"
#include "tests/opengl/OpenGLTestContext.h"

class OpenGLDrawerTest : public testing::Test
{
protected:
    static constexpr YColor Background{20, 40, 60, 255};

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(MakeTestContextCurrent(error)) << error;
        ASSERT_TRUE(Drawer().Setup(false));
        LargestTexture = YDrawerOpenGL::GetMaximumTextureSize();
        YDrawerOpenGL::SetNonPowerOfTwoTextures(true);
        Begin(TestWindowWidth, TestWindowHeight);
    }

    void TearDown() override
    {
        YDrawerOpenGL::SetMaximumTextureSize(LargestTexture);
        YDrawerOpenGL::SetNonPowerOfTwoTextures(true);
    }

    // The drawer the tests paint with; a fixture may hand a drawer of its own.
    virtual YDrawerOpenGL& Drawer() { return Default; }

    // A paint of the size over the background.
    void Begin(int width, int height)
    {
        Drawer().BeginPaint(YPoint(width, height));
        Drawer().FillRectangle(YRectT<int>(0, 0, width - 1, height - 1), Background, YColorOp::Copy);
    }

    // Ends the paint and reads the picture back.
    YBitmap Finish()
    {
        Drawer().EndPaint();
        YBitmap picture;
        Drawer().GetScreenShot(picture);
        return picture;
    }

    int LargestTexture = 0;

private:
    YDrawerOpenGL Default;
};

// The largest difference of one colour channel (R, G or B) between two colours.
inline int ChannelDifference(const YColor& a, const YColor& b)
{
    const auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return std::max(d(a.R, b.R), std::max(d(a.G, b.G), d(a.B, b.B)));
}
