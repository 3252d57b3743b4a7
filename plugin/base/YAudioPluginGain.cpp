// The level and load tools of YAudioPlugin around its processing: the one-shot measurement of the
// optimal output gain (live on the host's audio, or offline for a plug-in without inputs) and the
// CPU benchmark that renders 30 seconds of audio on a worker thread.
#include "plugin/base/YAudioPlugin.h"

#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"
#include "foundation/core/YRandomState.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/threads/YThread.h"
#include "plugin/base/YAudioPluginProgress.h"
#include "plugin/base/YScopedValue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Samples per block for the offline measurement and for the benchmark. BlockBuffers gives each
// channel exactly this many.
constexpr int MeasurementBlock = 256;
constexpr int LiveMeasurementSteps = 40;
constexpr double OfflineMeasurementSeconds = 15.0;
constexpr double BenchmarkSeconds = 30.0;

// Switches a note of channel 0 on or off through the MIDI processor.
void PlayNote(YMIDIProcessorBase& processor, int key, bool on)
{
    YMIDINoteEvent event;
    event.Kind = on ? YMIDINoteEvent::NoteOn : YMIDINoteEvent::NoteOff;
    event.Key = int8_t(key);
    event.Channel = 0;
    // A note-on is sent at full value and a note-off at zero.
    event.Value = on ? 1.0 : 0.0;
    processor.ProcessNotePerform(&event, true);
}

// Sample buffers for every channel of the buses, each of one measurement block.
class BlockBuffers
{
public:
    // All channels share one vector of buses * channels * 256 floats. The pointers sit at b *
    // SlotsPerBus + c, so every bus starts on a new group of slots and unused slots stay null.
    // This needs channels <= SlotsPerBus and buses * SlotsPerBus <= MaxSlots.
    BlockBuffers(int buses, int channels) : Storage(size_t(buses) * size_t(channels) * MeasurementBlock)
    {
        float* next = Storage.data();
        for (int b = 0; b < buses; ++b)
            for (int c = 0; c < channels; ++c)
            {
                Channels[b * YAudioPlugin::SlotsPerBus + c] = next;
                next += MeasurementBlock;
            }
    }
    float** Get() { return Channels; }
    float* Data() { return Storage.data(); }
    // The total number of floats over all channels, used for zeroing and for filling with noise.
    int Count() const { return int(Storage.size()); }

private:
    std::vector<float> Storage;
    float* Channels[YAudioPlugin::MaxSlots] = {};
};
}

// ---- Optimal output gain ----

void YAudioPlugin::ComputeOptimalOutputGain(YAudioPluginProgress* progress)
{
    const bool hasInputs = InputChannelNames.GetCount() > 0;
    // If automatic gain is already running on the host's inputs, its analyser already has a gain,
    // so no measurement is needed.
    if (AutomaticGainEnabled && hasInputs)
    {
        ApplyAnalyserGain();
        return;
    }
    if (hasInputs)
        RunLiveGainMeasurement(progress);
    else
        RunOfflineGainMeasurement();
}

// Runs automatic gain on the live input for 40 steps of GainMeasurementStepMs each, then applies
// the analyser's gain.
void YAudioPlugin::RunLiveGainMeasurement(YAudioPluginProgress* progress)
{
    // Automatic gain runs on the host's audio for the measurement; whatever way the measurement
    // ends (also by cancellation), the setting returns to what it was.
    class AutomaticGainOverride
    {
    public:
        AutomaticGainOverride(YAudioPlugin& plugin, YAudioPluginProgress* progress)
            : Plugin(plugin), Progress(progress), Previous(plugin.AutomaticGainEnabled)
        {
            // The previous setting is saved in the initialiser list before automatic gain is
            // switched on, so the destructor can restore it.
            SetEnabled(true);
        }
        ~AutomaticGainOverride()
        {
            // Restores the setting, raises Reinitialized, then ends the progress that Begin opened
            // before this object was built.
            SetEnabled(Previous);
            Plugin.Reinitialized.store(true);
            if (Progress)
                Progress->End();
        }
        AutomaticGainOverride(const AutomaticGainOverride&) = delete;
        AutomaticGainOverride& operator=(const AutomaticGainOverride&) = delete;

    private:
        void SetEnabled(bool enabled)
        {
            {
                // The flag changes under SetupGuard; InitProcessing runs only after that guard is
                // released.
                SetupGuard setup(Plugin);
                Plugin.AutomaticGainEnabled = enabled;
            }
            Plugin.InitProcessing();
        }

        YAudioPlugin& Plugin;
        YAudioPluginProgress* Progress;
        bool Previous;
    };

    if (progress)
        progress->Begin(YTranslateMessage(YString("Computing optimal output gain using AGC")), LiveMeasurementSteps);
    // This is built after Begin, so its destructor's End always pairs with that Begin.
    AutomaticGainOverride measurement(*this, progress);
    for (int step = 1; step <= LiveMeasurementSteps; ++step)
    {
        if (progress)
            progress->SetProgress(step);
        std::this_thread::sleep_for(std::chrono::milliseconds(GainMeasurementStepMs));
    }
    // This runs while the override is still alive, so automatic gain is still on when its gain is
    // read.
    ApplyAnalyserGain();
}

void YAudioPlugin::ApplyAnalyserGain()
{
    double gain = 0.0;
    {
        // The analyser's gain is read under the processing lock, so it is not read in the middle
        // of a block.
        ProcessingGuard processing(*this);
        gain = OutputStage.GetAutomaticGain();
    }
    // Before the analyser saw a block it has no gain: nothing changes.
    if (gain > 0.0)
        CorrectOutputGain(&gain);
}

void YAudioPlugin::RunOfflineGainMeasurement()
{
    // The setup lock is held for the whole measurement. The Reinitialize calls before and after
    // give the measurement a fresh start and clear the notes it played.
    SetupGuard setup(*this);
    Reinitialize();

    const int buses = GetOutputBusCount(), channels = InForce.OutputChannels;
    const int count = buses * channels;
    const double rate = SampleRate;
    // At 44100 Hz: total is 661500, blocks is 2583 and stepBlocks is 430. Notes go out at blocks
    // 0, 430, 860, 1290, 1720 and 2150; after that about 430 blocks record the release.
    const long total = long(std::floor(OfflineMeasurementSeconds * rate + 0.5));
    const long blocks = total / MeasurementBlock;
    // At least 1, so the modulo below never divides by zero at very low rates.
    const long stepBlocks = std::max(1L, total / (MeasurementBlock * 6));
    double maximum = 0.0;
    // With no output channels, maximum stays 0 and the gain is left as it is.
    if (count > 0)
    {
        BlockBuffers outputs(buses, channels);
        YRunningWindow window;
        // At 44100 Hz this is 2205 samples.
        window.SetLength(0.05 * rate);
        window.Clear();
        YLoudnessPrefilter prefilter;
        SetLoudnessPrefilter(prefilter, rate);
        // Two filter states per channel, in a row; channel k uses the pair that starts at 2k.
        std::unique_ptr<YAudioFilters::IIRState[]> states(new YAudioFilters::IIRState[size_t(count) * 2]);
        std::vector<float> weighted(MeasurementBlock), mean(MeasurementBlock);
        // OfflineProcessing is true only for the loop and is restored when the scope ends.
        YScopedValue<bool> offline(OfflineProcessing, true);
        for (long block = 0; block < blocks; ++block)
        {
            // Three notes, each held for a sixth of the length and then released.
            if (block % stepBlocks == 0 && block / stepBlocks < 6)
            {
                const long step = block / stepBlocks;
                // Steps 0 and 1 play key 40, 2 and 3 key 59, 4 and 5 key 78. Even steps switch the
                // note on and odd steps switch it off.
                PlayNote(*this, int(40 + 19 * (step / 2)), step % 2 == 0);
            }
            // Outputs are cleared before each block, and inputs are null because this plug-in has
            // none.
            YVectorOps::Zero(outputs.Data(), outputs.Count());
            ProcessSubBlocks(nullptr, outputs.Get(), MeasurementBlock);

            // K-weighted mean square over the channels, through a 50 ms window.
            YVectorOps::Zero(mean.data(), MeasurementBlock);
            int k = 0;
            for (int b = 0; b < buses; ++b)
                for (int c = 0; c < channels; ++c, ++k)
                {
                    YAudioFilters::FilterBlock(prefilter, &states[size_t(k) * 2], outputs.Get()[b * SlotsPerBus + c],
                                               weighted.data(), MeasurementBlock);
                    YVectorOps::AddProduct(weighted.data(), weighted.data(), mean.data(), MeasurementBlock);
                }
            // Dividing the squared sum by the channel count gives the mean square of one channel
            // for each sample.
            YVectorOps::MulConst(1.0f / float(count), mean.data(), MeasurementBlock);
            window.AddBlock(mean.data(), MeasurementBlock);
            // The clamp keeps a slightly negative mean out of sqrt. maximum is the highest RMS of
            // any 50 ms window.
            maximum = std::max(maximum, std::sqrt(std::max(0.0, window.GetMean())));
        }
    }
    // The loudest 50 ms reach a K-weighted level of 0.2; a silent plug-in keeps its gain.
    if (maximum > 0.0001)
    {
        // Example: a loudest window at 0.05 gives a factor of 4.
        double factor = 0.2 / maximum;
        CorrectOutputGain(&factor);
    }
    Reinitialize();
}

// ---- CPU benchmark ----

class YAudioPlugin::BenchmarkThread : public YThread
{
public:
    // Runs BenchmarkWorker on its own thread; the destructor stops the thread.
    explicit BenchmarkThread(YAudioPlugin& plugin) : Plugin(plugin) {}
    ~BenchmarkThread() override { Stop(); }

protected:
    int32_t Run() override
    {
        Plugin.BenchmarkWorker();
        return 1;
    }

private:
    YAudioPlugin& Plugin;
};

YAudioPlugin::BenchmarkResult YAudioPlugin::RunBenchmark()
{
    // -1 means failure. The worker replaces it with the elapsed time only if every block ran.
    BenchmarkTime.store(-1.0);
    BenchmarkProgress.store(0.0);
    BenchmarkError.Clear();
    {
        // The thread object is destroyed at the end of this block, after polling every 10 ms until
        // it finishes. Only then are the results read.
        BenchmarkThread thread(*this);
        thread.Start();
        while (thread.GetResult() == YThread::NotFinished)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double seconds = BenchmarkTime.load();
    if (seconds < 0.0)
    {
        YString message("The benchmark could not be completed.");
        // BenchmarkError stays empty when an exception other than YException failed the run; the
        // worker reports that one itself.
        if (!BenchmarkError.IsEmpty())
        {
            message += " ";
            message += BenchmarkError;
        }
        throw YException(message);
    }
    BenchmarkResult result;
    result.StreamSeconds = BenchmarkSeconds;
    result.ProcessingSeconds = seconds;
    // Example: 3 s of processing for 30 s of audio gives 10% CPU and 10 instances.
    result.CPUPercent = 100.0 * seconds / BenchmarkSeconds;
    // The floor keeps a near-zero time from dividing by zero.
    result.Instances = BenchmarkSeconds / std::max(seconds, 1e-9);
    return result;
}

YString YAudioPlugin::FormatBenchmarkResults(const BenchmarkResult& result)
{
    YStringFormatter text(YTranslateMessage(
        YString("Audio stream length: <l1>{0.2} seconds</l1><p><p>Processing time: <l1>{1.2} seconds</l1><p><p>"
                "Single core CPU usage: <l1>{2.2}%</l1><p><p>Single core can run: <l1>{3.1} instances</l1><p><p>"
                "The presented results are performing processing in the main thread, so the results in your host "
                "may be different depending on multithreading settings. The results are also affected by your "
                "current project settings, background applications etc. The benchmark does NOT take into account "
                "multi-core capabilities of your system as these are controlled solely by the host.")));
    // The four values fill placeholders {0} to {3} in this order.
    text << result.StreamSeconds << result.ProcessingSeconds << result.CPUPercent << result.Instances;
    return text.GetResult();
}

void YAudioPlugin::BenchmarkWorker()
{
    try
    {
        // The setup lock is held for the whole run.
        SetupGuard setup(*this);
        Reinitialize();

        const int inBuses = GetInputBusCount(), outBuses = GetOutputBusCount();
        BlockBuffers inputs(inBuses, InForce.InputChannels);
        BlockBuffers outputs(outBuses, InForce.OutputChannels);
        // One block of white noise, used for every block.
        for (int i = 0; i < inputs.Count(); ++i)
            inputs.Data()[i] = float(YRandomState::Draw() - 16383) / 16384.0f;
        // A plug-in without inputs gets one held note so that it makes sound. The note is not
        // released here; the Reinitialize at the end follows.
        if (inBuses == 0)
            PlayNote(*this, 40, true);

        // Uses the host's rate. At 48000 Hz: 1440000 samples, which is 5625 blocks of 256.
        const long total = long(std::floor(BenchmarkSeconds * HostSampleRate + 0.5));
        // Fewer than 256 samples make no block. The exception reaches the catch below, and its
        // text becomes BenchmarkError.
        if (total < MeasurementBlock)
            throw YException(YString("The sample rate is too low for a benchmark."));
        const long blocks = total / MeasurementBlock;
        // Only the block loop is timed, not the set-up or the final Reinitialize.
        const auto start = std::chrono::steady_clock::now();
        for (long block = 0; block < blocks; ++block)
        {
            RunBlock(inBuses > 0 ? inputs.Get() : nullptr, outputs.Get(), MeasurementBlock, true, true);
            BenchmarkProgress.store(double(block + 1) / double(blocks));
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // If the following Reinitialize throws, the catch sets the time back to -1.
        BenchmarkTime.store(elapsed.count());
        Reinitialize();
    }
    catch (const YException& exception)
    {
        BenchmarkTime.store(-1.0);
        BenchmarkError = exception.GetMessage();
    }
    catch (...)
    {
        BenchmarkTime.store(-1.0);
        ReportSystemException(MakeSystemExceptionText("YAudioPlugin::BenchmarkWorker"));
    }
}
