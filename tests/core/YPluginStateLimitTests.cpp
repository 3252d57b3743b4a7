// A state chunk is read within the plug-in's limits: a chunk, or the document it inflates to,
// larger than MaximumStateSize is refused at once and leaves the state as it was; a small chunk
// asks for no more work per block than the modulation's caps allow.
#include "tests/core/YCoreTestSupport.h"

#include "modulation/lfo/YModulatorSet.h"
#include "modulation/targets/YLFOParameter.h"
#include "streams/compression/YZLibStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YMLParser.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A compressed "settings" document: the head, count copies of a byte, the tail.
std::vector<char> Bomb(const std::string& head, std::int64_t count, char filler, const std::string& tail)
{
    YMemoryStream packed;
    YZLibStream deflater;
    deflater.Init(&packed, true, 100);
    deflater.Write(head.data(), int(head.size()));
    const std::string piece(1 << 16, filler);
    for (std::int64_t left = count; left > 0; left -= std::int64_t(piece.size()))
        deflater.Write(piece.data(), int(std::min<std::int64_t>(left, std::int64_t(piece.size()))));
    deflater.Write(tail.data(), int(tail.size()));
    deflater.Finish();
    deflater.Close();
    const char* bytes = static_cast<const char*>(packed.GetBuffer().GetData());
    return std::vector<char>(bytes, bytes + packed.GetSize());
}

TEST(YPluginStateLimit, ChunksPastTheLimitAreRefused)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const std::string before = StateText(*plugin);
    const std::int64_t limit = YAudioPlugin::MaximumStateSize;
    const struct
    {
        const char* Name;
        std::vector<char> Chunk;
    } cases[] = {
        {"a line past the limit", Bomb("<settings Name=\"", limit, 'a', "\"/>")},
        {"data running on after the root", Bomb("<settings Bypass=\"1\"/>", limit, ' ', "")},
        {"a plain document past the limit",
         [&]
         {
             std::vector<char> plain(std::size_t(limit) + 1, ' ');
             const std::string root = "<settings Bypass=\"1\"/>";
             std::copy(root.begin(), root.end(), plain.begin());
             return plain;
         }()},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(plugin->LoadState(c.Chunk.data(), std::int64_t(c.Chunk.size()))) << c.Name;
        EXPECT_EQ(StateText(*plugin), before) << c.Name;
        EXPECT_FALSE(plugin->IsBypassed()) << c.Name;
    }
    // Within the limit, blanks after the root are fine.
    const std::vector<char> trailing = Bomb("<settings Bypass=\"1\"/>", 1000, ' ', "");
    EXPECT_TRUE(plugin->LoadState(trailing.data(), std::int64_t(trailing.size())));
    EXPECT_TRUE(plugin->IsBypassed());
}

// Thousands of targets in a few kilobytes, and a negative sub-block length: the links stop at the
// cap, the sub-blocks at their shortest length.
TEST(YPluginStateLimit, ModulationTargetsAndSubBlocksStayWithinTheirCaps)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    std::string targets;
    for (int i = 0; i < 5000; ++i)
        targets += "<Parameter ParameterEnabled=\"1\" ParameterName=\"Width\"/>";
    const std::string document = "<settings MaxLFOBlockSize=\"-3\"><LFOs><LFO0 Enabled=\"1\" Frequency=\"50\">" +
                                 targets + "</LFO0></LFOs><MultiParameters><MultiParameter0 Enabled=\"1\">" + targets +
                                 "</MultiParameter0></MultiParameters></settings>";
    ASSERT_TRUE(plugin->LoadState(document.data(), std::int64_t(document.size())));
    const int cap = YParameterToEditContainerBase::MaxLinks;
    EXPECT_EQ((*plugin->GetModulators())[0].GetCount(), cap);
    EXPECT_EQ(plugin->GetMultiParameter(0).GetCount(), cap);
    EXPECT_EQ(plugin->ModulationBlockSize, YQuorvaneAudioEffectPlugin::MinModulationBlockSize);
    const std::string stored = StateText(*plugin);
    EXPECT_NE(stored.find("MaxLFOBlockSize=\"1\""), std::string::npos);
}

// A stored target name longer than any parameter's identifier names none: the MIDI and note
// controllers', the modulators' and the multiparameters' assignments are dropped with their name
// before it is compared with the identifiers, and nothing of it is stored again.
TEST(YPluginStateLimit, ATargetNameLongerThanAnyIdentifierIsDropped)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    for (int i = 0; i < plugin->GetParameterCount(); ++i)
        ASSERT_LE(plugin->GetParameterID(i).GetLength(), YLFOParameter::MaximumTargetNameLength) << i;
    std::string name;
    while (int(name.size()) <= YLFOParameter::MaximumTargetNameLength)
        name += "Gain ";
    const std::string target = "ParameterName=\"" + name + "\"";
    const std::string document =
        "<settings ControllersEnabled=\"1\" NoteControllersEnabled=\"1\"><Controllers><Controller0 Enabled=\"1\" " +
        target + "/></Controllers><NoteControllers><NoteController0 Enabled=\"1\" " + target +
        "/></NoteControllers><LFOs><LFO0 Enabled=\"1\"><Parameter ParameterEnabled=\"1\" " + target +
        "/></LFO0></LFOs><MultiParameters><MultiParameter0 Enabled=\"1\"><Parameter " + target +
        "/></MultiParameter0></MultiParameters></settings>";
    ASSERT_TRUE(plugin->LoadState(document.data(), std::int64_t(document.size())));
    EXPECT_TRUE(plugin->GetController(0).ParameterName.IsEmpty());
    EXPECT_EQ(plugin->GetController(0).index, -1);
    EXPECT_TRUE(plugin->GetNoteController(0).ParameterName.IsEmpty());
    EXPECT_EQ(plugin->GetNoteController(0).index, -1);
    EXPECT_EQ(StateText(*plugin).find("Gain Gain"), std::string::npos);
}

// Elements and attributes of a tree, the element itself included.
void CountTree(const YXmlItem& element, int& elements, int& attributes)
{
    elements++;
    attributes += element.GetAttributeCount();
    for (const YXmlItem* child : element.GetSubItems())
        CountTree(*child, elements, attributes);
}

// A small chunk whose tree would be huge is refused like one past the byte limit, and the
// product's own state and factory presets stay far inside the bounds on elements and attributes.
TEST(YPluginStateLimit, ChunksOfTooManyElementsAreRefused)
{
    auto plugin = MakeProductPlugin();
    ASSERT_NE(plugin, nullptr);
    const std::string before = StateText(*plugin);
    // One root of as many children as a document may hold elements: a few kilobytes.
    std::string text = "<settings Bypass=\"1\">";
    for (int i = 0; i < YXmlItem::MaximumElements; i++)
        text += "<a/>";
    text += "</settings>";
    const std::vector<char> chunk = Bomb(text, 0, ' ', "");
    EXPECT_LT(chunk.size(), 16000u);
    EXPECT_FALSE(plugin->LoadState(chunk.data(), std::int64_t(chunk.size())));
    EXPECT_EQ(StateText(*plugin), before);
    EXPECT_FALSE(plugin->IsBypassed());

    YXmlItem state;
    YMemoryStream stored;
    stored.Write(before.data(), int(before.size()));
    stored.Seek(0, YSeekStart);
    ASSERT_TRUE(state.LoadFromStream(stored));
    for (const YXmlItem* document : {static_cast<const YXmlItem*>(&state), &plugin->GetFactoryPresetsDocument()})
    {
        int elements = 0;
        int attributes = 0;
        CountTree(*document, elements, attributes);
        EXPECT_LT(elements * 100, YXmlItem::MaximumElements) << elements;
        EXPECT_LT(attributes * 100, YMLParser::MaximumAttributes) << attributes;
    }
}
}
