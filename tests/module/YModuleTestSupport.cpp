/*
 * Defines the test module's counters, its Initialize and factory, and the fixture that sets the
 * XDG data folders for each test and finalizes any module left.
 */
#include "tests/module/YModuleTestSupport.h"

// Atomic because a test initializes and finalizes from eight threads at once.
std::atomic<int> YTestModule::Constructed{0};
std::atomic<int> YTestModule::Destroyed{0};
std::atomic<int> YTestModule::Initialized{0};

void YTestModule::ResetCounts()
{
    Constructed = 0;
    Destroyed = 0;
    Initialized = 0;
}

void YTestModule::Initialize()
{
    // Counts calls so tests can check that a shared module is initialized only once.
    ++Initialized;
    SetModuleName("Quorvane YKestrane");
    SetDocumentationFolderName("DocEffects");
    YModule::Initialize();
    // This is the single service that tests expect GetServiceCount to report after start-up.
    RegisterService("Twice", &YTestModule::Twice);
}

YModule* YCreateTestModule()
{
    return new YTestModule;
}

YModuleTest::YModuleTest()
    : DataHome("XDG_DATA_HOME", Root.Native("user")), DataDirs("XDG_DATA_DIRS", Root.Native("global"))
{
    Root.MakeFolder("global/Quorvane");
    YTestModule::ResetCounts();
    // Every test starts with zeroed counts and the test module's factory; tests may replace it.
    YSetModuleFactory(YCreateTestModule);
}

YModuleTest::~YModuleTest()
{
    // Finalizes until no module is left, however many initializes a failed test left unmatched.
    while (YGetModule() != nullptr)
        YLibraryFinalize();
    YSetModuleFactory(nullptr);
}

std::string YModuleTest::UserFolder(const std::string& relative) const
{
    // An empty relative part gives the folder itself, with no trailing slash.
    return Root.Native("user/Quorvane") + (relative.empty() ? "" : "/" + relative);
}

std::string YModuleTest::GlobalFolder(const std::string& relative) const
{
    return Root.Native("global/Quorvane") + (relative.empty() ? "" : "/" + relative);
}

YString YModuleTest::Text(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}
