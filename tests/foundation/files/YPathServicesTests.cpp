/*
 * Tests path normalization, the current folder, folder creation, single-object file operations and
 * special-folder lookup driven by HOME and the XDG variables. Each test makes a fresh YTestFolder
 * and changes umask, environment or current folder only through scoped guards declared after it.
 * Guards are destroyed in reverse order, so process state is restored before the folder is
 * removed. The YSpecialFolders fixture sets the variables. Tests may then change them with raw
 * setenv or unsetenv calls, and the fixture's guards still put back the values captured before the
 * fixture ran.
 */
#include "foundation/files/YPathServices.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "tests/foundation/YExceptionTestSupport.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace
{

// Converts bytes to a YString through UTF-8, so expectations compare as YString with what the path
// functions return; the non-ASCII folder test relies on native paths being UTF-8.
YString FromNative(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

// Sets the umask for the length of a scope.
class ScopedUmask
{
public:
    // umask returns the mask it replaces, which is kept so the destructor can reinstate it.
    explicit ScopedUmask(mode_t mask) : Previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(Previous); }

private:
    mode_t Previous;
};

TEST(YPathServices, NormalizePath)
{
    YTestFolder folder;
    // canonical resolves any links in the temporary path, so the expected prefix has the same
    // resolved form the current folder has after the change.
    const std::string current = std::filesystem::canonical(folder.GetPath()).string();
    YScopedCurrentFolder inFolder(current);
    // A fixed HOME gives the tilde cases a known expansion.
    YScopedEnvironment home("HOME", "/home/tester");

    // Empty input becomes the root, backslashes become slashes, a trailing separator is dropped,
    // relative input is prefixed with the current folder, "~" expands only alone or before a
    // slash, and "." segments are kept, not collapsed.
    struct Case
    {
        const char* path;
        std::string expected;
    } cases[] = {
        {"", "/"},
        {"/", "/"},
        {"/a/b/", "/a/b"},
        {"\\a\\b", "/a/b"},
        {"a\\b\\", current + "/a/b"},
        {"a/b", current + "/a/b"},
        {"~", "/home/tester"},
        {"~/", "/home/tester"},
        {"~/Music/x", "/home/tester/Music/x"},
        {"~other", current + "/~other"},
        {"./x", current + "/./x"},
    };
    // Streaming the input names the failing case in the report.
    for (const Case& c : cases)
        EXPECT_EQ(NormalizePath(c.path), FromNative(c.expected)) << c.path;
}

TEST(YPathServices, HomeWithTrailingSlash)
{
    // A HOME ending in a slash is not doubled: "~/x" gives "/home/tester/x", not
    // "/home/tester//x".
    YScopedEnvironment home("HOME", "/home/tester/");
    EXPECT_EQ(NormalizePath("~"), "/home/tester");
    EXPECT_EQ(NormalizePath("~/x"), "/home/tester/x");
}

TEST(YPathServices, CurrentDirectory)
{
    YTestFolder folder;
    // A name with a non-ASCII byte sequence checks that the current folder survives the UTF-8
    // conversion unchanged.
    folder.MakeFolder("caf\xC3\xA9");
    const std::string current = std::filesystem::canonical(folder.Native("caf\xC3\xA9")).string();
    YScopedCurrentFolder inFolder(current);
    EXPECT_EQ(GetCurrentDirectory(), FromNative(current));
    // ToSystemPath returns a native string and resolves a relative name against the current
    // folder.
    EXPECT_EQ(ToSystemPath("x"), current + "/x");
}

TEST(YPathServices, CreatePathMakesEveryMissingFolder)
{
    YTestFolder folder;
    // With mask 022 the new folders come out 0755, consistent with 0777 masked, so the check does
    // not depend on the runner's umask.
    ScopedUmask mask(022);
    const YString deep = folder.Path("one/two/three");
    CreatePath(deep);
    EXPECT_TRUE(YFile::DirectoryExists(deep));
    EXPECT_EQ(ModeOf(folder.Native("one")), 0755u);
    EXPECT_EQ(ModeOf(folder.Native("one/two/three")), 0755u);
    // Calling again on a path that already exists must not throw, and neither may an empty path.
    CreatePath(deep);
    EXPECT_TRUE(YFile::DirectoryExists(deep));
    CreatePath("");
}

TEST(YPathServices, NewFoldersFollowTheUmask)
{
    YTestFolder folder;
    // Mask 077 removes all group and other bits, leaving 0700 on each created level.
    ScopedUmask mask(077);
    CreatePath(folder.Path("private/inner"));
    EXPECT_EQ(ModeOf(folder.Native("private")), 0700u);
    EXPECT_EQ(ModeOf(folder.Native("private/inner")), 0700u);
}

TEST(YPathServices, CreatePathThroughAFileFails)
{
    YTestFolder folder;
    folder.WriteFile("file", "x");
    // The message names the first component that could not be made, the file, not the whole
    // requested path.
    EXPECT_EQ(MessageOf([&] { CreatePath(folder.Path("file/sub")); }),
              "Could not create path \"" + folder.Native("file") + "\".");
}

TEST(YPathServices, SingleObjectOperations)
{
    YTestFolder folder;
    // Relative names in the rest of the test resolve inside the test folder.
    YScopedCurrentFolder inFolder(folder.GetPath());
    folder.WriteFile("full/file.txt", "x");

    EXPECT_FALSE(YFile::DirectoryExists(folder.Path("full/file.txt")));
    EXPECT_TRUE(YFile::DirectoryExists("full"));
    EXPECT_FALSE(YFile::DirectoryExists("missing"));
    EXPECT_TRUE(PathExists("full/file.txt"));
    EXPECT_FALSE(PathExists("full/other.txt"));

    // CreateDir makes one level only, so a missing parent throws; the message keeps the path as
    // given.
    EXPECT_EQ(MessageOf([] { YFile::CreateDir("missing/child"); }), "Could not create path \"missing/child\".");
    YFile::CreateDir("made");
    // Creating a folder that already exists does not throw.
    YFile::CreateDir("made");
    EXPECT_TRUE(YFile::DirectoryExists("made"));

    // A non-empty folder and a missing path are both refused with the same message.
    EXPECT_EQ(MessageOf([] { YFile::Delete("full"); }), "Could not delete file \"full\".");
    EXPECT_EQ(MessageOf([] { YFile::Delete("nothing"); }), "Could not delete file \"nothing\".");
    // An empty folder can be deleted like a file.
    YFile::Delete("made");
    EXPECT_FALSE(folder.Exists("made"));
    YFile::Delete("full/file.txt");
    EXPECT_FALSE(folder.Exists("full/file.txt"));

    folder.WriteFile("mode.txt", "x");
    YFile::SetAttributes("mode.txt", 0600);
    EXPECT_EQ(ModeOf(folder.Native("mode.txt")), 0600u);
    // Setting attributes on an absent file does not throw.
    YFile::SetAttributes("absent.txt", 0600);
}

// Points the XDG variables and HOME at a test folder.
class YSpecialFolders : public ::testing::Test
{
protected:
    // Members are built in declaration order, so Folder exists before the initializers below call
    // Folder.Native, and it is destroyed after the variables are restored.
    YTestFolder Folder;
    YScopedEnvironment Home{"HOME", Folder.Native("home")};
    YScopedEnvironment UserData{"XDG_DATA_HOME", Folder.Native("user")};
    // A colon-separated list of two absolute entries.
    YScopedEnvironment MachineData{"XDG_DATA_DIRS", Folder.Native("first") + ":" + Folder.Native("second")};
    YScopedEnvironment Config{"XDG_CONFIG_HOME", Folder.Native("config")};
};

TEST_F(YSpecialFolders, UserFoldersAreCreatedOnFirstUse)
{
    // The user data folder is XDG_DATA_HOME plus the program's subfolder, and it is created on
    // first request; indices 8 and 10 both give its "Menu" subfolder.
    EXPECT_EQ(GetSpecialFolderPath(YFolderUserData), Folder.Path("user/Quorvane"));
    EXPECT_TRUE(YFile::DirectoryExists(Folder.Path("user/Quorvane")));
    EXPECT_EQ(GetSpecialFolderPath(8), Folder.Path("user/Quorvane/Menu"));
    EXPECT_EQ(GetSpecialFolderPath(10), Folder.Path("user/Quorvane/Menu"));
    EXPECT_TRUE(YFile::DirectoryExists(Folder.Path("user/Quorvane/Menu")));
    // The user temporary folder is "!temp" under the folder that index 1 returns. YFolderTemporary
    // is the separate "tmp" folder; both are created.
    EXPECT_EQ(GetSpecialFolderPath(YFolderUserTemporary), JoinPath(GetSpecialFolderPath(1), "!temp"));
    EXPECT_TRUE(YFile::DirectoryExists(Folder.Path("user/Quorvane/!temp")));
    EXPECT_EQ(GetSpecialFolderPath(YFolderTemporary), Folder.Path("user/Quorvane/tmp"));
    EXPECT_TRUE(YFile::DirectoryExists(Folder.Path("user/Quorvane/tmp")));
}

TEST_F(YSpecialFolders, UserDataDefaultsToLocalShare)
{
    ::unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the user folder falls back to HOME/.local/share; a relative value
    // gives the same fallback.
    EXPECT_EQ(GetSpecialFolderPath(1), Folder.Path("home/.local/share/Quorvane"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetSpecialFolderPath(1), Folder.Path("home/.local/share/Quorvane"));
}

TEST_F(YSpecialFolders, MachineDataSearchOrderNeverCreates)
{
    // A folder beside the running binary would change the expected answer, so the test stops if
    // one is already there.
    const std::filesystem::path beside = std::filesystem::canonical("/proc/self/exe").parent_path() / "Quorvane";
    ASSERT_FALSE(std::filesystem::exists(beside));

    // Without XDG_DATA_DIRS: /usr/local/share and /usr/share are searched, then the first taken.
    ::unsetenv("XDG_DATA_DIRS");
    // Mirrors the lookup: the first of the two default folders that exists, else the first
    // default.
    const char* expected = std::filesystem::is_directory("/usr/local/share/Quorvane") ? "/usr/local/share/Quorvane"
                           : std::filesystem::is_directory("/usr/share/Quorvane")     ? "/usr/share/Quorvane"
                                                                                      : "/usr/local/share/Quorvane";
    // Existence before and after must match: machine folders are looked up, never created.
    const bool existed = std::filesystem::exists(expected);
    EXPECT_EQ(GetSpecialFolderPath(YFolderMachineData), expected);
    EXPECT_EQ(std::filesystem::exists(expected), existed);

    // No data folder holds Quorvane and none lies beside the program: the first entry.
    ::setenv("XDG_DATA_DIRS", (Folder.Native("first") + "::relative:" + Folder.Native("second")).c_str(), 1);
    // No listed entry holds the folder and none lies beside the binary, so the first absolute
    // entry is returned and not created; indices 7 and 9 give the same "Menu" path.
    EXPECT_EQ(GetSpecialFolderPath(0), Folder.Path("first/Quorvane"));
    EXPECT_EQ(GetSpecialFolderPath(7), Folder.Path("first/Quorvane/Menu"));
    EXPECT_EQ(GetSpecialFolderPath(9), GetSpecialFolderPath(7));
    EXPECT_FALSE(Folder.Exists("first"));

    // A Quorvane folder beside the binary wins over the fallback...
    std::filesystem::create_directory(beside);
    // A folder beside the binary beats the first-entry fallback.
    EXPECT_EQ(GetSpecialFolderPath(0), FromNative(beside.string()));
    // ...and an XDG entry that holds one wins over the binary's.
    Folder.MakeFolder("second/Quorvane");
    // A listed entry that holds the folder beats the binary's; the EXPECT checks do not abort, so
    // the removal below still runs.
    EXPECT_EQ(GetSpecialFolderPath(0), Folder.Path("second/Quorvane"));
    std::filesystem::remove(beside);
}

TEST_F(YSpecialFolders, DesktopFoldersFollowUserDirs)
{
    // Without a user-dirs.dirs file, index 2 is HOME itself and the desktop folders are fixed
    // subfolders of HOME.
    EXPECT_EQ(GetSpecialFolderPath(2), Folder.Path("home"));
    EXPECT_EQ(GetSpecialFolderPath(YFolderDocuments), Folder.Path("home/Documents"));
    EXPECT_EQ(GetSpecialFolderPath(11), Folder.Path("home/Desktop"));
    EXPECT_EQ(GetSpecialFolderPath(12), Folder.Path("home/Desktop"));
    EXPECT_EQ(GetSpecialFolderPath(17), Folder.Path("home/Videos"));

    // In this config file "$HOME" is expanded, an absolute value is kept with its trailing slash
    // dropped, and a relative value is ignored, so Music keeps its default.
    Folder.WriteFile("config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                              "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                                              "XDG_DESKTOP_DIR=\"/elsewhere/desk/\"\n"
                                              "XDG_MUSIC_DIR=\"relative\"\n");
    EXPECT_EQ(GetSpecialFolderPath(4), Folder.Path("home/Papers"));
    EXPECT_EQ(GetSpecialFolderPath(11), "/elsewhere/desk");
    EXPECT_EQ(GetSpecialFolderPath(16), Folder.Path("home/Music"));
    // Resolving a configured folder does not create it.
    EXPECT_FALSE(Folder.Exists("home/Papers"));
}

TEST_F(YSpecialFolders, FoldersLinuxLacksAreEmpty)
{
    // These indices have no folder here and yield an empty string.
    for (int index : {3, 5, 6, 13})
        EXPECT_TRUE(GetSpecialFolderPath(index).IsEmpty()) << index;
}

} // namespace
