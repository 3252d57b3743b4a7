// Loudness on the EBU R 128 relative scale (0 LU = -23 LUFS): momentary (0.4 s), short-term (3 s)
// or gated integrated loudness after ITU-R BS.1770 (K-weighting, surround channels weighted
// 1.41), and the loudness range as an interval from the 10th to the 95th percentile. Both
// deliver positions on a fixed LU range (-36 .. +18) directly. The integrated and range analyses
// are the loudness computers'. Owned and driven like every source (see YMeterSource.h).
#pragma once

#include "dsp/analysis/YAudioLoudnessComputers.h"
#include "dsp/analysis/YLoudnessPrefilter.h"
#include "dsp/analysis/YRunningWindow.h"
#include "dsp/meters/YMeterSource.h"

#include <cmath>
#include <cstdint>

enum YLoudnessMode : std::int32_t
{
    YLoudnessModeMomentary = 0,
    YLoudnessModeShortTerm = 1,
    YLoudnessModeIntegrated = 2,
};

// The LU range shared by both sources.
template <class S>
class YMeters::YSourceLoudnessEBUBaseT : public S
{
public:
    // LUFS + 23 of a K-weighted mean square, plus the offset.
    double PowerToLU(double power) const { return 10 * std::log10(std::fmax(power, 1e-20)) + 22.309 + Offset; }
    double ToPosition(double lu) const { return std::fmax(0.0, (lu - RangeLow) * (1 / (RangeHigh - RangeLow))); }
    double ToLU(double position) const { return position * (RangeHigh - RangeLow) + RangeLow; }

    double GetRangeLow() const { return RangeLow; }
    double GetRangeHigh() const { return RangeHigh; }
    void SetRange(double low, double high)
    {
        RangeLow = low;
        RangeHigh = high;
    }
    double GetOffset() const { return Offset; }
    void SetOffset(double offset) { Offset = offset; }

protected:
    double RangeLow = -36;
    double RangeHigh = 18;
    double Offset = 0;
};

class YMeters::YSourceLoudnessEBU : public YMeters::YSourceLoudnessEBUBaseT<YMeters::YSourceSingleValue>
{
public:
    YSourceLoudnessEBU();
    ~YSourceLoudnessEBU() override;

    bool HasSettings() const override { return true; }
    // "Mode" (with the mode menu), "Prefiltering", "DetectMaximum".
    void StoreSettings(YXMLStoreContext& context) override;
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    void Reserve(int frames) override;
    // "silence" or the LU value with one decimal.
    YString FormatValue(double value) const override;
    // The value without release, a 2 s hold, the maximum by detect-maximum.
    void SetValue(double value, int count) override;
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;

    // The current loudness in LUFS (before the position's clamp at the range's low end).
    double GetLoudnessLUFS() const { return LastLU - 23; }

    int GetMode() const { return Mode; }
    // Takes effect at the next chunk (with the mode menu on; otherwise after Init).
    void SetMode(int mode) { Mode = mode; }
    bool GetModeMenu() const { return ModeMenu; }
    void SetModeMenu(bool on) { ModeMenu = on; }
    bool GetPrefiltering() const { return Prefiltering; }
    void SetPrefiltering(bool on) { Prefiltering = on; }
    bool GetDetectMaximum() const { return DetectMaximum; }
    void SetDetectMaximum(bool on) { DetectMaximum = on; }

    static const char* GetModeName(int mode);
    // The mode of a name (case ignored); 0 for an empty or unknown name.
    static int ParseMode(const YString& name);

private:
    void InitWindows(bool momentary, bool shortTerm);

    YLoudnessPrefilter Prefilter;
    YAudioFilters::IIRState States[MaxChannels][2];
    YArray<float> Scratch;
    YRunningWindow Momentary[MaxChannels];
    YRunningWindow ShortTerm[MaxChannels];
    YAudioIntegratedLoudnessComputer Integrated;
    // Written on the main thread, read at the next chunk.
    std::int32_t Mode = YLoudnessModeMomentary;
    bool ModeMenu = true;
    bool Prefiltering = true;
    bool DetectMaximum = false;
    double LastLU = -1000;
};

class YMeters::YSourceLoudnessRangeEBU : public YMeters::YSourceLoudnessEBUBaseT<YMeters::YSourceSingleValueInterval>
{
public:
    void Init(int channels, double sampleRate) override;
    void Reset() override;
    void Reserve(int frames) override;
    // "silence" or the value with one decimal.
    YString FormatValue(double value) const override;
    void ProcessBlock(const float* const* channels, int count, int channelCount) override;

    // The loudness range in LU (also the maximum).
    double GetRangeLU() const { return Main.Maximum; }
    const YAudioLoudnessRangeComputer& GetComputer() const { return Computer; }

private:
    YAudioLoudnessRangeComputer Computer;
};
