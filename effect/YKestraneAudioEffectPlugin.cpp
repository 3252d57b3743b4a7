#include "effect/YKestraneAudioEffectPlugin.h"
#include "dsp/kernels/YFFT.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/native/YThreadHeap.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "foundation/threads/YLockGuard.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "plugin/interface/YPluginInterface.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// Beyond this the data file's model count is taken as damage.
constexpr std::int64_t MaxModels = 1000;
// What an instance's initialisation and first set-up allocate on the message thread, and more.
constexpr std::size_t MessageThreadHeapBytes = std::size_t(3) << 20;
// What the making of an instance allocates on the host's thread, and more.
constexpr std::size_t MakingHeapBytes = std::size_t(1) << 20;

YString DefaultDataFilePath()
{
    const YModule* module = YGetModule();
    const YString folder = module ? module->GetDataPath_Global("Data")
                                  : NormalizePath(JoinPath(GetSpecialFolderPath(YFolderMachineData), "Data"));
    return JoinPath(folder, YKestraneAudioEffectPlugin::DataFileName);
}

// A new empty picture appended to the list (owned by it).
YBitmap& AppendPicture(YList<YBitmap>& pictures)
{
    auto picture = std::make_unique<YBitmap>();
    pictures.Append(picture.get());
    return *picture.release();
}
}

YKestraneAudioEffectPlugin::YKestraneAudioEffectPlugin() : DataFilePath(DefaultDataFilePath())
{
    Construct();
}

YKestraneAudioEffectPlugin::YKestraneAudioEffectPlugin(const YString& dataFilePath) : DataFilePath(dataFilePath)
{
    Construct();
}

YKestraneAudioEffectPlugin::~YKestraneAudioEffectPlugin() = default;

void YKestraneAudioEffectPlugin::PrepareAhead()
{
    static std::atomic<bool> posted{false};
    if (YMainLoop::IsRunning() && !YMainThread::IsCurrent() && !posted.exchange(true))
        YMainThread::Post(
            []
            {
                YReserveThreadHeap(MessageThreadHeapBytes);
                YPlanFFTAhead(IRSet::BlockOrder);
            });
    static std::atomic<bool> reserved{false};
    if (!reserved.exchange(true))
        YReserveThreadHeap(MakingHeapBytes);
}

void YKestraneAudioEffectPlugin::Construct()
{
    ReadModelList();
    InitParameters();
    EqSwitch = false;
    AmpSwitch = false;
    Information.Parameters = Parameters;
    Information.ParameterCount = ParameterCount;
    Information.ClearFlag(YPluginInformation::FlagClearedByEffect);
    MIDIProcessor.Effect = this;
    Information.MIDIProcessor = &MIDIProcessor;
    ReloadEvent.AddHandler(this, &YKestraneAudioEffectPlugin::OnReloadIRs);
}

YKestraneAudioEffectPlugin::DataFileScope::DataFileScope(YKestraneAudioEffectPlugin& effect) : File(effect.DataFile)
{
    try
    {
        File.Open(effect.DataFilePath);
        File.BuildIndex();
    }
    catch (...)
    {
        File.Close();
        throw;
    }
}

YKestraneAudioEffectPlugin::DataFileScope::~DataFileScope()
{
    File.Close();
}

YString YKestraneAudioEffectPlugin::GetDataFileError()
{
    YLockGuard loading(DataFileLock);
    return DataFileError;
}

// The model count and names; a data file that cannot be read leaves no models.
void YKestraneAudioEffectPlugin::ReadModelList()
{
    YLockGuard loading(DataFileLock);
    try
    {
        // Read once for the instances of the process while the file stays as it is.
        const std::vector<std::string> names = YKestraneSharedSets::GetModelNames(
            DataFilePath,
            [this]
            {
                DataFileScope open(*this);
                DataFileValid = true;
                YXmlItem& index = DataFile.GetIndex();
                const std::int64_t count = index.GetRequiredAttribute("ModelCount").ToInteger();
                if (count < 0 || count > MaxModels)
                    throw YException("The data file lists an invalid number of models.", YErrorStreamData);
                std::vector<std::string> read;
                for (int i = 1; i <= int(count); ++i)
                    read.push_back(
                        index.GetAttributeWithDefault("ModelName" + YString::FromInteger(i), "").ToStdString());
                return read;
            });
        DataFileValid = true;
        ModelCount = int(names.size());
        LoadedModel.store(-1);
        for (const std::string& name : names)
        {
            YString text;
            text.SetUTF8(name.c_str());
            ModelNames.Add(text);
        }
    }
    catch (const YException& failure)
    {
        // No models: the effect passes the audio on, and the editor or host can say why.
        DataFileError = "The data file \"" + DataFilePath + "\" is missing or damaged: " + failure.GetMessage();
    }
}

const YList<YBitmap>& YKestraneAudioEffectPlugin::GetModelPictures()
{
    if (ModelPicturesRead)
        return ModelPictures;
    ModelPicturesRead = true;
    // Each picture on its own: one that cannot be read stays empty.
    YLockGuard loading(DataFileLock);
    std::unique_ptr<DataFileScope> open;
    try
    {
        open = std::make_unique<DataFileScope>(*this);
    }
    catch (const YException&)
    {
    }
    for (int i = 1; i <= ModelCount; ++i)
    {
        YBitmap& picture = AppendPicture(ModelPictures);
        try
        {
            if (open)
                picture.LoadPNG(DataFile.OpenResource("Image" + YString::FromInteger(i)));
        }
        catch (const YException&)
        {
        }
        DataFile.ReleaseResource();
    }
    return ModelPictures;
}

const YList<YBitmap>& YKestraneAudioEffectPlugin::GetAmpPictures()
{
    if (AmpPicturesRead)
        return AmpPictures;
    AmpPicturesRead = true;
    // Each picture on its own: one that cannot be read stays empty.
    YModule* module = YGetModule();
    for (const char* name : AmpPictureResources)
    {
        YBitmap& picture = AppendPicture(AmpPictures);
        try
        {
            if (module)
                picture.LoadTGA(module->GetResources().GetResource(name).GetStream());
        }
        catch (const YException&)
        {
        }
    }
    return AmpPictures;
}

void YKestraneAudioEffectPlugin::ParameterChanged(int index)
{
    YAudioEffectPlugin::ParameterChanged(index);
    if (index == Economy)
        ResetupProcessing();
}

void YKestraneAudioEffectPlugin::Update()
{
    if (!(SampleRate > 0))
        return;
    {
        // The audio thread holds UpdateLock only while it copies the sections.
        YLockGuard hold(UpdateLock);
        PendingEqualizerActive = YLoadValue(EqSwitch);
        if (PendingEqualizerActive)
            DesignEqualizer(PendingEqSections);
        UpdateReady.store(true, std::memory_order_release);
    }
    if (Information.Context && Information.Context->Offline.load())
    {
        LoadIRs();
        return;
    }
    YOnNotifyParams params;
    params.sender = this;
    ReloadEvent.PostIfIdle(&YEventProcessor::GetGlobal(), params);
}

void YKestraneAudioEffectPlugin::TakeUpdate()
{
    if (!UpdateReady.load(std::memory_order_acquire) || UpdateLock.Lock(0) != 0)
        return;
    EqualizerActive = PendingEqualizerActive;
    if (EqualizerActive)
        for (int i = 0; i < 3; ++i)
            EqSections[i] = PendingEqSections[i];
    UpdateReady.store(false, std::memory_order_relaxed);
    UpdateLock.Unlock();
}

void YKestraneAudioEffectPlugin::DesignEqualizer(YAudioFilters::Filter<double> (&sections)[3])
{
    const double rate = SampleRate;
    const double color = Float(EqColor);
    sections[0].Set(YAudioFilters::LowShelf, Float(EqBass), 270 * color + 80, rate, 0.55);
    sections[1].Set(YAudioFilters::Peak, Float(EqMids), 400 * color + 800, rate, 0.4);
    sections[2].Set(YAudioFilters::HighShelf, Float(EqTreble), 5000 - 3000 * color, rate, 0.55);
}

int YKestraneAudioEffectPlugin::SetupProcessing(int channels, double sampleRate)
{
    return SetUp(channels, sampleRate, Information.Context->ProvisionalSetup.load());
}

int YKestraneAudioEffectPlugin::SetUp(int channels, double sampleRate, bool deferLoad)
{
    YLockGuard setup(Information.Context->SetupLock, YWaitForever);
    Guard guard;
    Lock(guard, YWaitForever);
    // A load under way prepares a bank: the set-up resets and installs the banks after it.
    WaitForDataFile();
    YHeldLock loading(DataFileLock);
    ChannelCount = channels;
    SampleRate = sampleRate > 0 ? sampleRate : 0;
    if (SampleRate > 0)
        Resampler.Setup(YKestraneSpeedControl::GetEconomyFactor(Switch(Economy), SampleRate), SampleRate);
    // The bank that plays on with its sets keeps its rotors' storage: a set-up at the same rate (a
    // host's activation) prepares the same rooms again.
    const int pending = PendingBank.load();
    const int kept = SampleRate > 0 && IsLoaded(Enum(Model), Resampler.GetProcessingRate())
                         ? (pending >= 0 ? pending : CurrentBank.load())
                         : -1;
    for (int b = 0; b < BankCount; ++b)
        for (int c = 0; c < 2; ++c)
        {
            Banks[b].HornStates[c].Reset(b == kept);
            Banks[b].BassStates[c].Reset(b == kept);
        }
    FadePosition = 0;
    Rendered = false;
    for (int c = 0; c < 2; ++c)
    {
        ResamplerStates[c].Reset();
        CrossoverStates[c].Reset();
        AmpStates[c].Reset();
        for (auto& section : EqStates)
            section[c].Free();
    }
    SustainToggleArmed = false;
    if (SampleRate == 0)
        return 0;

    WantedRate.store(Resampler.GetProcessingRate());
    // Sets of another model or rate give way before the wanted ones load, so that both never
    // take memory together; no block runs during the set-up.
    if (!IsLoaded(Enum(Model), WantedRate.load()))
    {
        for (Bank& bank : Banks)
        {
            bank.Sets.reset();
            bank.Model = -1;
            bank.Rate = 0;
        }
        PendingBank.store(-1);
        OutgoingBank.store(-1);
        LoadedModel.store(-1);
        LoadedRate.store(0.0);
    }
    // A set-up at a rate the host has not given (an adapter's own before the host's set-up) leaves
    // the reading to the next set-up, which usually brings another rate, or to a tail query.
    LoadDeferred.store(deferLoad && !IsLoaded(Enum(Model), WantedRate.load()));
    LoadIRs();
    InstallPendingBank();
    PrepareRotors(Banks[CurrentBank.load()]);
    // A raised cosine: the two shares sum to one at every frame.
    const int fadeFrames = std::max(1, int(std::lround(FadeSeconds * Resampler.GetProcessingRate())));
    FadeGains.SetCount(fadeFrames);
    for (int i = 0; i < fadeFrames; ++i)
        FadeGains[i] = float(0.5 - 0.5 * std::cos(M_PI * (i + 0.5) / fadeFrames));
    const double split = 800;
    BandSplitter.Design(2, &split, 1, Resampler.GetProcessingRate());
    Amp.Setup(SampleRate);
    Amp.Reserve(ChunkFrames);
    Speed.Reset(Switch(Fast));
    PieceOffset = 0;
    for (int c = 0; c < 2; ++c)
    {
        ScratchA[c].SetCount(std::max(ScratchA[c].GetCount(), ChunkFrames));
        ScratchB[c].SetCount(std::max(ScratchB[c].GetCount(), ChunkFrames));
    }
    return 0;
}

void YKestraneAudioEffectPlugin::OnMessage106() {}

int YKestraneAudioEffectPlugin::OnMessage102()
{
    return 0;
}

void YKestraneAudioEffectPlugin::OnMessage104(int) {}

int YKestraneAudioEffectPlugin::GetLatency()
{
    return 0;
}

int YKestraneAudioEffectPlugin::GetTail()
{
    if (!(SampleRate > 0))
        return -1;
    if (LoadDeferred.load())
        FinishDeferredLoad();
    // The longest rotor response, at the rotors' rate, then the decay of the filters around them.
    int taps = 0;
    for (int s = 0; s < SetCount; ++s)
        taps = std::max(taps, Banks[GetNewestBank()].GetSet(s).Taps);
    return taps * Resampler.GetFactor() + int(std::ceil(FilterDecaySeconds * SampleRate));
}

void YKestraneAudioEffectPlugin::ResetupProcessing()
{
    if (!(SampleRate > 0))
        return;
    YLockGuard setup(Information.Context->SetupLock, YWaitForever);
    Guard guard;
    Lock(guard, YWaitForever);
    SetUp(ChannelCount, SampleRate, LoadDeferred.load());
    Update();
}

void YKestraneAudioEffectPlugin::FinishDeferredLoad()
{
    YLockGuard setup(Information.Context->SetupLock, YWaitForever);
    Guard guard;
    Lock(guard, YWaitForever);
    WaitForDataFile();
    YHeldLock loading(DataFileLock);
    if (!LoadDeferred.exchange(false))
        return;
    LoadIRs();
    InstallPendingBank();
    PrepareRotors(Banks[CurrentBank.load()]);
}

void YKestraneAudioEffectPlugin::WaitForDataFile()
{
    if (DataFileLock.Lock(0) == 0)
        return;
    NotifyLoadObserver(LoadPoint::SetUpWaitsForLoad);
    DataFileLock.Lock(YWaitForever);
}

void YKestraneAudioEffectPlugin::ObserveLoads(LoadObserver observer, void* context)
{
    Observer = observer;
    ObserverContext = context;
}

void YKestraneAudioEffectPlugin::LoadIRs()
{
    try
    {
        // Nothing to do (the usual case after a set-up that loaded already).
        if (!(WantedRate.load() > 0) || LoadDeferred.load() || IsLoaded(Enum(Model), WantedRate.load()))
            return;
        YLockGuard loading(DataFileLock);
        // Read again: a set-up may have changed the rate while this waited.
        const int model = Enum(Model);
        const double rate = WantedRate.load();
        if (!(rate > 0) || LoadDeferred.load() || IsLoaded(model, rate))
            return;
        if (!DataFileValid)
            return;
        {
            // Back to the sets in use before the blocks took the waiting bank: it is not needed.
            YLockGuard hold(BankLock);
            const Bank& current = Banks[CurrentBank.load()];
            if (PendingBank.load() >= 0 && current.Model == model &&
                IRSet::RoundRate(current.Rate) == IRSet::RoundRate(rate))
            {
                PendingBank.store(-1);
                LoadedModel.store(model);
                LoadedRate.store(current.Rate);
                return;
            }
        }
        ReleaseIdleBanks();

        // Read aside while the blocks go on with the sets in use, unless another instance holds
        // them. One set after the other: each frees its responses once its layout is made, so
        // that those of only one set take memory at a time.
        YKestraneSharedSets::Handle loaded;
        const YString prefix = YString::FromInteger(model + 1);
        try
        {
            loaded =
                YKestraneSharedSets::Acquire(DataFilePath, model, rate,
                                             [&](YKestraneSharedSets::Sets& sets)
                                             {
                                                 DataFileScope open(*this);
                                                 // The horns' responses move fastest: linear
                                                 // interpolation plays their spline frames.
                                                 YKestraneSharedSets::ReadSets(DataFile, prefix, SetNames, rate, sets,
                                                                               1u << HornLeft | 1u << HornRight);
                                             });
        }
        catch (const YException& failure)
        {
            // The host or editor learns why the model is silent; the next request tries again.
            DataFileError = "The data file \"" + DataFilePath + "\" could not be read: " + failure.GetMessage();
            return;
        }
        DataFileError.Clear();
        // A model or rate that changed while reading is loaded by the request that changed it.
        if (Enum(Model) != model || IRSet::RoundRate(WantedRate.load()) != IRSet::RoundRate(rate))
            return;

        // A bank the blocks neither render nor are about to take: a waiting one is taken back.
        int spare = -1;
        {
            YLockGuard hold(BankLock);
            PendingBank.store(-1);
            const int current = CurrentBank.load();
            const int outgoing = OutgoingBank.load();
            LoadedModel.store(Banks[current].Model);
            LoadedRate.store(Banks[current].Rate);
            for (int b = 0; b < BankCount && spare < 0; ++b)
                if (b != current && b != outgoing)
                    spare = b;
        }
        // The bank's earlier sets leave with the handle at the end of the scope.
        Bank& bank = Banks[spare];
        std::swap(bank.Sets, loaded);
        bank.Model = model;
        bank.Rate = rate;
        for (int c = 0; c < 2; ++c)
        {
            bank.HornStates[c].Reset();
            bank.BassStates[c].Reset();
        }
        NotifyLoadObserver(LoadPoint::SpareBankReset);
        PrepareRotors(bank);
        YLockGuard hold(BankLock);
        PendingBank.store(spare);
        LoadedModel.store(model);
        LoadedRate.store(rate);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YKestraneAudioEffectPlugin::LoadIRs"));
    }
}

void YKestraneAudioEffectPlugin::ReleaseIdleBanks()
{
    bool idle[BankCount] = {true, true, true};
    {
        YLockGuard hold(BankLock);
        for (int used : {CurrentBank.load(), OutgoingBank.load(), PendingBank.load()})
            if (used >= 0)
                idle[used] = false;
    }
    // Only a load (holding DataFileLock) hands a bank over: an idle bank stays idle meanwhile.
    for (int b = 0; b < BankCount; ++b)
    {
        Bank& bank = Banks[b];
        if (!idle[b] || bank.Model < 0)
            continue;
        bank.Sets.reset();
        for (int c = 0; c < 2; ++c)
        {
            bank.HornStates[c].Reset();
            bank.BassStates[c].Reset();
        }
        bank.Model = -1;
        bank.Rate = 0;
    }
}

void YKestraneAudioEffectPlugin::InstallPendingBank()
{
    YLockGuard loading(DataFileLock);
    {
        YLockGuard hold(BankLock);
        const int pending = PendingBank.exchange(-1);
        if (pending >= 0)
            CurrentBank.store(pending);
        OutgoingBank.store(-1);
        FadePosition = 0;
    }
    ReleaseIdleBanks();
}

void YKestraneAudioEffectPlugin::TakeBank()
{
    if (OutgoingBank.load(std::memory_order_acquire) >= 0 || PendingBank.load(std::memory_order_acquire) < 0 ||
        BankLock.Lock(0) != 0)
        return;
    const int next = PendingBank.load();
    if (next >= 0)
    {
        const int previous = CurrentBank.load();
        Bank& from = Banks[previous];
        Bank& to = Banks[next];
        // The new rotors go on where the old ones are.
        for (int c = 0; c < 2; ++c)
        {
            to.HornStates[c].Angle = from.HornStates[c].Angle;
            to.HornStates[c].Speed = from.HornStates[c].Speed;
            to.BassStates[c].Angle = from.BassStates[c].Angle;
            to.BassStates[c].Speed = from.BassStates[c].Speed;
        }
        int taps = 0;
        for (int s = 0; s < SetCount; ++s)
            taps = std::max(taps, to.GetSet(s).FrameCount > 0 ? to.GetSet(s).Taps : 0);
        FadePosition = -std::min(taps, MaxWarmFrames);
        PendingBank.store(-1);
        OutgoingBank.store(Rendered ? previous : -1);
        CurrentBank.store(next);
    }
    BankLock.Unlock();
}

// Room in every rotor's accumulator for the taps of the sets it may render.
void YKestraneAudioEffectPlugin::PrepareRotors(Bank& bank)
{
    const int horn = std::max(bank.GetSet(HornLeft).Taps, bank.GetSet(HornRight).Taps);
    const int bass = std::max(bank.GetSet(BassLeft).Taps, bank.GetSet(BassRight).Taps);
    const int hornFrames = std::max(bank.GetSet(HornLeft).FrameCount, bank.GetSet(HornRight).FrameCount);
    const int bassFrames = std::max(bank.GetSet(BassLeft).FrameCount, bank.GetSet(BassRight).FrameCount);
    for (int c = 0; c < 2; ++c)
    {
        bank.HornStates[c].Prepare(horn, hornFrames);
        bank.BassStates[c].Prepare(bass, bassFrames);
    }
}

const YKestraneAudioEffectPlugin::IRSet& YKestraneAudioEffectPlugin::Bank::GetSet(int index) const
{
    static const IRSet none;
    return Sets ? Sets->Items[index] : none;
}

bool YKestraneAudioEffectPlugin::IsLoaded(int model, double rate) const
{
    return rate > 0 && model == LoadedModel.load() && IRSet::RoundRate(rate) == IRSet::RoundRate(LoadedRate.load());
}

void YKestraneAudioEffectPlugin::OnReloadIRs(YOnNotifyParams*)
{
    LoadIRs();
}

void YKestraneAudioEffectPlugin::ApplyMIDISpeedSwitch(int controller, double value)
{
    switch (controller & 0xff)
    {
        case 1:
            if (Switch(ModulationWheel))
                ApplySwitchMomentary(value);
            break;
        case 64:
            if (!Switch(SustainPedal))
                break;
            if (Switch(SustainPedalToggle))
                ApplySwitchToggle(value);
            else
                ApplySwitchMomentary(value);
            break;
        default: break;
    }
}

// The switch follows the controller: fast from half way up.
void YKestraneAudioEffectPlugin::ApplySwitchMomentary(double value)
{
    const bool wanted = value >= 0.5;
    if (wanted == Switch(Fast))
        return;
    YStoreValue(Parameters[Fast].AsSwitch.Value, wanted);
    SendParameterChanged(Fast);
}

// A press above 0.51 toggles once; the pedal must fall below 0.49 before the next press counts.
void YKestraneAudioEffectPlugin::ApplySwitchToggle(double value)
{
    if (SustainToggleArmed && value > 0.51)
    {
        YStoreValue(Parameters[Fast].AsSwitch.Value, !Switch(Fast));
        SendParameterChanged(Fast);
        SustainToggleArmed = false;
    }
    if (value < 0.49)
        SustainToggleArmed = true;
}

void YKestraneAudioEffectPlugin::SendParameterChanged(int index)
{
    YPluginMessage message;
    message.SetPlain(0, index);
    CallHost(YHostCode::ParameterChanged, &message);
}

int64_t YKestraneAudioEffectPluginInterface(void* handle, int64_t code, YPluginMessage* message)
{
    return YEffectInterfaceFunction<YKestraneAudioEffectPlugin>(handle, code, message);
}
