/*
 * Tests system font lookup: naming keys, the list of font folders built from HOME and
 * XDG_DATA_DIRS, the folder scan, family and style matching with substitutes, and the XML cache
 * file of past answers. Each test builds a FontTestEnvironment from a list of font files and calls
 * GetSystemFontDescriptor through Lookup, which returns just the answer's file name. The font list
 * is shared state: ClearSystemFontList drops it, so the next lookup must start again from the
 * cache file, as a new process would. Most cache tests plant or damage a file at the cache path,
 * look a font up, then inspect what the file holds afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "foundation/core/YException.h"
#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YSystemFonts.h"
#include "streams/xml/YXmlItem.h"
#include "tests/graphics/FontTestTools.h"

namespace
{

// Regular and bold faces of three families; the style and lookup tests below pick their expected
// answers from these six files.
const std::vector<std::string> CoreFiles = {"DejaVuSans.ttf",          "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                            "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf",     "DejaVuSerif-Bold.ttf"};

bool XmllintAccepts(const std::string& path)
{
    // std::system yields zero only when xmllint ran and found the file well formed; --noout
    // suppresses the parsed output and error text goes to /dev/null, so only the exit status
    // counts.
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Throws whatever GetSystemFontDescriptor throws; when result is given it receives a copy of the
// full descriptor, so tests can check the name and styles as well as the file.
std::string Lookup(const YString& name, bool bold, bool italic, bool allowOtherStyle, YFontDescriptor* result = nullptr)
{
    YFontDescriptor descriptor;
    GetSystemFontDescriptor(name, bold, italic, allowOtherStyle, descriptor);
    if (result != nullptr)
        *result = descriptor;
    // Only the last path component is compared, so the expectations hold wherever the environment
    // places its fonts.
    return std::filesystem::path(descriptor.Path.ToStdString()).filename().string();
}

// Returns an empty string when the lookup succeeds, so an expected message also proves that a
// YException was thrown.
std::string MessageOf(const YString& name, bool bold, bool italic, bool allowOtherStyle)
{
    try
    {
        Lookup(name, bold, italic, allowOtherStyle);
    }
    catch (const YException& e)
    {
        return e.GetMessage().ToStdString();
    }
    return "";
}

TEST(YSystemFontsTest, KeysAreValidXmlNames)
{
    struct Case
    {
        const char* Name;
        bool Bold;
        bool Italic;
        const char* Key;
    } cases[] = {
        {"Lucida Grande", true, false, "LucidaGrandeB0"},
        {"Times New Roman", false, true, "TimesNewRoman0I"},
        {"Arial-Black", false, false, "ArialBlack00"},
        {"DejaVu Sans", true, true, "DejaVuSansBI"},
        {"3D Font", false, false, "_3DFont00"},
        {"", false, false, "_00"},
        {"", true, false, "B0"},
        {"Caf\xc3\xa9 \t\n", false, false, "Caf00"},
    };
    for (const Case& c : cases)
    {
        YString name;
        name.SetUTF8(c.Name);
        EXPECT_EQ(MakeSystemFontKey(name, c.Bold, c.Italic), YString(c.Key)) << c.Name;
    }
}

TEST(YSystemFontsTest, TheStandardFoldersAreTheSystemsTheUsersAndTheDataFolders)
{
    YTestFolder folder("yk-fontfolders");
    folder.MakeFolder("machine/Quorvane");
    YScopedEnvironment home("HOME", folder.GetPath());
    YScopedEnvironment dataDirs("XDG_DATA_DIRS", folder.Native("machine"));
    // Passing null goes back to the standard folders, which are then worked out from the
    // environment variables set above.
    SetSystemFontFolders(nullptr);
    const YStringList folders = GetSystemFontFolders();
    // Two fixed system folders, two under HOME, then the Quorvane/Fonts folder below the one
    // XDG_DATA_DIRS entry.
    ASSERT_EQ(folders.GetCount(), 5);
    EXPECT_EQ(folders[0], YString("/usr/share/fonts"));
    EXPECT_EQ(folders[1], YString("/usr/local/share/fonts"));
    EXPECT_EQ(folders[2], folder.Path(".local/share/fonts"));
    EXPECT_EQ(folders[3], folder.Path(".fonts"));
    EXPECT_EQ(folders[4], folder.Path("machine/Quorvane/Fonts"));
}

TEST(YSystemFontsTest, TheScanListsEveryFaceSortedByNameAndStyle)
{
    FontTestEnvironment environment(CoreFiles);
    // Neither extra file may appear: the .ttf one fails to load and the .txt one has no font name.
    environment.GetFolder().WriteFile("fonts/broken.ttf", "no font");
    environment.GetFolder().WriteFile("fonts/readme.txt", "not scanned");
    const YFontDescriptorList& list = GetSystemFontList();
    // Exactly one entry per readable face, so both extra files were left out.
    ASSERT_EQ(list.size(), CoreFiles.size());
    for (size_t i = 1; i < list.size(); ++i)
        EXPECT_LE(CompareFontDescriptors(*list[i - 1], *list[i]), 0);
    // Faces of one family sort regular before bold, and DejaVu Sans before DejaVu Sans Mono.
    EXPECT_EQ(list[0]->Name, YString("DejaVu Sans"));
    EXPECT_FALSE(list[0]->IsBold());
    EXPECT_EQ(list[1]->Name, YString("DejaVu Sans"));
    EXPECT_TRUE(list[1]->IsBold());
    EXPECT_EQ(list[2]->Name, YString("DejaVu Sans Mono"));
}

TEST(YSystemFontsTest, DejaVuIsFoundByFamilyAndStyle)
{
    FontTestEnvironment environment(CoreFiles);
    struct Case
    {
        const char* Name;
        bool Bold;
        bool Italic;
        bool AllowOtherStyle;
        const char* File;
    } cases[] = {
        {"DejaVu Sans", false, false, false, "DejaVuSans.ttf"},
        {"DejaVu Sans", true, false, false, "DejaVuSans-Bold.ttf"},
        {"dejavu sans mono", true, false, false, "DejaVuSansMono-Bold.ttf"},
        {"DejaVu Serif", false, false, false, "DejaVuSerif.ttf"},
        // Another style when allowed: the family's regular face.
        {"DejaVu Sans", false, true, true, "DejaVuSans.ttf"},
        {"DejaVu Serif", true, true, true, "DejaVuSerif.ttf"},
        // Families of other systems through the substitution table.
        {"Arial", false, false, false, "DejaVuSans.ttf"},
        {"Lucida Grande", true, false, false, "DejaVuSans-Bold.ttf"},
        {"Arial Narrow", false, false, false, "DejaVuSans.ttf"},
        {"Courier New", false, false, false, "DejaVuSansMono.ttf"},
        {"Monaco", true, false, false, "DejaVuSansMono-Bold.ttf"},
        {"Times New Roman", true, false, false, "DejaVuSerif-Bold.ttf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Lookup(c.Name, c.Bold, c.Italic, c.AllowOtherStyle), c.File);
        // The second answer comes from the cache file and says the same.
        EXPECT_EQ(Lookup(c.Name, c.Bold, c.Italic, c.AllowOtherStyle), c.File);
    }
    // Fails even with allowOtherStyle, because no face of that family or of a substitute exists.
    EXPECT_EQ(MessageOf("Comic Sans", false, false, true), "Font Comic Sans was not found in the system.");
    // The family exists but has no italic face, and other styles are not allowed here, which gives
    // the second message.
    EXPECT_EQ(MessageOf("DejaVu Sans Mono", false, true, false),
              "Font DejaVu Sans Mono was not found in the system with correct styles.");
}

TEST(YSystemFontsTest, ObliqueAndCondensedFacesJoinTheirFamilies)
{
    // Oblique faces count as italic, while Condensed faces form a family of their own.
    FontTestEnvironment environment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                     "DejaVuSans-BoldOblique.ttf", "DejaVuSansCondensed.ttf",
                                     "DejaVuSansCondensed-Bold.ttf"});
    EXPECT_EQ(Lookup("DejaVu Sans", false, true, false), "DejaVuSans-Oblique.ttf");
    EXPECT_EQ(Lookup("DejaVu Sans", true, true, false), "DejaVuSans-BoldOblique.ttf");
    EXPECT_EQ(Lookup("DejaVu Sans Condensed", true, false, false), "DejaVuSansCondensed-Bold.ttf");
    // With a condensed face present, Arial Narrow maps to it; in the six-file set above it fell
    // back to DejaVu Sans.
    EXPECT_EQ(Lookup("Arial Narrow", false, false, false), "DejaVuSansCondensed.ttf");
}

TEST(YSystemFontsTest, LoadSystemFontLoadsTheFileAndFakesMissingStyles)
{
    FontTestEnvironment environment(CoreFiles);
    YFont font;
    // No bold italic Helvetica exists, so the substitute's regular file is taken because
    // allowOtherStyle is true.
    font.LoadSystemFont("Helvetica", true, true, true);
    EXPECT_EQ(std::filesystem::path(font.Path.ToStdString()).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(font.Name, YString("DejaVu Sans"));
    // The font reports both styles although its file is the regular face, so they are added
    // synthetically.
    EXPECT_TRUE(font.IsBold());
    EXPECT_TRUE(font.IsItalic());
    font.SetSize(12, 0);
    // A glyph mask for A after setting a size shows that the file was actually loaded.
    EXPECT_NE(font.GetGlyph('A')->Mask, nullptr);
}

TEST(YSystemFontsTest, TheCacheFilePassesXmllintAndKeepsADigitFamily)
{
    FontTestEnvironment environment(CoreFiles);
    // A copy of DejaVu Sans renamed so that its family begins with a digit, which makes its cache
    // key need the leading underscore.
    environment.AddFont(WithFamilyWord(ReadBytes(DejaVuPath("DejaVuSans.ttf")), "3ejaVu"), "Digit.ttf");
    EXPECT_EQ(Lookup("3ejaVu Sans", false, false, false), "Digit.ttf");
    EXPECT_EQ(Lookup("DejaVu Sans", true, false, false), "DejaVuSans-Bold.ttf");
    // Two answers are now in the cache file, one under a key that starts with an underscore.
    ASSERT_TRUE(XmllintAccepts(environment.CachePath()));

    // A new process reads both answers from the file: an answer from the cache carries the
    // requested name, one from a scan the face's own.
    YXmlItem cache;
    ASSERT_TRUE(cache.LoadFromFile(environment.GetFolder().Path("data/Quorvane/SystemFonts.cache")));
    EXPECT_EQ(cache.GetName(), YString("YSystemFontCache"));
    // One attribute per answer given so far: the digit family and DejaVu Sans bold.
    EXPECT_EQ(cache.GetAttributeCount(), 2);
    // Forgets the scanned list so the lookups below have only the cache file to go on.
    ClearSystemFontList();
    YFontDescriptor descriptor;
    EXPECT_EQ(Lookup("3EJAVU sans", false, false, false, &descriptor), "Digit.ttf");
    // The cached answer keeps the caller's spelling, 3EJAVU sans, rather than the family name read
    // from the face.
    EXPECT_EQ(descriptor.Name, YString("3EJAVU sans"));
    EXPECT_EQ(Lookup("dejavu sans", true, false, false, &descriptor), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(descriptor.Name, YString("dejavu sans"));
    EXPECT_TRUE(descriptor.IsBold());
}

TEST(YSystemFontsTest, AnswersFromTheCacheDoNotScan)
{
    FontTestEnvironment environment(CoreFiles);
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    ClearSystemFontList();
    // The second lookup must not scan: a scan would find a new face of the same family first.
    environment.AddFont(ReadBytes(DejaVuPath("DejaVuSansMono.ttf")), "AAA.ttf");
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
}

// Label names each instance; Path builds the unacceptable path that the cache entry for DejaVu
// Sans will hold, creating any file or folder it needs.
struct StaleCase
{
    const char* Label;
    std::string (*Path)(const FontTestEnvironment&);
};

class YSystemFontsStaleTest : public ::testing::TestWithParam<StaleCase>
{
};

// A remembered path that may not be opened is dropped, the request is answered by a scan, and
// the file written afterwards holds only paths that may be opened.
TEST_P(YSystemFontsStaleTest, UnacceptableCachedPathsAreDroppedAndRescanned)
{
    FontTestEnvironment environment(CoreFiles);
    // Built before the cache file is written, so any file the case creates already exists when the
    // lookup checks the entry.
    const std::string bad = GetParam().Path(environment);
    // Gone00 points to a file that is never created, so it must vanish too, not only the entry
    // being tested.
    environment.GetFolder().WriteFile("data/Quorvane/SystemFonts.cache",
                                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                      "<YSystemFontCache DejaVuSans00=\"" +
                                          bad + "\" Gone00=\"" + environment.FontPath("Gone.ttf") + "\"/>\n");
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    YXmlItem cache;
    ASSERT_TRUE(cache.LoadFromFile(environment.GetFolder().Path("data/Quorvane/SystemFonts.cache")));
    // Only the rescanned DejaVu Sans answer remains; both planted entries were dropped.
    ASSERT_EQ(cache.GetAttributeCount(), 1);
    EXPECT_EQ(cache.GetAttributes()[0]->Value.ToStdString(), environment.FontPath("DejaVuSans.ttf"));
    EXPECT_TRUE(XmllintAccepts(environment.CachePath()));
}

// Missing file, a real font outside the font folders, a file name without a font extension, a
// folder whose name starts like the font folder, a path through .., a relative path, a FIFO and a
// folder named like a font.
INSTANTIATE_TEST_SUITE_P(
    Paths, YSystemFontsStaleTest,
    ::testing::Values(
        StaleCase{"Gone", [](const FontTestEnvironment& e) { return e.FontPath("Missing.ttf"); }},
        StaleCase{"OutsideTheFolders", [](const FontTestEnvironment&) { return DejaVuPath("DejaVuSans.ttf"); }},
        StaleCase{"NotAFontName",
                  [](const FontTestEnvironment& e)
                  {
                      // The content is not a font and the name has no font extension.
                      e.GetFolder().WriteFile("fonts/passwd", "root:x:0:0");
                      return e.FontPath("passwd");
                  }},
        StaleCase{"SiblingFolder",
                  [](const FontTestEnvironment& e)
                  {
                      // fonts2 begins with the same text as the fonts folder, so a plain string
                      // prefix test on the path would accept this copy.
                      e.GetFolder().MakeFolder("fonts2");
                      std::filesystem::copy_file(e.FontPath("DejaVuSans.ttf"),
                                                 e.GetFolder().Native("fonts2/DejaVuSans.ttf"));
                      return e.GetFolder().Native("fonts2/DejaVuSans.ttf");
                  }},
        StaleCase{"DotDot", [](const FontTestEnvironment& e) { return e.FontPath("../fonts/DejaVuSans.ttf"); }},
        StaleCase{"Relative", [](const FontTestEnvironment&) { return std::string("fonts/DejaVuSans.ttf"); }},
        StaleCase{"Pipe",
                  [](const FontTestEnvironment& e)
                  {
                      ::mkfifo(e.FontPath("pipe.ttf").c_str(), 0600);
                      // A FIFO opened for reading blocks until a writer appears, so loading this
                      // entry would hang the test.
                      return e.FontPath("pipe.ttf");
                  }},
        StaleCase{"Folder",
                  [](const FontTestEnvironment& e)
                  {
                      // A folder named like a font file that cannot be read as one.
                      e.GetFolder().MakeFolder("fonts/folder.ttf");
                      return e.FontPath("folder.ttf");
                  }}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.Label); });

TEST(YSystemFontsTest, AMachineWideCacheFileIsTakenFirst)
{
    FontTestEnvironment environment(CoreFiles);
    // This file sits under the XDG_DATA_DIRS folder and maps Helvetica to the monospaced face,
    // which no scan would return for that name.
    environment.GetFolder().WriteFile("machine/Quorvane/SystemFonts.cache",
                                      "<YSystemFontCache Helvetica00=\"" + environment.FontPath("DejaVuSansMono.ttf") +
                                          "\"/>");
    YFontDescriptor descriptor;
    EXPECT_EQ(Lookup("Helvetica", false, false, false, &descriptor), "DejaVuSansMono.ttf");
    // The name Helvetica shows the answer came from the machine-wide file and not from a scan.
    EXPECT_EQ(descriptor.Name, YString("Helvetica"));
    // The per-user cache file is still written after answering from the machine-wide one.
    EXPECT_TRUE(environment.GetFolder().Exists("data/Quorvane/SystemFonts.cache"));
}

TEST(YSystemFontsTest, ADamagedCacheFileIsReplaced)
{
    FontTestEnvironment environment(CoreFiles);
    // Unterminated XML: the file cannot be parsed.
    environment.GetFolder().WriteFile("data/Quorvane/SystemFonts.cache", "<YSystemFontCache Broken=");
    EXPECT_EQ(Lookup("DejaVu Sans Mono", false, false, false), "DejaVuSansMono.ttf");
    EXPECT_TRUE(XmllintAccepts(environment.CachePath()));
}

TEST(YSystemFontsTest, ALinkedCacheFileIsUpdatedWhereItLives)
{
    FontTestEnvironment environment(CoreFiles);
    environment.GetFolder().MakeFolder("data/Quorvane");
    environment.GetFolder().WriteFile("elsewhere.cache", "<YSystemFontCache/>");
    // The cache path is a link to a file outside the data folder.
    std::filesystem::create_symlink(environment.GetFolder().Native("elsewhere.cache"), environment.CachePath());
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    // The link itself is kept, and the new answer lands in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(environment.CachePath()));
    EXPECT_NE(environment.GetFolder().ReadFile("elsewhere.cache").find("DejaVuSans00="), std::string::npos);
}

TEST(YSystemFontsTest, AFolderOrADanglingLinkAtTheCachePathStays)
{
    FontTestEnvironment environment(CoreFiles);
    // A folder where the cache file belongs: it cannot be read or replaced as a file.
    environment.GetFolder().MakeFolder("data/Quorvane/SystemFonts.cache");
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    EXPECT_TRUE(std::filesystem::is_directory(environment.CachePath()));
    std::filesystem::remove(environment.CachePath());
    // A link whose target does not exist.
    std::filesystem::create_symlink(environment.GetFolder().Native("nowhere"), environment.CachePath());
    EXPECT_EQ(Lookup("DejaVu Sans", true, false, false), "DejaVuSans-Bold.ttf");
    // Writing the cache did not create the link's target.
    EXPECT_FALSE(environment.GetFolder().Exists("nowhere"));
}

TEST(YSystemFontsTest, APipeAtTheCachePathIsNeitherReadNorReplaced)
{
    FontTestEnvironment environment(CoreFiles);
    environment.GetFolder().MakeFolder("data/Quorvane");
    // Opening this FIFO for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(environment.CachePath().c_str(), 0600), 0);
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    struct stat info;
    ASSERT_EQ(::lstat(environment.CachePath().c_str(), &info), 0);
    // lstat shows the FIFO is still there and was not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(YSystemFontsTest, AFailedSaveKeepsThePreviousFile)
{
    FontTestEnvironment environment(CoreFiles);
    EXPECT_EQ(Lookup("DejaVu Sans", false, false, false), "DejaVuSans.ttf");
    const std::string before = environment.GetFolder().ReadFile("data/Quorvane/SystemFonts.cache");
    // Writes beyond 64 bytes fail for the length of the lookup (also for the superuser).
    struct rlimit previous;
    // The old limits are kept so they can be restored right after the lookup.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it makes
    // the write fail instead.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string answer = Lookup("DejaVu Sans", true, false, false);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    // Both the limit and the handler are restored before any expectation, so a failure below runs
    // with normal writes.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(answer, "DejaVuSans-Bold.ttf");
    // The failed save left the earlier file byte for byte unchanged.
    EXPECT_EQ(environment.GetFolder().ReadFile("data/Quorvane/SystemFonts.cache"), before);
    EXPECT_TRUE(XmllintAccepts(environment.CachePath()));
}

TEST(YSystemFontsTest, ACachedFileThatNoLongerLoadsIsLookedUpAgain)
{
    FontTestEnvironment environment(CoreFiles);
    // A valid copy is added first, so the cache entry below names a real font file inside the font
    // folder.
    environment.AddFont(ReadBytes(DejaVuPath("DejaVuSans.ttf")), "Copy.ttf");
    environment.GetFolder().WriteFile("data/Quorvane/SystemFonts.cache",
                                      "<YSystemFontCache DejaVuSans00=\"" + environment.FontPath("Copy.ttf") + "\"/>");
    // The cached file is then overwritten with bytes that do not load as a font.
    environment.GetFolder().WriteFile("fonts/Copy.ttf", "damaged");
    YFont font;
    font.LoadSystemFont("DejaVu Sans", false, false, false);
    // Loading the cached answer failed, so the font was looked up again and the scan found the
    // intact face.
    EXPECT_EQ(std::filesystem::path(font.Path.ToStdString()).filename(), "DejaVuSans.ttf");
}

} // namespace
