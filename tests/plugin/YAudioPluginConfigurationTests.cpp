/*
 * Checks how the plug-in configuration keeps its two XML files: a global file per module holding
 * default settings, editor sizes and the exchange address, and a plug-in file holding switches and
 * integer keys. The fixture points XDG_DATA_HOME and XDG_DATA_DIRS into a temporary folder, names
 * the module and builds the configuration from it, so every path lands below that folder. Damaged
 * files are written through the Read and Write helpers, and the tests expect loads to fail and
 * writes to throw or return false without changing the file. One test forks processes that change
 * the plug-in file at the same time and then counts the keys.
 */
#include "plugin/config/YAudioPluginConfiguration.h"

#include "YPluginTestSupport.h"
#include "foundation/core/YException.h"
#include "module/YModule.h"
#include "tests/foundation/files/YTestFolder.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// The product's module with its data folders in a temporary folder: the user's below "user"
// (XDG_DATA_HOME), the machine's below "global" (XDG_DATA_DIRS).
class YConfigurationTest : public testing::Test
{
protected:
    // Members are built in declaration order: Folder, then the two environment overrides, then
    // Module, then Configuration. Make therefore runs with the environment already pointing into
    // the temporary folder.
    YConfigurationTest()
        : DataHome("XDG_DATA_HOME", Folder.Native("user")), DataDirs("XDG_DATA_DIRS", Folder.Native("global")),
          Configuration(Make())
    {
    }

    // The module name is set before ForModule is called, and the file paths checked in the first
    // test are built from that name.
    YAudioPluginConfiguration Make()
    {
        Folder.MakeFolder("global/Quorvane");
        Module.SetModuleName("Quorvane YKestrane");
        return YAudioPluginConfiguration::ForModule(Module);
    }

    std::string Read(const YString& path) const { return Folder.ReadFile(Relative(path)); }
    void Write(const YString& path, const std::string& content) const { Folder.WriteFile(Relative(path), content); }
    // Strips the folder's own path and the separator after it, so "<folder>/user/a.xml" becomes
    // "user/a.xml" for the folder's file calls. The path must lie inside Folder.
    std::string Relative(const YString& path) const { return path.ToStdString().substr(Folder.GetPath().size() + 1); }

    // The test effect's Store, as the plug-in core's would be.
    static YAudioPluginConfiguration::StoreFunction StoreOf(YTestEffect& effect)
    {
        // The lambda holds the effect by reference, so the returned function must not outlive it.
        // Storing tells whether the configuration is saving into the element or handing a stored
        // element back to load.
        return [&effect](YXMLStoreContext& context)
        {
            if (context.Storing)
                effect.SaveToXML(context.Element);
            else
                effect.LoadFromXML(context.Element);
        };
    }

    // Declared first so it exists before the environment overrides and the configuration that use
    // its paths, and is destroyed after them.
    YTestFolder Folder;
    YScopedEnvironment DataHome;
    YScopedEnvironment DataDirs;
    YModule Module;
    YAudioPluginConfiguration Configuration;
};

} // namespace

// The global file lies in a folder named like the whole module, one level below the plug-in file.
TEST_F(YConfigurationTest, FilesLieInTheUserDataFolder)
{
    EXPECT_EQ(Configuration.GetGlobalConfigurationPath(),
              Folder.Path("user/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml"));
    EXPECT_EQ(Configuration.GetPluginConfigurationPath(), Folder.Path("user/Quorvane/YPluginConfiguration.xml"));
}

// A configuration given the machine-wide paths directly plays the part of installed defaults. A
// configuration then made from the module has no user file, still returns the machine's settings
// and switch, and leaves a copy of the global file in the user folder.
TEST_F(YConfigurationTest, MachineWideDefaultsAreCopiedForTheUser)
{
    YTestEffect source;
    source[TestCount].AsInt.Value = 0;
    YAudioPluginConfiguration machine(Folder.Path("global/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml"),
                                      Folder.Path("global/Quorvane/YPluginConfiguration.xml"));
    ASSERT_TRUE(machine.SetDefaultSettingsToCurrent(StoreOf(source)));
    machine.SetSurroundEnabled(true);

    YAudioPluginConfiguration user = YAudioPluginConfiguration::ForModule(Module);
    YTestEffect target;
    EXPECT_TRUE(user.LoadDefaultSettings(StoreOf(target)));
    EXPECT_EQ(target[TestCount].AsInt.Value, 0);
    EXPECT_TRUE(user.IsSurroundEnabled());
    EXPECT_TRUE(Folder.Exists("user/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml"));
}

TEST_F(YConfigurationTest, NothingStoredGivesTheDefaults)
{
    YTestEffect effect;
    EXPECT_FALSE(Configuration.LoadDefaultSettings(StoreOf(effect)));
    // Starting at -1 shows that GetDefaultEditorSize writes 0 to both outputs when no size is
    // stored.
    int width = -1, height = -1;
    Configuration.GetDefaultEditorSize("YKestrane", 0, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(Configuration.IsSurroundEnabled());
    EXPECT_TRUE(Configuration.IsConfirmationEnabled());
    YXmlItem root;
    // A missing plug-in file loads as success with an empty Configuration root, unlike the damaged
    // files in the later tests.
    EXPECT_TRUE(Configuration.LoadPluginConfiguration(root));
    EXPECT_EQ(root.GetName(), YString("Configuration"));
}

TEST_F(YConfigurationTest, DefaultSettingsStoredAreReadByANewReader)
{
    YTestEffect source;
    source[TestGain].AsFloat.Value = -3.5;
    source[TestMode].AsEnum.Value = 0;
    source[TestLabel].Text = "Default";
    source.First.Level = 12;
    ASSERT_TRUE(Configuration.SetDefaultSettingsToCurrent(StoreOf(source)));

    YXmlItem root;
    ASSERT_TRUE(Configuration.LoadGlobalConfiguration(root));
    // The effect's stored state is kept as the text of a DefaultSettings element, and every
    // character of that text is checked to be a hexadecimal digit.
    YXmlItem* stored = root.FindSubItem("DefaultSettings");
    ASSERT_NE(stored, nullptr);
    const YString hex = stored->GetValue();
    ASSERT_GT(hex.GetLength(), 0);
    for (int i = 0; i < hex.GetLength(); i++)
        ASSERT_TRUE(isxdigit(hex[i])) << "the stored settings are hexadecimal text";

    // A fresh object on the same two paths shows that the values come back from the file and not
    // from memory.
    YAudioPluginConfiguration reader(Configuration.GetGlobalConfigurationPath(),
                                     Configuration.GetPluginConfigurationPath());
    YTestEffect target;
    ASSERT_TRUE(reader.LoadDefaultSettings(StoreOf(target)));
    EXPECT_EQ(target[TestGain].AsFloat.Value, -3.5);
    EXPECT_EQ(target[TestMode].AsEnum.Value, 0);
    EXPECT_EQ(target[TestLabel].Text, YString("Default"));
    EXPECT_EQ(target.First.Level, 12);

    // xmllint exits with 0 only if the file parses. The path is quoted because the module folder
    // name contains a space.
    const std::string command = "xmllint --noout '" + Configuration.GetGlobalConfigurationPath().ToStdString() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "a well-formed document";
}

TEST_F(YConfigurationTest, CorruptGlobalConfigurationIsNeverOverwritten)
{
    YTestEffect effect;
    ASSERT_TRUE(Configuration.SetDefaultSettingsToCurrent(StoreOf(effect)));
    const YString path = Configuration.GetGlobalConfigurationPath();
    const std::string whole = Read(path);
    // Cut-off, garbled and non-XML versions of the stored file.
    for (const std::string& damaged : {whole.substr(0, whole.size() / 2), std::string("<Configuration><Default"),
                                       std::string("\x01\x02 not xml"), std::string("   \n")})
    {
        Write(path, damaged);
        YXmlItem root;
        // The load fails, yet root is still reset to an empty Configuration element.
        EXPECT_FALSE(Configuration.LoadGlobalConfiguration(root)) << damaged.size();
        EXPECT_EQ(root.GetName(), YString("Configuration"));
        EXPECT_EQ(root.GetSubItemCount(), 0) << "an unreadable file reads as empty";

        // The editor-size writes throw, while storing default settings reports failure by
        // returning false. In each case the bytes on disk must stay the same.
        EXPECT_THROW(Configuration.SetDefaultEditorSize("YKestrane", 640, 480), YException);
        EXPECT_THROW(Configuration.ResetDefaultEditorSize("YKestrane"), YException);
        EXPECT_FALSE(Configuration.SetDefaultSettingsToCurrent(StoreOf(effect)));
        EXPECT_EQ(Read(path), damaged) << "the damaged file is left as it was";
    }
}

TEST_F(YConfigurationTest, CorruptSharedConfigurationIsNeverOverwritten)
{
    Configuration.SetSurroundEnabled(true);
    const YString path = Configuration.GetPluginConfigurationPath();
    // The closing bracket is missing. IsSurroundEnabled then reads false despite the attribute,
    // and the setter throws instead of replacing the file.
    Write(path, "<Configuration Surround=\"1\"");
    EXPECT_FALSE(Configuration.IsSurroundEnabled());
    EXPECT_THROW(Configuration.SetConfirmationEnabled(false), YException);
    EXPECT_EQ(Read(path), "<Configuration Surround=\"1\"");
}

// An empty file counts as an empty document rather than as damage, so the setter after it succeeds
// where the corrupt cases throw.
TEST_F(YConfigurationTest, EmptyFileIsAnEmptyDocument)
{
    Configuration.SetSurroundEnabled(false);
    Write(Configuration.GetPluginConfigurationPath(), "");
    Configuration.SetSurroundEnabled(true);
    EXPECT_TRUE(Configuration.IsSurroundEnabled());
}

TEST_F(YConfigurationTest, SwitchesKeepOtherKeys)
{
    Configuration.SetSurroundEnabled(true);
    Configuration.SetConfirmationEnabled(false);
    Configuration.SetPluginInteger("OnlinePresetExchange", 0);
    EXPECT_TRUE(Configuration.IsSurroundEnabled());
    EXPECT_FALSE(Configuration.IsConfirmationEnabled());
    bool present = false;
    // For a key that is present, the stored value comes back and the flag is set. For a missing
    // key, the fallback 5 comes back and the flag is cleared.
    EXPECT_EQ(Configuration.GetPluginInteger("OnlinePresetExchange", 5, &present), 0);
    EXPECT_TRUE(present);
    EXPECT_EQ(Configuration.GetPluginInteger("PlatformReportEnabled", 5, &present), 5);
    EXPECT_FALSE(present);
    YXmlItem root;
    Configuration.LoadPluginConfiguration(root);
    // The surround switch is kept as the attribute "1" on the root element.
    EXPECT_EQ(root.GetAttributeWithDefault("Surround", ""), YString("1"));
}

TEST_F(YConfigurationTest, TabletModeIsReadIntoTheFlag)
{
    // The tablet flag is static and shared by every configuration. GetEditorMode changes it only
    // when a TabletMode key is stored.
    YAudioPluginConfiguration::SetTabletMode(true);
    Configuration.GetEditorMode();
    EXPECT_TRUE(YAudioPluginConfiguration::GetTabletMode()) << "absent: the flag keeps its value";
    // 256 has a low byte of 0, so reading it clears the flag.
    Configuration.SetPluginInteger("TabletMode", 256);
    Configuration.GetEditorMode();
    EXPECT_FALSE(YAudioPluginConfiguration::GetTabletMode()) << "the low byte only";
    YAudioPluginConfiguration::SetTabletMode(true);
    // SetEditorMode stores the current flag, true here, so the later read sets it back after the
    // flag has been cleared.
    Configuration.SetEditorMode();
    YAudioPluginConfiguration::SetTabletMode(false);
    Configuration.GetEditorMode();
    EXPECT_TRUE(YAudioPluginConfiguration::GetTabletMode());
    // Leaves the static flag off for the tests that follow.
    YAudioPluginConfiguration::SetTabletMode(false);
}

TEST_F(YConfigurationTest, EditorSizeIsStoredPerPluginName)
{
    EXPECT_EQ(YAudioPluginConfiguration::GetSizeKey("YKestrane"), YString("DefaultSizeYKestrane"));
    // Spaces and tabs are dropped from the name, so names that differ only in whitespace share one
    // size key.
    EXPECT_EQ(YAudioPluginConfiguration::GetSizeKey(" Y Kes\ttrane "), YString("DefaultSizeYKestrane"));

    Configuration.SetDefaultEditorSize("YKestrane", 800, 600);
    YXmlItem root;
    Configuration.LoadGlobalConfiguration(root);
    EXPECT_EQ(root.GetAttributeWithDefault("DefaultSizeYKestrane", ""), YString("800,600"));
    int width = 0, height = 0;
    // A desktop width of 0 returns the stored width unchanged.
    Configuration.GetDefaultEditorSize("YKestrane", 0, width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // With a desktop width of 700, the stored 800 comes back as 700 - 32 = 668, and the height
    // stays 600.
    Configuration.GetDefaultEditorSize("YKestrane", 700, width, height);
    EXPECT_EQ(width, 668) << "the desktop width minus 32";
    EXPECT_EQ(height, 600);
}

TEST_F(YConfigurationTest, ResettingTheSizeKeepsTheDefaultSettings)
{
    YTestEffect effect;
    Configuration.SetDefaultSettingsToCurrent(StoreOf(effect));
    Configuration.SetDefaultEditorSize("YKestrane", 300, 200);
    // Resetting removes only the size attribute. The rewritten file still holds the
    // DefaultSettings element.
    Configuration.ResetDefaultEditorSize("YKestrane");
    YXmlItem root;
    Configuration.LoadGlobalConfiguration(root);
    EXPECT_TRUE(root.FindAttribute("DefaultSizeYKestrane") == nullptr);
    EXPECT_TRUE(root.FindSubItem("DefaultSettings") != nullptr);
}

TEST(YAudioPluginConfiguration, ParseSize)
{
    struct Case
    {
        const char* Text;
        int Width, Height;
    };
    // A comma or a semicolon separates the two values, and a missing or unreadable part becomes 0.
    // For example, "640," gives 640 and 0, and "x,y" gives 0 and 0.
    for (const Case& c : {Case{"800,600", 800, 600}, Case{"800;600", 800, 600}, Case{"1024", 1024, 0}, Case{"", 0, 0},
                          Case{"x,y", 0, 0}, Case{"640,", 640, 0}})
    {
        // Starting at -1 shows that every case writes both outputs.
        int width = -1, height = -1;
        YAudioPluginConfiguration::ParseSize(c.Text, width, height);
        EXPECT_EQ(width, c.Width) << c.Text;
        EXPECT_EQ(height, c.Height) << c.Text;
    }
}

TEST_F(YConfigurationTest, ChangesOfSeveralProcessesAreAllKept)
{
    // Each process adds its own keys one change at a time; the lock file keeps every change.
    constexpr int Processes = 4;
    constexpr int Changes = 15;
    Configuration.SetPluginInteger("Start", 1);
    pid_t children[Processes];
    for (int p = 0; p < Processes; p++)
    {
        // Each child gets a copy of the fixture and writes the same files through its own
        // Configuration. A lost update would show up as a missing key at the end.
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0)
        {
            int status = 0;
            try
            {
                // Keys are "Key" plus p * 100 + i. With i below 15, no two processes can produce
                // the same key: process 1 writes Key100 to Key114, for example.
                for (int i = 0; i < Changes; i++)
                    Configuration.SetPluginInteger(YString("Key") + YString::FromInteger(p * 100 + i), i);
            }
            catch (...)
            {
                status = 1;
            }
            // _exit ends the child without returning into the test framework or running the
            // fixture's destructors. Only the parent tears the fixture down. Any exception becomes
            // exit status 1.
            _exit(status);
        }
    }
    for (pid_t child : children)
    {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    YXmlItem root;
    ASSERT_TRUE(Configuration.LoadPluginConfiguration(root));
    // 1 + 4 * 15 = 61 attributes: the parent's Start key plus every child's keys.
    EXPECT_EQ(root.GetAttributeCount(), 1 + Processes * Changes);
}

TEST_F(YConfigurationTest, TheExchangeAddressIsAGlobalSettingWithTheMakersDefault)
{
    // With no global file, the built-in default address is returned.
    EXPECT_EQ(Configuration.GetOnlineExchangeAddress().ToStdString(),
              "http://www.quorvane.com/yonlinepresetexchange.php");
    // An address of a single space is treated like a missing one and also gives the default.
    Write(Configuration.GetGlobalConfigurationPath(),
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration OnlinePresetExchangeAddress=\" \"/>\n");
    EXPECT_EQ(Configuration.GetOnlineExchangeAddress().ToStdString(),
              "http://www.quorvane.com/yonlinepresetexchange.php");
    Write(Configuration.GetGlobalConfigurationPath(),
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
          "<Configuration OnlinePresetExchangeAddress=\"http://127.0.0.1:8080/yonlinepresetexchange.php\"/>\n");
    // Any other stored address is returned exactly as written.
    EXPECT_EQ(Configuration.GetOnlineExchangeAddress().ToStdString(),
              "http://127.0.0.1:8080/yonlinepresetexchange.php");
}
