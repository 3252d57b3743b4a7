// A connection held for the whole test program: the launcher's X server ends with its last client,
// and every test opens and closes connections of its own.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{

class YDisplayKeeper : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Keeper = XOpenDisplay(nullptr);
        ASSERT_NE(Keeper, nullptr) << "No X display.";
    }
    void TearDown() override
    {
        if (Keeper)
            XCloseDisplay(Keeper);
    }

private:
    Display* Keeper = nullptr;
};

const ::testing::Environment* const Registered = ::testing::AddGlobalTestEnvironment(new YDisplayKeeper);

} // namespace
