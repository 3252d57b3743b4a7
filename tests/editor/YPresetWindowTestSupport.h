// What the presets window's tests share over either window system: the library with its data
// folders in the test's folder and this thread as its main thread, the presets editor installed,
// and a manager of a test synth. Base is the window system's fixture, which owns Folder.
#pragma once

#include "../presets/YPresetTestSupport.h"

#include "editor/presets/YPresetsEditor.h"
#include "foundation/threads/YMainLoop.h"
#include "module/YLibrary.h"
#include "presets/YPresetManagerEditor.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

template <class Base>
class YPresetWindowFixture : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        // The machine-wide folder is the test's until it ends; the tests after it find the
        // product's data where they found it before.
        const char* dataDirs = std::getenv("XDG_DATA_DIRS");
        SavedDataDirs = dataDirs != nullptr ? std::optional<std::string>(dataDirs) : std::nullopt;
        ::setenv("XDG_DATA_DIRS", (this->Folder / "global").c_str(), 1);
        std::filesystem::create_directories(this->Folder / "Quorvane");
        std::filesystem::create_directories(this->Folder / "global" / "Quorvane");
        YLibraryInitialize();
        // The test's thread is the main thread: it delivers the posted events itself.
        YMainLoop::Stop();
        YInstallPresetsEditor();
        Manager.Attach(&Synth, "YTestSynth");
    }
    void TearDown() override
    {
        Manager.ClosePresetWindow();
        YSetPresetManagerEditor(nullptr);
        Base::TearDown();
        YLibraryFinalize();
        if (SavedDataDirs)
            ::setenv("XDG_DATA_DIRS", SavedDataDirs->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_DIRS");
    }

    YTestSynth Synth;
    YTestPresetManager Manager;

private:
    std::optional<std::string> SavedDataDirs;
};
