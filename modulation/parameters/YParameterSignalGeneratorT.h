// The automation parameters of a signal generator, in four blocks: the shape values (shape
// position, custom morph, step-sequencer amount, smoothness), the four transformations, and the
// step sequencer's 32 step values and 32 step types. A write runs under the family lock, marks
// the generator for recomputation (its owner recomputes it off the audio thread) and announces
// the change with a clear flag.
#pragma once

#include "dsp/generators/YSignalGenerator.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "modulation/parameters/YParameterSpecialBase.h"
#include "modulation/parameters/YSpecialEditorSeam.h"

template <class B>
class YParameterSignalGeneratorT : public B
{
public:
    static constexpr int SubCount = 4;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorT() override { this->RemoveAllHandlers(); }
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    // What a new generator holds, so that a fresh instance answers its defaults.
    double GetParameterDefaultValue(int i) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double amount) override;
    // The generator editor's changes send the four values; the host's changes refresh the editor
    // and its shape views.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnEditorChange(YOnNotifyParams*) { this->SendAllAutomation(); }
};

template <class B>
class YParameterSignalGeneratorTransformationsT : public B
{
public:
    static constexpr int SubCount = 4;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorTransformationsT() override { this->RemoveAllHandlers(); }
    YString GetParameterFullName(int) override;
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    // What a new generator holds, so that a fresh instance answers its defaults.
    double GetParameterDefaultValue(int i) override;
    bool IsParameterContinuous(int) override { return true; }
    // Changes no value: the wave is rebuilt and its users hear of it.
    void Randomize(double amount) override;
    // A changed shape operation sends the four values, a dragged phase the phase; the host's
    // changes refresh the editor and its shape views.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnEditorChange(YOnNotifyParams*) { this->SendAllAutomation(); }
    void OnPhaseChange(YOnNotifyParams*) { this->SendAutomation(0); }
};

template <class B>
class YParameterSignalGeneratorStepSequencerTypesT : public B
{
public:
    static constexpr int SubCount = 32;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorStepSequencerTypesT() override { this->RemoveAllHandlers(); }
    YString GetParameterFullName(int) override;
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    // What a new generator holds, so that a fresh instance answers its defaults.
    double GetParameterDefaultValue(int i) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double) override {}
    // A step's changed type goes to the host as a change; the host's changes refresh the editor
    // and its step sequencer.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnEditorItem(YOnBarChangedParams* params);
};

template <class B>
class YParameterSignalGeneratorStepSequencerT : public B
{
public:
    static constexpr int SubCount = 32;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorStepSequencerT() override { this->RemoveAllHandlers(); }
    YString GetParameterFullName(int) override;
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    // What a new generator holds, so that a fresh instance answers its defaults.
    double GetParameterDefaultValue(int i) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double) override {}
    // A step's changed value goes to the host; the host's changes refresh the editor and its step
    // sequencer.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnEditorItem(YOnBarChangedParams* params);
};

// The harmonics window of an effect's generator: ten generator and post-processor settings, then
// the level and the phase of harmonics 1 to 64.
template <class B>
class YParameterSignalGeneratorHarmonicsT : public B
{
public:
    static constexpr int SubCount = 138;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorHarmonicsT() override { this->RemoveAllHandlers(); }
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    double GetParameterDefaultValue(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double amount) override;
    // The harmonics generator's settings, a harmonic's level or phase go to the host; the host's
    // changes refresh the editor and its harmonics.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnGeneratorChange(YOnNotifyParams*);
    void OnLevel(YOnBarChangedParams* params);
    void OnPhase(YOnBarChangedParams* params);
};

// The seven added harmonics of an effect's generator shape: level (-1..1) and phase of each.
template <class B>
class YParameterSignalGeneratorShapeHarmonicsT : public B
{
public:
    static constexpr int SubCount = 14;
    // Unbinds from the editor before any part of the adapter goes.
    ~YParameterSignalGeneratorShapeHarmonicsT() override { this->RemoveAllHandlers(); }
    YString GetParameterFullName(int) override;
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    double GetParameterDefaultValue(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double) override {}
    // An added harmonic's level or phase goes to the host; the host's changes refresh the editor
    // and its shape views.
    void ConnectEvents() override;
    void NotifyChange() override;

private:
    void OnLevel(YOnBarChangedParams* params);
    void OnPhase(YOnBarChangedParams* params);
};

// A generator as it is constructed (built on first use, main thread).
const YSignalGenerator& DefaultSignalGenerator();

// The names of the 37 step shapes.
extern const char* const SignalGeneratorStepTypeNames[37];

using YSignalGeneratorCustomBase = YParameterSpecialBaseCustom<YSignalGenerator>;
extern template class YParameterSignalGeneratorT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorTransformationsT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorStepSequencerT<YSignalGeneratorCustomBase>;

using YSignalGeneratorPlainBase = YParameterSpecialBase<YSignalGenerator>;
extern template class YParameterSignalGeneratorT<YSignalGeneratorPlainBase>;
extern template class YParameterSignalGeneratorTransformationsT<YSignalGeneratorPlainBase>;
extern template class YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorPlainBase>;
extern template class YParameterSignalGeneratorStepSequencerT<YSignalGeneratorPlainBase>;
extern template class YParameterSignalGeneratorHarmonicsT<YSignalGeneratorPlainBase>;
extern template class YParameterSignalGeneratorShapeHarmonicsT<YSignalGeneratorPlainBase>;
