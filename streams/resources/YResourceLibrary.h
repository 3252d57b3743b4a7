// Named binary resources held in memory whole: an XML index (root, its child "resources", one
// child per resource whose name begins with "resource", identified by "id" and placed by "offset"
// and "size") and one data block with every resource's bytes. The library owns the index, the
// data block and its resources; a resource's streams read the data block in place.
//
// File layout (little-endian): int32 0, int32 N (index length), int32 D (data length), N bytes of
// index document (compressed or plain), D bytes of data.
#pragma once

#include "foundation/core/YBuffer.h"
#include "streams/compression/YZLibStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <memory>

class YResource
{
public:
    // The resource listed by the index element, over size bytes at data.
    YResource(const YString& name, YXmlItem* element, const char* data, int size);
    YResource(const YResource&) = delete;
    YResource& operator=(const YResource&) = delete;

    // The bytes from their start: the memory stream, or for a compressed resource a decompressor
    // over it. The stream stays owned by the resource.
    YStream& GetStream();
    // The stored bytes; a compressed resource throws "Attempt to attach compressed resource using
    // memory-stream.".
    YMemoryStream& GetMemoryStream();
    // Sets the stored bytes back to their start.
    void Rewind();

    const YString& GetName() const { return Name; }
    YXmlItem* GetIndexElement() const { return Element; }
    bool IsCompressed() const { return Compressed; }

private:
    YString Name;
    YMemoryStream Memory;
    std::unique_ptr<YZLibStream> Inflater;
    bool Compressed;
    YXmlItem* Element;
};

class YResourceLibrary
{
public:
    YResourceLibrary() = default;
    YResourceLibrary(const YResourceLibrary&) = delete;
    YResourceLibrary& operator=(const YResourceLibrary&) = delete;

    // Deletes every resource, empties the index (its name stays) and frees the data block.
    void Clear();
    // Reads a library file from the stream. Every count and every entry is checked against what
    // the stream holds; a short file throws "Could not read required data from stream.", an entry
    // outside the data block "Resource library file is corrupt.". On any failure the library
    // keeps what it held before.
    void Load(YStream& stream);
    // Writes the library file with a compressed index.
    void Save(YStream& stream) const;
    // Makes the resource list from the index and the data block (a missing "resources" child is
    // created); the list changes only when every entry is sound.
    void BuildIndex();

    // The first resource with the name, its stream rewound; throws "Cannot find requested
    // resource ({0})." when there is none.
    YResource& GetResource(const YString& name);
    bool HasResource(const YString& name) const;

    YXmlItem& GetIndex() { return Index; }
    const YXmlItem& GetIndex() const { return Index; }
    int GetResourceCount() const { return Resources.GetCount(); }
    YResource& GetResourceAt(int index) { return *Resources.At(index); }
    int GetDataSize() const { return DataSize; }

private:
    // Resources for the entries of the index over the data block.
    static void MakeResources(YXmlItem& index, const YCHARBuffer& data, int size, YList<YResource>& resources);
    int FindResource(const YString& name) const;

    YXmlItem Index;
    YList<YResource> Resources;
    YCHARBuffer Data; // its first DataSize bytes are the data block
    int DataSize = 0;
};
