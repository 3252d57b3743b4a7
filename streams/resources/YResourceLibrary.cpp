/*
 * Loads, saves and indexes a resource library. Load reads the three header counts, the index
 * document and the data block into locals. MakeResources turns each index entry into a YResource
 * over a slice of that data. Only after every entry has passed its checks is the library's content
 * replaced. BuildIndex reruns MakeResources over the held index and data, and GetResource finds a
 * resource by a case-insensitive name. Clear and Load empty the resource list before the index and
 * data that the resources were made from are replaced.
 */
#include "streams/resources/YResourceLibrary.h"

#include "streams/YStreamErrors.h"
#include "streams/resources/YResourceFormat.h"
#include "streams/xml/YXmlItemIterators.h"

// Resource

YResource::YResource(const YString& name, YXmlItem* element, const char* data, int size)
    : Name(name), Compressed(element->GetAttributeWithDefault("compressed", "0").ToInteger() != 0), Element(element)
{
    // The memory stream is set over the given slice of the data block; GetStream and
    // GetMemoryStream both hand out this one stream.
    Memory.SetData(data, size);
}

YStream& YResource::GetStream()
{
    // Every call restarts at the first byte, so a caller that read part of the resource gets all
    // of it again.
    Memory.Seek(0, YSeekStart);
    if (!Compressed)
        return Memory;
    // Made on the first read: most resources are never inflated, and it holds two buffers.
    if (!Inflater)
        Inflater = std::make_unique<YZLibStream>();
    // Init runs on every call, even with an existing inflater, so decompression restarts over the
    // rewound bytes instead of continuing where a previous read stopped.
    Inflater->Init(&Memory, false, 100);
    return *Inflater;
}

void YResource::Rewind()
{
    Memory.Seek(0, YSeekStart);
}

YMemoryStream& YResource::GetMemoryStream()
{
    // The stored bytes of a compressed resource are not its content, so they are never handed out
    // as a memory stream.
    if (Compressed)
        throw YException("Attempt to attach compressed resource using memory-stream.");
    Memory.Seek(0, YSeekStart);
    return Memory;
}

// Library

void YResourceLibrary::Clear()
{
    // Resources go first, since they were made over the index elements and data that the next
    // lines replace.
    Resources.Clear();
    // The index takes the content of a new item with the same name, so the root keeps its name
    // while its content goes.
    const YString name = Index.GetName();
    YXmlItem empty(name);
    Index.TakeContent(empty);
    Data = YCHARBuffer();
    DataSize = 0;
}

void YResourceLibrary::Load(YStream& stream)
{
    // Step 1: the header; the first value is not used.
    YResourceFormat::ReadUInt32(stream);
    const std::int32_t indexSize = static_cast<std::int32_t>(YResourceFormat::ReadUInt32(stream));
    const std::int32_t dataSize = static_cast<std::int32_t>(YResourceFormat::ReadUInt32(stream));
    // Step 2: the index document, compressed or plain; an empty one gives an empty index.
    YXmlItem index;
    // With a zero index size nothing is read; MakeResources then adds an empty "resources" child,
    // and the library ends with no resources.
    if (indexSize != 0)
    {
        YMemoryStream text;
        // ReadBlock throws on a short stream before anything held by the library has changed.
        YResourceFormat::ReadBlock(stream, indexSize, text);
        text.Seek(0, YSeekStart);
        index.LoadFromCompressedStream(text);
    }
    // Step 3: the data block, then the resources over it.
    YMemoryStream data;
    YResourceFormat::ReadBlock(stream, dataSize, data);
    YList<YResource> resources;
    // Each entry is checked against dataSize here, before the old content is touched; a bad entry
    // throws and leaves the library as it was.
    MakeResources(index, data.GetBuffer(), dataSize, resources);
    // Step 4: the new content replaces the old only now.
    Resources.Clear();
    Index.TakeContent(index);
    resources.TransferTo(Resources);
    Data = data.GetBuffer();
    DataSize = dataSize;
}

void YResourceLibrary::Save(YStream& stream) const
{
    YMemoryStream index;
    Index.SaveCompressedToStream(index, "utf-8");
    // The header mirrors what Load reads: a 0 that Load skips, the length of the compressed index,
    // then the data length.
    YResourceFormat::WriteUInt32(stream, 0);
    YResourceFormat::WriteUInt32(stream, static_cast<std::uint32_t>(index.GetSize()));
    YResourceFormat::WriteUInt32(stream, static_cast<std::uint32_t>(DataSize));
    // The index is written compressed even when it was loaded plain.
    stream.Write(index.GetBuffer().GetData(), static_cast<int>(index.GetSize()));
    if (DataSize > 0)
        stream.Write(Data.GetData(), DataSize);
}

void YResourceLibrary::BuildIndex()
{
    YList<YResource> resources;
    // Building into a local list means that a bad entry throws with the old list intact.
    MakeResources(Index, Data, DataSize, resources);
    Resources.Clear();
    resources.TransferTo(Resources);
}

void YResourceLibrary::MakeResources(YXmlItem& index, const YCHARBuffer& data, int size, YList<YResource>& resources)
{
    // GetOrAddSubItem adds a missing "resources" child to the index, so even BuildIndex can change
    // Index; such an index yields no resources.
    YXmlItemPrefixIterator entries(index.GetOrAddSubItem("resources"), "resource");
    while (YXmlItem* entry = entries.Next())
    {
        const YString name = entry->GetRequiredAttribute("id");
        std::int64_t offset;
        std::int64_t length;
        // The tests keep every value in range: offset <= size comes first, so size - offset cannot
        // be negative, and length is compared with the room left. E.g. size 100, offset 90, length
        // 20 fails because 20 > 10; offset 100, length 0 passes as an empty resource.
        if (!YResourceFormat::ParseCount(entry->GetRequiredAttribute("offset"), offset) ||
            !YResourceFormat::ParseCount(entry->GetRequiredAttribute("size"), length) || offset > size ||
            length > size - offset)
            YResourceFormat::ThrowCorrupt();
        const char* bytes = static_cast<const char*>(data.GetData()) + offset;
        // The cast keeps the value, because the checks bound length by size, which is an int.
        resources.Append(new YResource(name, entry, bytes, static_cast<int>(length)));
    }
}

int YResourceLibrary::FindResource(const YString& name) const
{
    // Linear search; when names repeat in any case, only the first is found.
    for (int i = 0; i < Resources.GetCount(); i++)
        if (YString::CompareNoCase(Resources[i]->GetName(), name) == 0)
            return i;
    return -1;
}

YResource& YResourceLibrary::GetResource(const YString& name)
{
    const int index = FindResource(name);
    if (index < 0)
        YThrowStreamError("Cannot find requested resource ({0}).", name, YErrorGeneral);
    // Rewind resets only the memory stream; GetStream re-initialises a compressed resource's
    // inflater.
    Resources[index]->Rewind();
    return *Resources[index];
}

bool YResourceLibrary::HasResource(const YString& name) const
{
    return FindResource(name) >= 0;
}
