// Named binary resources that stay on disk: the resources lie in the file, the XML index sits at
// its end behind a trailer, and each resource is read through a window opened on demand (which
// may decompress on the fly). The library owns its index and its own file stream; a lookup finds
// resources by name and owns the one window it opened last.
//
// File layout (length L, little-endian): resource data from 0 to L - 28 - N; N bytes of stored
// index (UTF-8 text, compressed when flag bit 1 is set); 16 bytes MD5 of the index text; uint64 N
// (at most 2 MiB); uint32 flags (1 every resource compressed, 2 index compressed, 4 bzip2 in
// place of zlib). Index entries: "id", "filestart" (absolute offset), "filesize" (bytes read).
#pragma once

#include "foundation/containers/YArray.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YSizeStream.h"
#include "streams/xml/YXmlItem.h"

#include <cstdint>
#include <memory>

class YLargeResourceLibrary;
class YMemoryStream;

// The resources of a large library by name: 32 buckets (low five bits of the no-case hash),
// each sorted by name. Built once after the library was opened; valid while its index lives.
class YLargeResourceLibraryLookup
{
public:
    static constexpr int BucketCount = 32;

    YLargeResourceLibraryLookup() = default;
    ~YLargeResourceLibraryLookup() = default;
    YLargeResourceLibraryLookup(const YLargeResourceLibraryLookup&) = delete;
    YLargeResourceLibraryLookup& operator=(const YLargeResourceLibraryLookup&) = delete;

    // Lists every "resource..." child of the index's "resources" element that has an "id".
    void Build(YLargeResourceLibrary& library);
    // Deletes the window opened before, then opens the named resource; the lookup keeps the
    // window until the next OpenResource, CloseResource or Clear. A name that is not listed
    // throws 'Resource "{0}" does not exist.'.
    YLargeResourceLibraryStream& OpenResource(const YString& name);
    void CloseResource();
    void Clear();

    // The index entry of the name, or null.
    YXmlItem* Find(const YString& name) const;
    int GetCount() const { return Count; }

private:
    struct Entry
    {
        YString Name;
        YXmlItem* Element;
    };

    YLargeResourceLibrary* Library = nullptr;
    YArray<Entry> Buckets[BucketCount];
    int Count = 0;
    std::unique_ptr<YLargeResourceLibraryStream> OpenStream;
    YXmlItem* OpenEntry = nullptr;
};

class YLargeResourceLibrary
{
public:
    // The stored index may be at most this long.
    static constexpr std::uint64_t MaximumIndexSize = 0x200000;
    // Flag bits of the trailer.
    enum : std::uint32_t
    {
        FlagCompressedResources = 1,
        FlagCompressedIndex = 2,
        FlagBZip2 = 4,
    };

    YLargeResourceLibrary() = default;
    YLargeResourceLibrary(const YLargeResourceLibrary&) = delete;
    YLargeResourceLibrary& operator=(const YLargeResourceLibrary&) = delete;

    // Opens the library's own file (a regular file only: a FIFO or device is refused) for
    // reading and reads its index.
    void Open(const YString& path);
    // Reads trailer and index from the stream, which the library then reads its resources
    // from (not owned). The trailer, the digest and every entry are checked against the file:
    // a short file throws "Could not read required data from stream.", an index length above
    // 2 MiB "Invalid large resource library format.", a damaged index or an entry outside the
    // resource data "Resource library file is corrupt.". After a failure the library is empty.
    void ReadIndex(YStream& stream);
    // Closes the library's file and forgets the index: the library is empty again.
    void Close();
    // A window over the resource of the index entry, owned by the caller. With separateFile set
    // the window reads through a file stream of its own (only for a library opened by Open).
    std::unique_ptr<YLargeResourceLibraryStream> OpenResourceStream(YXmlItem& entry, bool separateFile);

    // The same through a lookup that the library keeps: builds it (BuildIndex), opens a resource
    // by name replacing the window opened before (OpenResource), closes that window
    // (ReleaseResource).
    void BuildIndex();
    YLargeResourceLibraryStream& OpenResource(const YString& name);
    void ReleaseResource();
    // The named resource through a window of the caller's own that reads a file stream of its
    // own: threads may open and read resources so at once while nothing changes the library
    // (after BuildIndex, for a library opened by Open). A name that is not listed throws as
    // OpenResource does.
    std::unique_ptr<YLargeResourceLibraryStream> OpenSeparateResource(const YString& name);
    // Whether OpenSeparateResource can be used: the library was opened by Open and its index built.
    bool CanOpenSeparately() const { return Stream == &File && Lookup.GetCount() > 0; }

    YXmlItem& GetIndex() { return Index; }
    const YXmlItem& GetIndex() const { return Index; }
    bool AreResourcesCompressed() const { return ResourcesCompressed; }
    bool UsesBZip2() const { return BZip2; }

private:
    // The stored index as text, decompressed when the flags say so and checked against the digest.
    void ReadIndexText(YStream& stream, std::uint64_t size, std::uint32_t flags, const unsigned char* digest,
                       YMemoryStream& text);
    // Start and size of an entry, checked against the resource data; throws when they reach outside.
    void GetPlacement(const YXmlItem& entry, std::int64_t& start, std::int64_t& size) const;

    YXmlItem Index;
    YFileStream File;
    YStream* Stream = nullptr; // the stream the resources are read from
    std::int64_t DataEnd = 0;  // the first byte behind the resource data
    bool ResourcesCompressed = false;
    bool BZip2 = false;
    YLargeResourceLibraryLookup Lookup;
};
