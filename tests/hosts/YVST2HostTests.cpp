// A VST 2.4 host in miniature: loads the built plug-in library with dlopen, makes instances
// through VSTPluginMain with its own call-back and drives them only through the effect record,
// as a real host does. No call-back ever comes from the library's own message thread.
#include "hosts/vst2/sdk/YVST2Constants.h"
#include "hosts/vst2/sdk/YVST2Effect.h"
#include "hosts/vst2/sdk/YVST2Events.h"
#include "hosts/vst2/sdk/YVST2Rect.h"
#include "hosts/vst2/sdk/YVST2Speakers.h"
#include "hosts/vst2/sdk/YVST2TimeInfo.h"
#include "tests/hosts/YEditorLibraries.h"
#include "tests/support/YRunUntil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace vst2;

// ---- The host side ----

struct HostState
{
    // Answer to kHostVersion; Instance changes it only while an instance is being made.
    IntPtr Version = 2400;
    // Parameter index and value of every automation call-back, in order.
    std::vector<std::pair<Int32, float>> Automated;
    // Copies of every event the plug-in sends, each read as a MidiEvent.
    std::vector<MidiEvent> Received;
    int IOChanged = 0;
    int WantMidi = 0;
    // -1 until the plug-in asks for the transport, so a test can tell a request from none.
    IntPtr TimeMask = -1;
    TimeInfo Time{};
    // When false, the host answers 0 to a time request, as a host without transport would.
    bool GivesTime = true;
    // The opcodes of call-backs that came from the library's message thread, which is none of the
    // host's.
    std::vector<Int32> FromMessageThread;
};

// One host for every instance in the process; SetUp resets it for each test.
HostState Host;

// Linux thread names hold at most 15 characters plus terminator, hence the 16-byte buffer; a match
// on the message thread's name marks a call-back from it.
bool OnMessageThread()
{
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return std::strcmp(name, "yk-message") == 0;
}

// A call-back from the message thread is recorded before it is answered, so TearDown can fail the
// test while the answer itself stays the same.
IntPtr HostCallback(Effect*, Int32 opcode, Int32 index, IntPtr value, void* pointer, float option)
{
    if (OnMessageThread())
        Host.FromMessageThread.push_back(opcode);
    switch (opcode)
    {
        case kHostVersion: return Host.Version;
        case kHostAutomate: Host.Automated.emplace_back(index, option); return 0;
        case kHostWantMidi: ++Host.WantMidi; return 1;
        // The time request's value is the mask of fields asked for; the answer is the address of
        // Time or 0.
        case kHostGetTime: Host.TimeMask = value; return Host.GivesTime ? reinterpret_cast<IntPtr>(&Host.Time) : 0;
        case kHostProcessEvents:
        {
            // Every event is copied as a MidiEvent, so the checks on Received hold only for MIDI
            // events.
            const Events* events = static_cast<const Events*>(pointer);
            // The list runs on past its declared length: read it through a pointer.
            Event* const* list = events->List;
            for (int i = 0; i < events->EventCount; ++i)
                Host.Received.push_back(*reinterpret_cast<const MidiEvent*>(list[i]));
            return 1;
        }
        case kHostIOChanged: ++Host.IOChanged; return 1;
        case kHostGetProductString: std::strcpy(static_cast<char*>(pointer), "YKestrane Test Host"); return 1;
        case kHostGetVendorString: std::strcpy(static_cast<char*>(pointer), "Quorvane Tests"); return 1;
        default: return 0;
    }
}

// ---- The library ----

class Library
{
public:
    // The library is opened on the first call and stays loaded for the rest of the process; every
    // call looks up the named entry with dlsym, which gives null when the symbol is not there.
    static MainProc Entry(const char* name = "VSTPluginMain")
    {
        static Library library;
        return reinterpret_cast<MainProc>(dlsym(library.Handle, name));
    }

private:
    // A fresh temporary folder becomes the user data folder and the system data folders come from
    // the build, both set before dlopen so the library sees them from its first moment; RTLD_NOW
    // makes unresolved symbols fail the load here.
    Library()
    {
        char folder[] = "/tmp/yk_vst2_host_XXXXXX";
        if (mkdtemp(folder) != nullptr)
        {
            Folder = folder;
            setenv("XDG_DATA_HOME", folder, 1);
        }
        setenv("XDG_DATA_DIRS", YK_DATA_DIRS, 1);
        Handle = dlopen(YK_PLUGIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (Handle == nullptr)
            ADD_FAILURE() << dlerror();
    }
    // The user folder goes when the process ends (the library stays loaded to the end).
    ~Library()
    {
        std::error_code error;
        // The folder is removed only when mkdtemp made one.
        if (!Folder.empty())
            std::filesystem::remove_all(Folder, error);
    }
    void* Handle = nullptr;
    std::string Folder;
};

// Threads of this process: the library's message thread runs exactly while its module exists.
int CountThreads()
{
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        // Each entry of /proc/self/task other than "." and ".." is one thread of this process.
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        closedir(tasks);
    }
    return count;
}

// ---- One instance ----

class Instance
{
public:
    // Host.Version holds the requested version only during the entry call and goes back to 2400
    // for every later call-back. Record stays null when there is no entry or the library refuses
    // the host.
    explicit Instance(IntPtr hostVersion = 2400)
    {
        Host.Version = hostVersion;
        MainProc entry = Library::Entry();
        Record = entry != nullptr ? entry(HostCallback) : nullptr;
        Host.Version = 2400;
    }
    ~Instance() { Close(); }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // A second call does nothing, since Record is null after the first; the destructor relies on
    // that after an explicit Close.
    void Close()
    {
        if (Record != nullptr)
            Dispatch(kEffectClose);
        Record = nullptr;
    }

    IntPtr Dispatch(Int32 opcode, Int32 index = 0, IntPtr value = 0, void* pointer = nullptr, float option = 0.0f)
    {
        return Record->Dispatcher(Record, opcode, index, value, pointer, option);
    }

    // The buffer starts zeroed, so an operation that writes nothing gives an empty string.
    std::string Text(Int32 opcode, Int32 index = 0)
    {
        char buffer[256] = {};
        Dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    // What a host does before it starts processing.
    void Prepare(float rate, int block)
    {
        Dispatch(kEffectSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(kEffectSetBlockSize, 0, block);
        // Resuming comes last, after rate and block size are set.
        Dispatch(kEffectMainsChanged, 0, 1);
    }

    // The bytes are copied at once because the data belongs to the plug-in; a size of 0 or less or
    // a null pointer gives an empty vector.
    std::vector<unsigned char> Chunk()
    {
        void* data = nullptr;
        const IntPtr size = Dispatch(kEffectGetChunk, 0, 0, &data);
        if (size <= 0 || data == nullptr)
            return {};
        const auto* bytes = static_cast<const unsigned char*>(data);
        return std::vector<unsigned char>(bytes, bytes + size);
    }

    IntPtr SetChunk(std::vector<unsigned char> bytes)
    {
        // An empty state passes a null pointer with size 0.
        return Dispatch(kEffectSetChunk, 0, IntPtr(bytes.size()), bytes.empty() ? nullptr : bytes.data());
    }

    std::vector<float> Parameters()
    {
        std::vector<float> values;
        for (int i = 0; i < Record->ParameterCount; ++i)
            values.push_back(Record->GetParameter(Record, i));
        return values;
    }

    Effect* Record = nullptr;
};

// Channel buffers for a block, inputs holding a test signal.
struct Block
{
    // Each side gets at least two channels even when the record reports fewer, so every pointer
    // the plug-in may read is valid; offset continues the signal, so block b of 256 frames starts
    // at sample 256 * b.
    Block(int inputs, int outputs, int frames, int offset = 0)
        : Inputs(std::max(inputs, 2), std::vector<float>(frames)),
          Outputs(std::max(outputs, 2), std::vector<float>(frames))
    {
        // Channel c's sine runs c + 1 times as fast as channel 0's, so channels differ; sample 0
        // of block 0 is 0.
        for (size_t c = 0; c < Inputs.size(); ++c)
            for (int i = 0; i < frames; ++i)
                Inputs[c][i] = 0.5f * std::sin(0.031f * float(i + offset) * float(c + 1));
        for (auto& channel : Inputs)
            InputPointers.push_back(channel.data());
        for (auto& channel : Outputs)
            OutputPointers.push_back(channel.data());
    }
    std::vector<std::vector<float>> Inputs, Outputs;
    std::vector<float*> InputPointers, OutputPointers;
};

// Renders blocks of a test signal and answers every output sample in order.
std::vector<float> Render(Instance& instance, int blocks, int frames)
{
    std::vector<float> result;
    for (int b = 0; b < blocks; ++b)
    {
        Block block(instance.Record->InputCount, instance.Record->OutputCount, frames, b * frames);
        instance.Record->ProcessReplacing(instance.Record, block.InputPointers.data(), block.OutputPointers.data(),
                                          frames);
        // Channels follow one another within a block: 2 blocks of 2 channels and 256 frames give
        // 1024 samples, block 0's left and right, then block 1's.
        for (const auto& channel : block.Outputs)
            result.insert(result.end(), channel.begin(), channel.end());
    }
    return result;
}

double Energy(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float sample : samples)
        sum += double(sample) * sample;
    return sum;
}

bool AllFinite(const std::vector<float>& samples)
{
    for (float sample : samples)
        if (!std::isfinite(sample))
            return false;
    return true;
}

// Makes room for 1 << 22 bytes, 4 MiB; a larger or damaged stream gives an empty vector.
std::vector<unsigned char> Inflate(const std::vector<unsigned char>& compressed)
{
    std::vector<unsigned char> plain(1 << 22);
    uLongf length = plain.size();
    if (uncompress(plain.data(), &length, compressed.data(), compressed.size()) != Z_OK)
        return {};
    plain.resize(length);
    return plain;
}

class YVST2Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test needs the entry; Host starts from fresh defaults so one test's records do not
        // reach the next.
        ASSERT_NE(Library::Entry(), nullptr);
        Host = HostState();
    }
    void TearDown() override
    {
        // gtest evaluates the streamed message only on failure, so front() is read only when the
        // list is not empty.
        EXPECT_TRUE(Host.FromMessageThread.empty())
            << Host.FromMessageThread.size() << " call-backs from the library's message thread, the first with opcode "
            << Host.FromMessageThread.front();
    }
};

// ---- Loading and identity ----

TEST_F(YVST2Host, ExportsBothEntryNames)
{
    EXPECT_NE(Library::Entry("VSTPluginMain"), nullptr);
    MainProc legacy = Library::Entry("main");
    ASSERT_NE(legacy, nullptr);
    // The legacy name must make the same kind of instance.
    Effect* record = legacy(HostCallback);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Magic, kEffectMagic);
    // Not wrapped in an Instance, so it is closed by hand.
    record->Dispatcher(record, kEffectClose, 0, 0, nullptr, 0.0f);
}

TEST_F(YVST2Host, HostWithoutVersionGetsNoInstance)
{
    const int threads = CountThreads();
    // Version 0 gets no instance, and the unchanged thread count shows the library did not start
    // for it.
    Instance instance(0);
    EXPECT_EQ(instance.Record, nullptr);
    EXPECT_EQ(CountThreads(), threads) << "the library was started for no instance";
}

TEST_F(YVST2Host, RecordAndIdentity)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    const Effect& record = *instance.Record;
    EXPECT_EQ(record.Magic, kEffectMagic);
    EXPECT_EQ(record.UniqueID, MakeFourCharacterID('Y', 'K', 's', 't'));
    EXPECT_NE(record.Flags & kEffectCanReplacing, 0);
    EXPECT_NE(record.Flags & kEffectProgramChunks, 0);
    EXPECT_NE(record.Flags & kEffectHasEditor, 0);
    // Double-precision processing is not offered.
    EXPECT_EQ(record.Flags & kEffectCanDoubleReplacing, 0);
    EXPECT_EQ(record.ProgramCount, 0);
    EXPECT_GE(record.ParameterCount, 0);
    EXPECT_NE(record.ProcessReplacing, nullptr);
    EXPECT_NE(record.Process, nullptr);

    EXPECT_EQ(instance.Text(kEffectGetEffectName), "YKestrane");
    EXPECT_EQ(instance.Text(kEffectGetProductString), "YKestrane");
    EXPECT_EQ(instance.Text(kEffectGetVendorString), "Quorvane");
    // A null buffer gets no name and answers 0.
    EXPECT_EQ(instance.Dispatch(kEffectGetEffectName, 0, 0, nullptr), 0);
    EXPECT_EQ(instance.Dispatch(kEffectGetVendorVersion), 0x80A00);
    EXPECT_EQ(instance.Dispatch(kEffectGetVSTVersion), 2400);
    // The plug-in has no programs, so the program name is empty.
    EXPECT_EQ(instance.Text(kEffectGetProgramName), "");
    EXPECT_EQ(instance.Dispatch(kEffectSetBypass, 0, 1), 0);
}

// Hosts ask for the editor's rectangle before they open it (and scanners that never open it):
// the answer is the size the editor opens with, a loaded state's size before the default, and
// neither makes the editor nor loads its libraries.
TEST_F(YVST2Host, TheEditorsRectangleIsAnsweredBeforeOpeningWithoutTheEditorsLibraries)
{
    const NamedDisplay display(":97");
    // The editor libraries loaded now are compared at the end with those loaded then.
    const std::vector<std::string> loaded = LoadedEditorLibraries();
    Instance plain;
    ASSERT_NE(plain.Record, nullptr);
    std::string state;
    {
        const std::vector<unsigned char> inflated = Inflate(plain.Chunk());
        state.assign(inflated.begin(), inflated.end());
    }
    // The saved state is XML text; its EditorSize attribute is replaced with 1400,820 to make a
    // state with a known size.
    const size_t at = state.find(" EditorSize=\"");
    ASSERT_NE(at, std::string::npos) << state.substr(0, 300);
    // at + 13 skips the 13 characters of the space, EditorSize, the equals sign and the opening
    // quote, so end is the closing quote; the replacement covers from the space through that
    // quote.
    const size_t end = state.find('"', at + 13);
    state.replace(at, end + 1 - at, " EditorSize=\"1400,820\"");

    const struct
    {
        const char* Name;
        std::string State; // loaded before the question; empty: none
        int Width, Height;
    } cases[] = {
        {"the editor's opening size", "", 1254, 660},
        {"the size of a loaded state", state, 1400, 820},
    };
    // Each case uses a fresh instance and loads its state before Prepare, as a host restoring a
    // project does.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Instance instance;
        ASSERT_NE(instance.Record, nullptr);
        if (!c.State.empty())
        {
            ASSERT_EQ(instance.SetChunk(std::vector<unsigned char>(c.State.begin(), c.State.end())), 1);
        }
        instance.Prepare(48000.0f, 256);
        // Asked twice, the size must not change between questions.
        for (int ask = 0; ask < 2; ++ask)
        {
            Rect* rect = nullptr;
            ASSERT_EQ(instance.Dispatch(kEffectEditGetRect, 0, 0, &rect), 1);
            ASSERT_NE(rect, nullptr);
            EXPECT_EQ(rect->Right - rect->Left, c.Width);
            EXPECT_EQ(rect->Bottom - rect->Top, c.Height);
        }
        // Idle without an open editor answers 0, and the instance still renders.
        EXPECT_EQ(instance.Dispatch(kEffectEditIdle), 0);
        EXPECT_TRUE(AllFinite(Render(instance, 2, 256)));
    }
    EXPECT_EQ(LoadedEditorLibraries(), loaded);
}

TEST_F(YVST2Host, WithoutADisplayTheEditorIsRefusedAndProcessingGoesOn)
{
    const char* display = std::getenv("DISPLAY");
    // getenv's pointer may be invalidated by unsetenv, so the text is copied first; DISPLAY is set
    // back only if it was set before.
    const std::string kept = display != nullptr ? display : "";
    ::unsetenv("DISPLAY");
    {
        Instance instance;
        ASSERT_NE(instance.Record, nullptr);
        // A non-null value that is no rectangle, so the test sees the answer clear it.
        Rect* rect = reinterpret_cast<Rect*>(1);
        EXPECT_EQ(instance.Dispatch(kEffectEditGetRect, 0, 0, &rect), 0);
        EXPECT_EQ(rect, nullptr);
        // A window handle and a null window are both refused.
        EXPECT_EQ(instance.Dispatch(kEffectEditOpen, 0, 0, reinterpret_cast<void*>(0x400001)), 0);
        EXPECT_EQ(instance.Dispatch(kEffectEditOpen, 0, 0, nullptr), 0);
        EXPECT_EQ(instance.Dispatch(kEffectEditIdle), 0);
        EXPECT_EQ(instance.Dispatch(kEffectEditClose), 0);
        const std::vector<float> output = Render(instance, 4, 256);
        float peak = 0.0f;
        for (float sample : output)
        {
            ASSERT_TRUE(std::isfinite(sample));
            peak = std::max(peak, std::fabs(sample));
        }
        // Finite output above 0.01 shows the effect still processes with the editor refused.
        EXPECT_GT(peak, 0.01f);
    }
    if (display != nullptr)
        ::setenv("DISPLAY", kept.c_str(), 1);
}

TEST_F(YVST2Host, CanDoAnswers)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    const struct
    {
        const char* Text;
        IntPtr Answer;
    } fixed[] = {{"plugAsChannelInsert", 1},
                 {"plugAsSend", 1},
                 {"canMono", 1},
                 {"receiveVstTimeInfo", 1},
                 {"bypass", -1},
                 {"offline", 0},
                 {"midiProgramNames", 0},
                 {"", 0}};
    for (const auto& c : fixed)
    {
        char text[64];
        // The opcode takes a writable char buffer, so each text is copied into one.
        std::strcpy(text, c.Text);
        EXPECT_EQ(instance.Dispatch(kEffectCanDo, 0, 0, text), c.Answer) << c.Text;
    }
    // The four spellings of each MIDI direction agree, and say yes or no.
    const char* const spellings[2][4] = {
        {"receiveVstEvents", "receiveVstEvent", "receiveVstMidiEvents", "receiveVstMidiEvent"},
        {"sendVstEvents", "sendVstEvent", "sendVstMidiEvents", "sendVstMidiEvent"}};
    for (const auto& group : spellings)
    {
        IntPtr answers[4];
        for (int i = 0; i < 4; ++i)
        {
            char text[64];
            std::strcpy(text, group[i]);
            answers[i] = instance.Dispatch(kEffectCanDo, 0, 0, text);
        }
        // Each MIDI direction must answer definitely, 1 or -1 and never 0, and all four spellings
        // give the same answer.
        EXPECT_TRUE(answers[0] == 1 || answers[0] == -1) << group[0];
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(answers[i], answers[0]) << group[i];
    }
}

// ---- Channels ----

TEST_F(YVST2Host, ChannelsFollowTheHostVersion)
{
    // 2400, 2299 and 99 stand for a current host, one before VST 2.3 and a very old one; each
    // instance is made with its version.
    Instance current(2400), older(2299), ancient(99);
    ASSERT_NE(current.Record, nullptr);
    ASSERT_NE(older.Record, nullptr);
    ASSERT_NE(ancient.Record, nullptr);
    const int inputs = current.Record->InputCount, outputs = current.Record->OutputCount;
    // An effect without outputs skips the layout checks.
    if (outputs > 0)
    {
        EXPECT_EQ(outputs, 2);
        EXPECT_TRUE(inputs == 2 || inputs == 4) << inputs;
    }
    // Before VST 2.3 at most two channels per bus and two outputs.
    EXPECT_LE(older.Record->InputCount, inputs);
    // Inputs still come in whole pairs.
    EXPECT_EQ(older.Record->InputCount % 2, 0);
    EXPECT_EQ(older.Record->OutputCount, std::min(outputs, 2));
    // Even the oldest host gets at least a stereo input.
    EXPECT_GE(ancient.Record->InputCount, 2);
}

TEST_F(YVST2Host, PinsDescribeEveryChannel)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    for (Int32 opcode : {kEffectGetInputProperties, kEffectGetOutputProperties})
    {
        const int count =
            opcode == kEffectGetInputProperties ? instance.Record->InputCount : instance.Record->OutputCount;
        for (int i = 0; i < count; ++i)
        {
            PinProperties pin;
            // Filling with 0x7F makes an unterminated label show up as strnlen reaching the whole
            // buffer.
            std::memset(&pin, 0x7F, sizeof(pin));
            ASSERT_EQ(instance.Dispatch(opcode, i, 0, &pin), 1);
            EXPECT_LT(strnlen(pin.Label, sizeof(pin.Label)), sizeof(pin.Label));
            EXPECT_GT(std::strlen(pin.Label), 0u);
            EXPECT_NE(pin.Flags & kPinIsActive, 0);
            if ((pin.Flags & kPinIsStereo) != 0)
            {
                EXPECT_EQ(pin.ArrangementType, kArrangementStereo);
            }
        }
        PinProperties pin{};
        // The first index past the last pin and -1 are both refused.
        EXPECT_EQ(instance.Dispatch(opcode, count, 0, &pin), 0);
        EXPECT_EQ(instance.Dispatch(opcode, -1, 0, &pin), 0);
    }
}

TEST_F(YVST2Host, SpeakerArrangements)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    SpeakerArrangement in{}, out{};
    // One input too many is refused; then one output too many, then a null input arrangement
    // passed as value 0.
    in.ChannelCount = instance.Record->InputCount + 1;
    out.ChannelCount = instance.Record->OutputCount;
    EXPECT_EQ(instance.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 0);
    in.ChannelCount = instance.Record->InputCount;
    out.ChannelCount = instance.Record->OutputCount + 1;
    EXPECT_EQ(instance.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 0);
    EXPECT_EQ(instance.Dispatch(kEffectSetSpeakerArrangement, 0, 0, &out), 0);
    out.ChannelCount = instance.Record->OutputCount;
    // Only counts that match the record are accepted.
    EXPECT_EQ(instance.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 1);

    // Both start pointing at real arrangements so the answer's clearing to null shows.
    SpeakerArrangement* answered[2] = {&in, &out};
    EXPECT_EQ(instance.Dispatch(kEffectGetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&answered[0]), &answered[1]),
              0);
    EXPECT_EQ(answered[0], nullptr);
    EXPECT_EQ(answered[1], nullptr);

    // A mono host track still processes.
    in.ChannelCount = std::min(1, instance.Record->InputCount);
    // min keeps the count at 0 for an effect without channels on that side; the mono layout is
    // accepted and four blocks still render finite output.
    out.ChannelCount = std::min(1, instance.Record->OutputCount);
    EXPECT_EQ(instance.Dispatch(kEffectSetSpeakerArrangement, 0, reinterpret_cast<IntPtr>(&in), &out), 1);
    instance.Prepare(44100.0f, 256);
    EXPECT_TRUE(AllFinite(Render(instance, 4, 256)));
}

// ---- Parameters ----

TEST_F(YVST2Host, ParameterTextsFitAndEndInTheHostsBuffer)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    const int count = instance.Record->ParameterCount;
    // The loop also asks -1 and ParameterCount, the two indices just outside the range, which must
    // give empty text.
    for (int i = -1; i <= count; ++i)
    {
        for (Int32 opcode : {kEffectGetParameterName, kEffectGetParameterDisplay, kEffectGetParameterLabel})
        {
            char buffer[256];
            // Untouched bytes keep 0x7F, so any write past the text shows.
            std::memset(buffer, 0x7F, sizeof(buffer));
            instance.Dispatch(opcode, i, 0, buffer);
            const size_t length = strnlen(buffer, sizeof(buffer));
            // At most 24 characters, so text and terminator fit in bytes 0 to 24 and every byte
            // from 25 on must still be 0x7F.
            ASSERT_LE(length, 24u) << "parameter " << i << ", opcode " << opcode;
            for (size_t b = 25; b < sizeof(buffer); ++b)
                ASSERT_EQ(buffer[b], 0x7F) << "parameter " << i << ", opcode " << opcode << " wrote byte " << b;
            if (i < 0 || i == count)
            {
                EXPECT_EQ(length, 0u) << "parameter " << i << " does not exist";
            }
            else if (opcode == kEffectGetParameterName)
            {
                EXPECT_GT(length, 0u) << "parameter " << i << " has no name";
            }
        }
    }
}

TEST_F(YVST2Host, HostValuesReachThePluginWithoutEcho)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    Effect* record = instance.Record;
    for (int i = 0; i < record->ParameterCount; ++i)
    {
        // A modulator's switch is applied by the blocks, and the plug-in's timer reports the
        // applied switch to the host: that report comes at a time of the timer's choosing.
        const std::string name = instance.Text(kEffectGetParameterName, i);
        if (name.rfind("LFO ", 0) == 0 && name.find("Enabled") != std::string::npos)
            continue;
        // Both ends of the range must read back within 1e-6 of what was set.
        for (float value : {0.0f, 1.0f})
        {
            record->SetParameter(record, i, value);
            EXPECT_NEAR(record->GetParameter(record, i), value, 1e-6) << "parameter " << i;
        }
        const float current = record->GetParameter(record, i);
        EXPECT_GE(current, 0.0f);
        EXPECT_LE(current, 1.0f);
    }
    // Values set by the host must not be reported back to it as automation.
    EXPECT_TRUE(Host.Automated.empty()) << "host values came back as automation";
    // Outside the range a read answers 0 and a write is ignored.
    EXPECT_EQ(record->GetParameter(record, record->ParameterCount), 0.0f);
    record->SetParameter(record, record->ParameterCount, 0.5f);
    record->SetParameter(record, -1, 0.5f);
}

// A host that plays automation on its audio thread: the value reads back at once, reaches the
// plug-in with the next block, and a state saved before that block already holds it.
TEST_F(YVST2Host, ValuesSetOnAnotherThreadReadBackAndReachStateAndBlock)
{
    Instance instance, copy;
    ASSERT_NE(instance.Record, nullptr);
    ASSERT_NE(copy.Record, nullptr);
    Effect* record = instance.Record;
    int index = -1;
    // Uses the first parameter whose name contains "Fast".
    for (int i = 0; i < record->ParameterCount && index < 0; ++i)
        if (instance.Text(kEffectGetParameterName, i).find("Fast") != std::string::npos)
            index = i;
    ASSERT_GE(index, 0);
    // The value lies on the far side of the current one, so the change shows: a current 0.3 gives
    // 1, a current 0.7 gives 0.
    const float value = record->GetParameter(record, index) < 0.5f ? 1.0f : 0.0f;
    // The join comes before the read, so the read follows the set.
    std::thread audio([&] { record->SetParameter(record, index, value); });
    audio.join();
    EXPECT_EQ(record->GetParameter(record, index), value);

    // The state is saved before any block runs and must already hold the new value.
    EXPECT_EQ(copy.SetChunk(instance.Chunk()), 1);
    EXPECT_EQ(copy.Record->GetParameter(copy.Record, index), value);

    instance.Prepare(48000.0f, 256);
    Render(instance, 1, 256);
    EXPECT_EQ(record->GetParameter(record, index), value);
}

// ---- Processing ----

TEST_F(YVST2Host, ProcessesBlocksOfManySizesAtSeveralRates)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    for (float rate : {44100.0f, 48000.0f, 96000.0f})
    {
        for (int frames : {1, 17, 64, 512, 1024, 3000})
        {
            // Each rate and size is prepared anew after the previous one was suspended at the end
            // of the loop.
            instance.Prepare(rate, frames);
            const std::vector<float> output = Render(instance, 3, frames);
            EXPECT_TRUE(AllFinite(output)) << rate << " Hz, " << frames << " frames";
            // Silence counts as a failure only with channels on both sides and at least 64 frames.
            if (instance.Record->OutputCount > 0 && instance.Record->InputCount > 0 && frames >= 64)
            {
                EXPECT_GT(Energy(output), 0.0) << "silence at " << rate << " Hz, " << frames << " frames";
            }
            instance.Dispatch(kEffectMainsChanged, 0, 0);
        }
    }
    // Every time request must carry this same mask.
    EXPECT_EQ(Host.TimeMask, 0x3EC7) << "the transport was asked with another mask";
}

TEST_F(YVST2Host, ProcessesWithoutHostTransportAndWithEmptyCalls)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    Host.GivesTime = false;
    instance.Prepare(48000.0f, 480);
    EXPECT_TRUE(AllFinite(Render(instance, 4, 480)));
    Block block(instance.Record->InputCount, instance.Record->OutputCount, 16);
    // Zero frames, null outputs, null inputs and the accumulating Process: the test passes when
    // each returns.
    instance.Record->ProcessReplacing(instance.Record, block.InputPointers.data(), block.OutputPointers.data(), 0);
    instance.Record->ProcessReplacing(instance.Record, block.InputPointers.data(), nullptr, 16);
    instance.Record->ProcessReplacing(instance.Record, nullptr, block.OutputPointers.data(), 16);
    instance.Record->Process(instance.Record, block.InputPointers.data(), block.OutputPointers.data(), 16);
}

TEST_F(YVST2Host, MidiEventsAndParameterChangesWhileProcessing)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    instance.Prepare(44100.0f, 512);
    Host.Time.Tempo = 128.0;
    Host.Time.PositionPPQ = 0.0;
    Host.Time.TimeSignatureNumerator = 6;
    Host.Time.TimeSignatureDenominator = 8;
    // A playing transport in 6/8 at 128 beats per minute, with position, tempo and signature
    // marked valid.
    Host.Time.Flags = kTimeTransportPlaying | kTimePPQPositionValid | kTimeTempoValid | kTimeSignatureValid;

    MidiEvent notes[3] = {};
    const unsigned char messages[3][3] = {{0x90, 60, 100}, {0xB0, 1, 127}, {0x80, 60, 0}};
    for (int i = 0; i < 3; ++i)
    {
        notes[i].Type = kEventMidi;
        notes[i].ByteSize = sizeof(MidiEvent);
        notes[i].DeltaFrames = i == 2 ? 100000 : i * 100; // the last lies beyond the block
        for (int b = 0; b < 3; ++b)
            notes[i].MidiData[b] = static_cast<char>(messages[i][b]);
    }
    // A four-byte system-exclusive dump placed between the MIDI events.
    char dump[4] = {char(0xF0), 0x7E, 0x01, char(0xF7)};
    MidiSysExEvent sysex{};
    sysex.Type = kEventSysEx;
    sysex.ByteSize = sizeof(MidiSysExEvent);
    sysex.DumpBytes = 4;
    sysex.SysExDump = dump;
    // The events list's layout with room for four pointers; the plug-in is expected to read as
    // many as EventCount says.
    struct
    {
        Int32 EventCount;
        IntPtr Reserved;
        Event* List[4];
    } list = {4,
              0,
              {reinterpret_cast<Event*>(&notes[0]), reinterpret_cast<Event*>(&sysex),
               reinterpret_cast<Event*>(&notes[1]), reinterpret_cast<Event*>(&notes[2])}};
    EXPECT_EQ(instance.Dispatch(kEffectProcessEvents, 0, 0, &list), 1);
    // An empty list is accepted too.
    list.EventCount = 0;
    EXPECT_EQ(instance.Dispatch(kEffectProcessEvents, 0, 0, &list), 1);

    Effect* record = instance.Record;
    for (int b = 0; b < 8; ++b)
    {
        // Values cycle through 0, 0.25, 0.5, 0.75 and 1 across parameters and blocks: block 1,
        // parameter 2 gets 3 / 4 = 0.75.
        for (int i = 0; i < record->ParameterCount; ++i)
            record->SetParameter(record, i, float((b + i) % 5) / 4.0f);
        EXPECT_TRUE(AllFinite(Render(instance, 1, 512))) << "block " << b;
        // The position advances by one block's length in quarter notes: 512 * 128 / (44100 * 60),
        // about 0.0248.
        Host.Time.PositionPPQ += 512 * 128.0 / (44100.0 * 60.0);
    }
    // Whatever the plug-in sends back must be MIDI with a frame offset inside the 512-frame block;
    // nothing sent means nothing to check.
    for (const MidiEvent& event : Host.Received)
    {
        EXPECT_EQ(event.Type, kEventMidi);
        EXPECT_EQ(event.ByteSize, 32);
        EXPECT_GE(event.DeltaFrames, 0);
        EXPECT_LT(event.DeltaFrames, 512);
    }
}

// ---- State ----

TEST_F(YVST2Host, ChunkMovesTheStateToASecondInstance)
{
    Instance first, second;
    ASSERT_NE(first.Record, nullptr);
    ASSERT_NE(second.Record, nullptr);
    // Every parameter but the momentary preset triggers (actions, not state) away from its default.
    // The modulators' parameters stay: a modulator keeps its settings in the state only while it has
    // a target, and some of them are its output or mirror its links.
    Effect* record = first.Record;
    std::vector<bool> state(size_t(record->ParameterCount), true);
    for (int i = 0; i < record->ParameterCount; ++i)
    {
        const std::string name = first.Text(kEffectGetParameterName, i);
        // Names containing "trigger" and names starting with "LFO " stay at their defaults and out
        // of the comparison.
        state[i] = name.find("trigger") == std::string::npos && name.rfind("LFO ", 0) != 0;
        // Even indices go to 0 and odd ones to 1.
        if (state[i])
            record->SetParameter(record, i, i % 2 == 0 ? 0.0f : 1.0f);
    }
    const std::vector<unsigned char> chunk = first.Chunk();
    ASSERT_GT(chunk.size(), 2u);
    // 0x78 is the first byte zlib writes for its default window.
    EXPECT_EQ(chunk[0], 0x78) << "the state is not one zlib stream";
    const std::vector<unsigned char> plain = Inflate(chunk);
    ASSERT_FALSE(plain.empty()) << "the state does not inflate";
    const std::string text(plain.begin(), plain.end());
    EXPECT_NE(text.find("<settings"), std::string::npos) << text.substr(0, 200);

    EXPECT_EQ(second.SetChunk(chunk), 1);
    const std::vector<float> expected = first.Parameters(), loaded = second.Parameters();
    ASSERT_EQ(loaded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        if (state[i])
        {
            EXPECT_EQ(loaded[i], expected[i])
                << "parameter " << i << ": " << second.Text(kEffectGetParameterName, int(i));
        }
    }
    // The loaded state saves to the same bytes.
    EXPECT_EQ(second.Chunk(), chunk);

    // The same document as plain XML text loads too.
    Instance third;
    ASSERT_NE(third.Record, nullptr);
    EXPECT_EQ(third.SetChunk(plain), 1);
    // Loaded from plain text, it also saves to the same compressed bytes.
    EXPECT_EQ(third.Chunk(), chunk);

    // Both instances now render the same signal.
    first.Prepare(48000.0f, 256);
    second.Prepare(48000.0f, 256);
    const std::vector<float> output = Render(first, 6, 256);
    // Same state and same input give the same output sample for sample.
    EXPECT_EQ(output, Render(second, 6, 256));
    if (first.Record->OutputCount > 0 && first.Record->InputCount > 0)
    {
        EXPECT_GT(Energy(output), 0.0);
    }
}

TEST_F(YVST2Host, TwoChunksInARowEachStayValidUntilTheNext)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    void* firstData = nullptr;
    const IntPtr firstSize = instance.Dispatch(kEffectGetChunk, 0, 0, &firstData);
    ASSERT_GT(firstSize, 0);
    const std::vector<unsigned char> firstCopy(static_cast<unsigned char*>(firstData),
                                               static_cast<unsigned char*>(firstData) + firstSize);
    void* secondData = nullptr;
    // Index 1 asks for a preset; the second answer must have the size and bytes of the first,
    // compared with the copy taken before the second call.
    const IntPtr secondSize = instance.Dispatch(kEffectGetChunk, 1, 0, &secondData);
    ASSERT_EQ(secondSize, firstSize);
    EXPECT_EQ(std::memcmp(secondData, firstCopy.data(), size_t(firstSize)), 0);
}

TEST_F(YVST2Host, BadChunksAreRefusedAndLeaveTheStateAlone)
{
    Instance instance;
    ASSERT_NE(instance.Record, nullptr);
    Effect* record = instance.Record;
    for (int i = 0; i < record->ParameterCount; ++i)
        record->SetParameter(record, i, i % 3 == 0 ? 1.0f : 0.0f);
    const std::vector<unsigned char> before = instance.Chunk();
    const std::vector<float> parameters = instance.Parameters();
    ASSERT_FALSE(before.empty());

    std::vector<unsigned char> noise(300);
    // A fixed seed gives the same noise on every run.
    unsigned state = 12345;
    for (auto& byte : noise)
    {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    // Half a stream, and a full stream with one byte flipped in the middle.
    std::vector<unsigned char> truncated(before.begin(), before.begin() + before.size() / 2);
    std::vector<unsigned char> corrupted = before;
    corrupted[corrupted.size() / 2] ^= 0x55;
    const std::string unclosed = "<settings><Parameter Name=\"Gain\"";
    const std::string notXml = "settings, but in words";
    // Also an XML start left open, text that is not XML, the single byte 0x78 and an empty state.
    const std::vector<std::vector<unsigned char>> bad = {
        noise, truncated, corrupted, {unclosed.begin(), unclosed.end()}, {notXml.begin(), notXml.end()}, {0x78}, {}};
    for (size_t i = 0; i < bad.size(); ++i)
    {
        EXPECT_EQ(instance.SetChunk(bad[i]), 0) << "bad state " << i << " was accepted";
        // A refused state leaves the saved state and every parameter as they were.
        EXPECT_EQ(instance.Chunk(), before) << "bad state " << i << " changed the state";
        EXPECT_EQ(instance.Parameters(), parameters) << "bad state " << i;
    }
    // A size with a null pointer is refused too.
    EXPECT_EQ(instance.Dispatch(kEffectSetChunk, 0, 16, nullptr), 0);
}

// ---- Instances and the library's lifetime ----

TEST_F(YVST2Host, FiftyInstancesInARowAndTheLibraryStopsAfterTheLast)
{
    const int threads = CountThreads();
    for (int i = 0; i < 50; ++i)
    {
        Instance instance;
        ASSERT_NE(instance.Record, nullptr) << "instance " << i;
        // The library's thread exists while the instance lives.
        EXPECT_GT(CountThreads(), threads) << "the library is not running for instance " << i;
        instance.Prepare(44100.0f, 128);
        Render(instance, 1, 128);
        // Closed here so the wait below sees the thread end; the destructor then does nothing.
        instance.Close();
        // The joined thread may still be listed for a moment.
        YWaitFor([&] { return CountThreads() == threads; },
                 "the library's thread ends after instance " + std::to_string(i) + " closed");
    }
}

TEST_F(YVST2Host, TheLibraryRunsWhileAnyInstanceLives)
{
    const int threads = CountThreads();
    auto first = std::make_unique<Instance>();
    auto second = std::make_unique<Instance>();
    ASSERT_NE(first->Record, nullptr);
    ASSERT_NE(second->Record, nullptr);
    first.reset();
    // The library keeps running after the first instance goes, while the second lives.
    EXPECT_GT(CountThreads(), threads);
    second->Prepare(44100.0f, 64);
    EXPECT_TRUE(AllFinite(Render(*second, 2, 64)));
    second.reset();
    // After the last instance the thread count returns, and a third instance starts the library
    // again.
    YWaitFor([&] { return CountThreads() == threads; });
    Instance third;
    ASSERT_NE(third.Record, nullptr);
    EXPECT_GT(CountThreads(), threads);
}

} // namespace
