// The plug-in's editor as the plug-in base hosts it: made once through the installed maker,
// built under the editor lock, shown in and taken out of a host's window, deleted with the
// plug-in; a build that fails leaves nothing behind.
#include "foundation/core/YException.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

// What the fake editors did, in order.
std::vector<std::string> EditorLog;
// Makes only the next Build throw. The fake clears it, so the build after that succeeds.
bool FailNextBuild = false;

// Logs each call in EditorLog, so the tests can compare the whole sequence of making, building,
// attaching, detaching and deleting.
class YFakeEditor : public YAudioPluginEditor
{
public:
    explicit YFakeEditor(YAudioPlugin& plugin) : Plugin(plugin) { EditorLog.push_back("made"); }
    ~YFakeEditor() override { EditorLog.push_back("deleted"); }
    void Build() override
    {
        EditorLog.push_back("build");
        if (FailNextBuild)
        {
            FailNextBuild = false;
            throw YException(YString("The tree could not be built."));
        }
    }
    void Rebuild() override { EditorLog.push_back("rebuild"); }
    // The view's numeric value goes into the log. Tests pass small integers cast to pointers and
    // can then see which window was attached.
    void Attach(void* view) override { EditorLog.push_back("attach " + std::to_string(reinterpret_cast<long>(view))); }
    void Detach() override { EditorLog.push_back("detach"); }
    void GetSize(int& w, int& h) override { w = 300, h = 200; }
    void GetMinimalSize(int& w, int& h) override { w = 100, h = 50; }
    void SetSize(int w, int h) override { EditorLog.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void OnPluginTimer() override {}
    void BeforeDestroy() override { EditorLog.push_back("before destroy"); }

    YAudioPlugin& Plugin;
};

class YAudioPluginEditorTest : public ::testing::Test
{
protected:
    // Every test starts with an empty log, a window system that always starts and a maker for the
    // fake. TearDown clears both static hooks so they do not reach other tests.
    void SetUp() override
    {
        EditorLog.clear();
        FailNextBuild = false;
        YAudioPlugin::SetWindowSystemStarter([] { return true; });
        YAudioPlugin::SetEditorMaker([](YAudioPlugin& plugin) -> YAudioPluginEditor*
                                     { return new YFakeEditor(plugin); });
    }
    void TearDown() override
    {
        YAudioPlugin::SetEditorMaker(nullptr);
        YAudioPlugin::SetWindowSystemStarter(nullptr);
    }
};

// Whether another thread can take the editor lock now.
bool EditorLockIsFree(YAudioPlugin& plugin)
{
    bool taken = false;
    // The guard is taken on a new thread that is then joined. If the lock were still held, that
    // thread would wait in the guard, so the test only passes when the lock is free.
    std::thread(
        [&]
        {
            const YAudioPlugin::EditorGuard guard(plugin);
            taken = true;
        })
        .join();
    return taken;
}

} // namespace

TEST_F(YAudioPluginEditorTest, TheEditorIsMadeAndBuiltOnceAndDeletedWithThePlugin)
{
    {
        YAudioPlugin plugin;
        EXPECT_EQ(plugin.GetEditor(), nullptr);
        EXPECT_TRUE(plugin.CreateEditor());
        // The second request reports success without making or building a second editor.
        EXPECT_TRUE(plugin.CreateEditor());
        EXPECT_TRUE(plugin.IsEditorCreated());
        EXPECT_NE(plugin.GetEditor(), nullptr);
        EXPECT_EQ(EditorLog, (std::vector<std::string>{"made", "build"}));
    }
    // Destroying the plug-in calls BeforeDestroy and then deletes the editor.
    EXPECT_EQ(EditorLog, (std::vector<std::string>{"made", "build", "before destroy", "deleted"}));
}

TEST_F(YAudioPluginEditorTest, ABuildThatFailsLeavesNoEditorAndTheLockFree)
{
    YAudioPlugin plugin;
    FailNextBuild = true;
    EXPECT_FALSE(plugin.CreateEditor());
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    EXPECT_FALSE(plugin.IsEditorCreated());
    EXPECT_TRUE(EditorLockIsFree(plugin));
    // The editor whose build failed is deleted without BeforeDestroy being called.
    EXPECT_EQ(EditorLog, (std::vector<std::string>{"made", "build", "deleted"}));
    // The next request builds a whole editor.
    EXPECT_TRUE(plugin.CreateEditor());
    EXPECT_EQ(EditorLog, (std::vector<std::string>{"made", "build", "deleted", "made", "build"}));
}

TEST_F(YAudioPluginEditorTest, NoEditorWithoutAMakerOrAWindowSystem)
{
    struct Case
    {
        bool maker, windows;
    };
    // Case one has no maker but a window system, and case two has a maker but a window system that
    // fails to start. The log stays empty, so the maker is never called in either case.
    for (Case c : {Case{false, true}, Case{true, false}})
    {
        YAudioPluginEditorMaker maker = [](YAudioPlugin& plugin) -> YAudioPluginEditor*
        { return new YFakeEditor(plugin); };
        YAudioPlugin::SetEditorMaker(c.maker ? maker : nullptr);
        // The unary + turns each captureless lambda into a plain function pointer, so both
        // branches of the conditional have one type.
        YAudioPlugin::SetWindowSystemStarter(c.windows ? +[] { return true; } : +[] { return false; });
        YAudioPlugin plugin;
        EXPECT_FALSE(plugin.CreateEditor());
        EXPECT_FALSE(plugin.OpenEditor(reinterpret_cast<void*>(7)));
        EXPECT_EQ(plugin.GetEditor(), nullptr);
        EXPECT_FALSE(plugin.IsEditorVisible());
        EXPECT_TRUE(EditorLockIsFree(plugin));
    }
    EXPECT_TRUE(EditorLog.empty());
}

TEST_F(YAudioPluginEditorTest, OpeningAndClosingShowsAndHidesTheSameEditor)
{
    YAudioPlugin plugin;
    plugin.CloseEditor(); // nothing to close yet
    EXPECT_TRUE(plugin.OpenEditor(reinterpret_cast<void*>(7)));
    EXPECT_TRUE(plugin.IsEditorVisible());
    plugin.CloseEditor();
    EXPECT_FALSE(plugin.IsEditorVisible());
    EXPECT_TRUE(plugin.OpenEditor(reinterpret_cast<void*>(9)));
    // With an editor in place, recreating calls Rebuild on the same object instead of making a new
    // one.
    EXPECT_TRUE(plugin.RecreateEditor());
    // Destroying logs BeforeDestroy and the deletion, and afterwards no editor remains visible.
    plugin.DestroyEditor();
    EXPECT_EQ(plugin.GetEditor(), nullptr);
    EXPECT_FALSE(plugin.IsEditorVisible());
    EXPECT_EQ(EditorLog, (std::vector<std::string>{"made", "build", "attach 7", "detach", "attach 9", "rebuild",
                                                   "before destroy", "deleted"}));
}
