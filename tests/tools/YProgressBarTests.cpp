// The progress bar's line, and that it stays off a stream that is not a terminal.
#include "tools/render/YProgressBar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
TEST(YProgressBar, LineShowsTheShareAndTheSeconds)
{
    EXPECT_EQ(YProgressBar::FormatLine(0, 480000, 48000),
              "[........................................]   0%  0.0 / 10.0 s");
    EXPECT_EQ(YProgressBar::FormatLine(240000, 480000, 48000),
              "[####################....................]  50%  5.0 / 10.0 s");
    EXPECT_EQ(YProgressBar::FormatLine(480000, 480000, 48000),
              "[########################################] 100%  10.0 / 10.0 s");
    // Out-of-range progress is clamped; an empty job is complete.
    EXPECT_EQ(YProgressBar::FormatLine(900000, 480000, 48000), YProgressBar::FormatLine(480000, 480000, 48000));
    EXPECT_EQ(YProgressBar::FormatLine(0, 0, 48000), "[########################################] 100%  0.0 / 0.0 s");
}

std::string Captured(YProgressBar::Mode mode)
{
    std::FILE* file = std::tmpfile();
    {
        YProgressBar bar(100, 10, mode, file);
        bar.Update(10);
        bar.Update(10);
        bar.Update(50);
        bar.Finish();
    }
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    std::fclose(file);
    return text;
}

TEST(YProgressBar, DrawsInPlaceOnlyWhenAsked)
{
    // A file is no terminal: the automatic mode stays silent.
    EXPECT_EQ(Captured(YProgressBar::Mode::Automatic), "");
    EXPECT_EQ(Captured(YProgressBar::Mode::Never), "");
    const std::string drawn = Captured(YProgressBar::Mode::Always);
    EXPECT_EQ(drawn, "\r" + YProgressBar::FormatLine(10, 100, 10) + "\r" + YProgressBar::FormatLine(50, 100, 10) +
                         "\r" + YProgressBar::FormatLine(100, 100, 10) + "\n");
}
}
