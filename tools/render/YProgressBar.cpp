/*
 * Draws a progress line that redraws itself in place on a stream. The constructor decides once,
 * from the mode and whether the stream is a terminal, whether anything is drawn. Update formats a
 * line and writes it after a carriage return only when its bar or percentage differs from the last
 * line drawn. Finish draws the full state and ends the line, clearing Drawn so that the destructor
 * adds no second newline.
 */
#include "tools/render/YProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace
{
// One bracket, 40 columns, "] ", three digits and "%" make 47 characters.
constexpr int BarWidth = 40;
// The bar and the percentage: "[" + bar + "] " + three digits + "%".
constexpr std::size_t PercentEnd = BarWidth + 7;
}

YProgressBar::YProgressBar(std::int64_t total, double framesPerSecond, Mode mode, std::FILE* stream)
    : Stream(stream), Total(std::max<std::int64_t>(total, 0)), FramesPerSecond(framesPerSecond),
      Enabled(mode == Mode::Always || (mode == Mode::Automatic && ::isatty(::fileno(stream)) == 1))
{
}

YProgressBar::~YProgressBar()
{
    if (Drawn)
        std::fputc('\n', Stream);
}

std::string YProgressBar::FormatLine(std::int64_t done, std::int64_t total, double framesPerSecond)
{
    done = std::clamp<std::int64_t>(done, 0, std::max<std::int64_t>(total, 0));
    // A zero total counts as done and shows a full bar. For example, 150 of 600 frames gives 0.25,
    // which fills 10 columns.
    const double fraction = total > 0 ? double(done) / double(total) : 1.0;
    const int filled = int(fraction * BarWidth);
    std::string line = "[";
    line.append(std::size_t(filled), '#');
    line.append(std::size_t(BarWidth - filled), '.');
    char numbers[64];
    // A rate of zero or less counts as 1, so the times show raw frame counts.
    const double rate = framesPerSecond > 0.0 ? framesPerSecond : 1.0;
    std::snprintf(numbers, sizeof numbers, "] %3d%%  %.1f / %.1f s", int(fraction * 100.0), double(done) / rate,
                  double(total) / rate);
    return line + numbers;
}

void YProgressBar::Update(std::int64_t done)
{
    if (!Enabled)
        return;
    // Redrawn when the percentage moves: at most a hundred times a run.
    const std::string line = FormatLine(done, Total, FramesPerSecond);
    // Only the first 47 characters are compared, so the seconds alone never cause a redraw. While
    // LastLine is empty the comparison differs, so the first update always draws.
    if (line.compare(0, PercentEnd, LastLine, 0, PercentEnd) == 0)
        return;
    std::fprintf(Stream, "\r%s", line.c_str());
    std::fflush(Stream);
    LastLine = line;
    Drawn = true;
}

void YProgressBar::Finish()
{
    // When the bar is disabled, Update returns at once and Drawn stays false, so nothing is
    // written.
    Update(Total);
    if (Drawn)
        std::fputc('\n', Stream);
    Drawn = false;
}
