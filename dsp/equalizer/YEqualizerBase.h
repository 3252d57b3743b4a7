// The six-band parametric equalizer with two optional edge filters (a high-pass and a low-pass
// cascade): the band records with their XML form, the designed filter sections and the block
// processing. The owner (the dynamics follower) prepares it with the sample rate, recomputes its
// coefficients after a load or an edit on the main thread and runs Process per channel on the
// audio thread with per-channel IIR states that it owns.
//
// Threads: the band records, the listening state and the set of sections being designed are
// guarded by Lock, which the main thread takes without limit. Sections are designed into a set
// of their own and handed over to the audio thread, which only tries Lock to take the newest
// set: while the main thread holds it, a block runs with the coefficients of the previous one.
#pragma once

#include "dsp/filters/YAudioFilters.h"
#include "foundation/threads/YLock.h"
#include "streams/xml/YXMLStoreContext.h"
#include "streams/xml/YXmlItem.h"

#include <cstdint>
#include <new>
#include <type_traits>

class YEqualizerBase
{
public:
    static constexpr int BandCount = 6;
    static constexpr int MaxBandSections = 104;
    static constexpr int MaxEdgeSections = 10;
    // Per-channel IIR states of Process: 0 .. 103 the band sections, 104 .. 113 the high-pass,
    // 114 .. 123 the low-pass sections.
    static constexpr int StateCount = MaxBandSections + 2 * MaxEdgeSections;
    static constexpr int HighPassStates = MaxBandSections;
    static constexpr int LowPassStates = MaxBandSections + MaxEdgeSections;
    static constexpr int MaxOrder = 9;
    static constexpr int HarmonicCount = 16;
    // The frequency axis as log10 of Hz: 20 Hz .. 20 kHz.
    static constexpr double MinimumX = 1.3010299956639813;
    static constexpr double MaximumX = 4.301029995663981;
    static constexpr double MinimumGain = -24;
    static constexpr double MaximumGain = 24;
    // Sections are designed at most at this fraction of the sample rate, where the bilinear
    // sections are still stable.
    static constexpr double MaximumDesignFraction = 0.49;

    // One band.
    struct BandPoint
    {
        double X = MinimumX; // centre or corner frequency, log10 of Hz
        double Y = 0;        // gain in dB
        bool Enabled = true;
        double q = 0.8746168546108518;           // width 0 .. 1; Q = 20 - 19.95 q^(1/4)
        std::int32_t type = YAudioFilters::Peak; // 0 .. 8
        std::int32_t Order = 0;                  // types 3 .. 8: Order + 1 identical sections
        bool L = true;                           // stored; processing does not consult it
        bool R = true;
        double HarmonicsDepth = 0;           // -1 .. 1: gain factor between harmonic sections
        std::int32_t HarmonicsMaxCount = 16; // 1 .. 16
        double HarmonicsSemitones = 12;      // 1 .. 48
        bool HarmonicsLinear = false;        // partial-number spacing
        bool Harmonics[HarmonicCount] = {true, true, true, true, true, true, true, true,
                                         true, true, true, true, true, true, true, true};

        // The Q of the width.
        double GetQ() const;
        // Stores the band's keys or loads them; loading clamps every value into its range, so a band
        // from a file or the clipboard never designs more sections than the arrays hold.
        void Store(YXMLStoreContext& context);
        // Every value into its range (a value that is no number becomes the lower end).
        void Clamp();
    };

    // Band sections made as they are first designed: only those below the highest index ever
    // designed into are made (and their memory written), so the rest of an equalizer that is never
    // designed beyond a few sections stays untouched. Sections below the set's count are made.
    class BandSections
    {
    public:
        using Section = YAudioFilters::Filter<double>;
        static_assert(std::is_trivially_destructible_v<Section>);
        // User-provided: a value-initialised set does not clear the storage either.
        BandSections() {}
        BandSections(const BandSections& other) { *this = other; }
        BandSections& operator=(const BandSections& other)
        {
            for (int i = 0; i < other.Made; ++i)
                (*this)[i] = other[i];
            return *this;
        }
        // Makes the sections up to index when they are not yet (never on the audio thread).
        Section& operator[](int index)
        {
            for (; Made <= index; ++Made)
                new (&Storage[Made]) Section();
            return GetItems()[index];
        }
        // A section made before.
        const Section& operator[](int index) const { return GetItems()[index]; }
        const Section* GetItems() const { return std::launder(reinterpret_cast<const Section*>(Storage)); }

    private:
        Section* GetItems() { return std::launder(reinterpret_cast<Section*>(Storage)); }
        struct alignas(Section) Place
        {
            unsigned char Bytes[sizeof(Section)];
        };
        Place Storage[MaxBandSections];
        std::int32_t Made = 0;
    };

    // The designed sections: what one block is filtered with.
    struct Coefficients
    {
        BandSections Bands;
        std::int32_t BandCount = 0;
        YAudioFilters::FilterCascade<MaxEdgeSections> HighPass;
        YAudioFilters::FilterCascade<MaxEdgeSections> LowPass;
        bool HighPassActive = false;
        bool LowPassActive = false;
    };

    // An edge filter: a frequency source (log10 of Hz, held by whoever binds it; unbound = never
    // active and not stored) and a slope index (0: one first-order section, k: k Butterworth
    // biquads).
    struct EdgeFilter
    {
        double* Source = nullptr;
        std::int32_t Slope = 1;
    };

    // Told when the equalizer has been prepared (the automation adapter caches its values), and
    // when an editor changed sub-values first .. last of a band (the adapter reports them).
    class Observer
    {
    public:
        virtual void EqualizerPrepared() = 0;
        virtual void BandEdited(int /*band*/, int /*first*/, int /*last*/) {}

    protected:
        ~Observer() = default;
    };

    YEqualizerBase();
    virtual ~YEqualizerBase();
    YEqualizerBase(const YEqualizerBase&) = delete;
    YEqualizerBase& operator=(const YEqualizerBase&) = delete;

    // Six bands at their defaults (force), or nothing when they exist (they always do here).
    void ResetBands(bool force);
    // Stores into, or loads from, the context's element. A load replaces all bands: those in the
    // file are read and clamped, the others stay at their defaults, disabled.
    void Store(YXMLStoreContext& context);

    // Sets the rate and the factor of every band gain, then recomputes the coefficients.
    void Prepare(double sampleRate, double bandGainMultiplier = 1);
    // Designs all sections aside from the ones in use and hands them to the audio thread.
    virtual void UpdateCoefficients();
    // Filters one channel (input and output may be the same buffer) with its StateCount states.
    // Allocates nothing and never waits.
    void Process(YAudioFilters::IIRState* states, const float* input, float* output, int frames);
    // Both channels of a stereo block at once (each with its StateCount states), the two lanes of
    // one vector: the result of two Process calls in about half their time.
    void ProcessStereo(YAudioFilters::IIRState* left, YAudioFilters::IIRState* right, const float* inLeft,
                       const float* inRight, float* outLeft, float* outRight, int frames);
    // Unloads the band states 0 .. 103 of a channel; the owner frees the edge states.
    virtual void FreeProcessingStates(YAudioFilters::IIRState* states);

    // Band records, each read or written whole under the lock. SetBand clamps the band.
    BandPoint GetBand(int index) const;
    void SetBand(int index, const BandPoint& band);

    // Listening: while a band is held in the graph with AutoListenEnabled on, only that band
    // sounds; listening at a point plays a band-pass at the frequency and width (0 .. 1).
    bool AutoListenEnabled = false;
    void SetListenedBand(int index);
    void SetListenAtPoint(bool active, double frequency, double width);

    EdgeFilter& GetHighPass() { return HighPass; }
    EdgeFilter& GetLowPass() { return LowPass; }
    double GetSampleRate() const { return SampleRate; }
    float GetBandGainMultiplier() const { return BandGainMultiplier; }
    // The most recently designed sections (a copy, taken under the lock).
    void GetDesignedCoefficients(Coefficients& result) const;
    YLock& GetLock() const { return Lock; }
    void SetObserver(Observer* observer) { PreparedObserver = observer; }
    // An editor changed sub-values first .. last of the band (0 Enable .. 6 Harmonics semitones).
    void ReportBandEdit(int band, int first, int last)
    {
        if (PreparedObserver != nullptr)
            PreparedObserver->BandEdited(band, first, last);
    }

protected:
    // The edge cascades; the processor adds listening and the bands.
    virtual void DesignSections(Coefficients& set);
    // Designs one section at most at MaximumDesignFraction of the rate.
    void DesignSection(YAudioFilters::Filter<double>& section, YAudioFilters::FilterType type, double gain,
                       double frequency, double q) const;
    bool IsListeningToBand() const { return AutoListenEnabled && ListenedBand >= 0; }

    // Guarded by Lock.
    BandPoint Bands[BandCount];
    std::int32_t ListenedBand = -1;
    bool ListenAtPoint = false;
    double ListenFrequency = 1000; // Hz
    double ListenWidth = 0.5;
    EdgeFilter HighPass;
    EdgeFilter LowPass;
    double SampleRate = 0;
    float BandGainMultiplier = 1;

private:
    // The newest designed set when the lock can be taken at once, else the one in use.
    const Coefficients& TakeCoefficients();
    void DesignEdge(const EdgeFilter& edge, bool highPass, YAudioFilters::FilterCascade<MaxEdgeSections>& cascade,
                    bool& active) const;

    // Two sets: the audio thread filters with Sets[ActiveSet]; the main thread designs into the
    // other and marks it Pending; the audio thread switches when it gets the lock.
    mutable YLock Lock;
    Coefficients Sets[2];
    std::int32_t ActiveSet = 0;   // changed by the audio thread under Lock
    bool Pending = false;         // guarded by Lock
    std::int32_t NextVersion = 0; // section versions unique across both sets; guarded by Lock
    YXmlItem Areas;               // the frequency areas' element, kept as loaded
    Observer* PreparedObserver = nullptr;
};
