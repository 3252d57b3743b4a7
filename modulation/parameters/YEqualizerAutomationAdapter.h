// The equalizer's automation parameters: seven values of each of the six bands as 42 normalised
// parameters (p = band x 7 + sub-value: Enable, Frequency, Gain, Q, Type, Harmonics, Harmonics
// semitones) with names, value texts and parsing of the texts it shows. The equalizer's owner
// owns the adapter and points it at the equalizer; the adapter caches the values it last sent,
// refreshed whenever the equalizer is prepared.
#pragma once

#include "dsp/equalizer/YEqualizerBase.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

class YEqualizerAutomationAdapter : public YAudioPlugin::AutomationAdapter, public YEqualizerBase::Observer
{
public:
    static constexpr int SubValueCount = 7;
    static constexpr int ParameterCount = YEqualizerBase::BandCount * SubValueCount;
    enum SubValue
    {
        Enable = 0,
        Frequency = 1,
        Gain = 2,
        Q = 3,
        Type = 4,
        Harmonics = 5,
        HarmonicsSemitones = 6,
    };

    explicit YEqualizerAutomationAdapter(YEqualizerBase& equalizer);
    ~YEqualizerAutomationAdapter() override;

    int GetParameterCount() override { return ParameterCount; }
    // Writes the band field; unless noUpdate, recomputes the coefficients and refreshes the editor.
    void SetParameter(int p, bool noUpdate, double value) override;
    double GetParameter(int p) override;
    // "Equalizer band N - <sub-value> N".
    YString GetParameterName(int p) override;
    YString GetParameterFullName(int p) override { return GetParameterName(p); }
    YString GetParameterValueName(int p) override;
    YString GetParameterValueNameFrom01(int p, double value) override;
    // The normalised value of a text as GetParameterValueName writes it ("On", "144 Hz",
    // "+3.00 dB", "0.707107", "Low-pass (12 dB/oct)", "50.0%", "12.00"); every result is 0 .. 1.
    double ParseParameterValueName(int p, const YString& text) override;
    bool IsParameterContinuous(int p) override;
    bool IsParameterRandomizable(int p) override;

    // Sends sub-values first .. last of a band that differ from the last sent values.
    void SendBandChanges(int band, int first, int last);
    double GetLastSent(int p) const { return p >= 0 && p < ParameterCount ? LastSent[p] : -1; }

    void EqualizerPrepared() override;
    void BandEdited(int band, int first, int last) override { SendBandChanges(band, first, last); }

private:
    YEqualizerBase& Equalizer;
    double LastSent[ParameterCount];
};
