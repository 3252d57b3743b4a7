/*
 * Plays a host for one AAX effect instance: it creates the instance through a create procedure,
 * hands it a private data block and itself as controller and automation delegate, and runs blocks
 * by filling one algorithm context and calling the processing procedure. The instance calls back
 * into the controller, transport and automation methods, which only read or record the public
 * fields the tests set. The GUI is a separate object paired with whatever instance is open; Close
 * and the destructor delete the GUI before the instance.
 */
#include "tests/auaax/YAAXTestHost.h"

#include "hosts/aax/YAAXAlgorithmContext.h"

#include <cstring>

YAAXTestHost::YAAXTestHost(CreateProc create, YAAXProcessProc process) : Create(create), ProcessProc(process) {}

YAAXTestHost::~YAAXTestHost()
{
    Close();
}

bool YAAXTestHost::Open(double rate, int inputs, int outputs)
{
    Rate = rate;
    InputChannels = inputs;
    OutputChannels = outputs;
    Instance.reset(static_cast<YAAXEffectParameters*>(Create()));
    if (!Instance)
        return false;
    // The field data is set before Initialize, so the private block holds the instance that
    // Process later hands the procedure through context.Instance.
    Instance->ResetFieldData(YAAXAlgorithmContext::PrivateData, PrivateBlock, sizeof(PrivateBlock));
    Instance->Initialize(this, this);
    return true;
}

void YAAXTestHost::Close()
{
    // The GUI goes first, so its editor is detached before the instance it belongs to is deleted.
    CloseGUI();
    Instance.reset();
}

bool YAAXTestHost::OpenGUI(CreateProc create)
{
    // Instance.get() is null when no instance is open; the GUI is then paired with nothing.
    View.reset(static_cast<YAAXEffectGUI*>(create()));
    if (!View)
        return false;
    View->Initialize(Instance.get());
    return true;
}

void YAAXTestHost::CloseGUI()
{
    // The container is taken away first when one is shown, so the editor is detached before the
    // GUI is deleted.
    if (View && View->GetViewContainer() != nullptr)
        View->SetViewContainer(nullptr);
    View.reset();
}

void YAAXTestHost::ShowView(int32_t type, void* view)
{
    // The kind and the native view are set before the GUI is given the container, so it reads the
    // new values.
    Container.Type = type;
    Container.View = view;
    View->SetViewContainer(&Container);
}

void YAAXTestHost::HideView()
{
    View->SetViewContainer(nullptr);
}

void YAAXTestHost::Process(int frames)
{
    // Nothing is allocated once the channels have their size: the tests count the block's
    // allocations.
    float* inputs[16] = {};
    float* outputs[16] = {};
    // Only the first 16 channels are passed; each input is resized to the block, and any added
    // samples are 0.
    for (size_t c = 0; c < Input.size() && c < 16; ++c)
    {
        Input[c].resize(size_t(frames), 0.0f);
        inputs[c] = Input[c].data();
    }
    Output.resize(size_t(OutputChannels));
    for (size_t c = 0; c < Output.size() && c < 16; ++c)
    {
        // A fill of -7 makes any output sample the effect did not write stand out.
        Output[c].assign(size_t(frames), -7.0f);
        outputs[c] = Output[c].data();
    }
    const int32_t sideChain = InputChannels;
    const int32_t bypass = 0;
    YAAXAlgorithmContext context;
    context.Inputs = inputs;
    // The side-chain index is the first channel after the main inputs (2 for stereo) and is given
    // only when Input holds such an extra channel.
    context.SideChainIndex = int(Input.size()) > InputChannels ? &sideChain : nullptr;
    context.Outputs = outputs;
    // The context points at locals of this call, which stay valid until the processing procedure
    // returns.
    context.FrameCount = &frames;
    context.BypassPacket = &bypass;
    context.MIDIInputNode = &MIDIIn;
    context.MIDIOutputNode = &MIDIOut;
    context.Instance = PrivateBlock;
    void* contexts[1] = {&context};
    // One context, passed as a begin and end pair.
    ProcessProc(contexts, contexts + 1);
    // Input packets are cleared so each one reaches only a single block.
    MIDIIn.Packets.clear();
}

std::vector<char> YAAXTestHost::SaveChunk()
{
    uint32_t size = 0;
    if (Instance->GetChunkSize(YAudioPluginAAXAdapter::ChunkID, &size) != aax::kSuccess)
        return {};
    // Size query first, then a zeroed buffer for the header, the data and one spare byte; a
    // failure at either step gives an empty vector.
    std::vector<char> memory(sizeof(aax::PlugInChunkHeader) + size + 1, 0);
    auto* chunk = reinterpret_cast<aax::PlugInChunk*>(memory.data());
    if (Instance->GetChunk(YAudioPluginAAXAdapter::ChunkID, chunk) != aax::kSuccess)
        return {};
    return std::vector<char>(chunk->Data, chunk->Data + chunk->Size);
}

aax::Result YAAXTestHost::LoadChunk(const std::vector<char>& bytes)
{
    // Same buffer layout for loading: Size is set and the bytes follow the header.
    std::vector<char> memory(sizeof(aax::PlugInChunkHeader) + bytes.size() + 1, 0);
    auto* chunk = reinterpret_cast<aax::PlugInChunk*>(memory.data());
    chunk->Size = int32_t(bytes.size());
    std::memcpy(chunk->Data, bytes.data(), bytes.size());
    return Instance->SetChunk(YAudioPluginAAXAdapter::ChunkID, chunk);
}

aax::Result YAAXTestHost::GetSampleRate(double* rate) const
{
    *rate = Rate;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetInputStemFormat(aax::StemFormat* format) const
{
    *format = aax::StemFormatOfChannels(InputChannels);
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetOutputStemFormat(aax::StemFormat* format) const
{
    *format = aax::StemFormatOfChannels(OutputChannels);
    return aax::kSuccess;
}

aax::Result YAAXTestHost::SetSignalLatency(int32_t samples)
{
    // Recorded so the tests can see what latency the instance reported.
    Latency = samples;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetCurrentNativeSampleLocation(int64_t* location) const
{
    *location = SampleLocation;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetCurrentTempo(double* tempo) const
{
    *tempo = Tempo;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetCurrentTickPosition(int64_t* ticks) const
{
    *ticks = Ticks;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetCurrentMeter(int32_t* numerator, int32_t* denominator) const
{
    *numerator = Numerator;
    *denominator = Denominator;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::IsTransportPlaying(bool* playing) const
{
    *playing = Playing;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::GetCurrentLoopPosition(bool* looping, int64_t* start, int64_t* end) const
{
    *looping = Looping;
    *start = LoopStart;
    *end = LoopEnd;
    return aax::kSuccess;
}

aax::Result YAAXTestHost::TouchParameter(const char* id)
{
    AutomationCalls.push_back(std::string("touch ") + id);
    return aax::kSuccess;
}

aax::Result YAAXTestHost::ReleaseParameter(const char* id)
{
    AutomationCalls.push_back(std::string("release ") + id);
    return aax::kSuccess;
}

aax::Result YAAXTestHost::PostSetValueRequest(const char* id, double value)
{
    AutomationCalls.push_back(std::string("value ") + id);
    // The host writes the value back: the echo of the effect's own report.
    if (EchoValues && Instance)
        Instance->UpdateParameterNormalizedValue(id, value == 0.0 ? 1.0 : 0.0, 0);
    return aax::kSuccess;
}
