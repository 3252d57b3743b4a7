// The automation parameters of a signal generator, in four blocks: the shape values (shape
// position, custom morph, step-sequencer amount, smoothness), the four transformations, and the
// step sequencer's 32 step values and 32 step types. A write runs under the family lock, marks
// the generator for recomputation (its owner recomputes it off the audio thread) and announces
// the change with a clear flag.
#pragma once

#include "dsp/generators/YSignalGenerator.h"
#include "modulation/parameters/YParameterBaseCustom.h"
#include "modulation/parameters/YParameterSpecialBase.h"

template <class B>
class YParameterSignalGeneratorT : public B
{
public:
    static constexpr int SubCount = 4;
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
};

template <class B>
class YParameterSignalGeneratorTransformationsT : public B
{
public:
    static constexpr int SubCount = 4;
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
};

template <class B>
class YParameterSignalGeneratorStepSequencerTypesT : public B
{
public:
    static constexpr int SubCount = 32;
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
};

template <class B>
class YParameterSignalGeneratorStepSequencerT : public B
{
public:
    static constexpr int SubCount = 32;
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
};

// The harmonics window of an effect's generator: ten generator and post-processor settings, then
// the level and the phase of harmonics 1 to 64.
template <class B>
class YParameterSignalGeneratorHarmonicsT : public B
{
public:
    static constexpr int SubCount = 138;
    void SetParameter(int i, bool fromProcessing, double x) override;
    double GetParameter(int i) override;
    double GetParameterDefaultValue(int i) override;
    YString GetParameterName(int i) override;
    YString GetParameterValueName(int i) override;
    YString GetParameterValueNameFrom01(int i, double x) override;
    double ParseParameterValueName(int i, const YString& text) override;
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double amount) override;
};

// The seven added harmonics of an effect's generator shape: level (-1..1) and phase of each.
template <class B>
class YParameterSignalGeneratorShapeHarmonicsT : public B
{
public:
    static constexpr int SubCount = 14;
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
