// A one-line progress bar on a terminal stream (stderr by default): a bar, the percentage and
// the seconds done of the total, redrawn in place when the percentage moves. It stays
// silent when the stream is not a terminal, unless told to draw anyway.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class YProgressBar
{
public:
    enum class Mode
    {
        Automatic,
        Always,
        Never
    };

    YProgressBar(std::int64_t total, double framesPerSecond, Mode mode, std::FILE* stream = stderr);
    // Ends the line when the bar was drawn.
    ~YProgressBar();
    YProgressBar(const YProgressBar&) = delete;
    YProgressBar& operator=(const YProgressBar&) = delete;

    void Update(std::int64_t done);
    // Draws the full bar and ends the line.
    void Finish();

    // The text of the bar for a state, without the carriage return.
    static std::string FormatLine(std::int64_t done, std::int64_t total, double framesPerSecond);

private:
    std::FILE* Stream;
    std::int64_t Total;
    double FramesPerSecond;
    bool Enabled;
    bool Drawn = false;
    std::string LastLine;
};
