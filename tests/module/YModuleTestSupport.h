// Test helpers of the module: a module class that records what happens to it, and a fixture
// that points the data folders at fresh temporary folders and leaves no module behind.
#pragma once

#include "foundation/events/YEvent.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "module/YServiceParameters.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

// The product's module in miniature: sets the two names before the base initialisation and
// registers one service, as the product's and the window module's Initialize do.
class YTestModule : public YModule
{
public:
    static std::atomic<int> Constructed;
    static std::atomic<int> Destroyed;
    static std::atomic<int> Initialized;
    static void ResetCounts();

    YTestModule() { ++Constructed; }
    ~YTestModule() override { ++Destroyed; }

    void Initialize() override;
    void RegisterAllPlugins(const YString& path) override { RegisteredPath = path; }

    std::int64_t Twice(YServiceParameters& parameters) { return parameters.Get(0).Number * 2; }
    std::int64_t Answer(YServiceParameters&) { return 42; }
    void OnNotify(YOnNotifyParams*) {}

    YString RegisteredPath;
};

YModule* YCreateTestModule();

// Data folders in a temporary folder: the user's at <root>/user (XDG_DATA_HOME), the machine's
// at <root>/global (XDG_DATA_DIRS) with its Quorvane folder made, so the library finds it.
class YModuleTest : public ::testing::Test
{
protected:
    YModuleTest();
    ~YModuleTest() override;

    std::string UserFolder(const std::string& relative = "") const;
    std::string GlobalFolder(const std::string& relative = "") const;
    static YString Text(const std::string& text);

    YTestFolder Root;
    YScopedEnvironment DataHome;
    YScopedEnvironment DataDirs;
};
