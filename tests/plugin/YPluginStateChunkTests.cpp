// The state chunk on its own: a round trip through the compressed "settings" document, a plain
// document accepted, and chunks that are no such document refused without touching the state.
#include "plugin/base/state/YPluginStateChunk.h"

#include "streams/compression/YZLibStream.h"
#include "tests/support/YAllocationCounter.h"

#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct StoredValue
{
    YString Value = "first";
    int Loads = 0;
    YPluginStateChunk Chunk{[this](YXMLStoreContext& context)
                            {
                                if (context.Storing)
                                    context.Element->SetAttribute("value", Value);
                                else
                                {
                                    Value = context.Element->GetAttributeWithDefault("value", YString());
                                    ++Loads;
                                }
                            }};
};

TEST(YPluginStateChunk, RoundTripThroughTheCompressedDocument)
{
    StoredValue source, target;
    source.Value = "second";
    YMemoryStream stream;
    source.Chunk.Save(stream);
    ASSERT_GT(stream.GetSize(), 2);
    // zlib's header.
    EXPECT_EQ(static_cast<unsigned char>(stream.GetBuffer().GetItems()[0]), 0x78);
    ASSERT_TRUE(target.Chunk.Load(stream.GetBuffer().GetItems(), stream.GetSize()));
    EXPECT_EQ(target.Value, YString("second"));
    EXPECT_EQ(target.Loads, 1);
}

TEST(YPluginStateChunk, PlainDocumentIsAccepted)
{
    StoredValue target;
    const std::string text = "<?xml version=\"1.0\"?><settings value=\"plain\"/>";
    ASSERT_TRUE(target.Chunk.Load(text.data(), int64_t(text.size())));
    EXPECT_EQ(target.Value, YString("plain"));
}

TEST(YPluginStateChunk, ChunksThatAreNoSettingsDocumentLeaveTheStateAlone)
{
    const std::string other = "<?xml version=\"1.0\"?><preset value=\"other\"/>";
    const std::string broken = "<settings value=";
    const char bytes[] = {0x78, char(0x9c), 0x01, 0x02};
    struct Case
    {
        const void* Data;
        int64_t Size;
    };
    const Case cases[] = {{nullptr, 10},
                          {other.data(), 0},
                          {other.data(), int64_t(other.size())},
                          {broken.data(), int64_t(broken.size())},
                          {bytes, int64_t(sizeof(bytes))},
                          {other.data(), int64_t(YPluginStateChunk::MaximumSize) + 1}};
    for (const Case& c : cases)
    {
        StoredValue target;
        EXPECT_FALSE(target.Chunk.Load(c.Data, c.Size));
        EXPECT_EQ(target.Value, YString("first"));
        EXPECT_EQ(target.Loads, 0);
    }
}

// A few kilobytes that inflate past the limit into one endless attribute, with a bad check at
// the end: refused once the limit is inflated, before the reader has built anything of it (the
// reader would grow the attribute's text to the limit, allocation after allocation).
TEST(YPluginStateChunk, AStateThatInflatesPastTheLimitIsRefusedBeforeItIsRead)
{
    YMemoryStream packed;
    {
        YZLibStream deflater;
        deflater.Init(&packed, true, 100);
        const std::string head = "<settings Name=\"";
        deflater.Write(head.data(), int(head.size()));
        const std::string piece(1 << 16, 'a');
        for (int64_t left = int64_t(YPluginStateChunk::MaximumSize) * 3 / 2; left > 0; left -= int64_t(piece.size()))
            deflater.Write(piece.data(), int(piece.size()));
        deflater.Finish();
        deflater.Close();
    }
    std::string bytes(packed.GetBuffer().GetItems(), size_t(packed.GetSize()));
    ASSERT_LT(bytes.size(), 64u << 10);
    // The check (Adler-32) is the last four bytes.
    for (size_t i = bytes.size() - 4; i < bytes.size(); ++i)
        bytes[i] = char(~bytes[i]);
    StoredValue target;
    YAllocationCounter allocations;
    EXPECT_FALSE(target.Chunk.Load(bytes.data(), int64_t(bytes.size())));
    EXPECT_LT(allocations.GetCount(), 64);
    EXPECT_EQ(target.Value, YString("first"));
    EXPECT_EQ(target.Loads, 0);
}

} // namespace
