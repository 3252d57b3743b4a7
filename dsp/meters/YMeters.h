// The meter set's measuring half: the sources it owns, the time-graph resolution they chunk by
// (samples per history value), the static time-graph mode, the graph floor, the zero buffers for
// analysers without input, and the "Meters" settings. Set-up, loading the settings and history
// access run on the main thread under the plug-in's processing lock; storing the settings only
// reads them and takes no lock. The sources are fed on the audio thread under that lock and read
// the set's fields without a further lock. The set owns and deletes every source added to it.
// The measurement classes are declared here and defined in their own headers.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/text/YString.h"
#include "streams/xml/YXmlItem.h"

#include <atomic>
#include <cstdint>
#include <memory>

class YPitchDetectorFFT;
struct YXMLStoreContext;

class YMeters
{
public:
    class YChannel;
    class YSource;
    class YSourceSingleValue;
    class YSourceSingleValueMaximize;
    class YSourceSingleValueMultiChannel;
    class YSourceSingleValueMultiChannelMaximize;
    class YSourceSingleValueMultiChannelMinimize;
    class YSourceSingleValueInterval;
    class YSourcePeakSingleChannel;
    class YSourcePeakMid;
    class YSourcePeakSide;
    class YSourcePeak;
    class YSourceTruePeak;
    class YSourceExcessOver1;
    class YSourceGainReduction;
    class YSourceCrest;
    class YSourceStereo;
    template <class S>
    class YSourceLoudnessEBUBaseT;
    class YSourceLoudnessEBU;
    class YSourceLoudnessRangeEBU;
    class YSourceWaveform;
    template <class S>
    class YSourceTransformMLog1;
    template <class S>
    class YSourceTransformMLog2;
    template <class T>
    class YSourceTransformTLogByMeter;
    template <class S>
    class YSourceTransformLog1;
    template <class S>
    class YSourceTransformLog2;
    template <class S>
    class YSourceTransformLogSpecifiedRange;

    // What an editor's meters area keeps in the "Meters" element besides the set's own values
    // (axes, its mode, the bar meters' and time graphs' elements). While attached it stores and
    // loads them with the set's settings; the set keeps what it held when it goes.
    class YSettingsPart
    {
    public:
        virtual ~YSettingsPart() = default;
        virtual void StoreSettings(YXmlItem& element, bool storing) = 0;
    };

    static constexpr int MaxChannels = 8;
    static constexpr double DefaultSecondsPerPixel = 0.005;
    // The range the time-graph speed buttons offer.
    static constexpr double MinSecondsPerPixel = 1e-6;
    static constexpr double MaxSecondsPerPixel = 1;

    YMeters();
    virtual ~YMeters();
    YMeters(const YMeters&) = delete;
    YMeters& operator=(const YMeters&) = delete;

    // Channel count := count, shown channels := min(count, 8), then SetSampleRate.
    void SetChannelCount(int count, double sampleRate);
    // Recomputes the samples per pixel and initialises every source.
    void SetSampleRate(double sampleRate);
    // Every source's Init with the shown channel count and the sample rate, then its Reserve.
    void InitMeters();
    // Every source's Reset.
    void Reset();
    // Sizes the zero buffers and every source's block arrays for blocks of up to frames samples,
    // so that feeding such blocks allocates nothing.
    void Reserve(int frames);

    // Takes ownership of the source; its settings are stored under "M" + name. Returns its index.
    int AddSource(YSource* source, const YString& name);
    int GetSourceCount() const { return Sources.GetCount(); }
    YSource* GetSource(int index) const { return Sources[index].Source; }
    // Deletes every source.
    void DeleteSources();

    // Stores or loads the settings in the context's element (the plug-in's "Meters" element).
    // Attributes and sub-elements that the set does not know (axes, time graphs, bar meters) are
    // kept as loaded and written back unchanged. Loading re-initialises the sources.
    void StoreSettings(YXMLStoreContext& context);
    // Whether loading the element leaves what the sources measure as it is: the set's own settings
    // and the sources' read from it equal the current ones, whatever the views' part holds.
    bool MeasuresAsBefore(const YXmlItem& element);
    // Loads only what the set keeps for the views and the attached part of the element, for
    // settings that measure as before: the sources are not initialised again.
    void LoadViewSettings(YXmlItem& element);

    // Eight pointers to one array of at least count zeros (grown when needed).
    const float* const* GetZeroBuffers(int count);

    // Seconds per history value, clamped to the speed buttons' range; NaN is ignored. Sizes the
    // sources' chunk arrays (main thread, under the processing lock).
    void SetSecondsPerPixel(double seconds);
    double GetSecondsPerPixel() const { return SecondsPerPixel.load(std::memory_order_relaxed); }
    int GetSamplesPerPixel() const { return SamplesPerPixel.load(std::memory_order_relaxed); }
    double GetSampleRate() const { return SampleRate; }
    int GetChannelCount() const { return ChannelCount; }
    int GetShownChannelCount() const { return ShownChannelCount; }
    int GetGraphFloor() const { return GraphFloor; }

    bool IsTimeGraphStatic() const { return TimeGraphStatic; }
    void SetTimeGraphStatic(bool on) { TimeGraphStatic = on; }
    // The history write index the sources report in static mode; -1 before any report.
    int GetStaticWritePosition() const { return StaticWritePosition; }
    void SetStaticWritePosition(int position) { StaticWritePosition = position; }

    bool IsEnabled() const { return Enabled; }
    void SetEnabled(bool on) { Enabled = on; }
    bool IsFrozen() const { return Frozen; }
    void SetFrozen(bool on) { Frozen = on; }
    bool GetProcessHiddenGraphs() const { return ProcessHiddenGraphs; }
    void SetProcessHiddenGraphs(bool on) { ProcessHiddenGraphs = on; }
    bool GetDetectSecondsPerPixel() const { return DetectSecondsPerPixel; }
    // Switching detection on (main thread) makes the pitch detector when the set has none yet:
    // a set whose detection was never on keeps none.
    void SetDetectSecondsPerPixel(bool on);
    bool HasDetector() const { return RunningDetector.load(std::memory_order_acquire) != nullptr; }
    bool IsDetectionAvailable() const { return DetectionAvailable; }
    void SetDetectionAvailable(bool on) { DetectionAvailable = on; }
    // The time graphs' lowest level in decibels; history values written afterwards use it.
    void SetGraphFloor(int decibels) { GraphFloor = decibels; }

    // The time graphs' width in pixels while they are shown, 0 while they are not (main thread;
    // read by the detection on the audio thread).
    void SetGraphWidth(int width) { GraphWidth.store(width, std::memory_order_relaxed); }
    int GetGraphWidth() const { return GraphWidth.load(std::memory_order_relaxed); }
    // Audio thread, after each processed block, with the first output channel: while detection is
    // on and the graphs are shown, the output's pitch sets the resolution so that the graphs show
    // whole periods (samples per pixel, seconds per pixel and the detected history length). The
    // samples per pixel stay within what the set reserved, so nothing is allocated.
    void DetectTimeScale(const float* samples, int count);
    // The history length the detection asks for; 0 while it is off.
    int GetDetectedLength() const { return DetectedLength.load(std::memory_order_relaxed); }
    // The detected frequency in Hz, 0 before one was found.
    double GetDetectedFrequency() const;

    // Attaches the meters area's part of the settings (null detaches it, which first stores the
    // part into the kept settings). Main thread.
    void SetSettingsPart(YSettingsPart* part);
    YSettingsPart* GetSettingsPart() const { return SettingsPart; }
    // The settings as last loaded or left by a detached part.
    const YXmlItem& GetKeptSettings() const { return KeptSettings; }

    // The element name of a meter's settings: "M" and the name without white space, reduced to
    // the characters allowed in element names.
    static YString MeterElementName(const YString& name);

private:
    struct Entry
    {
        YSource* Source = nullptr;
        YString Name;
    };

    void UpdateSamplesPerPixel();
    // The pitch detector's parameters for the rate (when detection is available); makes the
    // detector first when there is none.
    void ConfigureDetector();
    // Makes and configures the detector when detection is available and on and there is none.
    void MakeDetectorWhenWanted();

    YArray<Entry> Sources; // owned
    double SampleRate = 0;
    std::int32_t ChannelCount = 0;
    std::int32_t ShownChannelCount = 0;
    // Atomic: the detection sets them on the audio thread while the main thread reads them.
    std::atomic<std::int32_t> SamplesPerPixel{1};
    std::int32_t ReservedFrames = 0;
    std::atomic<double> SecondsPerPixel{DefaultSecondsPerPixel};
    // Flags written on the main thread and read by the audio thread at its next block.
    bool Enabled = true;
    bool Frozen = false;
    bool TimeGraphStatic = true;
    bool ProcessHiddenGraphs = false;
    bool DetectSecondsPerPixel = false;
    bool DetectionAvailable = false;
    std::int32_t StaticWritePosition = -1;
    std::int32_t GraphFloor = -40;
    YArray<float> Zeros;
    const float* ZeroPointers[MaxChannels] = {};
    YXmlItem KeptSettings; // the loaded element, written back with the set's own values over it
    YSettingsPart* SettingsPart = nullptr;
    // Detection: set up on the main thread, fed and read on the audio thread; the results are
    // plain fields the main thread reads.
    std::unique_ptr<YPitchDetectorFFT> Detector;
    // The detector the audio thread reads: published once it is configured.
    std::atomic<YPitchDetectorFFT*> RunningDetector{nullptr};
    std::atomic<std::int32_t> GraphWidth{0};
    std::atomic<std::int32_t> DetectedLength{0};
    std::int32_t DetectionCounter = 0;
};
