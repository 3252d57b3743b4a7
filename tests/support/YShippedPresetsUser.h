// A new user of the product's shipped presets: the build tree's machine-wide data folders, a user
// folder of the test's own and the library started over them, so that its first look at the
// presets copies the shipped file in. At the end the library stops and the user folder set before
// is set again.
#pragma once

#include "tests/core/YCoreTestSupport.h"

#include "module/YLibrary.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

class YShippedPresetsUser
{
public:
    explicit YShippedPresetsUser(const std::filesystem::path& userFolder)
    {
        UseProductDataFolders();
        const char* home = std::getenv("XDG_DATA_HOME");
        SavedHome = home != nullptr ? std::optional<std::string>(home) : std::nullopt;
        ::setenv("XDG_DATA_HOME", userFolder.c_str(), 1);
        YLibraryInitialize();
    }
    ~YShippedPresetsUser()
    {
        YLibraryFinalize();
        if (SavedHome)
            ::setenv("XDG_DATA_HOME", SavedHome->c_str(), 1);
    }
    YShippedPresetsUser(const YShippedPresetsUser&) = delete;
    YShippedPresetsUser& operator=(const YShippedPresetsUser&) = delete;

private:
    std::optional<std::string> SavedHome;
};
