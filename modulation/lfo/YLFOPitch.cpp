/*
 * Turns a mono block into a -1..1 signal from its detected pitch. Process fetches the published
 * detector and pushes changed parameters into it through ApplySettings, then feeds the samples. A
 * pitch of at least 20 Hz may pass through Smoother as a note number before MapFrequency
 * transposes it and places it on a log10 scale between the min and max frequencies. Prepare and
 * MakeDetector share OwnedDetector and Rate under DetectorLock. The audio thread reaches the
 * detector only through the atomic Detector pointer, so MakeDetector prepares it before
 * publishing.
 */
#include "modulation/lfo/YLFOPitch.h"

#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double Log10Of20 = 1.3010299956639813;
constexpr double Log10Of20k = 4.301029995663981;

void Init(YPluginParameter& definition, const char* name, double min, double max, double defaultValue,
          YValueTextFunction text, const char* format = "")
{
    definition.InitFloat(name, name, YString(), format, text, min, max, defaultValue);
}
}

YLFOPitch::YLFOPitch()
{
    Init(LFOAmount, "Pitch - LFO modulation", 0, 1, 0, ValueTextPercent);
    Init(MinFrequency, "Pitch - Min frequency", Log10Of20, Log10Of20k, Log10Of20, ValueTextFrequencyLog10);
    Init(MaxFrequency, "Pitch - Max frequency", Log10Of20, Log10Of20k, Log10Of20k, ValueTextFrequencyLog10);
    Init(MinFrequencyRec, "Pitch - Min recognized frequency", Log10Of20, Log10Of20k, 1.6989700043360187,
         ValueTextFrequencyLog10);
    Init(MaxFrequencyRec, "Pitch - Max recognized frequency", Log10Of20, Log10Of20k, 3.3010299956639813,
         ValueTextFrequencyLog10);
    Init(Stabilization, "Pitch - Stabilization", 0, 1, 0.01, ValueTextMilliseconds);
    Init(Speed, "Pitch - Speed", 0, 1, 0.75, ValueTextPercent);
    Init(Threshold, "Pitch - Threshold", 0, 1, 0.1, ValueTextDecibels);
    Init(Accuracy, "Pitch - Detection accuracy", 0, 1, 0.8, ValueTextPercent);
    Init(AutoTuneSpeed, "Pitch - Auto-tune speed", 0, 1, 0.5, ValueTextPercent);
    Init(AutoTuneDepth, "Pitch - Auto-tune depth", 0, 1, 0.5, ValueTextPercent);
    // Octave and semitone shifts are integer parameters, so they move in whole steps; cents are a
    // float.
    ShiftOctaves.InitInt("Pitch - Shift octaves", "Pitch - Shift octaves", YString(), "{0;+}", -10, 10, 0);
    ShiftSemitones.InitInt("Pitch - Shift semitones", "Pitch - Shift semitones", YString(), "{0;+}", -24, 24, 0);
    Init(ShiftCents, "Pitch - Shift cents", -100, 100, 0, nullptr, "{0;+.1}");
}

void YLFOPitch::InitSettings()
{
    for (YPluginParameter* definition :
         {&LFOAmount, &MinFrequency, &MaxFrequency, &MinFrequencyRec, &MaxFrequencyRec, &Stabilization, &Speed,
          &Threshold, &Accuracy, &AutoTuneSpeed, &AutoTuneDepth, &ShiftOctaves, &ShiftSemitones, &ShiftCents})
        definition->ResetValue();
    AutoTuneEnable = false;
}

void YLFOPitch::Prepare(double sampleRate)
{
    // Held so that a concurrent MakeDetector either sees the new Rate or has already made the
    // detector that is prepared here.
    YLockGuard guard(DetectorLock);
    Rate = sampleRate;
    Smoother.Rate = sampleRate;
    Smoother.UpdateCoefficients();
    // Before MakeDetector there is nothing to prepare; MakeDetector uses the stored Rate when it
    // runs.
    if (OwnedDetector)
        PrepareDetector(*OwnedDetector, sampleRate);
}

void YLFOPitch::MakeDetector()
{
    YLockGuard guard(DetectorLock);
    if (OwnedDetector)
        return;
    OwnedDetector = std::make_unique<YPitchDetectorFFT>();
    PrepareDetector(*OwnedDetector, Rate);
    // Published with release only after preparation, pairing with the acquire load in GetDetector.
    Detector.store(OwnedDetector.get(), std::memory_order_release);
}

void YLFOPitch::PrepareDetector(YPitchDetectorFFT& detector, double sampleRate)
{
    detector.SetSampleRate(sampleRate);
    // -1 is outside the 0..1 accuracy range, so ApplySettings always sets Overlap and calls Init
    // for a new rate.
    AppliedAccuracy = -1;
    ApplySettings(detector);
}

void YLFOPitch::ApplySettings(YPitchDetectorFFT& detector)
{
    const double threshold = YLoadValue(Threshold.AsFloat.Value);
    // The threshold parameter is squared before it reaches the detector: 0.1 becomes 0.01.
    detector.Threshold = threshold * threshold;
    const double lo = std::pow(10.0, YLoadValue(MinFrequencyRec.AsFloat.Value));
    const double hi = std::pow(10.0, YLoadValue(MaxFrequencyRec.AsFloat.Value));
    // Each value is compared with what the detector holds, so its update calls run only when a
    // setting moved.
    if (lo != detector.MinimumFrequency || hi != detector.MaximumFrequency)
    {
        detector.MinimumFrequency = lo;
        detector.MaximumFrequency = hi;
        detector.UpdateBinRange();
    }
    const double hold = YLoadValue(Stabilization.AsFloat.Value);
    if (hold != detector.HoldTime)
    {
        detector.HoldTime = hold;
        detector.UpdateHoldFrames();
    }
    const double speed = YLoadValue(Speed.AsFloat.Value);
    if (speed != detector.Speed)
    {
        detector.Speed = speed;
        detector.UpdateSmoothing();
    }
    // The accuracy sets how far the detector's frames overlap: more accurate, more often.
    const double accuracy = YLoadValue(Accuracy.AsFloat.Value);
    if (accuracy != AppliedAccuracy)
    {
        AppliedAccuracy = accuracy;
        const double d = 1 - accuracy;
        // Accuracy 0.8 gives d = 0.2 and an overlap of 0.995 - 0.295 × 0.04 = 0.9832; the range
        // runs from 0.7 at accuracy 0 to 0.995 at accuracy 1.
        detector.Overlap = 0.995 - 0.295 * d * d;
        detector.Init();
    }
}

double YLFOPitch::MapFrequency(double hertz) const
{
    double lo = YLoadValue(MinFrequency.AsFloat.Value);
    double hi = YLoadValue(MaxFrequency.AsFloat.Value);
    // A min that is not below the max falls back to the full 20 Hz to 20 kHz span, so the width
    // below stays positive.
    if (hi <= lo + 1e-20)
    {
        lo = Log10Of20;
        hi = std::log10(20000.0);
    }
    // Total shift in octaves: +1 octave, +6 semitones and -50 cents give 1 + 0.5 - 0.0417.
    const double shift = YLoadValue(ShiftOctaves.AsInt.Value) + YLoadValue(ShiftSemitones.AsInt.Value) / 12.0 +
                         YLoadValue(ShiftCents.AsFloat.Value) / 1200.0;
    // Over 20 Hz to 20 kHz (three decades) with no shift, 200 Hz gives (2.301 - 1.301) / 3 = 0.333
    // and a signal of -0.333; above the max it clamps to 1, below the min it returns -1.
    const double y = std::min((std::log10(hertz * std::exp2(shift)) - lo) / (hi - lo), 1.0);
    return y < 0 ? -1.0 : 2 * y - 1;
}

double YLFOPitch::Process(const float* samples, int frames, double previous)
{
    YPitchDetectorFFT* detector = GetDetector();
    if (detector == nullptr)
        return previous;
    ApplySettings(*detector);
    if (samples != nullptr && frames > 0)
        detector->Process(samples, frames);
    double f = detector->Pitch;
    // The negated test also rejects NaN.
    if (!(f >= 20.0))
        return previous;
    if (AutoTuneEnable)
    {
        Smoother.Speed = YLoadValue(AutoTuneSpeed.AsFloat.Value);
        Smoother.Depth = YLoadValue(AutoTuneDepth.AsFloat.Value);
        // The frequency becomes a note number at 12 per octave, with 60 at the reference
        // frequency; twice the reference gives 72.
        const double note = 12 * std::log2(f / 523.2511306011972) + 60;
        Smoother.Process(frames, note);
        // A negative smoother output leaves the detected frequency as it was.
        if (Smoother.Output >= 0)
            f = std::exp2((Smoother.Output - 60) / 12) * 523.2511306011972;
    }
    return MapFrequency(f);
}
