/*
 * Tests how a window stores its state (position, size, maximised state and the collapsed state of
 * named sub controls) as XML and reads it back, both through the state file it writes when it
 * closes and through StoreState and LoadState on an element directly. MakeWindow gives each window
 * the same minimal client size and one collapsable child named "part", so a storing window and a
 * loading window have matching children. Loaded rectangles are checked against the desktop
 * rectangle that each test sets on the offscreen system first.
 */
#include "YGuiTestSupport.h"

#include "foundation/files/YPathServices.h"
#include "streams/xml/YXmlItem.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// The child is created with the window as its parent and is not deleted here.
std::unique_ptr<YWindow> MakeWindow(const char* name)
{
    auto window = std::make_unique<YWindow>(nullptr, name, "State");
    window->SetMinimalClientSize({200, 100});
    auto* part = new YRecordingControl(window.get(), "part", {20, 20});
    part->SetFlag(YFlagCollapsable);
    return window;
}

// Reads the whole file into a string; an unopened file yields an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Returns -1 when xmllint is not on the path so that the caller can skip the check; otherwise
// returns the command's status, which is 0 when the file is well-formed XML. The path is
// single-quoted for the shell.
int RunXmllint(const std::string& path)
{
    if (std::system("command -v xmllint > /dev/null 2>&1") != 0)
        return -1;
    return std::system(("xmllint --noout '" + path + "'").c_str());
}

} // namespace

TEST_F(YGuiTest, WindowStateStoredAtHidingRestoresSizeAndPosition)
{
    System->SetDesktopRect({0, 0, 1279, 799});
    std::string path;
    {
        auto window = MakeWindow("Mixer");
        window->ShowWindow();
        // SetRect takes inclusive corners: 100..449 by 120..369 is 350x250.
        window->SetRect({100, 120, 100 + 349, 120 + 249});
        // MakeWindow leaves state saving on, so closing writes the state file whose path is read
        // next.
        window->CloseWindow();
        path = window->GetStateFilePath().ToUTF8().GetItems();
    }
    ASSERT_TRUE(PathExists(path.c_str()));
    std::string text = ReadFile(path);
    EXPECT_NE(text.find("<?xml version=\"1.0\" encoding=\"utf-8\"?>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ControlState"), std::string::npos) << text;
    EXPECT_NE(text.find("windowposx=\"100\""), std::string::npos) << text;
    int lint = RunXmllint(path);
    if (lint >= 0)
    {
        EXPECT_EQ(lint, 0) << text;
    }

    // The same name finds the same state file that the first window wrote.
    auto again = MakeWindow("Mixer");
    again->ShowWindow();
    EXPECT_EQ(again->GetStoredPosition(), (YSize{100, 120}));
    EXPECT_EQ(again->GetSize(), (YSize{350, 250}));
    EXPECT_EQ(System->GetFrame(again.get()), (YRectT<int>{100, 120, 449, 369}));
    EXPECT_TRUE(again->GetFlag(YFlagPositionRestored));
}

TEST_F(YGuiTest, WindowStatePutsAStoredRectangleBackOnTheDesktop)
{
    System->SetDesktopRect({0, 0, 999, 699});
    struct Case
    {
        const char* attributes;
        YSize position;
        YSize size;
    };
    // The desktop spans 0..999 by 0..699. In the first case 900+300 passes the right edge, so x
    // moves to 1000-300 = 700. In the second, x -50 becomes 0 and y 600+200 passes the bottom, so
    // y moves to 500. In the third, a width of 1500 is cut to 1000 and x becomes 0.
    for (const Case& test :
         {Case{"windowposx=\"900\" windowposy=\"10\" windowsizex=\"300\" windowsizey=\"200\"", {700, 10}, {300, 200}},
          Case{"windowposx=\"-50\" windowposy=\"600\" windowsizex=\"300\" windowsizey=\"200\"", {0, 500}, {300, 200}},
          Case{"windowposx=\"10\" windowposy=\"10\" windowsizex=\"1500\" windowsizey=\"200\"", {0, 10}, {1000, 200}}})
    {
        auto window = MakeWindow("Placed");
        window->SetFlag(YFlagAutoSaveState, false);
        window->ShowWindow();
        // Copies each value out of the attribute text by finding name=" and the next quote; every
        // case must contain all four names.
        std::string xml = std::string("<ControlState ") + test.attributes + "/>";
        YXmlItem element("ControlState");
        for (const char* name : {"windowposx", "windowposy", "windowsizex", "windowsizey"})
        {
            std::string key = std::string(name) + "=\"";
            size_t at = xml.find(key);
            element.SetAttribute(name,
                                 YString::InitCopy(xml.c_str() + at + key.size(),
                                                   static_cast<int>(xml.find('"', at + key.size()) - at - key.size())));
        }
        window->LoadState(element);
        EXPECT_EQ(window->GetStoredPosition(), test.position) << test.attributes;
        EXPECT_EQ(window->GetSize(), test.size) << test.attributes;
    }
}

TEST_F(YGuiTest, WindowStateFarOffTheDesktopOrWithoutPositionIsIgnored)
{
    System->SetDesktopRect({0, 0, 999, 699});
    auto window = MakeWindow("Ignored");
    window->SetFlag(YFlagAutoSaveState, false);
    window->ShowWindow();
    YSize position = window->GetStoredPosition();
    YXmlItem far("ControlState");
    // 5000 lies far to the right of a 1000-wide desktop; such a position is ignored rather than
    // moved back.
    far.SetAttributeInt("windowposx", 5000);
    far.SetAttributeInt("windowposy", 10);
    window->LoadState(far);
    EXPECT_EQ(window->GetStoredPosition(), position);
    YXmlItem none("ControlState");
    // 2147483647 is the largest int, and this element has no windowposy; it also leaves the
    // position unchanged.
    none.SetAttributeInt("windowposx", 2147483647);
    window->LoadState(none);
    EXPECT_EQ(window->GetStoredPosition(), position);
    EXPECT_FALSE(window->GetFlag(YFlagPositionRestored));
}

TEST_F(YGuiTest, SubControlStatesAreStoredByNameAndEmptyOnesLeftOut)
{
    auto window = MakeWindow("Sub");
    new YRecordingControl(window.get(), "plain", {5, 5});
    // Child 0 is "part", created by MakeWindow; "plain" was added after it.
    window->GetChild(0)->SetCollapsed(true);
    YXmlItem element("ControlState");
    EXPECT_TRUE(window->StoreState(element));
    YXmlItem* part = element.FindSubItem("part");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetAttributeWithDefault("collapsed", ""), YString("1"));
    // "plain" has nothing to store, so no sub item is written for it.
    EXPECT_EQ(element.FindSubItem("plain"), nullptr);
    auto other = MakeWindow("Sub2");
    // The other window also has a child named "part", so the stored state reaches it by name.
    other->LoadState(element);
    EXPECT_TRUE(other->GetChild(0)->IsCollapsed());
}

TEST_F(YGuiTest, AMalformedStateFileIsIgnored)
{
    auto window = MakeWindow("Broken");
    std::string path = window->GetStateFilePath().ToUTF8().GetItems();
    // Creates the folders up to the last slash so that the broken file can be written.
    CreatePath(YString::InitCopy(path.c_str(), static_cast<int>(path.rfind('/'))));
    // An unterminated tag, which cannot be parsed.
    std::ofstream(path) << "<ControlState windowposx=\"1\"";
    // Loading still reports success for an unparseable file; it only restores nothing.
    EXPECT_TRUE(window->LoadStateFromFile());
    window->ShowWindow();
    EXPECT_FALSE(window->GetFlag(YFlagPositionRestored));
}

TEST_F(YGuiTest, AMaximisedWindowIsStoredAndRestoredMaximised)
{
    System->SetDesktopRect({0, 0, 799, 599});
    auto window = MakeWindow("Big");
    window->SetFlag(YFlagAutoSaveState, false);
    window->ShowWindow();
    System->Maximize(window.get());
    YXmlItem element("ControlState");
    window->StoreState(element);
    EXPECT_EQ(element.GetAttributeWithDefault("maximized", ""), YString("1"));
    System->Restore(window.get());
    YXmlItem restored("ControlState");
    window->StoreState(restored);
    // A restored window's state has no maximized attribute at all, not a 0.
    EXPECT_FALSE(restored.FindAttribute("maximized"));

    auto again = MakeWindow("Big2");
    again->SetFlag(YFlagAutoSaveState, false);
    again->ShowWindow();
    again->LoadState(element);
    EXPECT_TRUE(System->IsMaximized(again.get()));
    // The maximised window fills the 800x600 desktop.
    EXPECT_EQ(again->GetSize(), (YSize{800, 600}));
    EXPECT_TRUE(again->GetFlag(YFlagPositionRestored));
}

TEST_F(YGuiTest, AStoredSizeBelowTheWindowsMinimalSizeOpensAtTheMinimalSize)
{
    System->SetDesktopRect({0, 0, 1279, 799});
    {
        // A window of the name that needed less room stored its size.
        auto small = std::make_unique<YWindow>(nullptr, "Shared", "State");
        small->SetMinimalClientSize({100, 50});
        small->ShowWindow();
        // Stores a 120x80 window under the shared name.
        small->SetRect({40, 40, 40 + 119, 40 + 79});
        small->CloseWindow();
    }
    // The same name reads the small window's file, but the larger minimal client size must win
    // over the stored 80 pixel height.
    auto large = std::make_unique<YWindow>(nullptr, "Shared", "State");
    large->SetMinimalClientSize({300, 200});
    large->ShowWindow();
    EXPECT_GE(large->GetSize().x, large->GetMinimalSize().x);
    EXPECT_GE(large->GetSize().y, large->GetMinimalSize().y);
    EXPECT_GE(large->GetSize().y, 200);
}
