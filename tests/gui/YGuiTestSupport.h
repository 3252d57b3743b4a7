// The set-up every GUI test shares: a GUI object over the offscreen window system, a user data
// folder of its own, and small control classes that record what happens to them.
#pragma once

#include "foundation/events/YEventProcessor.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/controls/YWindows.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/native/offscreen/YWindowSystemOffscreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Closes the open dialogs shown without a modal loop (an information or error box), newest first,
// with the result 2, delivers their closes and answers how many there were; each caption is added
// to captions when given.
inline int YCloseShownDialogs(std::vector<YString>* captions = nullptr)
{
    int count = 0;
    while (YControl* dialog = YShownDialogs::GetOpenDialog())
    {
        if (captions != nullptr)
            captions->push_back(dialog->GetCaption());
        dialog->EndModal(2);
        YEventProcessor::GetGlobal().ProcessEvents();
        ++count;
    }
    return count;
}

// Serves the newest dialog shown without a modal loop as a host's loop would, until it closes:
// each pass runs the script (with the pass's number, from 0), then advances the clock, which
// delivers what came meanwhile. Fails after the given count of passes.
inline void YServeShownDialog(YWindowSystemOffscreen* system,
                              const std::function<void(YControl* dialog, int iteration)>& script, int passes = 10000)
{
    YControl* dialog = YShownDialogs::GetOpenDialog();
    for (int iteration = 0; dialog != nullptr && YShownDialogs::GetOpenDialog() == dialog; ++iteration)
    {
        ASSERT_LT(iteration, passes) << "the dialog never closed";
        script(dialog, iteration);
        system->AdvanceClock(25);
    }
}

class YGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A parameterised test's name ends in "/N": one folder, not a folder in a folder.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        Folder = std::filesystem::temp_directory_path() / ("yk_gui_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
        auto system = std::make_unique<YWindowSystemOffscreen>();
        System = system.get();
        Windows = std::make_unique<YWindows>(std::move(system));
    }
    void TearDown() override
    {
        YEventProcessor::GetGlobal().ProcessEvents();
        Windows.reset();
        std::filesystem::remove_all(Folder);
    }

    std::filesystem::path Folder;
    YWindowSystemOffscreen* System = nullptr;
    std::unique_ptr<YWindows> Windows;
};

// A control of a fixed minimal client size that records its paints and messages.
class YRecordingControl : public YControl
{
public:
    YRecordingControl(YControl* parent, const YString& name, YSize content = {0, 0})
        : YControl(parent, name), Content(content)
    {
    }

    void GetContentSize(int& w, int& h) override
    {
        w = Content.x;
        h = Content.y;
    }
    void Paint(YDrawer&) override { Paints++; }
    bool OnMessage(YWindowMessage& message) override
    {
        Messages.push_back(message.type);
        return YControl::OnMessage(message);
    }

    YSize Content;
    int Paints = 0;
    std::vector<int> Messages;
};
