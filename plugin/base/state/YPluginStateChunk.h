// The plug-in's whole state as the host adapters carry it: the "settings" element that the
// plug-in's Store fills or reads, written zlib-compressed; a chunk read back may be compressed or
// plain. The plug-in owns one; main thread only.
#pragma once

#include <cstdint>
#include <functional>

class YStream;
struct YXMLStoreContext;

class YPluginStateChunk
{
public:
    // Stores or loads the plug-in's state through the context.
    using StoreFunction = std::function<void(YXMLStoreContext&)>;

    // The most a chunk may hold, compressed or inflated.
    static constexpr int MaximumSize = 16 << 20;

    explicit YPluginStateChunk(StoreFunction store);

    // The state into a "settings" element, written compressed to the stream.
    void Save(YStream& stream);
    // A compressed or plain "settings" document, loaded through the store function. False, and
    // the state untouched, when the bytes are no such document or they, or the document they
    // inflate to, pass MaximumSize.
    bool Load(const void* data, int64_t size);

private:
    StoreFunction Store;
};
