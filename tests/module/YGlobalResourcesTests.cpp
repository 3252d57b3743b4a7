/*
 * Checks the global resource blob built into the program and how it is loaded. The blob is three
 * little-endian 32-bit words (zero, index length, data length), then an XML index, then 31
 * uncompressed 32-bit TGA pictures back to back. The tests parse the index by text search, hand
 * the index and pictures to xmllint and identify, and load them through YLoadGlobalResources.
 * Module tests register a cut, damaged or null blob and expect a fallback to a resource file
 * beside the library or inside its bundle; the fixture's destructor restores the real blob.
 */
#include "module/YGlobalResources.h"

#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/resources/YResourceLibrary.h"
#include "tests/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The expected picture: its index element name, its id and its size in pixels.
struct Picture
{
    const char* kind;
    const char* id;
    int width;
    int height;
};

// Every resource of the blob, in blob order.
const Picture Pictures[] = {
    {"resourceEq", "Eqallpass", 26, 16},
    {"resourceEq", "Eqbandpass", 26, 16},
    {"resourceEq", "Eqhighpass", 26, 16},
    {"resourceEq", "Eqhighshelf", 26, 16},
    {"resourceEq", "Eqhighslope", 26, 16},
    {"resourceEq", "Eqlowpass", 26, 16},
    {"resourceEq", "Eqlowshelf", 26, 16},
    {"resourceEq", "Eqlowslope", 26, 16},
    {"resourceEq", "Eqnotch", 26, 16},
    {"resourceEq", "Eqpeak", 26, 16},
    {"resourceEq", "Eqeqpoint", 19, 19},
    {"resourceEq", "Eqeqpoint1", 19, 19},
    {"resourceEq", "Eqeqpoint2", 19, 19},
    {"resourceEq", "Eqeqpoint3", 19, 19},
    {"resourceEq", "Eqeqpoint4", 19, 19},
    {"resourceEq", "Eqeqpoint5", 19, 19},
    {"resourceEq", "Eqeqpoint6", 19, 19},
    {"resourceEq", "Eqeqpoint7", 19, 19},
    {"resourceEq", "Eqeqpoint8", 19, 19},
    {"resourceEq", "Eqeqpoint9", 19, 19},
    {"resourceEq", "Eqeqpoint10", 19, 19},
    {"resourceMultiBand", "MultiBandBypass0", 11, 11},
    {"resourceMultiBand", "MultiBandBypass1", 11, 11},
    {"resourceMultiBand", "MultiBandMute0", 11, 11},
    {"resourceMultiBand", "MultiBandMute1", 11, 11},
    {"resourceMultiBand", "MultiBandSolo0", 11, 11},
    {"resourceMultiBand", "MultiBandSolo1", 11, 11},
    {"resourceGeneral", "Generallogo", 32, 32},
    {"resourceRotaryAmp", "RotaryAmpModern", 50, 50},
    {"resourceRotaryAmp", "RotaryAmpVintage1", 50, 50},
    {"resourceRotaryAmp", "RotaryAmpVintage2", 50, 50},
};
// The static_assert pins the table at 31 entries, the count the blob's index must match.
constexpr int PictureCount = sizeof Pictures / sizeof Pictures[0];
static_assert(PictureCount == 31);

// Each picture is this header plus 4 bytes per pixel: 26×16 gives 18 + 1664 = 1682 bytes, 50×50
// gives 10018.
constexpr int TgaHeaderSize = 18;

// Little-endian; the fourth byte is widened to unsigned before the shift by 24, so a byte of 0x80
// or more is not shifted into the sign bit of an int.
std::int32_t ReadInt32(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
}

int ReadUInt16(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8;
}

// The index starts right after the 12-byte header, and its length is the second header word.
std::string IndexText()
{
    return std::string(reinterpret_cast<const char*>(YEmbeddedGlobalResources) + 12,
                       static_cast<std::size_t>(ReadInt32(YEmbeddedGlobalResources + 4)));
}

// Reads 4096-byte blocks until Read returns 0 or less, appending only the bytes each call reports.
std::vector<unsigned char> ReadAll(YStream& stream)
{
    std::vector<unsigned char> bytes;
    unsigned char block[4096];
    for (int count; (count = stream.Read(block, sizeof block)) > 0;)
        bytes.insert(bytes.end(), block, block + count);
    return bytes;
}

struct IndexEntry
{
    std::string kind;
    std::string id;
    long offset;
    long size;
};

// The leading space and the =" around the name let it match only as a whole attribute name; an
// absent attribute gives "", and the value runs to the next quote.
std::string AttributeOf(const std::string& element, const std::string& name)
{
    const std::string start = " " + name + "=\"";
    const std::size_t from = element.find(start);
    if (from == std::string::npos)
        return "";
    const std::size_t begin = from + start.size();
    return element.substr(begin, element.find('"', begin) - begin);
}

// The elements below the inner "resources" element: <resourceKind id="" offset="" size=""/>.
std::vector<IndexEntry> ParseIndexEntries(const std::string& index)
{
    std::vector<IndexEntry> entries;
    // Searching from just past the first "<resources>" finds the second, inner one, and entries
    // are looked for only after it.
    std::size_t at = index.find("<resources>", index.find("<resources>") + 1);
    // Each "<resource" prefix starts a candidate running to the next '>'; tags starting
    // "<resources" share the prefix and are skipped, and the element name runs from after '<' to
    // the first space.
    while ((at = index.find("<resource", at + 1)) != std::string::npos)
    {
        const std::string element = index.substr(at, index.find('>', at) - at);
        if (element.rfind("<resources", 0) == 0)
            continue;
        const std::size_t nameEnd = element.find(' ');
        entries.push_back({element.substr(1, nameEnd - 1), AttributeOf(element, "id"),
                           std::stol(AttributeOf(element, "offset")), std::stol(AttributeOf(element, "size"))});
    }
    return entries;
}

// The output of a shell command, or "" when it cannot run.
std::string RunCommand(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r"))
    {
        char buffer[512];
        for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, count);
        ::pclose(pipe);
    }
    return output;
}

TEST(YGlobalResources, BlobHeaderAndPlainIndex)
{
    const std::int32_t size = YEmbeddedGlobalResourcesSize;
    ASSERT_GE(size, 12);
    // The first word is zero, and header, index and data fill the blob exactly.
    EXPECT_EQ(ReadInt32(YEmbeddedGlobalResources), 0);
    const std::int32_t indexLength = ReadInt32(YEmbeddedGlobalResources + 4);
    const std::int32_t dataLength = ReadInt32(YEmbeddedGlobalResources + 8);
    EXPECT_EQ(12 + indexLength + dataLength, size);

    const std::string index = IndexText();
    EXPECT_EQ(index.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    // No NUL inside the index, so the text ends where its length says.
    EXPECT_EQ(index.find('\0'), std::string::npos);

    // The index lists the pictures in order, back to back in the data block.
    const std::vector<IndexEntry> entries = ParseIndexEntries(index);
    ASSERT_EQ(static_cast<int>(entries.size()), PictureCount);
    long expectedOffset = 0;
    int found = 0;
    for (const IndexEntry& entry : entries)
    {
        const Picture& picture = Pictures[found++];
        EXPECT_EQ(entry.kind, picture.kind);
        EXPECT_EQ(entry.id, picture.id);
        // Each offset is the sum of the sizes before it, so the data has no gaps, and the final
        // sum must equal the data length.
        EXPECT_EQ(entry.offset, expectedOffset) << picture.id;
        EXPECT_EQ(entry.size, TgaHeaderSize + picture.width * picture.height * 4) << picture.id;
        expectedOffset += entry.size;
    }
    EXPECT_EQ(found, PictureCount);
    EXPECT_EQ(expectedOffset, dataLength);
}

TEST(YGlobalResources, IndexIsWellFormedXml)
{
    YTestFolder folder;
    folder.WriteFile("index.xml", IndexText());
    // xmllint --noout prints nothing for a well-formed file, so the output is exactly "ok\n"; any
    // message merged by 2>&1, or a failed run, breaks the match.
    const std::string result = RunCommand("xmllint --noout '" + folder.Native("index.xml") + "' 2>&1 && echo ok");
    EXPECT_EQ(result, "ok\n");
}

TEST(YGlobalResources, EveryResourceIsAnUncompressedTgaOfItsSize)
{
    YResourceLibrary library;
    YLoadGlobalResources(library);
    YTestFolder folder;
    std::string files;
    for (const Picture& picture : Pictures)
    {
        SCOPED_TRACE(picture.id);
        ASSERT_TRUE(library.HasResource(picture.id));
        const std::vector<unsigned char> bytes = ReadAll(library.GetResource(picture.id).GetStream());
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(TgaHeaderSize + picture.width * picture.height * 4));
        EXPECT_EQ(bytes[0], 0) << "no image id";
        EXPECT_EQ(bytes[1], 0) << "no colour map";
        EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
        EXPECT_EQ(ReadUInt16(&bytes[12]), picture.width);
        EXPECT_EQ(ReadUInt16(&bytes[14]), picture.height);
        // Each pixel takes 4 bytes.
        EXPECT_EQ(bytes[16], 32);
        EXPECT_EQ(bytes[17] & 0x0f, 8) << "eight alpha bits";
        bool anyVisible = false;
        // Alpha is the fourth byte of each pixel, starting at header + 3; one nonzero alpha means
        // the picture is not wholly transparent.
        for (std::size_t i = TgaHeaderSize + 3; i < bytes.size(); i += 4)
            anyVisible = anyVisible || bytes[i] != 0;
        EXPECT_TRUE(anyVisible);

        const std::string name = std::string(picture.id) + ".tga";
        folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
        files += " '" + folder.Native(name) + "'";
    }

    // ImageMagick reads them as the same pictures.
    std::string expected;
    for (const Picture& picture : Pictures)
        expected += "TGA " + std::to_string(picture.width) + "x" + std::to_string(picture.height) + "\n";
    // identify prints one "format widthxheight" line per file, in argument order, matching the
    // table.
    EXPECT_EQ(RunCommand("identify -format '%m %wx%h\\n'" + files + " 2>&1"), expected);
}

// Lookup ignores case; Eqeqpoint11 is simply beyond the table.
TEST(YGlobalResources, NamesIgnoreCase)
{
    YResourceLibrary library;
    YLoadGlobalResources(library);
    EXPECT_TRUE(library.HasResource("eqpeak"));
    EXPECT_TRUE(library.HasResource("EQEQPOINT10"));
    EXPECT_FALSE(library.HasResource("Eqeqpoint11"));
}

class YGlobalResourcesModuleTest : public YModuleTest
{
protected:
    // Some tests register a cut, damaged or null blob, so the real one is registered again after
    // each test for the tests that follow.
    ~YGlobalResourcesModuleTest() override
    {
        YRegisterGlobalResources(YEmbeddedGlobalResources, YEmbeddedGlobalResourcesSize);
    }
};

TEST_F(YGlobalResourcesModuleTest, LibraryStartLoadsThemIntoTheModule)
{
    // Starting the library creates the module, which loads all 31 pictures from the registered
    // blob.
    YLibraryInitialize();
    YModule* module = YGetModule();
    ASSERT_NE(module, nullptr);
    for (const Picture& picture : Pictures)
        EXPECT_TRUE(module->GetResources().HasResource(picture.id)) << picture.id;
    YLibraryFinalize();
}

TEST_F(YGlobalResourcesModuleTest, BlobCutShortLoadsNothingAndThrowsNothing)
{
    const std::int32_t indexLength = ReadInt32(YEmbeddedGlobalResources + 4);
    const std::int32_t size = YEmbeddedGlobalResourcesSize;
    // Cuts inside the header (1, 11), at its end (12), halfway through the index, after the index
    // with no data, and one byte short of the whole; each must load nothing and throw nothing.
    for (std::int32_t cut : {1, 11, 12, 12 + indexLength / 2, 12 + indexLength, size - 1})
    {
        SCOPED_TRACE(cut);
        std::vector<unsigned char> blob(YEmbeddedGlobalResources, YEmbeddedGlobalResources + cut);
        YRegisterGlobalResources(blob.data(), cut);
        YResourceLibrary library;
        YLoadGlobalResources(library);
        EXPECT_EQ(library.GetResourceCount(), 0);
    }
}

TEST_F(YGlobalResourcesModuleTest, DamagedBlobLeavesTheResourceFileToTheModule)
{
    std::vector<unsigned char> blob(YEmbeddedGlobalResources, YEmbeddedGlobalResources + YEmbeddedGlobalResourcesSize);
    // Byte 7 is the top byte of the index length at bytes 4..7, so 0x7f there makes that length at
    // least 0x7f000000.
    blob[7] = 0x7f; // an index length far beyond the blob
    YRegisterGlobalResources(blob.data(), static_cast<std::int32_t>(blob.size()));
    // The file beside the module holds the intact blob, so the module gets all its pictures from
    // the file once the damaged blob yields none.
    Root.WriteFile("plugins/YKestrane.yrf",
                   std::string(reinterpret_cast<const char*>(YEmbeddedGlobalResources), YEmbeddedGlobalResourcesSize));
    YModule module;
    module.SetModulePath(YModuleTest::Text(Root.Native("plugins/YKestrane.so")));
    YResourceLibrary library;
    YLoadGlobalResources(library);
    EXPECT_EQ(library.GetResourceCount(), 0);
    module.Initialize();
    EXPECT_EQ(module.GetResources().GetResourceCount(), PictureCount);
}

TEST_F(YGlobalResourcesModuleTest, WithoutBlobTheModuleReadsItsResourceFile)
{
    // A null blob of size 0 counts as no blob, so the module has to find its resource file.
    YRegisterGlobalResources(nullptr, 0);
    const std::string blob(reinterpret_cast<const char*>(YEmbeddedGlobalResources), YEmbeddedGlobalResourcesSize);
    Root.WriteFile("plugins/YKestrane.yrf", blob);
    Root.WriteFile("bundles/YKestrane.bundle/Contents/Resources/YKestrane.yrf", blob);

    struct Case
    {
        const char* modulePath;
        bool loads;
    };
    const Case cases[] = {
        {"plugins/YKestrane.so", true},     // beside the library
        {"bundles/YKestrane.bundle", true}, // inside the bundle's resources
        {"elsewhere/YKestrane.so", false},  // none: the library stays empty
    };
    for (const Case& c : cases)
    {
        YModule module;
        module.SetModulePath(YModuleTest::Text(Root.Native(c.modulePath)));
        module.Initialize();
        EXPECT_EQ(module.GetResources().HasResource("RotaryAmpVintage2"), c.loads) << c.modulePath;
        // The module name is the file name without its extension, for a library path and a bundle
        // path alike.
        EXPECT_EQ(module.GetModuleName(), "YKestrane") << c.modulePath;
    }
}

TEST_F(YGlobalResourcesModuleTest, EmbeddedBlobComesBeforeTheResourceFile)
{
    // A file beside the module that is no resource library does not matter: the registered blob is
    // loaded first.
    Root.WriteFile("plugins/YKestrane.yrf", "not a resource library");
    YModule module;
    module.SetModulePath(YModuleTest::Text(Root.Native("plugins/YKestrane.so")));
    module.Initialize();
    EXPECT_TRUE(module.GetResources().HasResource("Generallogo"));
}

} // namespace
