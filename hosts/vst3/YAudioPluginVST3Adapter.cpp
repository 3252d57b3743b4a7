/*
 * Presents one plug-in, reached through Face, to a VST3 host as a single object that serves as
 * component, audio processor, MIDI mapping and edit controller. Host calls that touch the plug-in
 * go through MainThreadCall, which runs them on the library's message thread and wraps them in
 * YGuarded so that a failure becomes a fallback answer. initialize builds stereo audio buses,
 * event buses and the parameter list, and setBusArrangements and setupProcessing reshape them
 * later. Values the host sets sit in atomic pending slots beside KnownValues and HostBlockValues.
 * CatchUpHost runs at the start of most controller calls and from a timer on the host's run loop.
 */
#include "hosts/vst3/YAudioPluginVST3Adapter.h"
#include "hosts/vst3/YAudioPluginVST3EditorView.h"
#include "foundation/core/YGuarded.h"

#include "foundation/core/YException.h"
#include "module/YLibrary.h"
#include "foundation/threads/YMainThread.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3String.h"
#include "plugin/base/YAudioPlugin.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Runs a host call's work on the library's message thread, where the plug-in's own main-thread
// work (timers, notifications, reloads) runs, so the two never overlap; directly while the library
// has no message thread. The host's thread waits; an exception reaches it.
template <class F>
auto OnMainThread(F operation) -> decltype(operation())
{
    // Runs inline when there is no module or the caller already is the message thread. Otherwise
    // the host's thread blocks in RunAndWait until the message thread has run the work.
    if (YGetModule() == nullptr || YMainThread::IsCurrent())
        return operation();
    // The result is default-constructed and then assigned, so every answer type used here must
    // allow both. The lambda captures it by reference, which holds only because RunAndWait returns
    // after the work is done.
    decltype(operation()) result{};
    YMainThread::RunAndWait([&] { result = operation(); });
    return result;
}

// A host call whose work runs on the message thread, with the failure handling of Guarded.
template <class T, class F>
T MainThreadCall(const char* name, T fallback, F operation)
{
    // An exception from the message thread passes out through OnMainThread, and YGuarded then
    // answers fallback under the given name.
    return YGuarded(name, fallback, [&] { return OnMainThread(operation); });
}

constexpr int ChannelsOf(vst3::SpeakerArrangement arrangement)
{
    return vst3::GetChannelCount(arrangement);
}

// Answers the largest channel count among count arrangements, or 0 for a null array or a count of
// 0 or less. Example: {stereo, mono} gives max(2, 1) = 2.
int WidestChannels(const vst3::SpeakerArrangement* arrangements, vst3::int32 count)
{
    int widest = 0;
    for (vst3::int32 i = 0; arrangements != nullptr && i < count; ++i)
        widest = std::max(widest, ChannelsOf(arrangements[i]));
    return widest;
}

} // namespace

// Face is bound to this adapter and calls the plug-in on the calling thread. The reserve gives
// OutgoingEvents room for MaxOutgoingEvents entries without reallocating, and it happens before
// Connect.
YAudioPluginVST3Adapter::YAudioPluginVST3Adapter() : Face(this, "VST3", YAudioPluginFace::Threading::CallingThread)
{
    OutgoingEvents.reserve(MaxOutgoingEvents);
    Face->Connect();
}

// The host's run loop calls it on its UI thread; it reaches the adapter only until detached.
class YAudioPluginVST3Adapter::HostTimer : public YVST3Object<vst3::ITimerHandler>
{
public:
    explicit HostTimer(YAudioPluginVST3Adapter* adapter) : Adapter(adapter) {}
    // The atomic load makes a tick that comes after Disable a no-op, so the host can keep the
    // timer alive longer than the adapter without the timer touching it.
    void onTimer() override
    {
        if (YAudioPluginVST3Adapter* adapter = Adapter.load())
            adapter->CatchUpHost();
    }
    void Disable() { Adapter.store(nullptr); }

private:
    // Written by the adapter's thread in Disable and read on the host's UI thread, which is why it
    // is atomic.
    std::atomic<YAudioPluginVST3Adapter*> Adapter;
};

// Attaches at most once. It gives up quietly when there is no context or the context offers no
// IRunLoop. The loop reference from queryInterface and the timer's reference from new are both
// kept until DetachHostRunLoop.
void YAudioPluginVST3Adapter::AttachHostRunLoop(vst3::FUnknown* context)
{
    void* found = nullptr;
    if (HostRunLoop != nullptr || context == nullptr ||
        context->queryInterface(vst3::IRunLoop::iid.Bytes, &found) != vst3::kResultOk || found == nullptr)
        return;
    auto* loop = static_cast<vst3::IRunLoop*>(found);
    auto* timer = new HostTimer(this);
    // If registration fails, Disable runs before the references are dropped, so a timer the host
    // may still hold cannot reach the adapter.
    if (loop->registerTimer(timer, HostTimerMilliseconds) != vst3::kResultOk)
    {
        timer->Disable();
        timer->release();
        loop->release();
        return;
    }
    HostRunLoop = loop;
    CatchUpTimer = timer;
}

// Disabling comes first, so a tick that arrives while the timer is being unregistered does
// nothing. Clearing both fields makes a second call, from terminate and then the destructor,
// return at once.
void YAudioPluginVST3Adapter::DetachHostRunLoop()
{
    if (HostRunLoop == nullptr)
        return;
    CatchUpTimer->Disable();
    HostRunLoop->unregisterTimer(CatchUpTimer);
    CatchUpTimer->release();
    HostRunLoop->release();
    CatchUpTimer = nullptr;
    HostRunLoop = nullptr;
}

// The timer is detached before Face is reset, so no tick can call CatchUpHost into a destroyed
// Face. YGuarded keeps any exception from leaving the destructor.
YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter()
{
    YGuarded("YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter", 0,
             [&]
             {
                 DetachHostRunLoop();
                 Face.reset();
                 return 0;
             });
}

// The argument is ignored. A constructor that throws leaves the host with null.
vst3::FUnknown* YCreateVST3Instance(void*)
{
    return YGuarded<vst3::FUnknown*>("VST3 Plugin main", nullptr,
                                     [] { return static_cast<vst3::IAudioProcessor*>(new YAudioPluginVST3Adapter()); });
}

// *object is cleared first, so every refusal leaves the host with null. IConnectionPoint is
// refused before the base class is asked. Only the three interfaces served here take a reference
// at this point; the rest go to YVST3EditController::queryInterface.
vst3::tresult YAudioPluginVST3Adapter::queryInterface(const vst3::TUID interfaceID, void** object)
{
    if (object == nullptr)
        return vst3::kInvalidArgument;
    *object = nullptr;
    if (vst3::IsSameUid(interfaceID, vst3::IConnectionPoint::iid))
        return vst3::kNoInterface;
    if (vst3::IsSameUid(interfaceID, vst3::IComponent::iid))
        *object = static_cast<vst3::IComponent*>(this);
    else if (vst3::IsSameUid(interfaceID, vst3::IAudioProcessor::iid))
        *object = static_cast<vst3::IAudioProcessor*>(this);
    else if (vst3::IsSameUid(interfaceID, vst3::IMidiMapping::iid))
        *object = static_cast<vst3::IMidiMapping*>(this);
    else
        return YVST3EditController::queryInterface(interfaceID, object);
    AddReference();
    return vst3::kResultOk;
}

// ---- Component ----

vst3::tresult YAudioPluginVST3Adapter::initialize(vst3::FUnknown* context)
{
    // If the base answers kResultFalse, or this object is already initialised, the answer is ok
    // and nothing is built again. Any other base failure is passed on to the host.
    const vst3::tresult base = YVST3EditController::initialize(context);
    if (base == vst3::kResultFalse || Initialized)
        return vst3::kResultOk;
    if (base != vst3::kResultOk)
        return base;
    // The flag is set before the set-up work, so a nested or repeated initialize cannot start the
    // build a second time.
    Initialized = true;
    // Until the host gives its handler, the thread that initialises is its UI thread.
    HostThread.store(std::this_thread::get_id());
    // A failure while attaching the run loop is absorbed here and does not stop initialisation.
    YGuarded("YAudioPluginVST3Adapter::initialize", 0,
             [&]
             {
                 AttachHostRunLoop(context);
                 return 0;
             });
    return MainThreadCall("YAudioPluginVST3Adapter::initialize", vst3::kResultOk,
                          [&]
                          {
                              void* found = nullptr;
                              if (context != nullptr &&
                                  context->queryInterface(vst3::IHostApplication::iid.Bytes, &found) == vst3::kResultOk)
                              {
                                  auto* application = static_cast<vst3::IHostApplication*>(found);
                                  vst3::String128 name{};
                                  if (application->getName(name) == vst3::kResultOk)
                                      Face->SetHostName(YVST3String::FromString128(name));
                                  application->release();
                              }
                              // The positions and arrangements are reset so that a later
                              // initialize starts from a clean stereo state, with channel counts
                              // of 2 and 2 to match.
                              ActivationInProgress = false;
                              RunningPosition = 0.0;
                              LastPosition = 0.0;
                              InputArrangement = vst3::SpeakerArr::kStereo;
                              OutputArrangement = vst3::SpeakerArr::kStereo;
                              // Set-ups at a rate of our own until the host's set-up gives one.
                              Face->GetPlugin().SetProvisionalSetup(true);
                              Face->SetChannelCounts(2, 2);
                              BuildAudioBuses();
                              BuildEventBuses();
                              BuildParameterList();
                              // 44100 is the working rate only until setupProcessing brings the
                              // host's rate.
                              Face->SetSampleRate(44100.0);
                              Face->InitProcessing();
                              Face->GetPlugin().SetProvisionalSetup(false);
                              return vst3::kResultOk;
                          });
}

// Clearing Initialized lets a later initialize build everything again. The timer is detached
// before the base tears down.
vst3::tresult YAudioPluginVST3Adapter::terminate()
{
    Initialized = false;
    DetachHostRunLoop();
    return YVST3EditController::terminate();
}

vst3::tresult YAudioPluginVST3Adapter::getControllerClassId(vst3::TUID)
{
    return vst3::kNotImplemented;
}

vst3::tresult YAudioPluginVST3Adapter::setIoMode(vst3::IoMode)
{
    return vst3::kNotImplemented;
}

vst3::tresult YAudioPluginVST3Adapter::getRoutingInfo(vst3::RoutingInfo&, vst3::RoutingInfo&)
{
    return vst3::kNotImplemented;
}

// Only the audio and event media types with input or output direction have lists. Callers turn
// null into a count of 0 or kResultFalse.
YVST3BusList* YAudioPluginVST3Adapter::FindBusList(vst3::MediaType type, vst3::BusDirection direction)
{
    if (type == vst3::kAudio)
        return direction == vst3::kInput ? &AudioInputs : direction == vst3::kOutput ? &AudioOutputs : nullptr;
    if (type == vst3::kEvent)
        return direction == vst3::kInput ? &EventInputs : direction == vst3::kOutput ? &EventOutputs : nullptr;
    return nullptr;
}

vst3::int32 YAudioPluginVST3Adapter::getBusCount(vst3::MediaType type, vst3::BusDirection direction)
{
    const YVST3BusList* list = FindBusList(type, direction);
    return list != nullptr ? list->GetCount() : 0;
}

vst3::tresult YAudioPluginVST3Adapter::getBusInfo(vst3::MediaType type, vst3::BusDirection direction, vst3::int32 index,
                                                  vst3::BusInfo& bus)
{
    const YVST3BusList* list = FindBusList(type, direction);
    return list != nullptr ? list->GetBusInfo(index, bus) : vst3::kResultFalse;
}

// The input mask is recomputed after every audio input call, also one that failed, so it always
// mirrors the buses as they are.
vst3::tresult YAudioPluginVST3Adapter::activateBus(vst3::MediaType type, vst3::BusDirection direction,
                                                   vst3::int32 index, vst3::TBool state)
{
    YVST3BusList* list = FindBusList(type, direction);
    const vst3::tresult result = list != nullptr ? list->ActivateBus(index, state != 0) : vst3::kResultFalse;
    if (list == &AudioInputs)
        NoteActiveInputs();
    return result;
}

// Bit b is set when input bus b is active, and only the first 32 buses fit. Example: main active
// and sidechain inactive gives 0b01 = 1. The mask is stored atomically.
void YAudioPluginVST3Adapter::NoteActiveInputs()
{
    vst3::uint32 active = 0;
    for (int b = 0; b < AudioInputs.GetCount() && b < 32; ++b)
        if (AudioInputs.GetBus(b)->IsActive())
            active |= vst3::uint32{1} << b;
    ActiveInputBuses.store(active);
}

// InitProcessing runs only when the host activates; deactivation just resets RunningPosition. The
// answer is always ok, even when the guarded work failed.
vst3::tresult YAudioPluginVST3Adapter::setActive(vst3::TBool state)
{
    CatchUpHost();
    ActivationInProgress = true;
    MainThreadCall("YAudioPluginVST3Adapter::setActive", 0,
                   [&]
                   {
                       if (state != 0)
                           Face->InitProcessing();
                       return 0;
                   });
    ActivationInProgress = false;
    RunningPosition = 0.0;
    return vst3::kResultOk;
}

// Saves the active flags of the old buses, inputs first and then outputs, rebuilds from the face's
// bus counts, and restores the flags by index for buses that existed before. Example: 2 old inputs
// and 1 old output give activated = [in0, in1, out0], and output 0 reads index oldInputs + 0 = 2.
void YAudioPluginVST3Adapter::BuildAudioBuses()
{
    // A new arrangement keeps what the host activated.
    std::vector<int> activated;
    for (YVST3BusList* list : {&AudioInputs, &AudioOutputs})
        for (int b = 0; b < list->GetCount(); ++b)
            activated.push_back(list->GetBus(b)->IsActive() ? 1 : 0);
    const int oldInputs = AudioInputs.GetCount(), oldOutputs = AudioOutputs.GetCount();
    AudioInputs.Clear();
    AudioOutputs.Clear();
    const int inputBuses = Face->GetInputBusCount();
    const int outputBuses = Face->GetOutputBusCount();
    // An input bus count other than 1 or 2 gives no audio inputs. The sidechain is auxiliary and
    // starts inactive.
    if (inputBuses == 1 || inputBuses == 2)
        AudioInputs.AddAudioBus("Stereo In", vst3::kMain, vst3::BusInfo::kDefaultActive, InputArrangement);
    if (inputBuses == 2)
        AudioInputs.AddAudioBus("Sidechain", vst3::kAux, 0, InputArrangement);
    // One output gets a single "Stereo Out". More outputs are numbered from 1, and 0 outputs give
    // none.
    if (outputBuses == 1)
        AudioOutputs.AddAudioBus("Stereo Out", vst3::kMain, vst3::BusInfo::kDefaultActive, OutputArrangement);
    for (int bus = 0; outputBuses > 1 && bus < outputBuses; ++bus)
        AudioOutputs.AddAudioBus(YString("Stereo Out ") + YString::FromInteger(bus + 1), vst3::kMain,
                                 vst3::BusInfo::kDefaultActive, OutputArrangement);
    for (int b = 0; b < AudioInputs.GetCount() && b < oldInputs; ++b)
        AudioInputs.GetBus(b)->SetActive(activated[static_cast<size_t>(b)] != 0);
    for (int b = 0; b < AudioOutputs.GetCount() && b < oldOutputs; ++b)
        AudioOutputs.GetBus(b)->SetActive(activated[static_cast<size_t>(oldInputs + b)] != 0);
    NoteActiveInputs();
}

void YAudioPluginVST3Adapter::BuildEventBuses()
{
    EventInputs.Clear();
    EventOutputs.Clear();
    // Each event bus has 16 channels, and a bus exists only when the face accepts or produces
    // MIDI.
    if (Face->AcceptsMIDIInput())
        EventInputs.AddEventBus("Midi In", vst3::kMain, vst3::BusInfo::kDefaultActive, 16);
    if (Face->GeneratesMIDIOutput())
        EventOutputs.AddEventBus("Midi Out", vst3::kMain, vst3::BusInfo::kDefaultActive, 16);
}

// Parameter IDs are plug-in indices, capped so that no plug-in ID passes LastPluginParameterID.
// The bypass and controller IDs follow after them. A root unit is added only if there is no unit
// yet.
void YAudioPluginVST3Adapter::BuildParameterList()
{
    YVST3ParameterContainer& parameters = GetParameters();
    parameters.RemoveAll();
    if (getUnitCount() == 0)
        AddUnit(vst3::kRootUnitId, "Root");
    const int count = std::min(Face->GetParameterCount(), static_cast<int>(LastPluginParameterID) + 1);
    // The plug-in's parameters, the bypass and the controllers.
    parameters.Reserve(count + 1 + vst3::kCountCtrlNumber);
    for (int i = 0; i < count; ++i)
    {
        // Passing through float rounds the default to float precision before it is stored as a
        // double.
        const double defaultValue = static_cast<float>(Face->GetParameterDefaultValue(i));
        // The short title carries the parameter's own identifier ("Fast", "Width"); switches and
        // lists step through their values, and say so.
        const vst3::int32 flags = vst3::ParameterInfo::kCanAutomate |
                                  (Face->IsParameterList(i) ? vst3::ParameterInfo::kIsList : vst3::int32{0});
        parameters.AddParameter(Face->GetParameterID(i), static_cast<vst3::ParamID>(i), Face->GetParameterValueUnit(i),
                                defaultValue, Face->GetParameterStepCount(i), flags, vst3::kRootUnitId,
                                Face->GetParameterShortName(i));
    }
    // The count is set before ForgetPendingValues, which loops over it. Replacing the arrays
    // invalidates any pointer FindPendingValue gave before, so such a pointer must not be kept
    // across a rebuild.
    PendingValueCount = count;
    PendingValues = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(count));
    ForgetPendingValues();
    KnownValues = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(count));
    // make_unique of an array value-initialises it, so HostChangedInBlock starts all false and
    // BlockValues all zero.
    HostChangedInBlock = std::make_unique<bool[]>(static_cast<size_t>(count));
    HostBlockValues = std::make_unique<std::atomic<double>[]>(static_cast<size_t>(count));
    // No host value counts as carried by a block until a block stores one.
    for (int i = 0; i < count; ++i)
        HostBlockValues[i].store(NoPendingValue);
    BlockValues = std::make_unique<double[]>(static_cast<size_t>(count));
    LearnKnownValues();
    // The bypass is a two-state parameter (step count 1) that the host can automate, and it has no
    // pending array entry of its own but uses PendingBypass.
    parameters.AddParameter("Bypass", BypassParameterID, YString(), 0.0, 1,
                            vst3::ParameterInfo::kCanAutomate | vst3::ParameterInfo::kIsBypass);
    // The controllers only carry MIDI from the host's mapping: no knobs of their own.
    for (int k = 0; k < vst3::kCountCtrlNumber; ++k)
        parameters.AddParameter(YString("Controller ") + YString::FromInteger(k + 1),
                                FirstControllerParameterID + static_cast<vst3::ParamID>(k), YString(), 0.0, 0,
                                vst3::ParameterInfo::kIsHidden);
}

// Both limits apply: the ID cap and the face's current parameter count.
bool YAudioPluginVST3Adapter::IsPluginParameter(vst3::ParamID id) const
{
    return id <= LastPluginParameterID && static_cast<int>(id) < Face->GetParameterCount();
}

// Controller IDs and IDs beyond the plug-in's parameters have no slot and answer null, which sends
// setParamNormalized to the base controller.
std::atomic<double>* YAudioPluginVST3Adapter::FindPendingValue(vst3::ParamID id)
{
    if (id == BypassParameterID)
        return &PendingBypass;
    if (id < static_cast<vst3::ParamID>(PendingValueCount))
        return &PendingValues[id];
    return nullptr;
}

void YAudioPluginVST3Adapter::ForgetPendingValue(vst3::ParamID id)
{
    if (std::atomic<double>* pending = FindPendingValue(id))
        pending->store(NoPendingValue);
}

// Reads the plug-in's current values as the last ones the host was told, so that their echoes are
// not taken as host changes.
void YAudioPluginVST3Adapter::LearnKnownValues()
{
    for (int i = 0; i < PendingValueCount; ++i)
        KnownValues[i].store(Face->GetParameter(i));
}

void YAudioPluginVST3Adapter::ForgetPendingValues()
{
    for (int i = 0; i < PendingValueCount; ++i)
        PendingValues[i].store(NoPendingValue);
    PendingBypass.store(NoPendingValue);
}

// ---- State ----

vst3::tresult YAudioPluginVST3Adapter::getState(vst3::IBStream* state)
{
    if (state == nullptr)
        return vst3::kInvalidArgument;
    // The state holds the preset steps processing queued, and what the host set, also what no
    // block has carried yet.
    const auto save = [&]
    {
        RunQueuedChanges();
        ApplyPendingValues();
        YMemoryStream memory;
        Face->SaveState(memory);
        const int size = static_cast<int>(memory.GetSize());
        // Rewinds so that GetCurrentData points at the start of what SaveState wrote.
        memory.Seek(0, 0);
        vst3::int32 written = 0;
        const vst3::tresult result = state->write(const_cast<char*>(memory.GetCurrentData()), size, &written);
        if (result == vst3::kResultOk && written != size)
            return vst3::kResultFalse;
        return result;
    };
    const vst3::tresult result = MainThreadCall("YAudioPluginVST3Adapter::getState", vst3::kResultFalse, save);
    // The host hears what the steps changed before it goes on with the state.
    CatchUpHost();
    return result;
}

vst3::tresult YAudioPluginVST3Adapter::setState(vst3::IBStream* state)
{
    return LoadState("YAudioPluginVST3Adapter::setState", state);
}

vst3::tresult YAudioPluginVST3Adapter::setComponentState(vst3::IBStream* state)
{
    return LoadState("YAudioPluginVST3Adapter::setComponentState", state);
}

// Reads the host's stream in 1024-byte pieces until a read fails or returns nothing. A stream that
// grows past MaxStateBytes, or one that is empty, is refused before the plug-in sees it.
vst3::tresult YAudioPluginVST3Adapter::LoadState(const char* name, vst3::IBStream* state)
{
    if (state == nullptr)
        return vst3::kInvalidArgument;
    const vst3::tresult result =
        MainThreadCall(name, vst3::kResultFalse,
                       [&]
                       {
                           // Steps queued before the state came are older than it: they never replace it later.
                           RunQueuedChanges();
                           YMemoryStream memory;
                           char piece[1024];
                           for (;;)
                           {
                               vst3::int32 read = 0;
                               if (state->read(piece, sizeof piece, &read) != vst3::kResultOk || read <= 0)
                                   break;
                               if (memory.GetSize() + read > MaxStateBytes)
                                   return vst3::kResultFalse;
                               // The min keeps the copy inside piece even if the host reports more
                               // bytes read than were asked for.
                               memory.Write(piece, std::min<int>(read, sizeof piece));
                           }
                           if (memory.GetSize() == 0)
                               return vst3::kResultFalse;
                           // Data that are no settings document leave the plug-in as it was; a loaded state
                           // replaces every value the host set before.
                           LoadingHostState = true;
                           // LoadingHostState is cleared on both paths, and the exception is
                           // rethrown so that YGuarded reports the failure.
                           bool loaded = false;
                           try
                           {
                               loaded = Face->LoadState(memory.GetBuffer().GetData(), memory.GetSize());
                           }
                           catch (...)
                           {
                               LoadingHostState = false;
                               throw;
                           }
                           LoadingHostState = false;
                           if (!loaded)
                               return vst3::kResultFalse;
                           // After a successful load, pending host values are dropped and the
                           // known values are read again from the loaded state.
                           ForgetPendingValues();
                           AnyPendingValue.store(false);
                           LearnKnownValues();
                           // The host replaced every value itself.
                           HostCatchUpDue.store(false);
                           return vst3::kResultOk;
                       });
    // Runs after success and after failure alike, so the host hears any changes the queued steps
    // made.
    CatchUpHost();
    return result;
}

// ---- Processor set-up ----

vst3::tresult YAudioPluginVST3Adapter::setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 inputCount,
                                                          vst3::SpeakerArrangement* outputs, vst3::int32 outputCount)
{
    // Example with perBus 2: inputs {5.1} and outputs {stereo} give widestInput 6 > 2, so input
    // falls back to stereo. If both sides were stereo already nothing is rebuilt, and the host
    // gets kResultFalse and reads back the arrangements kept.
    return MainThreadCall(
        "YAudioPluginVST3Adapter::setBusArrangements", vst3::kResultFalse,
        [&]
        {
            // Negative counts, or a positive count with a null array, are refused before anything
            // changes.
            if (inputCount < 0 || outputCount < 0 || (inputCount > 0 && inputs == nullptr) ||
                (outputCount > 0 && outputs == nullptr))
                return vst3::kInvalidArgument;
            // Two channels per bus means a stereo fallback; any other width falls back to
            // k80Music.
            const int perBus = Face->GetChannelsPerBus();
            const vst3::SpeakerArrangement fallback =
                perBus == 2 ? vst3::SpeakerArr::kStereo : vst3::SpeakerArr::k80Music;
            const int widestInput = WidestChannels(inputs, inputCount);
            const int widestOutput = WidestChannels(outputs, outputCount);

            // Each side on its own: what is asked for when it fits, else the default arrangement.
            vst3::SpeakerArrangement newInput = inputCount > 0 ? inputs[0] : InputArrangement;
            vst3::SpeakerArrangement newOutput = outputCount > 0 ? outputs[0] : OutputArrangement;
            if (widestInput > perBus)
                newInput = fallback;
            if (widestOutput > perBus)
                newOutput = fallback;
            if (widestInput > perBus || widestOutput > perBus)
            {
                // A side that does not fit falls back to the default; the request is refused.
                if (newInput != InputArrangement || newOutput != OutputArrangement)
                {
                    InputArrangement = newInput;
                    OutputArrangement = newOutput;
                    BuildAudioBuses();
                    Face->SetChannelCounts(ChannelsOf(InputArrangement), ChannelsOf(OutputArrangement));
                }
                return vst3::kResultFalse;
            }
            // Both sides fit: every changed side is applied, each bus takes its own arrangement.
            const bool changed = newInput != InputArrangement || newOutput != OutputArrangement;
            InputArrangement = newInput;
            OutputArrangement = newOutput;
            if (changed)
                BuildAudioBuses();
            // Each bus takes the host's arrangement at its own index. Extra entries on either side
            // are ignored.
            for (int i = 0; i < AudioInputs.GetCount() && i < inputCount; ++i)
                AudioInputs.GetAudioBus(i)->SetArrangement(inputs[i]);
            for (int i = 0; i < AudioOutputs.GetCount() && i < outputCount; ++i)
                AudioOutputs.GetAudioBus(i)->SetArrangement(outputs[i]);
            // In the fitting case a side the host named uses its widest requested bus; a side with
            // no entries keeps the channel count of its current arrangement.
            if (changed)
                Face->SetChannelCounts(inputCount > 0 ? widestInput : ChannelsOf(InputArrangement),
                                       outputCount > 0 ? widestOutput : ChannelsOf(OutputArrangement));
            return vst3::kResultOk;
        });
}

// A non-audio direction, or an index with no bus, answers kResultFalse and leaves arrangement
// unchanged.
vst3::tresult YAudioPluginVST3Adapter::getBusArrangement(vst3::BusDirection direction, vst3::int32 index,
                                                         vst3::SpeakerArrangement& arrangement)
{
    const YVST3BusList* list = FindBusList(vst3::kAudio, direction);
    const YVST3AudioBus* bus = list != nullptr ? list->GetAudioBus(index) : nullptr;
    if (bus == nullptr)
        return vst3::kResultFalse;
    arrangement = bus->GetArrangement();
    return vst3::kResultOk;
}

// Only 32-bit samples are accepted, which also makes setupProcessing refuse 64-bit set-ups.
vst3::tresult YAudioPluginVST3Adapter::canProcessSampleSize(vst3::int32 symbolicSampleSize)
{
    return symbolicSampleSize == vst3::kSample32 ? vst3::kResultOk : vst3::kResultFalse;
}

// A negative latency from the face is reported as 0. Example: -3 gives 0.
vst3::uint32 YAudioPluginVST3Adapter::getLatencySamples()
{
    ReportedLatency =
        MainThreadCall("YAudioPluginVST3Adapter::getLatencySamples", 0, [&] { return Face->GetLatency(); });
    return static_cast<vst3::uint32>(std::max(ReportedLatency, 0));
}

vst3::uint32 YAudioPluginVST3Adapter::getTailSamples()
{
    ReportedTail = MainThreadCall("YAudioPluginVST3Adapter::getTailSamples", 0, [&] { return Face->GetTailLength(); });
    // A negative tail length means the tail never ends. Example: -1 gives kInfiniteTail, and 0
    // gives 0.
    return ReportedTail < 0 ? vst3::kInfiniteTail : static_cast<vst3::uint32>(ReportedTail);
}

vst3::tresult YAudioPluginVST3Adapter::setupProcessing(vst3::ProcessSetup& setup)
{
    // An unsupported sample size is refused before any set-up is stored.
    if (canProcessSampleSize(setup.symbolicSampleSize) != vst3::kResultOk)
        return vst3::kResultFalse;
    return MainThreadCall("YAudioPluginVST3Adapter::setupProcessing", vst3::kResultOk,
                          [&]
                          {
                              Setup = setup;
                              ProcessMode = setup.processMode;
                              Face->SetOfflineRendering(setup.processMode == vst3::kOffline);
                              // A block length of 0 or less leaves the old maximum in place.
                              if (setup.maxSamplesPerBlock > 0)
                                  Face->SetMaxBlockLength(setup.maxSamplesPerBlock);
                              // Rates of 100 Hz or less are ignored. Others are rounded to the
                              // nearest whole number (47999.6 gives floor(48000.1) = 48000) and
                              // restart processing.
                              if (setup.sampleRate > 100.0)
                              {
                                  Face->SetSampleRate(std::floor(setup.sampleRate + 0.5));
                                  Face->InitProcessing();
                              }
                              return vst3::kResultOk;
                          });
}

vst3::tresult YAudioPluginVST3Adapter::setProcessing(vst3::TBool)
{
    return vst3::kNotImplemented;
}

// ---- Controller ----

vst3::tresult YAudioPluginVST3Adapter::setComponentHandler(vst3::IComponentHandler* handler)
{
    if (handler != nullptr)
        HostThread.store(std::this_thread::get_id());
    return YVST3EditController::setComponentHandler(handler);
}

vst3::tresult YAudioPluginVST3Adapter::setParamNormalized(vst3::ParamID id, vst3::ParamValue value)
{
    // What the plug-in replaced meanwhile goes first: the host's value is the newer one.
    CatchUpHost();
    if (FindPendingValue(id) == nullptr)
        return YVST3EditController::setParamNormalized(id, value);
    // NaN counts as 0, and other values are clamped, so 1.3 becomes 1.0.
    value = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    return YGuarded("YAudioPluginVST3Adapter::setParamNormalized", vst3::kResultOk,
                    [&]
                    {
                        // The echo of a report this thread is making, a value the host was told
                        // last, or a copy of the value its last block carried (the plug-in took
                        // that, and may have changed it since): the plug-in's own value stands.
                        // Any other value is the host's newest, also one that older blocks carried.
                        const bool parameter = id != BypassParameterID;
                        // Both matches allow 1e-6 of difference. The bypass never matches, so any
                        // bypass value is taken unless automation is suppressed.
                        const bool told = parameter && std::fabs(KnownValues[id].load() - value) < 1e-6;
                        const bool carried = parameter && std::fabs(HostBlockValues[id].load() - value) < 1e-6;
                        // While the face suppresses automation, host values are dropped, but the
                        // answer is still ok.
                        if (!Face->IsAutomationSuppressed() && !told && !carried)
                            TakeHostValue(id, value);
                        return vst3::kResultOk;
                    });
}

// A pending host value wins over the plug-in's own value, and a NaN slot counts as empty. Bypass
// comes from the face, and unknown IDs answer 0.
vst3::ParamValue YAudioPluginVST3Adapter::getParamNormalized(vst3::ParamID id)
{
    CatchUpHost();
    return YGuarded("YAudioPluginVST3Adapter::getParamNormalized", 0.0,
                    [&]
                    {
                        if (const std::atomic<double>* pending = FindPendingValue(id))
                        {
                            const double value = pending->load();
                            if (!std::isnan(value))
                                return value;
                        }
                        if (id == BypassParameterID)
                            return Face->IsBypassed() ? 1.0 : 0.0;
                        if (IsPluginParameter(id))
                            return Face->GetParameter(static_cast<int>(id));
                        return 0.0;
                    });
}

// A null buffer is refused. Bypass and controller IDs go to the base controller, and plug-in
// parameters get the face's name for the normalised value.
vst3::tresult YAudioPluginVST3Adapter::getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalizedValue,
                                                             vst3::String128 text)
{
    if (text == nullptr)
        return vst3::kInvalidArgument;
    return YGuarded("YAudioPluginVST3Adapter::getParamStringByValue", vst3::kResultFalse,
                    [&]
                    {
                        if (!IsPluginParameter(id))
                            return YVST3EditController::getParamStringByValue(id, normalizedValue, text);
                        YVST3String::ToString128(
                            Face->GetParameterValueNameFrom01(static_cast<int>(id), normalizedValue), text);
                        return vst3::kResultOk;
                    });
}

// A null text is refused. The host's text is read as UTF-16 of at most 128 units before the face
// parses it.
vst3::tresult YAudioPluginVST3Adapter::getParamValueByString(vst3::ParamID id, vst3::TChar* text,
                                                             vst3::ParamValue& normalizedValue)
{
    if (text == nullptr)
        return vst3::kInvalidArgument;
    return YGuarded("YAudioPluginVST3Adapter::getParamValueByString", vst3::kResultFalse,
                    [&]
                    {
                        if (!IsPluginParameter(id))
                            return YVST3EditController::getParamValueByString(id, text, normalizedValue);
                        // A text that is none of the parameter's values is refused.
                        double value = 0.0;
                        if (!Face->ParseParameterText(static_cast<int>(id), YVST3String::FromUTF16(text, 128), value))
                            return vst3::kResultFalse;
                        normalizedValue = value;
                        return vst3::kResultOk;
                    });
}

// Only the editor view type is served, and only when the face can make an editor. View keeps the
// most recent view so that ChangeEditorSize can reach it.
vst3::IPlugView* YAudioPluginVST3Adapter::createView(vst3::FIDString name)
{
    if (name == nullptr || std::strcmp(name, vst3::ViewType::kEditor) != 0)
        return nullptr;
    return YGuarded<vst3::IPlugView*>("YAudioPluginVST3Adapter::createView", nullptr,
                                      [&]() -> vst3::IPlugView*
                                      {
                                          // The editor is made when the view is attached.
                                          if (!Face->CanMakeEditor())
                                              return nullptr;
                                          View = new YAudioPluginVST3EditorView(this);
                                          return View;
                                      });
}

// Only the view currently recorded is forgotten, so an older view's teardown never clears a newer
// one.
void YAudioPluginVST3Adapter::ForgetView(YAudioPluginVST3EditorView* view)
{
    if (View == view)
        View = nullptr;
}

// Bus and channel are ignored: each controller number in range maps to its hidden parameter.
// Example: controller 7 gives FirstControllerParameterID + 7.
vst3::tresult YAudioPluginVST3Adapter::getMidiControllerAssignment(vst3::int32, vst3::int16,
                                                                   vst3::CtrlNumber controllerNumber, vst3::ParamID& id)
{
    if (controllerNumber < 0 || controllerNumber >= vst3::kCountCtrlNumber)
        return vst3::kResultFalse;
    id = FirstControllerParameterID + static_cast<vst3::ParamID>(controllerNumber);
    return vst3::kResultOk;
}

// Answers false when there is no view or the view declines the size.
bool YAudioPluginVST3Adapter::ChangeEditorSize(int width, int height)
{
    return YGuarded("YAudioPluginVST3Adapter::ChangeEditorSize", false,
                    [&] { return View != nullptr && View->RequestSize(width, height); });
}
