/*
 * Reads a resource library whose index sits behind the resource data. ReadIndex checks the
 * trailer, reads and verifies the index text, then checks every entry's placement before the index
 * is kept. OpenResourceStream turns one index entry into a window over the library's stream,
 * adding a zlib or bzip2 decompressor when the trailer flags say the resources are compressed. The
 * lookup holds pointers into the kept index, so Open, Close and ReadIndex all clear the lookup
 * before the index changes.
 */
#include "streams/resources/YLargeResourceLibrary.h"

#include "streams/YStreamErrors.h"
#include "streams/compression/YBZIPStream.h"
#include "streams/compression/YZLibStream.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YResourceFormat.h"
#include "streams/xml/YXmlItemIterators.h"

#include <cstring>

namespace
{

// Digest (16) plus the uint64 index length (8) plus the uint32 flags (4).
constexpr int TrailerSize = 28;
constexpr int DigestSize = 16;
// A decompressed index longer than this is refused, so that a damaged file cannot make the
// reader allocate without bound.
constexpr std::int64_t MaximumIndexText = 32 * 1024 * 1024;

// Names compare without regard to case, the same rule as the no-case hash that picks the bucket,
// so names that differ only in case land in one bucket and match.
int CompareEntryName(const YString& a, const YString& b)
{
    return YString::CompareNoCase(a, b);
}

// Decompresses the whole source into the target, or throws when its data are damaged, cut short
// or too long.
template <class Decompressor>
void Decompress(YStream& source, YMemoryStream& target)
{
    Decompressor decompressor;
    decompressor.Init(&source, false, 100);
    char piece[4096];
    for (int got = decompressor.Read(piece, sizeof piece); got > 0; got = decompressor.Read(piece, sizeof piece))
    {
        target.Write(piece, got);
        // Checked after each piece, so the text can pass the limit by at most one 4096-byte piece
        // before the throw.
        if (target.GetSize() > MaximumIndexText)
            YResourceFormat::ThrowCorrupt();
    }
    // A source that ran out before the compressed data ended is cut short and counts as corrupt.
    if (!decompressor.IsEndOfStream())
        YResourceFormat::ThrowCorrupt();
}

} // namespace

// Lookup

void YLargeResourceLibraryLookup::Build(YLargeResourceLibrary& library)
{
    // Clearing first drops the window opened before and the entries of any earlier index.
    Clear();
    Library = &library;
    YXmlItemPrefixIterator entries(library.GetIndex().GetOrAddSubItem("resources"), "resource");
    while (YXmlItem* entry = entries.Next())
    {
        const YAttribute* id = entry->FindAttribute("id");
        // An entry without an id cannot be found by name, so it is left out of the buckets and the
        // count.
        if (id == nullptr)
            continue;
        // BucketCount is a power of two, so the mask keeps the low five bits of the hash. Each
        // bucket is kept sorted so that Find can use a binary search.
        Buckets[id->Value.GetHashNoCase() & (BucketCount - 1)].InsertSorted(
            Entry{id->Value, entry}, [](const Entry& a, const Entry& b) { return CompareEntryName(a.Name, b.Name); });
        Count++;
    }
}

YXmlItem* YLargeResourceLibraryLookup::Find(const YString& name) const
{
    // The same hash and mask as Build pick the only bucket the name can be in. A negative search
    // result means the name is not listed.
    const YArray<Entry>& bucket = Buckets[name.GetHashNoCase() & (BucketCount - 1)];
    const int index =
        bucket.BinarySearch(0, bucket.GetCount() - 1, name,
                            [](const Entry& entry, const YString& key) { return CompareEntryName(entry.Name, key); });
    return index >= 0 ? bucket[index].Element : nullptr;
}

YLargeResourceLibraryStream& YLargeResourceLibraryLookup::OpenResource(const YString& name)
{
    // The old window goes first: it reads the library's shared stream, which the new window seeks
    // to its own start.
    CloseResource();
    // Before Build has run, Library is null and every name counts as not listed.
    YXmlItem* entry = Library != nullptr ? Find(name) : nullptr;
    if (entry == nullptr)
        throw YException(YString("Resource \"") + name + "\" does not exist.");
    // The window is opened before the fields are set, so a throw leaves the lookup with no window
    // at all.
    OpenStream = Library->OpenResourceStream(*entry, false);
    OpenEntry = entry;
    return *OpenStream;
}

void YLargeResourceLibraryLookup::CloseResource()
{
    OpenStream.reset();
    OpenEntry = nullptr;
}

void YLargeResourceLibraryLookup::Clear()
{
    CloseResource();
    Count = 0;
    for (YArray<Entry>& bucket : Buckets)
        bucket.Clear(true);
    Library = nullptr;
}

// Library

void YLargeResourceLibrary::Open(const YString& path)
{
    // The lookup and the stream pointer go before the file is reopened, so neither refers to the
    // old file if opening fails.
    Lookup.Clear();
    Stream = nullptr;
    File.Open(path, YFileStream::FlagRead);
    ReadIndex(File);
}

void YLargeResourceLibrary::Close()
{
    Lookup.Clear();
    Stream = nullptr;
    // Taking the content of an empty item empties the index in place.
    YXmlItem empty;
    Index.TakeContent(empty);
    DataEnd = 0;
    File.Close();
}

void YLargeResourceLibrary::ReadIndex(YStream& stream)
{
    // Whatever was read before goes first, so that a failure leaves nothing half read.
    Lookup.Clear();
    Stream = nullptr;
    YXmlItem empty;
    Index.TakeContent(empty);
    DataEnd = 0;

    // Step 1: the trailer.
    const std::int64_t length = stream.GetSize();
    // A stream shorter than the trailer cannot hold one.
    if (length < TrailerSize)
        YStream::ThrowStreamReadError();
    stream.Seek(length - TrailerSize, YSeekStart);
    unsigned char digest[DigestSize];
    YResourceFormat::ReadExactly(stream, digest, DigestSize);
    const std::uint64_t indexSize = YResourceFormat::ReadUInt64(stream);
    const std::uint32_t flags = YResourceFormat::ReadUInt32(stream);
    // This check comes first, so the length is small enough for the signed conversions and
    // subtractions below.
    if (indexSize > MaximumIndexSize)
        throw YException("Invalid large resource library format.");
    // The index must fit between the file start and the trailer. For example, a 1000-byte file
    // with N = 200 has its index at bytes 772 to 971 and its resource data from 0 to 772.
    if (indexSize > static_cast<std::uint64_t>(length - TrailerSize))
        YResourceFormat::ThrowCorrupt();

    // Step 2: the index text, checked against its digest, then the index document.
    YMemoryStream text;
    ReadIndexText(stream, indexSize, flags, digest, text);
    YXmlItem index;
    // The document goes into a local item, so a parse failure leaves Index empty.
    index.LoadFromStream(text);

    // Step 3: every listed entry must lie inside the resource data.
    const std::int64_t dataEnd = length - TrailerSize - static_cast<std::int64_t>(indexSize);
    // GetPlacement checks against these fields, so they are set before the loop.
    Stream = &stream;
    DataEnd = dataEnd;
    ResourcesCompressed = (flags & FlagCompressedResources) != 0;
    BZip2 = (flags & FlagBZip2) != 0;
    try
    {
        YXmlItemPrefixIterator entries(index.GetOrAddSubItem("resources"), "resource");
        while (YXmlItem* entry = entries.Next())
        {
            if (entry->FindAttribute("id") == nullptr)
                continue;
            std::int64_t start;
            std::int64_t size;
            // Called only for its throw: an entry that reaches outside the resource data fails the
            // whole read.
            GetPlacement(*entry, start, size);
        }
    }
    catch (...)
    {
        // After a failure no stream is kept for the resources.
        Stream = nullptr;
        DataEnd = 0;
        throw;
    }
    // The index is kept only after every entry has passed.
    Index.TakeContent(index);
}

void YLargeResourceLibrary::ReadIndexText(YStream& stream, std::uint64_t size, std::uint32_t flags,
                                          const unsigned char* digest, YMemoryStream& text)
{
    // The stored index starts N bytes before the trailer.
    stream.Seek(stream.GetSize() - TrailerSize - static_cast<std::int64_t>(size), YSeekStart);
    YMemoryStream stored;
    YResourceFormat::ReadBlock(stream, static_cast<std::int64_t>(size), stored);
    // Rewound so that the copy or the decompressor reads from the first stored byte.
    stored.Seek(0, YSeekStart);
    if ((flags & FlagCompressedIndex) == 0)
    {
        text.Assign(stored);
    }
    else
    {
        try
        {
            if ((flags & FlagBZip2) != 0)
                Decompress<YBZIPStream>(stored, text);
            else
                Decompress<YZLibStream>(stored, text);
        }
        catch (const YException&)
        {
            // Any decompression error, including the index text limit, is reported as a corrupt
            // file.
            YResourceFormat::ThrowCorrupt();
        }
        // Rewound so that LoadFromStream reads the text from its start.
        text.Seek(0, YSeekStart);
    }
    YMD5Stream hash;
    // The digest covers the text after decompression, which the writer hashes before compressing.
    // The int cast holds because the text is at most 32 MiB.
    hash.Write(text.GetBuffer().GetData(), static_cast<int>(text.GetSize()));
    hash.Finish();
    YMemoryStream computed;
    hash.WriteDigest(computed);
    if (std::memcmp(computed.GetBuffer().GetData(), digest, DigestSize) != 0)
        YResourceFormat::ThrowCorrupt();
}

void YLargeResourceLibrary::GetPlacement(const YXmlItem& entry, std::int64_t& start, std::int64_t& size) const
{
    // ParseCount accepts only digits, so start and size are never negative. For uncompressed
    // resources the test DataEnd - start cannot overflow. For compressed ones, size counts
    // decompressed bytes, so the file gives it no bound.
    if (!YResourceFormat::ParseCount(entry.GetRequiredAttribute("filestart"), start) ||
        !YResourceFormat::ParseCount(entry.GetRequiredAttribute("filesize"), size) || start > DataEnd ||
        (!ResourcesCompressed && size > DataEnd - start))
        YResourceFormat::ThrowCorrupt();
}

std::unique_ptr<YLargeResourceLibraryStream> YLargeResourceLibrary::OpenResourceStream(YXmlItem& entry,
                                                                                       bool separateFile)
{
    // No index was read, or the last read failed.
    if (Stream == nullptr)
        YResourceFormat::ThrowCorrupt();
    // Step 1: where the resource lies.
    std::int64_t start;
    std::int64_t size;
    GetPlacement(entry, start, size);
    // Step 2: the stream to read it from.
    std::unique_ptr<YStream> ownFile;
    YStream* inner = Stream;
    if (separateFile)
    {
        // Only the library's own file has a path that can be opened again.
        if (Stream != &File)
            throw YException("Cannot duplicate nonfile stream.");
        // A file stream of its own keeps this window's position apart from the shared stream and
        // from other windows.
        ownFile = std::make_unique<YFileStream>(File.GetPath(), YFileStream::FlagRead);
        inner = ownFile.get();
    }
    // Both kinds of window begin reading here; for compressed resources it is the decompressor
    // that reads from this offset.
    inner->Seek(start, YSeekStart);
    // Step 3: a decompressor when the library's resources are compressed.
    if (!ResourcesCompressed)
        return std::make_unique<YLargeResourceLibraryStream>(std::move(ownFile), inner, false, start, size);
    std::unique_ptr<YStream> decompressor;
    if (BZip2)
    {
        auto bzip2 = std::make_unique<YBZIPStream>();
        bzip2->Init(inner, false, 100);
        decompressor = std::move(bzip2);
    }
    else
    {
        auto zlib = std::make_unique<YZLibStream>();
        zlib->Init(inner, false, 100);
        decompressor = std::move(zlib);
    }
    YStream* window = decompressor.get();
    auto result =
        std::make_unique<YLargeResourceLibraryStream>(std::move(ownFile), window, true, window->GetPosition(), size);
    // Released only after the window exists, so a throw while making it still deletes the
    // decompressor.
    decompressor.release();
    return result;
}

void YLargeResourceLibrary::BuildIndex()
{
    Lookup.Build(*this);
}

YLargeResourceLibraryStream& YLargeResourceLibrary::OpenResource(const YString& name)
{
    return Lookup.OpenResource(name);
}

void YLargeResourceLibrary::ReleaseResource()
{
    Lookup.CloseResource();
}

std::unique_ptr<YLargeResourceLibraryStream> YLargeResourceLibrary::OpenSeparateResource(const YString& name)
{
    // Find is called directly, so the lookup's own window stays open.
    YXmlItem* entry = Lookup.Find(name);
    if (entry == nullptr)
        throw YException(YString("Resource \"") + name + "\" does not exist.");
    return OpenResourceStream(*entry, true);
}
