// What a long main-thread job of the plug-in (the output-gain measurement) reports while it runs:
// the dialog layer supplies a progress window behind this interface; without one the job runs
// unseen. The job owns nothing of it.
#pragma once

#include "foundation/text/YString.h"

class YAudioPluginProgress
{
public:
    virtual ~YAudioPluginProgress() = default;

    // Shows the (translated) text with a range of 0 to range.
    virtual void Begin(const YString& text, double range) = 0;
    // Moves the progress; throws the YException "Processing has been cancelled." when the user
    // cancelled.
    virtual void SetProgress(double position) = 0;
    // Closes the window; called on every exit of the job.
    virtual void End() = 0;
};
