/*
 * Tests that YSafeSave writes into a temporary file in the target's folder and replaces the target
 * only on Commit. Destruction without Commit, or Abandon, leaves the previous file and no
 * temporary behind. CountEntries checks that after every scenario. Further tests cover the mode of
 * new and replaced files, refusal of non-regular or write-protected targets, and name lengths up
 * to NAME_MAX; the name-length rules are also checked for YOwnFolder::WriteFile.
 */
#include "foundation/files/YSafeSave.h"

#include "foundation/core/YException.h"
#include "foundation/files/YOwnFolder.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <functional>

namespace
{

namespace fs = std::filesystem;

// Counts only the entries directly in the folder, so any leftover temporary file shows up as an
// extra entry.
int CountEntries(const YTestFolder& folder)
{
    return int(std::distance(fs::directory_iterator(folder.GetPath()), fs::directory_iterator()));
}

TEST(YSafeSave, CommitReplacesTheFileWhole)
{
    YTestFolder folder;
    folder.WriteFile("settings.xml", "previous");
    {
        YSafeSave save(folder.Path("settings.xml"));
        save.Write("new ", 4);
        // Before Commit the target still holds its previous content, and the temporary lies in the
        // target's own folder.
        EXPECT_EQ(folder.ReadFile("settings.xml"), "previous");
        EXPECT_EQ(fs::path(save.GetTemporaryPath().ToStdString()).parent_path(), fs::path(folder.GetPath()));
        save.Write("content", 7);
        save.Commit();
        // Commit closes the descriptor, which is then reported as -1.
        EXPECT_EQ(save.GetDescriptor(), -1);
    }
    EXPECT_EQ(folder.ReadFile("settings.xml"), "new content");
    EXPECT_EQ(CountEntries(folder), 1);
}

TEST(YSafeSave, AnUnfinishedSaveLeavesThePreviousFile)
{
    YTestFolder folder;
    folder.WriteFile("settings.xml", "previous");
    {
        YSafeSave save(folder.Path("settings.xml"));
        // The save is destroyed without Commit, so the previous content stays and the temporary is
        // removed.
        save.Write("half", 4);
    }
    EXPECT_EQ(folder.ReadFile("settings.xml"), "previous");
    EXPECT_EQ(CountEntries(folder), 1);

    YSafeSave abandoned(folder.Path("settings.xml"));
    abandoned.Write("x", 1);
    // After Abandon, both Write and Commit throw.
    abandoned.Abandon();
    EXPECT_THROW(abandoned.Write("y", 1), YException);
    EXPECT_THROW(abandoned.Commit(), YException);
    EXPECT_EQ(folder.ReadFile("settings.xml"), "previous");
    EXPECT_EQ(CountEntries(folder), 1);
}

TEST(YSafeSave, NewFilesFollowTheUmaskAndReplacedFilesKeepTheirMode)
{
    YTestFolder folder;
    // With mask 027 a new file comes out 0640, consistent with 0666 masked; the old mask is put
    // back at the end.
    const mode_t previousMask = ::umask(027);
    {
        YSafeSave save(folder.Path("new.txt"));
        save.Commit();
    }
    struct stat info;
    ASSERT_EQ(::stat(folder.Native("new.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    folder.WriteFile("private.txt", "secret");
    // A replaced file keeps its own 0600 rather than taking the umask's 0640.
    fs::permissions(folder.Native("private.txt"), fs::perms::owner_read | fs::perms::owner_write);
    {
        YSafeSave save(folder.Path("private.txt"));
        save.Write("other", 5);
        save.Commit();
    }
    ASSERT_EQ(::stat(folder.Native("private.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ::umask(previousMask);
}

TEST(YSafeSave, AMissingFolderThrowsTheCreateMessage)
{
    YTestFolder folder;
    try
    {
        // A missing parent folder makes the constructor throw with code YErrorStreamOpen;
        // ADD_FAILURE is reached only if nothing is thrown.
        YSafeSave save(folder.Path("missing/file.txt"));
        ADD_FAILURE();
    }
    catch (const YException& e)
    {
        EXPECT_EQ(e.GetMessage().ToStdString(), "File \"" + folder.Native("missing/file.txt") +
                                                    "\" could not be created. Make sure there is no write-protected "
                                                    "file already existing.");
        EXPECT_EQ(e.GetCode(), YErrorStreamOpen);
    }
}

TEST(YSafeSave, AFolderInTheWayIsRefusedAndKept)
{
    YTestFolder folder;
    folder.MakeFolder("target");
    folder.WriteFile("target/keep.txt", "k");
    // A folder at the target path is refused, and the folder and its contents stay; one entry
    // means no temporary was left.
    EXPECT_THROW(YSafeSave save(folder.Path("target")), YException);
    EXPECT_TRUE(fs::is_directory(folder.Native("target")));
    EXPECT_EQ(CountEntries(folder), 1);
}

} // namespace

namespace
{

TEST(YSafeSave, ADeviceOrAFIFOAndAWriteProtectedFileAreRefused)
{
    YTestFolder folder;
    // A link to a character device is refused, and the message names the link, not its target.
    ASSERT_EQ(::symlink("/dev/null", folder.Native("null").c_str()), 0);
    // Never opened: a FIFO without a reader would wait for one.
    ASSERT_EQ(::mkfifo(folder.Native("pipe").c_str(), 0600), 0);
    for (const char* name : {"null", "pipe"})
    {
        try
        {
            YSafeSave save(folder.Path(name));
            ADD_FAILURE() << name << " was opened";
        }
        catch (const YException& exception)
        {
            EXPECT_EQ(exception.GetMessage().ToStdString(),
                      "File \"" + folder.Native(name) +
                          "\" cannot be written: it is not a regular file but a FIFO, a device or a socket.");
        }
    }
    // Confirms the set-up: the link's target is a character device and the name itself is a
    // symbolic link.
    struct stat info;
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(::lstat(folder.Native("null").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));

    folder.WriteFile("locked.txt", "previous");
    ::chmod(folder.Native("locked.txt").c_str(), 0444);
    // A 0444 file is refused and keeps its content; three entries (null, pipe, locked.txt) show no
    // temporary remains.
    EXPECT_THROW(YSafeSave(folder.Path("locked.txt")), YException);
    EXPECT_EQ(folder.ReadFile("locked.txt"), "previous");
    EXPECT_EQ(CountEntries(folder), 3);
}

} // namespace

namespace
{

// Every name up to NAME_MAX bytes is saved, its temporary within the limit too, by each writer
// that replaces a file; a longer name is refused as too long, not as a write-protected file.
TEST(YSafeSave, ANameOfAnyValidLengthIsSavedAndALongerOneRefusedAsTooLong)
{
    // Two-byte characters: a cut in the middle of one would leave a broken name.
    std::string wide = "e";
    // One "e" then 127 two-byte characters make 255 bytes. The characters begin at odd offsets, so
    // a cut at an even byte count falls inside one.
    for (int i = 0; i < 127; ++i)
        wide += "\xc3\xa9";
    struct Case
    {
        std::string Name;
        bool Valid;
    };
    // Lengths 240, 241, 254, NAME_MAX and the 255-byte two-byte name are valid; NAME_MAX + 1 is
    // not.
    const Case cases[] = {{std::string(240, 'a'), true},
                          {std::string(241, 'b'), true},
                          {std::string(250, 'c') + ".wav", true},
                          {std::string(NAME_MAX, 'd'), true},
                          {wide, true},
                          {std::string(NAME_MAX + 1, 'f'), false}};
    using Writer = std::function<void(const YTestFolder&, const std::string&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"safe save",
         [](const YTestFolder& folder, const std::string& name)
         {
             YSafeSave save(folder.Path(name));
             const std::string temporary = fs::path(save.GetTemporaryPath().ToStdString()).filename().string();
             // "." + a whole-character beginning of the name + ".save-" + eight digits.
             ASSERT_LE(temporary.size(), std::size_t(NAME_MAX));
             // "." plus ".save-" plus eight digits add 15 bytes. A 240-byte name fits whole in
             // 255, while a 241-byte name keeps 240.
             const std::size_t kept = temporary.size() - 15;
             EXPECT_EQ("." + name.substr(0, kept) + ".save-", temporary.substr(0, kept + 7));
             // The cut must not land on a continuation byte (10xxxxxx). For the two-byte name,
             // byte 240 is one, so 240 bytes is rejected and 239 accepted.
             EXPECT_TRUE(kept == name.size() || (static_cast<unsigned char>(name[kept]) & 0xC0) != 0x80);
             save.Write("new", 3);
             save.Commit();
         }},
        {"own folder", [](const YTestFolder& folder, const std::string& name)
         {
             YString file;
             file.SetUTF8(name.c_str());
             // The same name lengths through YOwnFolder's file writer in the test folder.
             YOwnFolder(folder.Path(), YString()).WriteFile(file, "new", 3);
         }}};
    // Each writer runs against each case in a fresh folder, and the trace names the writer and
    // length.
    for (const auto& [writer, write] : writers)
        for (const Case& item : cases)
        {
            SCOPED_TRACE(std::string(writer) + ", " + std::to_string(item.Name.size()) + " bytes");
            YTestFolder folder;
            // An over-long name must throw the too-long message and leave the folder empty.
            if (!item.Valid)
            {
                try
                {
                    write(folder, item.Name);
                    ADD_FAILURE();
                }
                catch (const YException& e)
                {
                    EXPECT_EQ(e.GetMessage().ToStdString(), "File \"" + folder.Native(item.Name) +
                                                                "\" could not be created: the file name is too long.");
                }
                EXPECT_EQ(CountEntries(folder), 0);
                continue;
            }
            // A valid name must replace an existing file and leave exactly one entry.
            folder.WriteFile(item.Name, "previous");
            write(folder, item.Name);
            EXPECT_EQ(folder.ReadFile(item.Name), "new");
            EXPECT_EQ(CountEntries(folder), 1);
        }
}

} // namespace
