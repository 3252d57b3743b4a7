/*
 * Tests how a module answers CallService and how YServiceParameters holds its values. The
 * "YRegisterAllPlugins" name is matched in any case and passes text slot 0 to RegisterAllPlugins.
 * Registered services are found by name in any case, the first matching entry answers, and an
 * unknown, empty or null name gives -1. The table refuses more than MaxServices entries, and a
 * parameter block owns the objects put in it.
 */
#include "module/YModule.h"

#include "foundation/core/YException.h"
#include "module/YServiceParameters.h"
#include "tests/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Deleting it raises a flag, so a test sees when the parameter block lets an object go.
class YOwnedProbe : public YObject
{
public:
    explicit YOwnedProbe(int& deletions) : Deletions(deletions) {}
    ~YOwnedProbe() override { ++Deletions; }

private:
    int& Deletions;
};

TEST(YModuleService, RegisterAllPluginsIsReachedWhateverTheCase)
{
    YTestModule module;
    YServiceParameters parameters;
    parameters.SetText(0, "/opt/plugins");
    for (const char* name : {"YRegisterAllPlugins", "yregisterallplugins", "YREGISTERALLPLUGINS"})
    {
        module.RegisteredPath = "";
        // Each spelling reaches RegisterAllPlugins and returns 0.
        EXPECT_EQ(module.CallService(name, parameters), 0) << name;
        EXPECT_EQ(module.RegisteredPath, "/opt/plugins") << name;
    }

    YServiceParameters empty;
    module.RegisteredPath = "unchanged";
    // With slot 0 empty, RegisterAllPlugins receives an empty path, overwriting "unchanged".
    EXPECT_EQ(module.CallService("YRegisterAllPlugins", empty), 0);
    EXPECT_EQ(module.RegisteredPath, "");
}

TEST(YModuleService, RegisteredServicesAnswerByName)
{
    YTestModule module;
    module.RegisterService("Twice", &YTestModule::Twice);
    module.RegisterService("Answer", &YTestModule::Answer);
    // "twice" equals "Twice" apart from case; as the earlier entry answers, "TWICE" gives 21 * 2 =
    // 42 and not Answer's value.
    module.RegisterService("twice", &YTestModule::Answer);

    YServiceParameters parameters;
    parameters.SetInteger(0, 21);
    EXPECT_EQ(module.CallService("Twice", parameters), 42);
    EXPECT_EQ(module.CallService("TWICE", parameters), 42) << "the first entry of a name answers";
    EXPECT_EQ(module.CallService("answer", parameters), 42);
    EXPECT_EQ(module.CallService("Unknown", parameters), -1);
    EXPECT_EQ(module.CallService("", parameters), -1);
    EXPECT_EQ(module.CallService(nullptr, parameters), -1);
}

TEST(YModuleService, TableHoldsSixtyFourServices)
{
    YTestModule module;
    for (int i = 0; i < YModule::MaxServices; ++i)
        module.RegisterService(("Service" + std::to_string(i)).c_str(), &YTestModule::Answer);
    EXPECT_EQ(module.GetServiceCount(), YModule::MaxServices);
    try
    {
        // The full table throws, keeps its count, and still answers its last entry, Service63
        // (Answer's 42), while the refused name gives -1.
        module.RegisterService("OneTooMany", &YTestModule::Answer);
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage(), "The module's service table is full.");
    }
    EXPECT_EQ(module.GetServiceCount(), YModule::MaxServices);

    YServiceParameters parameters;
    EXPECT_EQ(module.CallService("Service63", parameters), 42);
    EXPECT_EQ(module.CallService("OneTooMany", parameters), -1);
}

TEST(YServiceParameters, ValuesAndOwnedObjects)
{
    int deletions = 0;
    {
        YServiceParameters parameters;
        // An unset slot holds the None kind.
        EXPECT_EQ(parameters.Get(0).ValueKind, YServiceValue::None);
        int target = 0;
        parameters.SetPointer(0, &target);
        parameters.SetText(1, "text");
        parameters.SetInteger(2, -5);
        parameters.SetObject(3, new YOwnedProbe(deletions));
        EXPECT_EQ(parameters.Get(0).Address, &target);
        EXPECT_STREQ(parameters.GetText(1), "text");
        // GetText gives null for a slot that holds no text, here the pointer in slot 0.
        EXPECT_EQ(parameters.GetText(0), nullptr);
        EXPECT_EQ(parameters.Get(2).Number, -5);
        EXPECT_EQ(parameters.Get(3).ValueKind, YServiceValue::Object);

        // SetObject takes ownership: replacing slot 3 deletes the old probe (1), and ending the
        // block deletes the current one (2).
        parameters.SetObject(3, new YOwnedProbe(deletions));
        EXPECT_EQ(deletions, 1) << "a replaced object is deleted";
        // Slots run from 0 to 3; index 4 or -1 throws, whether getting or setting.
        EXPECT_THROW(parameters.Get(4), YException);
        EXPECT_THROW(parameters.Get(-1), YException);
        EXPECT_THROW(parameters.SetInteger(4, 0), YException);
    }
    EXPECT_EQ(deletions, 2);
}

} // namespace
