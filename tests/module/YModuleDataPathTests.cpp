/*
 * Tests the module's data-folder paths on a YModule built directly and named "Quorvane YKestrane",
 * with the fixture pointing XDG_DATA_HOME at <root>/user and XDG_DATA_DIRS at <root>/global. User
 * paths lie under user/Quorvane and are created on request; machine-wide paths lie under
 * global/Quorvane and are only read. For files, a missing user copy is filled from the
 * machine-wide one, and an existing one is kept. Documentation texts are read from
 * Data/<documentation folder>/<key>.txt under the machine-wide folder, with line ends normalised
 * and keys limited to plain names.
 */
#include "module/YModule.h"

#include "tests/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// A module of the product's name, made directly: the data folders need no library start-up.
class YModuleDataPathTest : public YModuleTest
{
protected:
    // The name matters below: passing true to the file methods puts the file in a subfolder of
    // this name.
    YModuleDataPathTest() { Module.SetModuleName("Quorvane YKestrane"); }

    static bool IsFolder(const std::string& path) { return std::filesystem::is_directory(path); }

    YModule Module;
};

TEST_F(YModuleDataPathTest, FoldersFollowTheXdgMapping)
{
    // An empty relative part gives the base folder itself; nested parts such as "A/B" work too,
    // and the user calls create the folders they name.
    EXPECT_EQ(Module.GetDataPath_User("", false).ToStdString(), UserFolder());
    EXPECT_EQ(Module.GetDataPath_User("Quorvane YKestrane", false).ToStdString(), UserFolder("Quorvane YKestrane"));
    EXPECT_TRUE(IsFolder(UserFolder("Quorvane YKestrane")));
    EXPECT_EQ(Module.GetDataPath_User("A/B", false).ToStdString(), UserFolder("A/B"));
    EXPECT_TRUE(IsFolder(UserFolder("A/B")));

    EXPECT_EQ(Module.GetDataPath_Global("").ToStdString(), GlobalFolder());
    EXPECT_EQ(Module.GetDataPath_Global("YStyles").ToStdString(), GlobalFolder("YStyles"));
    // The machine-wide folder is only ever read: nothing is created there.
    EXPECT_FALSE(Root.Exists("global/Quorvane/YStyles"));
}

TEST_F(YModuleDataPathTest, MissingUserFolderFallsBackToTheMachineWideOne)
{
    // With true and no user folder, the machine-wide path is returned and no user folder is made;
    // once the user folder exists, it wins.
    EXPECT_EQ(Module.GetDataPath_User("YStyles", true).ToStdString(), GlobalFolder("YStyles"));
    EXPECT_FALSE(Root.Exists("user/Quorvane/YStyles"));

    Root.MakeFolder("user/Quorvane/YStyles");
    EXPECT_EQ(Module.GetDataPath_User("YStyles", true).ToStdString(), UserFolder("YStyles"));
}

TEST_F(YModuleDataPathTest, MissingUserFileIsCopiedFromTheMachineWideFolder)
{
    Root.WriteFile("global/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml", "<settings per=\"plugin\"/>");
    Root.WriteFile("global/Quorvane/YPluginConfiguration.xml", "<shared/>");

    // true places the file in the module-named subfolder; the missing user file is copied from the
    // same relative place in the machine-wide folder.
    EXPECT_EQ(Module.GetDataPath_File_User("GlobalConfiguration.xml", true).ToStdString(),
              UserFolder("Quorvane YKestrane/GlobalConfiguration.xml"));
    EXPECT_EQ(Root.ReadFile("user/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml"), "<settings per=\"plugin\"/>");

    EXPECT_EQ(Module.GetDataPath_File_User("YPluginConfiguration.xml", false).ToStdString(),
              UserFolder("YPluginConfiguration.xml"));
    EXPECT_EQ(Root.ReadFile("user/Quorvane/YPluginConfiguration.xml"), "<shared/>");

    // The machine-wide file methods only return paths, with or without the module-named subfolder;
    // nothing is copied.
    EXPECT_EQ(Module.GetDataPath_File_Global("GlobalConfiguration.xml", true).ToStdString(),
              GlobalFolder("Quorvane YKestrane/GlobalConfiguration.xml"));
    EXPECT_EQ(Module.GetDataPath_File_Global("GPU.xml", false).ToStdString(), GlobalFolder("GPU.xml"));
}

TEST_F(YModuleDataPathTest, ExistingUserFileIsKept)
{
    Root.WriteFile("global/Quorvane/GPU.xml", "<GPU Enable=\"2\"/>");
    Root.WriteFile("user/Quorvane/GPU.xml", "<GPU Enable=\"0\"/>");
    // The user's file exists, so it is returned with its own content and not overwritten from the
    // machine-wide file.
    EXPECT_EQ(Module.GetDataPath_File_User("GPU.xml", false).ToStdString(), UserFolder("GPU.xml"));
    EXPECT_EQ(Root.ReadFile("user/Quorvane/GPU.xml"), "<GPU Enable=\"0\"/>");
}

TEST_F(YModuleDataPathTest, FileMissingEverywhereGivesThePathAlone)
{
    // With no file anywhere, the path is still returned and the subfolder is created, but no file
    // is made.
    EXPECT_EQ(Module.GetDataPath_File_User("GlobalConfiguration.xml", true).ToStdString(),
              UserFolder("Quorvane YKestrane/GlobalConfiguration.xml"));
    EXPECT_FALSE(Root.Exists("user/Quorvane/Quorvane YKestrane/GlobalConfiguration.xml"));
    EXPECT_TRUE(IsFolder(UserFolder("Quorvane YKestrane")));
}

TEST_F(YModuleDataPathTest, DocumentationTexts)
{
    Module.SetDocumentationFolderName("DocEffects");
    Root.WriteFile("global/Quorvane/Data/DocEffects/F_Lines.txt", "first\r\nsecond\r\n");
    // The length argument keeps the embedded NUL; expected result: NUL becomes a newline, tab is
    // kept and \x01 is dropped.
    Root.WriteFile("global/Quorvane/Data/DocEffects/F_Zero.txt", std::string("a\0b\tc\x01", 6));
    Root.WriteFile("global/Quorvane/Data/DocEffects/F_Empty.txt", "");

    // Carriage returns are dropped, so "\r\n" reads as "\n".
    EXPECT_EQ(Module.LoadDocumentation("F_Lines"), "first\nsecond\n");
    EXPECT_EQ(Module.LoadDocumentation("f_lines"), "") << "file names keep their case on Linux";
    EXPECT_EQ(Module.LoadDocumentation("F_Zero"), "a\nb\tc");
    EXPECT_EQ(Module.LoadDocumentation("F_Empty"), "");
    EXPECT_EQ(Module.LoadDocumentation("F_Missing"), "");

    // The folder name is looked up on each load, so switching to "Doc" finds nothing here.
    Module.SetDocumentationFolderName("Doc");
    EXPECT_EQ(Module.LoadDocumentation("F_Lines"), "");
}

// Only a plain key reads: parent steps, either slash, absolute paths, dots, a trailing space, the
// empty key and "~" each give "", even where the file they point to exists.
TEST_F(YModuleDataPathTest, DocumentationKeysCannotLeaveTheFolder)
{
    Module.SetDocumentationFolderName("DocEffects");
    Root.WriteFile("global/Quorvane/Data/x.txt", "outside");
    Root.WriteFile("global/Quorvane/Data/DocEffects/sub/F_In.txt", "inside a sub-folder");
    Root.WriteFile("global/Quorvane/Data/DocEffects/F_Ok9.txt", "fine");
    Root.WriteFile("global/Quorvane/Data/DocEffects/F.Dot.txt", "dotted");

    struct Case
    {
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"F_Ok9", "fine"},   {"../x", ""},  {"..", ""}, {"sub/F_In", ""}, {"sub\\F_In", ""},
        {"/etc/passwd", ""}, {"F.Dot", ""}, {"", ""},   {"F_Ok9 ", ""},   {"~", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Module.LoadDocumentation(c.key), c.expected) << c.key;
}

} // namespace
