/*
 * Writes resources straight into the target one after another and records each one's absolute
 * start and size in an XML index, which Finish then writes behind them together with the trailer.
 * Both AddResource forms go through WriteResource, which runs a feed that writes the bytes either
 * through a counting stream or through a compressor whose input is counted. The Finished flag and
 * the id table enforce the call order: resources only before Finish, Finish only once, each id
 * only once.
 */
#include "streams/resources/YLargeResourceLibraryWriter.h"

#include "streams/YStreamErrors.h"
#include "streams/compression/YBZIPStream.h"
#include "streams/compression/YZLibStream.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YResourceFormat.h"

#include <algorithm>

namespace
{

// Counts what passes on its way to the target.
class YCountingStream : public YStream
{
public:
    explicit YCountingStream(YStream& target) : Target(target) {}

    void Write(const void* bytes, int count) override
    {
        Target.Write(bytes, count);
        Count += count;
    }
    // Reports the count of bytes written through this stream as its position, whatever the
    // target's own position is.
    std::int64_t GetPosition() override { return Count; }
    void Flush() override { Target.Flush(); }

    std::int64_t Count = 0;

private:
    YStream& Target;
};

// Writes the bytes that feed(stream) produces through the compressor into the target.
template <class Compressor, class Feed>
void WriteCompressed(YStream& target, Feed feed)
{
    Compressor compressor;
    compressor.Init(&target, true, 100);
    feed(compressor);
    // Finish comes before Close, so the compressor's remaining output reaches the target first.
    compressor.Finish();
    compressor.Close();
}

[[noreturn]] void ThrowWriterError(const char* pattern, const YString& argument)
{
    YThrowStreamError(pattern, argument, YErrorGeneral);
}

} // namespace

YLargeResourceLibraryWriter::YLargeResourceLibraryWriter(YStream& target, std::uint32_t flags, const YString& rootName)
    : Target(target), Flags(flags), Index(rootName), Entries(Index.AddSubItem("resources"))
{
}

template <class Feed>
YXmlItem& YLargeResourceLibraryWriter::WriteResource(const YString& id, const YString& kind, Feed feed)
{
    if (Finished)
        throw YException("The resource library has already been finished.");
    if (id.IsEmpty())
        throw YException("A resource needs a name.");
    int unused;
    // The value found is not needed; the table serves only as a set of ids.
    if (Ids.FindValue(id, unused))
        ThrowWriterError("Resource \"{0}\" is already in the library.", id);
    // The target must begin at the file start, so its position is the absolute offset the reader
    // later seeks to.
    const std::int64_t start = Target.GetPosition();
    std::int64_t size = 0;
    YCountingStream counter(Target);
    if ((Flags & YLargeResourceLibrary::FlagCompressedResources) == 0)
    {
        feed(counter);
        // Uncompressed, the size is the count of bytes that reached the target.
        size = counter.Count;
    }
    else
    {
        // The size of a compressed resource counts the bytes it yields, before compression.
        auto countedFeed = [&](YStream& compressor)
        {
            // This counter sits in front of the compressor, so it counts bytes before compression,
            // which is the size the reader's window delivers.
            YCountingStream input(compressor);
            feed(input);
            size = input.Count;
        };
        if ((Flags & YLargeResourceLibrary::FlagBZip2) != 0)
            WriteCompressed<YBZIPStream>(counter, countedFeed);
        else
            WriteCompressed<YZLibStream>(counter, countedFeed);
    }
    // The entry is added only after the bytes went out, so a feed that throws lists nothing,
    // though the bytes it wrote stay in the target.
    YString element("resource");
    element += kind;
    YXmlItem* entry = Entries->AddSubItem(element);
    entry->SetAttribute("id", id);
    entry->SetIntegerAttribute("filestart", start);
    entry->SetIntegerAttribute("filesize", size);
    Ids.Add(id, 0);
    return *entry;
}

YXmlItem& YLargeResourceLibraryWriter::AddResource(const YString& id, const void* bytes, std::int64_t size,
                                                   const YString& kind)
{
    return WriteResource(id, kind,
                         [bytes, size](YStream& stream)
                         {
                             const char* next = static_cast<const char*>(bytes);
                             for (std::int64_t left = size; left > 0;)
                             {
                                 // Pieces of at most 1 MiB keep each count within int. For
                                 // example, 3,500,000 bytes go out as three pieces of 1,048,576
                                 // and one of 354,272. A size of zero writes nothing but still
                                 // lists the resource.
                                 const int piece = static_cast<int>(std::min<std::int64_t>(left, 1 << 20));
                                 stream.Write(next, piece);
                                 next += piece;
                                 left -= piece;
                             }
                         });
}

YXmlItem& YLargeResourceLibraryWriter::AddResource(const YString& id, YStream& source, const YString& kind)
{
    // CopyStream takes the source from its current position.
    return WriteResource(id, kind, [&source](YStream& stream) { YStream::CopyStream(source, stream); });
}

void YLargeResourceLibraryWriter::Finish()
{
    if (Finished)
        throw YException("The resource library has already been finished.");
    // Step 1: the index text and its digest.
    YMemoryStream text;
    Index.SaveToStream(text, true, "utf-8");
    YMD5Stream digest;
    // The digest covers the uncompressed text, which is what the reader checks after
    // decompressing.
    digest.Write(text.GetBuffer().GetData(), static_cast<int>(text.GetSize()));
    digest.Finish();
    // Step 2: the stored index, compressed when asked.
    YMemoryStream stored;
    if ((Flags & YLargeResourceLibrary::FlagCompressedIndex) == 0)
    {
        stored.Assign(text);
    }
    else
    {
        auto feed = [&text](YStream& stream)
        { stream.Write(text.GetBuffer().GetData(), static_cast<int>(text.GetSize())); };
        if ((Flags & YLargeResourceLibrary::FlagBZip2) != 0)
            WriteCompressed<YBZIPStream>(stored, feed);
        else
            WriteCompressed<YZLibStream>(stored, feed);
    }
    // The limit applies to the stored bytes, the same length N that the reader checks against
    // MaximumIndexSize.
    if (static_cast<std::uint64_t>(stored.GetSize()) > YLargeResourceLibrary::MaximumIndexSize)
        throw YException("The resource library index is longer than 2 MiB.");
    // Step 3: index, digest, length and flags behind the resources.
    Target.Write(stored.GetBuffer().GetData(), static_cast<int>(stored.GetSize()));
    // Digest, then N, then flags: 16 + 8 + 4 bytes, the 28-byte trailer that the reader expects at
    // the file's end.
    digest.WriteDigest(Target);
    YResourceFormat::WriteUInt64(Target, static_cast<std::uint64_t>(stored.GetSize()));
    YResourceFormat::WriteUInt32(Target, Flags);
    // Set only after everything has been written.
    Finished = true;
}
