// The 21 automation parameters of an effect's full ADSR envelope, one per value of the envelope's
// value array: times (10 x^4 seconds), sustain and hold level (gain, shown in decibels), smoothing,
// tremolo and further levels, curve shapes (-1..1) and rates (log10 Hz, -2..2).
#pragma once

#include "dsp/envelopes/YADSR.h"
#include "modulation/parameters/YParameterSpecialBase.h"
#include "modulation/parameters/YSpecialEditorSeam.h"

template <class B>
class YParameterADSR2T : public B
{
public:
    static constexpr int SubCount = 21;

    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterADSR2T() override { this->RemoveAllHandlers(); }

    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    double GetParameterDefaultValue(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    bool IsParameterContinuous(int) override { return false; }
    // The envelope's fixed random draws with its tremolo (the amount scales nothing).
    void Randomize(double amount) override;
    // A change in the open editor sends all 21 values; the host's changes refresh the editor.
    void ConnectEvents() override;
    void NotifyChange() override;

    static double ValueOf(int i, double x);
    static double Normalise(int i, double v);
    static YString Text(int i, double v);

private:
    void OnEditorChange(YOnNotifyParams*) { this->SendAllAutomation(); }
};

extern template class YParameterADSR2T<YParameterSpecialBase<YADSR>>;
