// The eleven automation parameters of an ADSR envelope: five times (10 x^4 seconds), sustain,
// smoothing, three curve shapes (-1..1) and a reserved value the template keeps itself. Writes
// run under the family lock and recompute the envelope.
#pragma once

#include "dsp/envelopes/YADSR.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "modulation/parameters/YParameterSpecialBase.h"
#include "modulation/parameters/YSpecialEditorSeam.h"

#include <atomic>

template <class B>
class YParameterADSRT : public B
{
public:
    static constexpr int SubCount = 11;

    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterADSRT() override { this->RemoveAllHandlers(); }

    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    // What a new envelope holds, so that a fresh instance answers its defaults.
    double GetParameterDefaultValue(int i) override;
    bool IsParameterContinuous(int) override { return false; }
    void Randomize(double amount) override;
    // A change in the open editor sends all eleven values; the host's changes refresh the editor.
    void ConnectEvents() override;
    void NotifyChange() override;

    // The ADSR value a sub-parameter stores for x, and the text of a stored value.
    static double ValueOf(int i, double x);
    static double Normalise(int i, double v);
    YString Text(int i, double v) const;

    double Reserved = 0.5;
    // Set by a write on a thread that already holds the processing lock (the audio thread): the
    // envelope is then recomputed by its owner off the audio thread, as recomputing allocates.
    // Null: always recomputed at once.
    std::atomic<bool>* ComputePending = nullptr;

private:
    void OnEditorChange(YOnNotifyParams*) { this->SendAllAutomation(); }
};

// The random values of an envelope, drawn from the shared generator in a fixed order: attack,
// hold, decay, release, sustain and smoothing, then each curve shape's size and sign; with
// tremolo, the hold level goes to 1 and the tremolo depth and rate are drawn too. The delay and
// the other values stay.
void YRandomizeADSR(YADSR& adsr, bool tremolo);

extern template class YParameterADSRT<YParameterSpecialBaseCustom<YADSR>>;
extern template class YParameterADSRT<YParameterSpecialBase<YADSR>>;
