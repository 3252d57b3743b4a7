/*
 * Tests YFile's listing, rename, delete, size, file time, directory icon and copy functions
 * against real files in a YTestFolder, with MessageOf giving the text of a thrown exception.
 * Permission tests run their check in a forked child through RunWithoutPrivileges, because a root
 * process is not stopped by file permissions; the child reports its answer as its exit status. The
 * YFileList fixture builds the same small tree before each of its tests.
 */
#include "foundation/files/YFile.h"

#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/time/YDateTime.h"
#include "tests/foundation/YExceptionTestSupport.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::vector<std::string> ToVector(const YStringList& list)
{
    std::vector<std::string> items;
    for (const YString& item : list)
        items.push_back(item.ToStdString());
    return items;
}

// Runs the check in a child process that cannot bypass file permissions (as "nobody" when the
// tests run as root); true when the check answered true there.
template <class Check>
bool RunWithoutPrivileges(Check check)
{
    // The child leaves with _exit, so none of the parent's test state is torn down or flushed
    // twice.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group is dropped before the user, because once the user id is no longer root setgid
        // would fail. If either call fails, the child exits with 2, which counts as false.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        ::_exit(check() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal also counts as false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder tree that an unprivileged child can read, with one sub-folder it cannot.
void MakeTreeWithLockedFolder(const YTestFolder& folder)
{
    folder.WriteFile("tree/a.txt", "a");
    folder.WriteFile("tree/open/b.txt", "b");
    folder.WriteFile("tree/locked/c.txt", "c");
    folder.MakeFolder("copy");
    for (const char* path : {"", "tree", "tree/open", "copy"})
        fs::permissions(folder.Native(path), fs::perms::all);
    fs::permissions(folder.Native("tree/locked"), fs::perms::none);
}

class YFileList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder.WriteFile("b.txt", "b");
        Folder.WriteFile("A.txt", "a");
        Folder.WriteFile("c.XML", "c");
        Folder.WriteFile("Sub/d.txt", "d");
        Folder.WriteFile("Sub/Deeper/e.wav", "e");
        Folder.MakeFolder("empty");
    }
    YTestFolder Folder;
};

TEST_F(YFileList, FlatListingIsSortedIgnoringCase)
{
    YStringList files;
    // The first flag lists folders and the second lists files. With the folder as the base, names
    // are relative, and the sort ignores case: "A", "b", "c".
    YFile::GetFileList(false, true, Folder.Path(), Folder.Path(), false, files);
    EXPECT_EQ(ToVector(files), (std::vector<std::string>{"A.txt", "b.txt", "c.XML"}));

    YStringList everything;
    // An empty base gives full native paths, and folders come out sorted in with the files.
    YFile::GetFileList(true, true, "", Folder.Path(), false, everything);
    EXPECT_EQ(ToVector(everything),
              (std::vector<std::string>{Folder.Native("A.txt"), Folder.Native("b.txt"), Folder.Native("c.XML"),
                                        Folder.Native("empty"), Folder.Native("Sub")}));

    YStringList folders;
    YFile::GetFileList(true, false, Folder.Path(), Folder.Path(), false, folders);
    EXPECT_EQ(ToVector(folders), (std::vector<std::string>{"empty", "Sub"}));
}

TEST_F(YFileList, RecursiveListingPutsFoldersBeforeTheirContents)
{
    YStringList list;
    // 8 entries: the three top files, "empty", "Sub", "Sub/d.txt", "Sub/Deeper" and
    // "Sub/Deeper/e.wav".
    YFile::GetFileList(true, true, Folder.Path(), Folder.Path(), true, list);
    std::vector<std::string> items = ToVector(list);
    const auto at = [&](const std::string& item)
    { return std::find(items.begin(), items.end(), item) - items.begin(); };
    ASSERT_EQ(items.size(), 8u);
    EXPECT_LT(at("Sub"), at("Sub/d.txt"));
    EXPECT_LT(at("Sub"), at("Sub/Deeper"));
    EXPECT_LT(at("Sub/Deeper"), at("Sub/Deeper/e.wav"));

    YStringList files;
    // Names are relative to the base "Sub".
    YFile::GetFileList(false, true, Folder.Path("Sub"), Folder.Path("Sub"), true, files);
    std::vector<std::string> names = ToVector(files);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Deeper/e.wav", "d.txt"}));
}

// A type with no extensions accepts all three files.
TEST_F(YFileList, FilterByFileType)
{
    YFileTypeFilter text;
    text.AddType(YStringList());
    YStringList all;
    YFile::GetFileList(false, true, Folder.Path(), Folder.Path(), false, all, &text);
    EXPECT_EQ(all.GetCount(), 3);

    YFileTypeFilter xmlAndWav;
    YStringList extensions;
    extensions.Add("wav");
    extensions.Add("xml");
    // Extensions match regardless of case, so "xml" finds "c.XML". Folders are listed whatever the
    // filter, which makes 5 entries.
    xmlAndWav.AddType(extensions);
    YStringList found;
    YFile::GetFileList(true, true, Folder.Path(), Folder.Path(), true, found, &xmlAndWav);
    std::vector<std::string> items = ToVector(found);
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"Sub", "Sub/Deeper", "Sub/Deeper/e.wav", "c.XML", "empty"}));
}

// A path that names a file lists that file, with its full path when the base is empty.
TEST_F(YFileList, AFileListsItself)
{
    YFileTypeFilter xml;
    YStringList extensions;
    extensions.Add("xml");
    xml.AddType(extensions);

    YStringList list;
    YFile::GetFileList(true, true, "", Folder.Path("b.txt"), false, list);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{Folder.Native("b.txt")}));
    // A filter the file does not match, a folders-only request and a missing path each add
    // nothing; the count stays 1, so the list is not cleared between calls either.
    YFile::GetFileList(true, true, "", Folder.Path("b.txt"), false, list, &xml);
    YFile::GetFileList(true, false, "", Folder.Path("b.txt"), false, list);
    YFile::GetFileList(true, true, "", Folder.Path("missing.txt"), false, list);
    EXPECT_EQ(list.GetCount(), 1);
}

// AcceptFolder answering false keeps "Deeper" from being listed or entered. The listing starts at
// "Sub" with the test folder as its base, hence "Sub/d.txt".
TEST_F(YFileList, FolderCallbackSkipsFolders)
{
    struct SkipDeeper : YFolderCallback
    {
        bool AcceptFolder(const YString& folder) override { return GetFileName(folder) != "Deeper"; }
    } skip;
    YStringList list;
    YFile::GetFileList(false, true, Folder.Path(), Folder.Path("Sub"), true, list, nullptr, &skip);
    EXPECT_EQ(ToVector(list), (std::vector<std::string>{"Sub/d.txt"}));
}

// The link back to the root is listed as a ninth entry but not entered, so the recursion ends.
TEST_F(YFileList, LinkedFoldersAreListedButNotEntered)
{
    fs::create_directory_symlink(Folder.GetPath(), Folder.Native("Sub/loop"));
    YStringList list;
    YFile::GetFileList(true, true, Folder.Path(), Folder.Path(), true, list);
    std::vector<std::string> items = ToVector(list);
    EXPECT_EQ(items.size(), 9u);
    EXPECT_NE(std::find(items.begin(), items.end(), "Sub/loop"), items.end());
}

// The unreadable folder is still listed, but its contents are skipped without an exception.
TEST(YFileListing, UnreadableFolderIsSkippedInARecursiveListing)
{
    YTestFolder folder;
    MakeTreeWithLockedFolder(folder);
    const YString tree = folder.Path("tree");
    EXPECT_TRUE(RunWithoutPrivileges(
        [&]
        {
            YStringList list;
            YFile::GetFileList(true, true, tree, tree, true, list);
            std::vector<std::string> items = ToVector(list);
            std::sort(items.begin(), items.end());
            return items == std::vector<std::string>{"a.txt", "locked", "open", "open/b.txt"};
        }));
}

// Relative paths resolve against the current folder that YScopedCurrentFolder sets. Renaming to
// the same name does nothing, and a change in case alone still renames, leaving no "x.txt" behind.
TEST(YFileOperations, RenameComparesNamesExactly)
{
    YTestFolder folder;
    YScopedCurrentFolder inFolder(folder.GetPath());
    folder.WriteFile("a/x.txt", "x");
    folder.MakeFolder("b");

    YFile::Rename("a/x.txt", "a/x.txt");
    YFile::Rename("a/x.txt", "a/X.txt");
    EXPECT_FALSE(folder.Exists("a/x.txt"));
    EXPECT_EQ(folder.ReadFile("a/X.txt"), "x");

    YFile::Rename("a/X.txt", "b/X.txt");
    EXPECT_EQ(folder.ReadFile("b/X.txt"), "x");
    YFile::Rename("b/X.txt", "a/y.txt");
    EXPECT_EQ(folder.ReadFile("a/y.txt"), "x");
    YFile::Rename("a", "renamed");
    EXPECT_EQ(folder.ReadFile("renamed/y.txt"), "x");
}

// An existing target makes Rename throw and leaves both files as they were; a missing source
// throws too.
TEST(YFileOperations, RenameNeverReplacesAnExistingFile)
{
    YTestFolder folder;
    YScopedCurrentFolder inFolder(folder.GetPath());
    folder.WriteFile("one.txt", "1");
    folder.WriteFile("two.txt", "2");
    EXPECT_EQ(MessageOf([] { YFile::Rename("one.txt", "two.txt"); }),
              "Could not rename file \"one.txt\" to \"two.txt\" (code 17).");
    EXPECT_EQ(folder.ReadFile("one.txt"), "1");
    EXPECT_EQ(folder.ReadFile("two.txt"), "2");
    EXPECT_EQ(MessageOf([] { YFile::Rename("none.txt", "three.txt"); }),
              "Could not rename file \"none.txt\" to \"three.txt\" (code 2).");
}

// The link inside the tree is removed without following it, so "outside/keep.txt" survives.
TEST(YFileOperations, DeleteDirectoryRemovesEverythingButFollowsNoLink)
{
    YTestFolder folder;
    folder.WriteFile("tree/a.txt", "a");
    folder.WriteFile("tree/sub/b.txt", "b");
    folder.MakeFolder("tree/sub/empty");
    folder.WriteFile("outside/keep.txt", "k");
    fs::create_directory_symlink(folder.Native("outside"), folder.Native("tree/sub/link"));

    YFile::DeleteDirectory(folder.Path("tree"));
    EXPECT_FALSE(folder.Exists("tree"));
    EXPECT_EQ(folder.ReadFile("outside/keep.txt"), "k");

    // A tree that is already gone fails while its file list is being read, and RemoveDirectory
    // fails on a folder that still holds a file.
    EXPECT_EQ(MessageOf([&] { YFile::DeleteDirectory(folder.Path("tree")); }),
              "Could not access path \"" + folder.Native("tree") + "\" to get file list.");
    EXPECT_EQ(MessageOf([&] { YFile::RemoveDirectory(folder.Path("outside")); }),
              "Could not remove directory \"" + folder.Native("outside") + "\".");
}

// -1 stands for both a missing path and a folder; an empty file gives 0.
TEST(YFileOperations, GetSize)
{
    YTestFolder folder;
    folder.WriteFile("five.bin", "12345");
    folder.WriteFile("empty.bin", "");
    EXPECT_EQ(YFile::GetSize(folder.Path("five.bin")), 5);
    EXPECT_EQ(YFile::GetSize(folder.Path("empty.bin")), 0);
    EXPECT_EQ(YFile::GetSize(folder.Path("missing.bin")), -1);
    EXPECT_EQ(YFile::GetSize(folder.Path()), -1);
}

TEST(YFileOperations, GetFileTimeGivesUniversalTime)
{
    YTestFolder folder;
    folder.WriteFile("dated.txt", "x");
    // 2013-05-17 14:03:59 UTC, accessed one day later.
    const timespec times[2] = {{1368799439 + 86400, 0}, {1368799439, 0}};
    // utimensat takes the access time first and the modification time second.
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.Native("dated.txt").c_str(), times, 0), 0);

    YDateTime modified;
    YDateTime accessed;
    YDateTime created;
    // Times come back in UTC, so the text does not depend on the local time zone; a null pointer
    // skips that output.
    YFile::GetFileTime(folder.Path("dated.txt"), &created, &modified, &accessed);
    EXPECT_EQ(modified.ToText(), "2013-05-17 14:03:59");
    EXPECT_EQ(accessed.ToText(), "2013-05-18 14:03:59");
    EXPECT_GE(created.date.year, 2020);
    YFile::GetFileTime(folder.Path("dated.txt"), nullptr, &modified, nullptr);
    EXPECT_EQ(MessageOf([&] { YFile::GetFileTime(folder.Path("gone.txt"), nullptr, &modified, nullptr); }),
              "Cannot retrieve file time of  \"" + folder.Native("gone.txt") + "\".");
}

// The search starts at "low", which has no icon and so is not tried. Loading mid's icon throws, so
// the search moves up to top, whose icon loads, and the call answers true.
TEST(YFileOperations, DirectoryIconComesFromTheNearestFolderUp)
{
    YTestFolder folder;
    folder.WriteFile("top/.directoryicon", "top");
    folder.WriteFile("top/mid/.directoryicon", "broken");
    folder.MakeFolder("top/mid/low");

    std::vector<std::string> tried;
    const auto load = [&](const YString& icon)
    {
        tried.push_back(icon.ToStdString());
        if (GetFileName(GetFilePath(icon)) == "mid")
            throw YException("Could not read the picture.");
    };
    EXPECT_TRUE(YFile::GetDirectoryIcon(folder.Path("top/mid/low"), load));
    EXPECT_EQ(tried,
              (std::vector<std::string>{folder.Native("top/mid/.directoryicon"), folder.Native("top/.directoryicon")}));
    // A start folder that does not exist answers false even though "top" holds an icon.
    EXPECT_FALSE(YFile::GetDirectoryIcon(folder.Path("top/missing"), load));
}

TEST(YFileCopy, CopyFileCopiesTheBytes)
{
    YTestFolder folder;
    // The mask is set to 022 and restored at the end, so the mode checks do not depend on the
    // caller's mask.
    const mode_t previousMask = ::umask(022);
    std::string content;
    // Multiples of 7 modulo 256 pass through every byte value, zero included.
    for (int i = 0; i < 10000; ++i)
        content += char(i * 7);
    folder.WriteFile("source.bin", content);
    ::chmod(folder.Native("source.bin").c_str(), 0777);

    YFile::CopyFile(folder.Path("source.bin"), folder.Path("copy.bin"));
    EXPECT_EQ(folder.ReadFile("copy.bin"), content);
    // A new copy gets 0644 under this mask instead of the source's 0777.
    EXPECT_EQ(ModeOf(folder.Native("copy.bin")), 0644u);

    // Replacing a file keeps that file's permissions.
    folder.WriteFile("kept.bin", "old");
    ::chmod(folder.Native("kept.bin").c_str(), 0600);
    YFile::CopyFile(folder.Path("source.bin"), folder.Path("kept.bin"));
    EXPECT_EQ(folder.ReadFile("kept.bin"), content);
    EXPECT_EQ(ModeOf(folder.Native("kept.bin")), 0600u);
    ::umask(previousMask);
}

// A missing source fails at open, and a folder as the source fails while being read.
TEST(YFileCopy, AFailedCopyLeavesThePreviousFile)
{
    YTestFolder folder;
    folder.WriteFile("target.txt", "previous");
    folder.MakeFolder("folder");

    EXPECT_EQ(MessageOf([&] { YFile::CopyFile(folder.Path("missing.txt"), folder.Path("target.txt")); }),
              "File \"" + folder.Native("missing.txt") + "\" could not be open. Make sure it exists.");
    EXPECT_EQ(MessageOf([&] { YFile::CopyFile(folder.Path("folder"), folder.Path("target.txt")); }),
              "Could not read required data from stream.");
    EXPECT_EQ(folder.ReadFile("target.txt"), "previous");
    // Only "target.txt" and "folder" remain, so neither failure leaves another file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()), 2);
}

// Nested files and an empty folder are copied, and a symbolic link is copied as a link with the
// same relative target "a.txt".
TEST(YFileCopy, CopyFileOrFolderCopiesTrees)
{
    YTestFolder folder;
    folder.WriteFile("tree/a.txt", "a");
    folder.WriteFile("tree/sub/b.txt", "b");
    folder.WriteFile("tree/sub/deeper/c.txt", "c");
    folder.MakeFolder("tree/empty");
    fs::create_symlink("a.txt", folder.Native("tree/link"));

    CopyFileOrFolder(folder.Path("tree"), folder.Path("out/copy"));
    EXPECT_EQ(folder.ReadFile("out/copy/a.txt"), "a");
    EXPECT_EQ(folder.ReadFile("out/copy/sub/b.txt"), "b");
    EXPECT_EQ(folder.ReadFile("out/copy/sub/deeper/c.txt"), "c");
    EXPECT_TRUE(fs::is_directory(folder.Native("out/copy/empty")));
    EXPECT_TRUE(fs::is_symlink(folder.Native("out/copy/link")));
    EXPECT_EQ(fs::read_symlink(folder.Native("out/copy/link")), "a.txt");

    // A single file is copied to a new name.
    CopyFileOrFolder(folder.Path("tree/a.txt"), folder.Path("single.txt"));
    EXPECT_EQ(folder.ReadFile("single.txt"), "a");

    // Copying a folder into its own subfolder throws before anything is created.
    EXPECT_EQ(MessageOf([&] { CopyFileOrFolder(folder.Path("tree"), folder.Path("tree/sub/inner")); }),
              "Could not copy folder \"" + folder.Native("tree") + "\" into itself.");
    EXPECT_FALSE(folder.Exists("tree/sub/inner"));
}

// Copying the tree must fail on the locked folder with its path in the message; the child answers
// true only for that exact message.
TEST(YFileCopy, AnUnreadableFolderFailsTheCopy)
{
    YTestFolder folder;
    MakeTreeWithLockedFolder(folder);
    const YString tree = folder.Path("tree");
    const YString copy = folder.Path("copy/tree");
    const std::string expected = "Could not access path \"" + folder.Native("tree/locked") + "\" to get file list.";
    EXPECT_TRUE(RunWithoutPrivileges(
        [&]
        {
            try
            {
                CopyFileOrFolder(tree, copy);
            }
            catch (const YException& e)
            {
                return e.GetMessage().ToStdString() == expected;
            }
            return false;
        }));
}

} // namespace
