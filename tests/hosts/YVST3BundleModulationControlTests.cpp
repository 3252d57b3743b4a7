// The built YKestrane.vst3 bundle with multiparameters, MIDI controller and note-controller
// assignments in its state: a state that sets them moves from one instance to another unchanged,
// the host sees their parameters, and both instances render the same samples.
#include "hosts/vst3/host/YVST3PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
using namespace vst3;

// Inflates a zlib stream into a 4 MiB buffer (1 << 22 bytes). A failed stream, or a document too
// large for that buffer, gives an empty string, which callers treat as a failure.
std::string Inflate(const std::vector<uint8_t>& compressed)
{
    std::string plain(size_t(1) << 22, '\0');
    uLongf length = plain.size();
    if (uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, compressed.data(), compressed.size()) != Z_OK)
        return {};
    // uncompress leaves in length the byte count it actually wrote, so this trims the buffer down
    // to the document.
    plain.resize(length);
    return plain;
}

// Replaces the first occurrence of one of the texts; false when none occurs.
bool ReplaceOne(std::string& document, std::initializer_list<const char*> texts, const std::string& with)
{
    // Texts are tried in the order given, and the first one found anywhere wins. A later text that
    // occurs earlier in the document is never reached.
    for (const char* text : texts)
    {
        const size_t at = document.find(text);
        if (at != std::string::npos)
        {
            // An empty replacement deletes the matched text.
            document.replace(at, std::string(text).size(), with);
            return true;
        }
    }
    return false;
}

// Renders blocks of noise and returns every output sample: for each block, channel 0's frames,
// then channel 1's, and so on.
std::vector<float> Render(YVST3PluginLoader& instance, int blocks, int frames)
{
    const int inputs = instance.GetChannelCount(kInput);
    const int outputs = instance.GetChannelCount(kOutput);
    std::vector<float> rendered;
    // The seed starts at 5 on every call and carries over between blocks, so every instance given
    // the same block counts sees the same input.
    unsigned seed = 5;
    for (int block = 0; block < blocks; ++block)
    {
        std::vector<std::vector<float>> in(size_t(inputs), std::vector<float>(size_t(frames), 0.0f));
        std::vector<std::vector<float>> out(size_t(outputs), std::vector<float>(size_t(frames), 0.0f));
        for (auto& channel : in)
            for (float& sample : channel)
            {
                // Linear congruential step. From the seed 5 it gives 3601076; bits 16 to 30 of
                // that are 54, so the first sample is 54 / 16384 - 1 ≈ -0.9967.
                seed = seed * 214013u + 2531011u;
                // The 15 bits give 0..32767, so samples lie in [-1, 32767/16384 - 1 ≈ 0.99994].
                sample = float((seed >> 16) & 0x7fff) / 16384.0f - 1.0f;
            }
        std::vector<const float*> inPointers;
        std::vector<float*> outPointers;
        for (auto& channel : in)
            inPointers.push_back(channel.data());
        for (auto& channel : out)
            outPointers.push_back(channel.data());
        EXPECT_EQ(instance.Process(inPointers.data(), outPointers.data(), frames), kResultOk);
        for (auto& channel : out)
            rendered.insert(rendered.end(), channel.begin(), channel.end());
    }
    return rendered;
}

TEST(VST3BundleModulationControls, StateWithMultiParametersAndControllersMovesBetweenInstances)
{
    auto module = YVST3PluginModule::Open(YK_VST3_BUNDLE);
    auto first = std::make_unique<YVST3PluginLoader>(module);
    YVST3PluginLoader::Parameter parameter;
    // The parameter is looked up now; the test later checks it holds the Value 0.25 that the state
    // gives MultiParameter0.
    ASSERT_TRUE(first->FindParameter("MultiParameter 1", parameter));

    // The default state is inflated so its XML can be edited as text, then handed back
    // uncompressed.
    std::string document = Inflate(first->GetState());
    ASSERT_FALSE(document.empty());
    // Two multiparameters (banks, and a switch with three targets, one of them unknown), two
    // controller assignments and a note controller.
    const std::string multi =
        "<MultiParameters><MultiParameter0 Name=\"Drive\" Mode=\"Banks\" ValueMode=\"Percents\" "
        "Value=\"0.25\" BankCount=\"3\"><Parameter ParameterName=\"MultiParameter 2\" Value=\"0.2\" "
        "FullRange=\"4\" Interpolate=\"0\">0000803E0000003F0000403F</Parameter></MultiParameter0>"
        "<MultiParameter1 Mode=\"Switch\" ValueMode=\"By first parameter\" Value=\"1\" SwitchTime=\"0.5\">"
        "<Parameter ParameterName=\"LFO 1 - Enabled\" FullRange=\"1\"/>"
        "<Parameter ParameterName=\"Gone\" FullRange=\"2\" Invert=\"1\"/>"
        "<Parameter ParameterName=\"MIDI controllers - Controller 3 Value\" UseFirstRange=\"1\"/>"
        "</MultiParameter1></MultiParameters>";
    const std::string controllers =
        "<Controllers DoNotLoadFromPresets=\"1\"><Controller4 Enabled=\"1\" ParameterName=\"MultiParameter 1\" "
        "Controller=\"74\" Channel=\"3\" FullRange=\"4\"/><Controller9 Enabled=\"1\" "
        "ParameterName=\"MultiParameter 2\" Controller=\"129\" Value=\"0.3\" MaxValue=\"0.9\" FullRange=\"0\"/>"
        "</Controllers><NoteControllers><NoteController7 Enabled=\"1\" ParameterName=\"MultiParameter 2\" "
        "Mode=\"Switch (all octaves)\" Note=\"62\"/></NoteControllers>";
    // The empty elements of a default state may be written in either empty form; both forms are
    // tried.
    ASSERT_TRUE(ReplaceOne(document, {"<MultiParameters/>", "<MultiParameters></MultiParameters>"}, multi));
    // The empty Controllers element is removed, because the controllers text carries its own
    // Controllers element and is put where NoteControllers stood.
    ASSERT_TRUE(ReplaceOne(document, {"<Controllers/>", "<Controllers></Controllers>"}, ""));
    ASSERT_TRUE(ReplaceOne(document, {"<NoteControllers/>", "<NoteControllers></NoteControllers>"}, controllers));
    // The trailing space makes this match only a settings tag that has attributes; the new
    // attribute goes first among them.
    ASSERT_TRUE(ReplaceOne(document, {"<settings "}, "<settings NoteControllersEnabled=\"1\" "));
    // SetState receives plain XML here, not a zlib stream.
    ASSERT_EQ(first->SetState(std::vector<uint8_t>(document.begin(), document.end())), kResultOk);

    const std::vector<uint8_t> state = first->GetState();
    const std::string stored = Inflate(state);
    // Each fragment must survive the round trip, including the unknown target "Gone", the bank
    // count and the Parameter element's text body.
    for (const char* part : {"<MultiParameter0 ", "BankCount=\"3\"", "<MultiParameter1 ", "ParameterName=\"Gone\"",
                             "Mode=\"Switch\"", "<Controller4 ", "<Controller9 ", "DoNotLoadFromPresets=\"1\"",
                             "<NoteController7 ", "NoteControllersEnabled=\"1\"", ">0000803E0000003F0000403F<"})
        EXPECT_NE(stored.find(part), std::string::npos) << part;

    // A second instance takes the state and stores the same document.
    auto second = std::make_unique<YVST3PluginLoader>(module);
    ASSERT_EQ(second->SetState(state), kResultOk);
    // The second instance must write back the byte-for-byte same compressed state, not merely an
    // equivalent one.
    EXPECT_EQ(second->GetState(), state);
    for (int i = 0; i < first->GetParameterCount(); ++i)
    {
        const ParamID id = first->GetParameter(i).Id;
        EXPECT_NEAR(second->GetParameterNormalized(id), first->GetParameterNormalized(id), 1e-9) << i;
    }
    // The parameter named "MultiParameter 1" must carry the 0.25 that the state gave
    // MultiParameter0.
    EXPECT_NEAR(second->GetParameterNormalized(parameter.Id), 0.25, 1e-9);

    // From the same state both render the same samples, the switch running meanwhile.
    first->Prepare(44100.0, 256);
    second->Prepare(44100.0, 256);
    // Both calls render identical noise, so the vectors must match exactly, not within a
    // tolerance.
    EXPECT_EQ(Render(*first, 8, 256), Render(*second, 8, 256));
}
}
