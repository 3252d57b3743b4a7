// The built YKestrane.vst3 bundle given states whose numbers are hostile (NaN, the infinities,
// the largest magnitudes): such a state loads, the blocks after it give finite samples, and the
// state the instance then stores loads again to the same document. The product's data folders
// are the ones the bundle tests' environment sets.
#include "hosts/vst3/host/YVST3PluginLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>
#include <zlib.h>

namespace
{
using namespace vst3;

constexpr int Frames = 256;

std::string Inflate(const std::vector<uint8_t>& compressed)
{
    // From a small buffer up, so that the many documents of a sweep cost little each.
    for (size_t size = size_t(1) << 16; size <= size_t(1) << 24; size *= 4)
    {
        std::string plain(size, '\0');
        uLongf length = plain.size();
        const int result =
            uncompress(reinterpret_cast<Bytef*>(plain.data()), &length, compressed.data(), compressed.size());
        if (result == Z_OK)
        {
            plain.resize(length);
            return plain;
        }
        if (result != Z_BUF_ERROR)
            break;
    }
    return {};
}

std::vector<uint8_t> Deflate(const std::string& plain)
{
    std::vector<uint8_t> compressed(compressBound(plain.size()));
    uLongf length = compressed.size();
    if (compress2(compressed.data(), &length, reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 9) != Z_OK)
        return {};
    compressed.resize(length);
    return compressed;
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Replaces the first element of the name (self-closed or up to its end tag) by with; false when
// there is none.
bool ReplaceElement(std::string& document, const std::string& name, const std::string& with)
{
    const size_t start = document.find("<" + name);
    if (start == std::string::npos)
        return false;
    const size_t close = document.find('>', start);
    size_t end;
    if (document[close - 1] == '/')
        end = close + 1;
    else
    {
        const std::string tail = "</" + name + ">";
        end = document.find(tail, close);
        if (end == std::string::npos)
            return false;
        end += tail.size();
    }
    document.replace(start, end - start, with);
    return true;
}

class VST3BundleHostileNumbers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Instance = std::make_unique<YVST3PluginLoader>(YK_VST3_BUNDLE);
        Instance->Prepare(44100.0, Frames);
        Default = Inflate(Instance->GetState());
        ASSERT_FALSE(Default.empty());
    }

    // Blocks of noise (with a note held over the first half) through the instance; false at the
    // first sample that is not finite or a refused block.
    bool RenderFinite(int blocks)
    {
        const int inputs = Instance->GetChannelCount(kInput);
        const int outputs = Instance->GetChannelCount(kOutput);
        In.assign(size_t(inputs), std::vector<float>(Frames, 0.0f));
        Out.assign(size_t(outputs), std::vector<float>(Frames, 0.0f));
        std::vector<const float*> in;
        std::vector<float*> out;
        for (auto& channel : In)
            in.push_back(channel.data());
        for (auto& channel : Out)
            out.push_back(channel.data());
        for (int block = 0; block < blocks; ++block)
        {
            for (auto& channel : In)
                for (float& sample : channel)
                {
                    Seed = Seed * 214013u + 2531011u;
                    sample = float((Seed >> 16) & 0x7fff) / 65536.0f - 0.25f;
                }
            if (block == 0)
                Instance->QueueNoteOn(3, 0, 60, 0.8f);
            if (block == blocks / 2)
                Instance->QueueNoteOff(5, 0, 60);
            if (Instance->Process(in.data(), out.data(), Frames) != kResultOk)
                return false;
            for (auto& channel : Out)
                for (float sample : channel)
                {
                    if (!std::isfinite(sample))
                        return false;
                    Energy += double(sample) * sample;
                }
        }
        return true;
    }

    // Loads the document, renders blocks, and checks that the stored state loads again to the same
    // document; the failures name the case.
    void CheckCase(const std::string& document, int blocks, const std::string& name)
    {
        ASSERT_EQ(Instance->SetState(Bytes(document)), kResultOk) << name;
        EXPECT_TRUE(RenderFinite(blocks)) << name;
        const std::vector<uint8_t> stored = Instance->GetState();
        ASSERT_EQ(Instance->SetState(stored), kResultOk) << name;
        const std::vector<uint8_t> again = Instance->GetState();
        const std::string first = Inflate(stored);
        // The same bytes are the same document; otherwise the documents show the difference.
        if (again != stored)
        {
            EXPECT_EQ(first, Inflate(again)) << name;
        }
        for (const char* word : {"nan\"", "inf\""})
            EXPECT_EQ(first.find(word), std::string::npos) << name << ": " << word;
    }

    std::unique_ptr<YVST3PluginLoader> Instance;
    std::string Default;
    std::vector<std::vector<float>> In, Out;
    unsigned Seed = 11;
    double Energy = 0; // of every rendered sample
};

// Two modulators with two targets each and every section away from its defaults, two
// multiparameters (banks, and a smoothed one), controller and note-controller assignments.
std::string ModulationDocument(std::string document, const char* mode0, const char* mode1, bool synced)
{
    auto modulator = [&](int index, const char* mode, const char* first, const char* second)
    {
        const std::string name = "LFO" + std::to_string(index);
        return "<" + name + " Enabled=\"1\" Frequency=\"3.5\" RestoreWhenDisabled=\"1\" PhaseSyncGroup=\"" +
               std::string(synced ? "1" : "0") + "\" Mode=\"" + mode +
               "\"><Parameter ParameterEnabled=\"1\" ParameterName=\"" + first +
               "\" Value=\"0.2\" MaxValue=\"0.9\" Range=\"0.8\" FullRange=\"1\" Invert=\"1\" ValueBackup=\"0.4\"/>"
               "<Parameter ParameterEnabled=\"1\" ParameterName=\"" +
               second +
               "\" Value=\"0.3\" MaxValue=\"0.7\" Range=\"0.6\" FullRange=\"2\" UseFirstRange=\"1\"/>"
               "<MIDIReset Enabled=\"1\" MinVelocity=\"0.1\" MaxVelocity=\"0.9\" Channel=\"1\" MinNote=\"10\" "
               "MaxNote=\"120\" Phase=\"0.25\"/>"
               "<Envelope LFOModulation=\"0.3\" Attack=\"0.02\" Release=\"0.2\" Hold=\"0.05\" RMSLength=\"0.02\" "
               "Project=\"1\" PhaseShift=\"0.5\" IntervalSize=\"0.7\" FollowerMode=\"Logarithmic\" LevelMin=\"-40\" "
               "LevelMax=\"-3\" Threshold=\"0.05\" BandPassMin=\"2\" BandPassMax=\"4\" BandPassQ=\"1.5\"/>"
               "<MIDIEnvelope ActionOn=\"Start\" ActionOff=\"Stop\"/>"
               "<AudioEnvelope LFOModulation=\"0.3\" Threshold=\"MIDI\" ThresholdOn=\"0.2\" ThresholdOff=\"0.04\" "
               "RMSLength=\"0.02\" Project=\"1\" PhaseShift=\"0.5\" IntervalSize=\"0.7\"/>"
               "<Random LFOModulation=\"0.3\" Speed=\"1.5\" Smoothness=\"0.5\" Mode=\"Steps\" Project=\"1\" "
               "PhaseShift=\"0.5\" IntervalSize=\"0.7\"/>"
               "<Pitch LFOModulation=\"0.3\" ShiftOctaves=\"1\" ShiftSemitones=\"2\" ShiftCents=\"10\" "
               "MinFrequency=\"1.5\" MaxFrequency=\"4\" MinFrequencyRec=\"1.8\" MaxFrequencyRec=\"3.5\" "
               "Stabilization=\"0.02\" Speed=\"0.5\" Threshold=\"0.2\" Accuracy=\"0.7\" AutoTuneEnable=\"1\" "
               "AutoTuneSpeed=\"0.4\" AutoTuneDepth=\"0.6\"/>"
               "<Sync Enabled=\"" +
               std::string(synced ? "1" : "0") + "\" Length=\"1\" Type=\"1\" Phase=\"0.25\"/></" + name + ">";
    };
    const std::string lfos = "<LFOs>" + modulator(0, mode0, "Gain", "Width") +
                             modulator(1, mode1, "MultiParameter 2", "Balance") + "</LFOs>";
    const std::string multi =
        "<MultiParameters><MultiParameter0 Name=\"Drive\" Enabled=\"1\" Mode=\"Banks\" Value=\"0.25\" "
        "BankCount=\"3\" DefaultValue=\"0.4\"><Parameter ParameterName=\"Width\" Value=\"0.2\" MaxValue=\"0.9\" "
        "Range=\"0.7\" FullRange=\"4\" Interpolate=\"1\">0000803E0000003F0000403F</Parameter></MultiParameter0>"
        "<MultiParameter1 Enabled=\"1\" Value=\"0.75\" Speed=\"0.5\" SwitchTime=\"2\">"
        "<Parameter ParameterName=\"Gain\" Value=\"0.1\" MaxValue=\"0.6\" Range=\"0.9\"/>"
        "<Parameter ParameterName=\"Dynamics\" Value=\"0.3\" MaxValue=\"0.8\" Range=\"0.5\"/>"
        "</MultiParameter1></MultiParameters>";
    const std::string controllers =
        "<Controllers><Controller0 Enabled=\"1\" ParameterName=\"MultiParameter 1\" Controller=\"74\" "
        "Channel=\"3\" Value=\"0.1\" MaxValue=\"0.9\" Range=\"0.8\" FullRange=\"4\"/></Controllers>"
        "<NoteControllers><NoteController0 Enabled=\"1\" ParameterName=\"MultiParameter 2\" Mode=\"Linear\" "
        "Note=\"62\" Value=\"0.2\" MaxValue=\"0.7\"/></NoteControllers>";
    if (!ReplaceElement(document, "LFOs", lfos) || !ReplaceElement(document, "MultiParameters", multi) ||
        !ReplaceElement(document, "Controllers", "") || !ReplaceElement(document, "NoteControllers", controllers))
        return {};
    const size_t root = document.find("<settings ");
    if (root == std::string::npos)
        return {};
    // Each attribute once: a document that names one twice is refused.
    for (const auto& [name, value] :
         {std::pair{"ControllersEnabled", "1"}, {"NoteControllersEnabled", "1"}, {"MaxLFOBlockSize", "16"}})
    {
        const std::string attribute = std::string(" ") + name + "=\"";
        const size_t at = document.find(attribute, root);
        if (at != std::string::npos && at < document.find('>', root))
            document.replace(at + attribute.size(), document.find('"', at + attribute.size()) - at - attribute.size(),
                             value);
        else
            document.insert(root + 10, std::string(name) + "=\"" + value + "\" ");
    }
    return document;
}

// The numeric attributes of a document, one of each kind: the first value of each attribute name
// under each path of element names (the modulators' names without their numbers), where its path
// starts with one of the sections.
struct NumericAttribute
{
    std::string Path, Name;
    size_t Start = 0, Length = 0;
};

std::vector<NumericAttribute> NumericAttributeKinds(const std::string& document,
                                                    const std::vector<std::string>& sections)
{
    static const std::regex tag(R"re(<(/?)([A-Za-z_][\w.-]*)([^>]*?)(/?)>)re");
    static const std::regex number(R"re(([A-Za-z_][\w.-]*)="(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)")re");
    static const std::regex modulator(R"re(^LFO[0-9]+$)re");
    std::vector<std::string> path;
    std::set<std::pair<std::string, std::string>> seen;
    std::vector<NumericAttribute> found;
    for (auto it = std::sregex_iterator(document.begin(), document.end(), tag); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& element = *it;
        if (element[1].length() > 0)
        {
            if (!path.empty())
                path.pop_back();
            continue;
        }
        path.push_back(std::regex_replace(element[2].str(), modulator, "LFO"));
        std::string joined;
        for (const std::string& name : path)
            joined += "/" + name;
        bool wanted = false;
        for (const std::string& section : sections)
            wanted = wanted || joined.rfind(section, 0) == 0;
        const std::string attributes = element[3].str();
        const size_t offset = size_t(element.position(3));
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), number);
             wanted && a != std::sregex_iterator(); ++a)
            if (seen.insert({joined, (*a)[1].str()}).second)
                found.push_back({joined, (*a)[1].str(), offset + size_t(a->position(2)), size_t(a->length(2))});
        if (element[4].length() > 0)
            path.pop_back();
    }
    return found;
}

const char* const HostileNumbers[] = {"nan", "inf", "-inf", "1e308", "-1e308"};

// Single numbers that once stopped the host at the first block: a modulator's table read from a
// position made of NaN or an infinity.
TEST_F(VST3BundleHostileNumbers, ModulatorNumbersInAShortStateKeepTheBlocksFinite)
{
    struct Case
    {
        const char* Mode;
        const char* Section;
        const char* Attribute;
    } const cases[] = {
        {"Envelope", "Envelope", "IntervalSize"}, {"Envelope", "Envelope", "PhaseShift"},
        {"Envelope", "Envelope", "LevelMin"},     {"Envelope", "Envelope", "LevelMax"},
        {"Random", "Random", "IntervalSize"},     {"Random", "Random", "PhaseShift"},
        {"Random", "Random", "Smoothness"},       {"Random", "Random", "Speed"},
        {"Normal", nullptr, "Frequency"},         {"MIDI Envelope", "AudioEnvelope", "IntervalSize"},
    };
    for (const Case& c : cases)
        for (const char* value : HostileNumbers)
        {
            const std::string number = std::string(c.Attribute) + "=\"" + value + "\"";
            const std::string section =
                c.Section ? "<" + std::string(c.Section) + " Project=\"1\" " + number + "/>" : std::string();
            const std::string document = "<settings><LFOs><LFO0 Enabled=\"1\" Mode=\"" + std::string(c.Mode) + "\" " +
                                         (c.Section ? std::string() : number) +
                                         "><Parameter ParameterEnabled=\"1\" ParameterName=\"Gain\"/>" + section +
                                         "</LFO0></LFOs></settings>";
            const std::string name = std::string(c.Mode) + " " + number;
            SCOPED_TRACE(name);
            // As a host hands it over: compressed.
            ASSERT_EQ(Instance->SetState(Deflate(document)), kResultOk);
            EXPECT_TRUE(RenderFinite(8));
            CheckCase(document, 8, name);
        }
}

// NaN as a multiparameter's, a controller's or a modulator link's value: the render stays audible
// and the stored state holds numbers.
TEST_F(VST3BundleHostileNumbers, ValuesOfNaNLeaveTheRenderAudible)
{
    const char* const cases[] = {
        "<settings><MultiParameters><MultiParameter0 Enabled=\"1\" Value=\"nan\" DefaultValue=\"nan\">"
        "<Parameter ParameterName=\"Gain\" Value=\"nan\" MaxValue=\"nan\" Range=\"nan\"/></MultiParameter0>"
        "</MultiParameters></settings>",
        "<settings><MultiParameters><MultiParameter0 Enabled=\"1\" Mode=\"Banks\" BankCount=\"3\" Value=\"nan\">"
        "<Parameter ParameterName=\"Gain\">0000C07F0000C07F0000C07F</Parameter></MultiParameter0>"
        "</MultiParameters></settings>",
        "<settings ControllersEnabled=\"1\"><Controllers><Controller0 Enabled=\"1\" ParameterName=\"Gain\" "
        "Value=\"nan\" MaxValue=\"nan\" Range=\"nan\"/></Controllers></settings>",
        "<settings><LFOs><LFO0 Enabled=\"1\"><Parameter ParameterEnabled=\"1\" ParameterName=\"Gain\" "
        "Value=\"nan\" MaxValue=\"nan\" Range=\"nan\"/></LFO0></LFOs></settings>",
    };
    for (const char* document : cases)
    {
        Energy = 0;
        CheckCase(document, 8, document);
        EXPECT_GT(Energy, 1.0) << document;
    }
}

// Every kind of numeric attribute of a state with both modulators, the multiparameters and the
// controllers at work, set in turn to each hostile number: first with the modulators following
// the input's envelope, then, for the sections of the other modes, in those modes.
TEST_F(VST3BundleHostileNumbers, EveryKindOfNumericAttributeInAModulatingStateTakesHostileNumbers)
{
    struct Base
    {
        const char* Mode;
        bool Synced;
        std::vector<std::string> Sections;
    } const bases[] = {
        {"Envelope", false, {"/settings"}},
        {"Random", true, {"/settings/LFOs/LFO/Random", "/settings/LFOs/LFO/Sync"}},
        {"Pitch", false, {"/settings/LFOs/LFO/Pitch"}},
        {"MIDI Envelope", false, {"/settings/LFOs/LFO/MIDIEnvelope", "/settings/LFOs/LFO/AudioEnvelope"}},
    };
    for (const Base& base : bases)
    {
        const std::string made = ModulationDocument(Default, base.Mode, base.Mode, base.Synced);
        ASSERT_FALSE(made.empty());
        ASSERT_EQ(Instance->SetState(Bytes(made)), kResultOk);
        const std::string stored = Inflate(Instance->GetState());
        // The modulation sections are stored, with their numbers.
        for (const char* part : {"<LFO0 ", "<LFO1 ", "IntervalSize=", "<MultiParameter1 ", "<Controller0 ",
                                 "<NoteController0 ", "Smoothness="})
            ASSERT_NE(stored.find(part), std::string::npos) << part;
        const std::vector<NumericAttribute> attributes = NumericAttributeKinds(stored, base.Sections);
        ASSERT_GE(attributes.size(), base.Sections.size() * 2) << base.Mode;
        for (const NumericAttribute& attribute : attributes)
            for (const char* value : HostileNumbers)
            {
                std::string document = stored;
                document.replace(attribute.Start, attribute.Length, value);
                CheckCase(document, 2,
                          std::string(base.Mode) + ": " + attribute.Path + " " + attribute.Name + "=" + value);
                if (HasFatalFailure())
                    return;
            }
    }
}
}
