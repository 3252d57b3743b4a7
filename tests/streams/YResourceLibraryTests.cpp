/*
 * Google Test cases for YResourceLibrary, which loads from a stream a 12-byte header of three
 * little-endian 32-bit words, then an XML index text and a data block. It lists the index elements
 * whose names start with "resource" in any case, and serves each one's byte range as a stream.
 * Local helpers build such files in memory, load them through a YMemoryStream and drain streams in
 * pieces. The tests cover lookup, compressed entries, a Save and Load round trip, refusal of bad
 * headers and entries without losing the loaded library, damaged input, and how
 * YResourceFormat::ReadBlock sizes its target.
 */
#include "YXmlTestSupport.h"

#include "streams/resources/YResourceFormat.h"
#include "streams/resources/YResourceLibrary.h"

namespace
{

// Appends the least significant byte first, the byte order of the header words.
void AppendInt32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A resource library file from its index text and data block.
Bytes MakeLibraryFile(const std::string& index, const Bytes& data)
{
    // The header words are 0, the index length and the data length. The index text and the data
    // follow directly after them.
    Bytes file;
    AppendInt32(file, 0);
    AppendInt32(file, static_cast<std::uint32_t>(index.size()));
    AppendInt32(file, static_cast<std::uint32_t>(data.size()));
    file.insert(file.end(), index.begin(), index.end());
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// The stream is rewound after writing so that Load starts at the header.
void Load(YResourceLibrary& library, const Bytes& file)
{
    YMemoryStream stream;
    stream.Write(file.data(), static_cast<int>(file.size()));
    stream.Seek(0, YSeekStart);
    library.Load(stream);
}

Bytes ReadAll(YStream& stream)
{
    Bytes bytes;
    // The odd piece size makes reads end at uneven offsets. The loop stops at the first Read that
    // returns 0.
    unsigned char piece[333];
    for (int got = stream.Read(piece, sizeof piece); got > 0; got = stream.Read(piece, sizeof piece))
        bytes.insert(bytes.end(), piece, piece + got);
    return bytes;
}

// Three resources: "Eqpeak" (5 bytes), "logo" (3 bytes) and a compressed "text".
Bytes MakeSampleFile()
{
    Bytes data = ToBytes("PEAK!LGO");
    YMemoryStream packed;
    YZLibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.Write("compressed text", 15);
    deflater.Finish();
    const Bytes compressed = MemoryContents(packed);
    // Taken before the append, so it is 8, where the compressed bytes begin.
    const size_t textOffset = data.size();
    data.insert(data.end(), compressed.begin(), compressed.end());
    // The image element matches no prefix, so only three entries are listed.
    const std::string index = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources kind=\"sample\"><resources>"
                              "<resourceEq id=\"Eqpeak\" offset=\"0\" size=\"5\"/>"
                              "<resourceGeneral id=\"logo\" offset=\"5\" size=\"3\"/>"
                              "<resource id=\"text\" offset=\"" +
                              std::to_string(textOffset) + "\" size=\"" + std::to_string(compressed.size()) +
                              "\" compressed=\"1\"/>"
                              "<image id=\"notlisted\" offset=\"0\" size=\"1\"/></resources></resources>";
    return MakeLibraryFile(index, data);
}

TEST(YResourceLibrary, ZeroHeaderGivesAnEmptyLibrary)
{
    YResourceLibrary library;
    // Twelve zero bytes mean no index text and no data, yet the index still holds one empty
    // "resources" sub-item.
    Load(library, Bytes(12, 0));
    EXPECT_TRUE(library.GetIndex().GetName().IsEmpty());
    EXPECT_EQ(library.GetIndex().GetAttributeCount(), 0);
    EXPECT_EQ(library.GetResourceCount(), 0);
    ASSERT_EQ(library.GetIndex().GetSubItemCount(), 1);
    EXPECT_EQ(library.GetIndex().GetSubItemAt(0)->GetName(), "resources");
}

TEST(YResourceLibrary, ShortHeaderIsAReadError)
{
    YResourceLibrary library;
    // One byte short of the header fails the read with code 256.
    ExpectYException([&] { Load(library, Bytes(11, 0)); }, "Could not read required data from stream.", 256);
}

TEST(YResourceLibrary, ResourcesByNameInPlace)
{
    YResourceLibrary library;
    Load(library, MakeSampleFile());
    EXPECT_EQ(library.GetIndex().GetAttributeWithDefault("kind", ""), "sample");
    EXPECT_EQ(library.GetResourceCount(), 3);
    // Lookup ignores case, while GetName keeps the case written in the index.
    EXPECT_TRUE(library.HasResource("LOGO"));
    EXPECT_FALSE(library.HasResource("notlisted"));

    YResource& peak = library.GetResource("eqpeak");
    EXPECT_EQ(peak.GetName(), "Eqpeak");
    EXPECT_EQ(ToText(ReadAll(peak.GetMemoryStream())), "PEAK!");
    // Each lookup returns the same object, and GetMemoryStream reports position 0 again after the
    // full read above.
    EXPECT_EQ(&library.GetResource("EQPEAK"), &peak);
    EXPECT_EQ(peak.GetMemoryStream().GetPosition(), 0);
    EXPECT_EQ(ToText(ReadAll(library.GetResource("logo").GetStream())), "LGO");

    YResource& text = library.GetResource("text");
    EXPECT_TRUE(text.IsCompressed());
    EXPECT_EQ(ToText(ReadAll(text.GetStream())), "compressed text");
    // A compressed resource yields the same text on every GetStream call.
    EXPECT_EQ(ToText(ReadAll(text.GetStream())), "compressed text");
    ExpectYException([&] { text.GetMemoryStream(); }, "Attempt to attach compressed resource using memory-stream.", 0);
    ExpectYException([&] { library.GetResource("missing"); }, "Cannot find requested resource (missing).", 0);
}

TEST(YResourceLibrary, PrefixDecidesWhatIsListed)
{
    YResourceLibrary library;
    Load(library, MakeLibraryFile(
                      "<r><resources><resourceXYZ id=\"a\" offset=\"0\" size=\"1\"/><Resources2 id=\"b\" offset=\"0\" "
                      "size=\"1\"/><image id=\"c\" offset=\"0\" size=\"1\"/></resources></r>",
                      ToBytes("x")));
    // "Resources2" is listed because the prefix match ignores case, while "image" is not.
    EXPECT_TRUE(library.HasResource("a"));
    EXPECT_TRUE(library.HasResource("b"));
    EXPECT_FALSE(library.HasResource("c"));
}

TEST(YResourceLibrary, SaveAndLoadAgain)
{
    YResourceLibrary library;
    Load(library, MakeSampleFile());
    YMemoryStream saved;
    library.Save(saved);
    const Bytes bytes = MemoryContents(saved);
    ASSERT_GT(bytes.size(), 14u);
    // The zlib header bytes right after the 12-byte header show that Save compresses what follows
    // it.
    EXPECT_EQ(bytes[12], 0x78);
    EXPECT_EQ(bytes[13], 0xDA);
    YResourceLibrary again;
    Load(again, bytes);
    ASSERT_EQ(again.GetResourceCount(), library.GetResourceCount());
    for (int i = 0; i < library.GetResourceCount(); i++)
    {
        EXPECT_EQ(again.GetResourceAt(i).GetName(), library.GetResourceAt(i).GetName());
        EXPECT_EQ(ReadAll(again.GetResourceAt(i).GetStream()), ReadAll(library.GetResourceAt(i).GetStream()));
    }
}

TEST(YResourceLibrary, BadCountsAndEntriesAreRefusedAndTheLibraryKept)
{
    struct Case
    {
        Bytes File;
        const char* Message;
        int Code;
    };
    const std::string index = "<r><resources><resource id=\"a\" offset=\"OFFSET\" size=\"SIZE\"/></resources></r>";
    auto withEntry = [&](const std::string& offset, const std::string& size)
    {
        std::string text = index;
        text.replace(text.find("OFFSET"), 6, offset);
        text.replace(text.find("SIZE"), 4, size);
        return MakeLibraryFile(text, ToBytes("0123456789"));
    };
    // Byte 4 is the low byte of the index length, so 255 index bytes are claimed where 4 exist.
    // Byte 8 claims 4 data bytes for 3, and byte 11 sets the top bit of the data length.
    Bytes longIndex = MakeLibraryFile("<r/>", {});
    longIndex[4] = 0xFF;
    Bytes longData = MakeLibraryFile("<r/>", ToBytes("abc"));
    longData[8] = 4;
    Bytes negativeData = MakeLibraryFile("<r/>", {});
    negativeData[11] = 0x80;
    // With 10 data bytes, an entry is refused when its end passes 10 (0+11 or 10+1) or its offset
    // passes 10 even with size 0. It is also refused when a value is negative, not a number or
    // beyond 32 bits, or when offset plus size would overflow.
    const Case cases[] = {
        {withEntry("0", "11"), "Resource library file is corrupt.", 0},
        {withEntry("10", "1"), "Resource library file is corrupt.", 0},
        {withEntry("11", "0"), "Resource library file is corrupt.", 0},
        {withEntry("-1", "2"), "Resource library file is corrupt.", 0},
        {withEntry("1x", "2"), "Resource library file is corrupt.", 0},
        {withEntry("4294967296", "1"), "Resource library file is corrupt.", 0},
        {withEntry("5", "9223372036854775807"), "Resource library file is corrupt.", 0},
        {MakeLibraryFile("<r><resources><resource offset=\"0\" size=\"1\"/></resources></r>", ToBytes("x")),
         "Could not find required attribute (id).", 0},
        {longIndex, "Could not read required data from stream.", 256},
        {longData, "Could not read required data from stream.", 256},
        {negativeData, "Could not read required data from stream.", 256},
    };
    YResourceLibrary library;
    Load(library, MakeSampleFile());
    // A failed Load keeps the three sample resources readable, while the good load after the loop
    // replaces them with one entry.
    for (const Case& c : cases)
    {
        ExpectYException([&] { Load(library, c.File); }, c.Message, c.Code);
        EXPECT_EQ(library.GetResourceCount(), 3);
        EXPECT_EQ(ToText(ReadAll(library.GetResource("Eqpeak").GetStream())), "PEAK!");
    }
    Load(library, withEntry("10", "0"));
    EXPECT_EQ(library.GetResourceCount(), 1);
}

TEST(YResourceLibrary, DamagedFilesNeverCrash)
{
    const Bytes file = MakeSampleFile();
    // Every proper prefix of the sample file, including the empty one, must throw YException.
    for (size_t length = 0; length < file.size(); length++)
    {
        YResourceLibrary library;
        EXPECT_THROW(Load(library, Bytes(file.begin(), file.begin() + static_cast<long>(length))), YException)
            << length;
    }
    // Flipping the lowest or highest bit of any byte may load or fail. Any failure must be a
    // YException, and every loaded resource must read to its end.
    for (size_t i = 0; i < file.size(); i++)
    {
        for (unsigned char flip : {0x01, 0x80})
        {
            Bytes damaged = file;
            damaged[i] ^= flip;
            YResourceLibrary library;
            try
            {
                Load(library, damaged);
                for (int r = 0; r < library.GetResourceCount(); r++)
                    ReadAll(library.GetResourceAt(r).GetStream());
            }
            catch (const YException&)
            {
            }
        }
    }
}

TEST(YResourceLibrary, BlocksAreReadIntoRoomMadeOnceAndAShortStreamTakesLittle)
{
    struct Case
    {
        const char* Name;
        int Bytes;          // in the stream
        std::int64_t Count; // the block's size as a header says
        int MostRoom;       // the target's capacity afterwards, at most
    };
    // In "cut short", 2^40 bytes are claimed but only 1000 are present. ReadBlock throws, and the
    // target stays within PreparedBytes, so room is not taken from the claimed count.
    const Case cases[] = {
        {"small", 100, 100, 100},
        {"of some pieces", 72 * 1024 + 5, 72 * 1024 + 5, 72 * 1024 + 5},
        {"beyond the room made at once", YResourceFormat::PreparedBytes + 4096 * 3 + 1,
         YResourceFormat::PreparedBytes + 4096 * 3 + 1, 2 * YResourceFormat::PreparedBytes},
        {"cut short", 1000, std::int64_t(1) << 40, YResourceFormat::PreparedBytes},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Bytes bytes(static_cast<size_t>(c.Bytes));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i * 13 + 1);
        YMemoryStream stream;
        stream.Write(bytes.data(), c.Bytes);
        stream.Seek(0, YSeekStart);
        YMemoryStream target;
        if (c.Count > c.Bytes)
            EXPECT_THROW(YResourceFormat::ReadBlock(stream, c.Count, target), YException);
        else
        {
            YResourceFormat::ReadBlock(stream, c.Count, target);
            target.Seek(0, YSeekStart);
            EXPECT_EQ(ReadAll(target), bytes);
        }
        EXPECT_LE(target.GetCapacity(), c.MostRoom);
    }
}

} // namespace
