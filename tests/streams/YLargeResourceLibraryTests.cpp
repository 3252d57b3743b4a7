/*
 * Tests writing and reading large resource libraries. A writer receives index attributes and
 * resources and, with the flags, lays out resource data, the index and a 28-byte trailer when
 * Finish is called. The trailer holds a 16-byte MD5 of the stored index, an 8-byte index size and
 * 4 flag bytes, each number low byte first, as MakeLibraryFile builds by hand. A reader opens the
 * library from memory with ReadIndex or from a file with Open, and a lookup built from the reader
 * finds entries by id without regard to case and opens streams on them. Further tests read
 * separate windows on threads and feed damaged, truncated and hand-made files, which must fail as
 * corrupt.
 */
#include "YXmlTestSupport.h"

#include "streams/compression/YZLibStream.h"
#include "streams/files/YFileStream.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YLargeResourceLibraryWriter.h"

#include <functional>
#include <map>
#include <thread>
#include <vector>

namespace
{

using Library = YLargeResourceLibrary;

// Built once and shared by all tests: five resources of 0, 1, 1000, 5000 and 70000 bytes. The
// std::map iterates them in byte order of the ids, so "1HL44100" is written first and "One" last.
const std::map<std::string, Bytes>& SampleResources()
{
    static const std::map<std::string, Bytes> resources = []
    {
        std::map<std::string, Bytes> made;
        made["Empty"] = {};
        made["One"] = {0x42};
        made["1HL44100"] = MakeSampleBytes(5000, 3);
        made["Image1"] = MakeSampleBytes(70000, 4);
        made["1HLGain"] = MakeSampleBytes(1000, 5);
        return made;
    }();
    return resources;
}

// A library of the sample resources written by the writer with the flags.
Bytes WriteSampleLibrary(std::uint32_t flags)
{
    YMemoryStream file;
    YLargeResourceLibraryWriter writer(file, flags);
    // Index attributes are set before Finish, and ExpectServesEveryResource checks that they come
    // back.
    writer.GetIndex().SetAttributeInt("ModelCount", 1);
    writer.GetIndex().SetAttribute("ModelName1", "Cherry Cabinet");
    for (const auto& [id, bytes] : SampleResources())
    {
        // Image1 goes through the stream overload with the type "Image". The source is rewound
        // first so that all of it is copied, while the other resources are passed as pointer and
        // size.
        if (id == "Image1")
        {
            YMemoryStream source;
            source.Write(bytes.data(), static_cast<int>(bytes.size()));
            source.Seek(0, YSeekStart);
            writer.AddResource(FromUTF8(id), source, "Image");
        }
        else
        {
            writer.AddResource(FromUTF8(id), bytes.data(), static_cast<std::int64_t>(bytes.size()));
        }
    }
    // The memory stream holds a complete library only after Finish.
    writer.Finish();
    return MemoryContents(file);
}

Bytes ReadAll(YStream& stream)
{
    Bytes bytes;
    unsigned char piece[1000];
    // Reads in pieces of 1000 until Read returns zero or less.
    for (int got = stream.Read(piece, sizeof piece); got > 0; got = stream.Read(piece, sizeof piece))
        bytes.insert(bytes.end(), piece, piece + got);
    return bytes;
}

void ExpectServesEveryResource(Library& library)
{
    EXPECT_EQ(library.GetIndex().GetAttributeWithDefault("ModelCount", ""), "1");
    EXPECT_EQ(library.GetIndex().GetAttributeWithDefault("ModelName1", ""), "Cherry Cabinet");
    YLargeResourceLibraryLookup lookup;
    lookup.Build(library);
    // The lookup must hold exactly the five written resources.
    EXPECT_EQ(lookup.GetCount(), static_cast<int>(SampleResources().size()));
    for (const auto& [id, bytes] : SampleResources())
    {
        // Each stream must report the resource's size, yield exactly its bytes and then be at its
        // end.
        YLargeResourceLibraryStream& stream = lookup.OpenResource(FromUTF8(id));
        EXPECT_EQ(stream.GetSize(), static_cast<std::int64_t>(bytes.size()));
        EXPECT_EQ(ReadAll(stream), bytes) << id;
        EXPECT_TRUE(stream.IsEndOfStream());
    }
    // Names are found without regard to case.
    EXPECT_EQ(ReadAll(lookup.OpenResource("image1")), SampleResources().at("Image1"));
}

// Opens the library from bytes held in memory.
struct MemoryLibrary
{
    // Rewinding after writing leaves the stream at its start for ReadIndex.
    explicit MemoryLibrary(const Bytes& bytes)
    {
        File.Write(bytes.data(), static_cast<int>(bytes.size()));
        File.Seek(0, YSeekStart);
    }
    // Reader reads from File, and File is declared first, so it is built before Reader and
    // destroyed after it.
    void Open() { Reader.ReadIndex(File); }

    YMemoryStream File;
    Library Reader;
};

// Opens the sample library written with flags from a file of a temporary folder.
struct FileLibrary
{
    explicit FileLibrary(std::uint32_t flags)
    {
        const std::string path = Folder.File("library.dat");
        WriteFileBytes(path, WriteSampleLibrary(flags));
        Reader.Open(FromUTF8(path));
    }

    // Folder is declared before Reader, so the library file outlives the reader that has it open.
    YTempFolder Folder;
    Library Reader;
};

TEST(YLargeResourceLibrary, WriterOutputServesEveryResourceForEveryFlagSet)
{
    YTempFolder folder;
    // By the checks below, bit 1 compresses resources and bit 4 selects bzip2. 0xFFFFFFF9 sets bit
    // 1 and every high bit but clears bits 2 and 4, so it must read as compressed without bzip2.
    const std::uint32_t flagSets[] = {0, 1, 2, 3, 4, 5, 6, 7, 0x102, 0xFFFFFFF9};
    for (std::uint32_t flags : flagSets)
    {
        SCOPED_TRACE(flags);
        const Bytes bytes = WriteSampleLibrary(flags);
        MemoryLibrary memory(bytes);
        memory.Open();
        EXPECT_EQ(memory.Reader.AreResourcesCompressed(), (flags & 1) != 0);
        EXPECT_EQ(memory.Reader.UsesBZip2(), (flags & 4) != 0);
        ExpectServesEveryResource(memory.Reader);

        // The same bytes are opened again from a file and must give the same results.
        const std::string path = folder.File("library.dat");
        WriteFileBytes(path, bytes);
        Library onDisk;
        onDisk.Open(FromUTF8(path));
        ExpectServesEveryResource(onDisk);
    }
}

TEST(YLargeResourceLibrary, UncompressedLibraryKeepsTheBytesAsTheyAre)
{
    const Bytes bytes = WriteSampleLibrary(0);
    MemoryLibrary memory(bytes);
    memory.Open();
    YLargeResourceLibraryLookup lookup;
    lookup.Build(memory.Reader);
    // Find returns the index entry itself, with the entry's byte offset in its filestart
    // attribute.
    YXmlItem* entry = lookup.Find("1HL44100");
    ASSERT_NE(entry, nullptr);
    const std::int64_t start = entry->GetRequiredAttribute("filestart").ToInteger();
    const Bytes& expected = SampleResources().at("1HL44100");
    // With flags 0 the resource bytes stand unchanged at that offset in the file.
    EXPECT_EQ(Bytes(bytes.begin() + start, bytes.begin() + start + static_cast<long>(expected.size())), expected);
    // An unknown name gives nullptr from Find rather than an exception.
    EXPECT_EQ(lookup.Find("none"), nullptr);
}

TEST(YLargeResourceLibrary, ConvenienceOperationsOnTheLibrary)
{
    MemoryLibrary memory(WriteSampleLibrary(3));
    memory.Open();
    // BuildIndex lets the reader itself open resources by name, without regard to case, as
    // "1hlgain" shows.
    memory.Reader.BuildIndex();
    EXPECT_EQ(ReadAll(memory.Reader.OpenResource("1hlgain")), SampleResources().at("1HLGain"));
    memory.Reader.ReleaseResource();
    // An unknown name throws here, with error code 0.
    ExpectYException([&] { memory.Reader.OpenResource("2HL48000"); }, "Resource \"2HL48000\" does not exist.", 0);
}

TEST(YLargeResourceLibrary, SeparateFileWindows)
{
    FileLibrary file(1);
    Library& library = file.Reader;
    YLargeResourceLibraryLookup lookup;
    lookup.Build(library);
    // Reading one byte of the first stream, all of the second, then the rest of the first must
    // give both resources intact, so neither stream moves the other.
    auto first = library.OpenResourceStream(*lookup.Find("Image1"), true);
    auto second = library.OpenResourceStream(*lookup.Find("1HL44100"), true);
    unsigned char byte;
    ASSERT_EQ(first->Read(&byte, 1), 1);
    EXPECT_EQ(ReadAll(*second), SampleResources().at("1HL44100"));
    Bytes rest{byte};
    const Bytes tail = ReadAll(*first);
    rest.insert(rest.end(), tail.begin(), tail.end());
    EXPECT_EQ(rest, SampleResources().at("Image1"));

    MemoryLibrary memory(WriteSampleLibrary(0));
    memory.Open();
    lookup.Build(memory.Reader);
    // The same call on a library held in memory throws, because it cannot duplicate its stream.
    ExpectYException([&] { memory.Reader.OpenResourceStream(*lookup.Find("One"), true); },
                     "Cannot duplicate nonfile stream.", 0);
}

// Windows opened by name through streams of their own read on threads of their own at once,
// beside the library's own window; only a library opened from a file with its index built has them.
TEST(YLargeResourceLibrary, SeparateWindowsByNameReadOnSeveralThreadsAtOnce)
{
    FileLibrary file(3);
    Library& library = file.Reader;
    // Separate opening needs the built index and is refused before BuildIndex.
    EXPECT_FALSE(library.CanOpenSeparately());
    library.BuildIndex();
    ASSERT_TRUE(library.CanOpenSeparately());
    std::vector<std::string> names;
    for (const auto& [id, bytes] : SampleResources())
        names.push_back(id);
    std::vector<Bytes> read(names.size());
    {
        // The jthreads join when this block ends, so every read[i] is complete before the checks
        // below.
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < names.size(); ++i)
            threads.emplace_back([&, i] { read[i] = ReadAll(*library.OpenSeparateResource(FromUTF8(names[i]))); });
        // Meanwhile the main thread reads through the library's own window.
        EXPECT_EQ(ReadAll(library.OpenResource("1hlgain")), SampleResources().at("1HLGain"));
        library.ReleaseResource();
    }
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(read[i], SampleResources().at(names[i])) << names[i];
    ExpectYException([&] { library.OpenSeparateResource("2HL48000"); }, "Resource \"2HL48000\" does not exist.", 0);

    MemoryLibrary memory(WriteSampleLibrary(0));
    memory.Open();
    memory.Reader.BuildIndex();
    // A library held in memory cannot open separately even with its index built.
    EXPECT_FALSE(memory.Reader.CanOpenSeparately());
}

TEST(YLargeResourceLibrary, CompressedResourceYieldsExactlyItsSize)
{
    YMemoryStream file;
    YLargeResourceLibraryWriter writer(file, Library::FlagCompressedResources);
    const Bytes first = MakeSampleBytes(1000, 9);
    writer.AddResource("first", first.data(), 1000);
    writer.AddResource("second", first.data(), 1000);
    writer.Finish();
    MemoryLibrary memory(MemoryContents(file));
    memory.Open();
    YLargeResourceLibraryLookup lookup;
    lookup.Build(memory.Reader);
    YLargeResourceLibraryStream& stream = lookup.OpenResource("first");
    Bytes buffer(1500);
    // Asked for 1500 bytes, the stream gives exactly 1000 and does not run on into the second
    // resource's data.
    EXPECT_EQ(stream.Read(buffer.data(), 1500), 1000);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.Read(buffer.data(), 10), 0);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 1000), first);
}

TEST(YLargeResourceLibrary, WriterRefusesDuplicateAndEmptyNames)
{
    YMemoryStream file;
    YLargeResourceLibraryWriter writer(file, 0);
    writer.AddResource("Name", "x", 1);
    // Names are compared without regard to case, so "NAME" repeats "Name".
    ExpectYException([&] { writer.AddResource("NAME", "y", 1); }, "Resource \"NAME\" is already in the library.", 0);
    ExpectYException([&] { writer.AddResource("", "y", 1); }, "A resource needs a name.", 0);
    writer.Finish();
    // A second Finish throws rather than writing the library again.
    ExpectYException([&] { writer.Finish(); }, "The resource library has already been finished.", 0);
}

TEST(YLargeResourceLibrary, EveryChangedIndexByteIsCorruption)
{
    for (std::uint32_t flags : {0u, 2u, 6u})
    {
        SCOPED_TRACE(flags);
        const Bytes bytes = WriteSampleLibrary(flags);
        // The 8-byte index size starts 12 bytes before the end, ahead of the 4 flag bytes. Only
        // its three low bytes are read, which holds while the index is under 2^24 bytes.
        const std::uint64_t indexSize = bytes[bytes.size() - 12] | std::uint64_t(bytes[bytes.size() - 11]) << 8 |
                                        std::uint64_t(bytes[bytes.size() - 10]) << 16;
        // The index ends where the 16-byte digest and the 12 bytes of size and flags begin: in a
        // 1000-byte file with a 200-byte index it starts at 1000 - 28 - 200 = 772.
        const size_t indexStart = bytes.size() - 28 - indexSize;
        // Every byte of the plain and the zlib index; a sample of the bzip2 one, whose decoder is slow to set up.
        const size_t step = flags == 6 ? 7 : 1;
        // Covers the stored index and its digest, but not the size or flag bytes.
        for (size_t i = indexStart; i < bytes.size() - 12; i += step)
        {
            Bytes damaged = bytes;
            damaged[i] ^= 0x04;
            MemoryLibrary memory(damaged);
            SCOPED_TRACE(testing::Message() << "at " << i - indexStart << " of " << bytes.size() - 12 - indexStart);
            try
            {
                // Opening must either throw or, with the bzip2 index only, succeed with intact
                // resources.
                memory.Open();
                // Only a bit that bzip2 itself ignores (unused code lengths, the padding of the last
                // byte) may change without changing the index text; then every resource is intact.
                EXPECT_EQ(flags, 6u);
                ExpectServesEveryResource(memory.Reader);
            }
            catch (const YException& e)
            {
                EXPECT_EQ(e.GetMessage(), "Resource library file is corrupt.");
                YLargeResourceLibraryLookup lookup;
                lookup.Build(memory.Reader);
                // A failed open leaves the reader without entries.
                EXPECT_EQ(lookup.GetCount(), 0);
            }
        }
        // A changed byte of resource data is not noticed when opening.
        Bytes damaged = bytes;
        // Offset 10 lies before the index, in resource data.
        damaged[10] ^= 0x04;
        MemoryLibrary memory(damaged);
        memory.Open();
    }
}

TEST(YLargeResourceLibrary, TruncatedFilesAreRefused)
{
    const Bytes bytes = WriteSampleLibrary(3);
    // Which of the three messages a cut file gives depends on where the cut falls.
    auto expectRefused = [](const std::function<void()>& open, size_t length)
    {
        try
        {
            open();
            ADD_FAILURE() << "a file cut to " << length << " bytes was opened";
        }
        catch (const YException& e)
        {
            const std::string message = e.GetMessage().ToStdString();
            EXPECT_TRUE(message == "Resource library file is corrupt." ||
                        message == "Invalid large resource library format." ||
                        message == "Could not read required data from stream.")
                << message;
        }
    };
    // Every length is tried within 200 bytes of either end, and every 97th in between. The full
    // length is never tried.
    for (size_t length = 0; length < bytes.size(); length += (length < 200 || bytes.size() - length < 200) ? 1 : 97)
    {
        MemoryLibrary memory(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        expectRefused([&] { memory.Open(); }, length);
    }
    YTempFolder folder;
    const std::string path = folder.File("cut.dat");
    // 27 is one byte short of the trailer, and 28 is exactly the trailer with nothing before it.
    for (size_t length : {size_t(0), size_t(27), size_t(28), bytes.size() / 2, bytes.size() - 1})
    {
        WriteFileBytes(path, Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)));
        Library library;
        expectRefused([&] { library.Open(FromUTF8(path)); }, length);
    }
}

// A library file made by hand: data, the stored index and a trailer whose digest is right.
Bytes MakeLibraryFile(const Bytes& data, const std::string& indexText, std::uint32_t flags,
                      std::uint64_t declaredSize = 0)
{
    // The file is data, then the index text, then the MD5 of that text, then the size and flags,
    // so the digest always matches the stored index.
    YMD5Stream digest;
    digest.Write(indexText.data(), static_cast<int>(indexText.size()));
    digest.Finish();
    YMemoryStream file;
    file.Write(data.data(), static_cast<int>(data.size()));
    file.Write(indexText.data(), static_cast<int>(indexText.size()));
    digest.WriteDigest(file);
    // A nonzero declaredSize lets the trailer claim a size that differs from the index actually
    // stored.
    const std::uint64_t size = declaredSize != 0 ? declaredSize : indexText.size();
    for (int i = 0; i < 8; i++)
    {
        const unsigned char byte = static_cast<unsigned char>(size >> (8 * i));
        file.Write(&byte, 1);
    }
    for (int i = 0; i < 4; i++)
    {
        const unsigned char byte = static_cast<unsigned char>(flags >> (8 * i));
        file.Write(&byte, 1);
    }
    return MemoryContents(file);
}

TEST(YLargeResourceLibrary, EntriesOutsideTheResourceDataAreCorruption)
{
    struct Case
    {
        const char* Start;
        const char* Size;
        std::uint32_t Flags;
        const char* Message;
    };
    // The data is 10 bytes. An entry may end exactly at 10, and a start of 10 with size 0 is also
    // accepted. Overrunning by one byte, as 0+11 or 9+2, is corrupt. With flag 1 a filesize of
    // 999999 passes while a start of 11 is still refused. Negative, exponent, empty and
    // overflowing starts are corrupt.
    const Case cases[] = {
        {"0", "10", 0, nullptr},
        {"10", "0", 0, nullptr},
        {"0", "11", 0, "Resource library file is corrupt."},
        {"9", "2", 0, "Resource library file is corrupt."},
        {"11", "0", 1, "Resource library file is corrupt."},
        {"0", "999999", 1, nullptr},
        {"-1", "1", 0, "Resource library file is corrupt."},
        {"1e3", "1", 0, "Resource library file is corrupt."},
        {"", "1", 0, "Resource library file is corrupt."},
        {"99999999999999999999", "1", 0, "Resource library file is corrupt."},
    };
    for (const Case& c : cases)
    {
        const std::string index = std::string("<r><resources><resource id=\"a\" filestart=\"") + c.Start +
                                  "\" filesize=\"" + c.Size + "\"/></resources></r>";
        MemoryLibrary memory(MakeLibraryFile(ToBytes("0123456789"), index, c.Flags));
        // nullptr means Open must succeed for that entry.
        if (c.Message == nullptr)
            EXPECT_NO_THROW(memory.Open()) << c.Start << " " << c.Size;
        else
            ExpectYException([&] { memory.Open(); }, c.Message, 0);
    }
    MemoryLibrary missing(
        MakeLibraryFile(ToBytes("0123"), "<r><resources><resource id=\"a\" filestart=\"0\"/></resources></r>", 0));
    // A missing filesize gives a message naming the attribute rather than the corruption message.
    ExpectYException([&] { missing.Open(); }, "Could not find required attribute (filesize).", 0);
    MemoryLibrary unnamed(
        MakeLibraryFile(ToBytes("0123"), "<r><resources><resource filestart=\"9\"/></resources></r>", 0));
    // An entry with no id and no filesize still opens without error.
    unnamed.Open();
}

TEST(YLargeResourceLibrary, IndexLengthLimit)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r pad=\"";
    const std::string tail = "\"><resources/></r>\n";
    // The padding makes the index text exactly MaximumIndexSize bytes, the largest that is
    // accepted.
    const std::string index = head + std::string(Library::MaximumIndexSize - head.size() - tail.size(), 'p') + tail;
    ASSERT_EQ(index.size(), Library::MaximumIndexSize);
    MemoryLibrary largest(MakeLibraryFile({}, index, 0));
    largest.Open();
    EXPECT_EQ(largest.Reader.GetIndex().GetName(), "r");

    MemoryLibrary tooLong(MakeLibraryFile({}, "<r/>", 0, Library::MaximumIndexSize + 1));
    // A declared size one byte over the limit is a format error.
    ExpectYException([&] { tooLong.Open(); }, "Invalid large resource library format.", 0);
    MemoryLibrary beyondTheFile(MakeLibraryFile({}, "<r/>", 0, 1000));
    // The file is only 4 + 28 = 32 bytes, so a declared index of 1000 bytes cannot fit and is
    // corrupt.
    ExpectYException([&] { beyondTheFile.Open(); }, "Resource library file is corrupt.", 0);
}

TEST(YLargeResourceLibrary, CompressedIndexThatExpandsWithoutBoundIsRefused)
{
    YMemoryStream packed;
    YZLibStream deflater;
    deflater.Init(&packed, true, 100);
    const Bytes zeros(1 << 20, ' ');
    // 40 writes of 1 MiB of spaces, 40 MiB in all, make the stored index.
    for (int i = 0; i < 40; i++)
        deflater.Write(zeros.data(), static_cast<int>(zeros.size()));
    deflater.Finish();
    const Bytes stored = MemoryContents(packed);
    // The digest matches the stored bytes, so the refusal has to come from the expansion itself.
    MemoryLibrary bomb(MakeLibraryFile({}, ToText(stored), Library::FlagCompressedIndex));
    ExpectYException([&] { bomb.Open(); }, "Resource library file is corrupt.", 0);
}

TEST(YLargeResourceLibrary, MissingFileAndTinyFile)
{
    YTempFolder folder;
    Library library;
    EXPECT_THROW(library.Open(FromUTF8(folder.File("missing.dat"))), YException);
    // 27 bytes, one short of the 28-byte trailer. The error code is 256.
    MemoryLibrary tiny(Bytes(27, 0));
    ExpectYException([&] { tiny.Open(); }, "Could not read required data from stream.", 256);
}

TEST(YLargeResourceLibrary, FailedReopenLeavesNothingUsable)
{
    MemoryLibrary memory(WriteSampleLibrary(0));
    memory.Open();
    Bytes damaged = WriteSampleLibrary(0);
    // 40 bytes from the end lies 12 bytes before the digest, inside the stored index text.
    damaged[damaged.size() - 40] ^= 1;
    YMemoryStream other;
    other.Write(damaged.data(), static_cast<int>(damaged.size()));
    EXPECT_THROW(memory.Reader.ReadIndex(other), YException);
    YLargeResourceLibraryLookup lookup;
    lookup.Build(memory.Reader);
    // After the failed ReadIndex the reader keeps no entries from its earlier successful open.
    EXPECT_EQ(lookup.GetCount(), 0);
    ExpectYException([&] { lookup.OpenResource("One"); }, "Resource \"One\" does not exist.", 0);
}

} // namespace
