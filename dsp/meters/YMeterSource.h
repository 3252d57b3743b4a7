// The meter source interface and the single-value family it is built from. A source turns the
// blocks a meter view hands it into a current value with release and hold, a maximum since the
// last reset, optional per-channel values and one history value per chunk of the meter set's
// samples per pixel. Values are kept squared (decays work in the power domain) and read back as
// magnitudes. Feeding (SetChannelData, Process) runs on the audio thread; Init, Reset, Reserve
// and the history operations on the main thread under the meter set's processing lock; the
// getters are plain reads of doubles that the audio thread writes, so a reader may see the
// previous block's value. The meter set that adds a source owns it.
#pragma once

#include "dsp/meters/YMeters.h"
#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

#include <cstdint>
#include <memory>

struct YXMLStoreContext;

// One measured quantity with its ballistics and its history ring.
class YMeters::YChannel
{
public:
    // Release with a 0.1 s time constant in the power domain, a 2 s hold; none at rate 0.
    void Init(double sampleRate);
    // Value, hold value and hold counter := 0; maximum := minimum.
    void Reset(double minimum);
    // The history filled with the value, written from index 0 next.
    void ClearHistory(float value);
    // Value squared := max(v^2, released value squared) + 1e-15; the hold follows v.
    void Follow(double v, int count);
    // b^count, the release over count samples.
    double Decay(int count) const;
    // Audio thread: writes the value at the write index and advances it.
    void PushHistoryValue(float value);
    // Any thread, without a lock: a copy of the history ring and its write index. A copy taken
    // while the audio thread pushes may hold the newest value or the one it replaces.
    int CopyHistory(YArray<float>& history);

    double ValueSquared = 0;
    double Release[2] = {1 - 0.99610137, 0.99610137}; // 1 - b, b; b = exp(-1/256) before Init
    double HoldValue = 0;
    std::int32_t HoldCounter = 0;
    std::int32_t HoldLength = 256;
    double Maximum = 0;
    // Resized only under the processing lock; its values and the write index are read without
    // one (CopyHistory) while the audio thread pushes.
    YArray<float> History;
    std::int32_t WriteIndex = 0; // the next write, also the oldest entry
};

class YMeters::YSource : public YObject
{
public:
    ~YSource() override = default;

    virtual bool HasSettings() const = 0;
    virtual void StoreSettings(YXMLStoreContext& context) = 0;
    virtual void Init(int channels, double sampleRate) = 0;
    virtual void Reset() = 0;
    virtual void ClearHistory() = 0;
    virtual void SetHistoryPosition(int position) = 0;
    virtual void SetChannelData(int channel, const float* samples, int count) = 0;
    // channels may be null (no input); channelCount is at most 8.
    virtual void Process(const float* const* channels, int count, int channelCount) = 0;
    virtual YString FormatValue(double value) const = 0;
    // Levels below -140 dB read as silence: under 24-bit resolution, and above what the
    // anti-denormal offsets of the meters' filters leave of a silent input (about -150 dB
    // through a follower, -300 dB through the oversampled peak).
    static constexpr double SilenceLevel = 1e-7;
    virtual void SetHistoryLength(int length) = 0;
    virtual double ToMeterScale(double value) const = 0;
    virtual double ToGraphScale(double value) const = 0;
    virtual double GetValue() const = 0;
    virtual double GetHold() const = 0;
    virtual double GetMaximum() const = 0;
    // The history in time order from start (the oldest entry).
    virtual void GetHistory(YArray<float>& history, int& start) = 0;
    virtual double GetChannelValue(int channel) const = 0;
    virtual double GetChannelHold(int channel) const = 0;
    virtual double GetChannelMaximum(int channel) const = 0;
    virtual void GetHistoryOf(int which, YArray<float>& history, int& start) = 0;
    virtual void SetValue(double value, int count) = 0;
    virtual void ProcessBlock(const float* const* channels, int count, int channelCount) = 0;
    virtual void PushHistory() = 0;

    // Sizes the arrays that feeding blocks of up to frames samples needs (main thread).
    virtual void Reserve(int frames) = 0;
    virtual void SetMeterSet(YMeters* meters) = 0;
};

// The one-value source: a main channel, chunking and the history.
class YMeters::YSourceSingleValue : public YMeters::YSource
{
public:
    YSourceSingleValue();

    bool HasSettings() const override { return false; }
    void StoreSettings(YXMLStoreContext&) override {}
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    void ClearHistory() override;
    void SetHistoryPosition(int position) override;
    void SetChannelData(int channel, const float* samples, int count) override;
    void Process(const float* const* channels, int count, int channelCount) override;
    // The decibel number without unit, two decimals under 10 dB; "silence" below SilenceLevel.
    YString FormatValue(double value) const override;
    void SetHistoryLength(int length) override;
    double ToMeterScale(double value) const override { return value; }
    double ToGraphScale(double value) const override { return value; }
    double GetValue() const override;
    double GetHold() const override { return Main.HoldValue; }
    double GetMaximum() const override { return Main.Maximum; }
    void GetHistory(YArray<float>& history, int& start) override;
    double GetChannelValue(int) const override { return -1; }
    double GetChannelHold(int) const override { return -1; }
    double GetChannelMaximum(int) const override { return -1; }
    void GetHistoryOf(int, YArray<float>&, int&) override {}
    // Value squared := v^2; maximum := max(maximum, v).
    void SetValue(double value, int count) override;
    void ProcessBlock(const float* const*, int, int) override {}
    void PushHistory() override;
    void Reserve(int frames) override;
    void SetMeterSet(YMeters* meters) override { MeterSet = meters; }

    YMeters* GetMeterSet() const { return MeterSet; }
    int GetBarLimit() const { return BarLimit; }
    float GetMinimumValue() const { return MinimumValue; }
    void SetMinimumValue(float value) { MinimumValue = value; }
    int GetChannelCount() const { return ChannelCount; }
    double GetSampleRate() const { return SampleRate; }
    int GetHistoryLength() const { return Main.History.GetCount(); }
    // Any thread, without a lock: where the next history value goes.
    int GetHistoryWriteIndex() const;
    int GetChunkFill() const { return ChunkFill; }
    // The longest block or chunk the arrays are sized for.
    int GetReservedFrames() const { return ReservedFrames; }

protected:
    // The meter set's samples per pixel (256 without a set), at least 1.
    int GetSamplesPerPixel() const;
    // The channels that carry a history (main; the interval class adds its upper channel).
    virtual int GetHistoryChannels(YChannel** channels);
    void SetHistoryLengthOf(YChannel& channel, int length);
    // Largest absolute sample; 0 for count < 1.
    static float PeakOf(const float* samples, int count);
    // Eight pointers to at least count zeros: the meter set's zero buffers, or the source's own
    // without a set.
    const float* const* GetZeroChannels(int count);
    // The channel pointers with every missing one replaced by zeros.
    const float* const* WithZeros(const float* const* channels, int count, int channelCount);
    // Input copies of ReservedFrames for the channels of the count.
    void ReserveInputCopies();
    // Room for chunks of the given length; a chunk being filled keeps its samples.
    void FitChunks(int chunk);

    YMeters* MeterSet = nullptr;
    std::int32_t BarLimit = 1;
    float MinimumValue = 0;
    std::int32_t ChannelCount = 0;
    double SampleRate = 0;
    YChannel Main;
    const float* Inputs[MaxChannels] = {};
    YArray<float> InputCopies[MaxChannels];
    // The chunks being filled: one stretch of ChunkStride samples per channel in one block. A
    // chunk is written before it is measured, so the block is not cleared, and the pages of the
    // channels never fed take no memory.
    std::unique_ptr<float[]> ChunkStorage;
    std::int32_t ChunkStride = 0;
    float* ChunkPointers[MaxChannels] = {};
    std::int32_t ChunkFill = 0;
    std::int32_t ReservedFrames = 0;
    YArray<float> OwnZeros;
    const float* ZeroPointers[MaxChannels] = {};
    const float* Completed[MaxChannels] = {};
};

// One value: the largest over the channels of ComputeChannelValue.
class YMeters::YSourceSingleValueMaximize : public YMeters::YSourceSingleValue
{
public:
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
    // The largest signed sample; the minimum value for a null pointer; 0 for count < 1.
    virtual float ComputeChannelValue(int channel, const float* samples, int count);
};

// One value per channel besides the combined one; eight bars.
class YMeters::YSourceSingleValueMultiChannel : public YMeters::YSourceSingleValue
{
public:
    YSourceSingleValueMultiChannel();

    void Init(int channels, double sampleRate) override;
    void Reset() override;
    double GetChannelValue(int channel) const override;
    double GetChannelHold(int channel) const override;
    double GetChannelMaximum(int channel) const override;
    // The maximising loop: each channel's value, then the largest as the combined value.
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
    // The largest absolute sample; the minimum value for a null pointer; 0 for count <= 0.
    virtual float ComputeChannelValue(int channel, const float* samples, int count);
    // Channel value squared := v^2; main maximum := max(main maximum, v).
    virtual void SetChannelValue(int channel, double value, int count);

protected:
    YChannel Channels[MaxChannels];
};

// Per-channel ballistics: maximum, 0.1 s release, 2 s hold.
class YMeters::YSourceSingleValueMultiChannelMaximize : public YMeters::YSourceSingleValueMultiChannel
{
public:
    void SetChannelValue(int channel, double value, int count) override;
};

// Values in (0, 1] where smaller means more (gain reduction, excess, crest); kept inverted
// (1/v clamped to 1 .. 100000) so that the maximising ballistics track the smallest value. The
// getters turn them back.
class YMeters::YSourceSingleValueMultiChannelMinimize : public YMeters::YSourceSingleValueMultiChannel
{
public:
    YSourceSingleValueMultiChannelMinimize();

    void ProcessBlock(const float* const* channels, int count, int channelCount) override;
    void SetValue(double value, int count) override;
    void SetChannelValue(int channel, double value, int count) override;
    double GetValue() const override;
    double GetHold() const override;
    double GetMaximum() const override;
    double GetChannelValue(int channel) const override;
    double GetChannelHold(int channel) const override;
    double GetChannelMaximum(int channel) const override;

    static double Invert(double value);
    static double Revert(double stored);
};

// A lower and an upper value, each with its history; the hold reads the upper value.
class YMeters::YSourceSingleValueInterval : public YMeters::YSourceSingleValue
{
public:
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    double GetHold() const override;
    void GetHistoryOf(int which, YArray<float>& history, int& start) override;
    // Only the lower value squared.
    void SetValue(double value, int count) override;
    void PushHistory() override;
    virtual void SetUpperValue(double value, int count);
    virtual void SetMaximum(double value);

protected:
    int GetHistoryChannels(YChannel** channels) override;

    YChannel Upper;
};
