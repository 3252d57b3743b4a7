// A host that writes down the gestures and reports it hears, a run of reports of one parameter
// as one entry: "begin N", "set N", "end N" by host index.
#pragma once

#include "tests/core/YCoreTestSupport.h"

#include <string>
#include <utility>
#include <vector>

class YGestureRecordingHost : public YRecordingHostAdapter
{
public:
    void SendAutomation(int index, double value) override
    {
        YRecordingHostAdapter::SendAutomation(index, value);
        const std::string entry = "set " + std::to_string(index);
        if (Events.empty() || Events.back() != entry)
            Events.push_back(entry);
    }
    void BeginAutomationGesture(int index) override { Events.push_back("begin " + std::to_string(index)); }
    void EndAutomationGesture(int index) override { Events.push_back("end " + std::to_string(index)); }
    std::vector<std::string> Take() { return std::exchange(Events, {}); }
    std::vector<std::string> Events;
};
