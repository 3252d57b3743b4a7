// The automation parameters of a signal generator, in four blocks: the shape values (shape
// position, custom morph, step-sequencer amount, smoothness), the four transformations, and the
// step sequencer's 32 step values and 32 step types. A write runs under the family lock, marks
// the generator for recomputation (its owner recomputes it off the audio thread) and announces
// the change with a clear flag.
#pragma once

#include "dsp/generators/YSignalGenerator.h"
#include "modulation/parameters/YParameterBaseCustom.h"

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
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double) override {}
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
    bool IsParameterContinuous(int) override { return true; }
    void Randomize(double) override {}
};

// The names of the 37 step shapes.
extern const char* const SignalGeneratorStepTypeNames[37];

using YSignalGeneratorCustomBase = YParameterSpecialBaseCustom<YSignalGenerator>;
extern template class YParameterSignalGeneratorT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorTransformationsT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorStepSequencerTypesT<YSignalGeneratorCustomBase>;
extern template class YParameterSignalGeneratorStepSequencerT<YSignalGeneratorCustomBase>;
