// Writes a large resource library file (the format YLargeResourceLibrary reads): the resources
// one after another from the start of the target, then the index text, its MD5 digest, its
// length and the flags. Build tools use it to make data files; the plug-in only reads them.
// The target is not owned; it must be the whole file, positioned at its start.
#pragma once

#include "foundation/containers/YNameIndexTable.h"
#include "streams/xml/YXmlItem.h"

#include <cstdint>

class YLargeResourceLibraryWriter
{
public:
    // flags: YLargeResourceLibrary::FlagCompressedResources, FlagCompressedIndex, FlagBZip2.
    // The index document's root element gets the root name.
    YLargeResourceLibraryWriter(YStream& target, std::uint32_t flags, const YString& rootName = "resources");
    YLargeResourceLibraryWriter(const YLargeResourceLibraryWriter&) = delete;
    YLargeResourceLibraryWriter& operator=(const YLargeResourceLibraryWriter&) = delete;

    // The root of the index document; its attributes (such as a model count) go into the file.
    YXmlItem& GetIndex() { return Index; }

    // Writes the bytes as the resource named id; its entry (element name "resource" followed by
    // the kind) is returned for further attributes. An id that is already listed (without
    // regard to case) or an empty one throws.
    YXmlItem& AddResource(const YString& id, const void* bytes, std::int64_t size, const YString& kind = "");
    // The same with the rest of the source stream as the bytes.
    YXmlItem& AddResource(const YString& id, YStream& source, const YString& kind = "");
    // Writes index, digest, length and flags. An index longer than the reader accepts throws.
    void Finish();

private:
    // Writes the resource's bytes (through a compressor when the flags ask for one) and lists it.
    template <class Feed>
    YXmlItem& WriteResource(const YString& id, const YString& kind, Feed feed);

    YStream& Target;
    std::uint32_t Flags;
    YXmlItem Index;
    YXmlItem* Entries;
    YNameIndexTable Ids;
    bool Finished = false;
};
