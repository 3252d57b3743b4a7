// The state chunk on its own: a round trip through the compressed "settings" document, a plain
// document accepted, and chunks that are no such document refused without touching the state.
#include "plugin/base/state/YPluginStateChunk.h"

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

} // namespace
