/*
 * Keeps a fixed array of equalizer bands plus optional high-pass and low-pass edge filters, stores
 * them in XML, and designs filter sections for the audio thread. Editing and storing take Lock.
 * UpdateCoefficients designs into the inactive one of two coefficient sets and marks it Pending.
 * The audio thread's TakeCoefficients switches to that set only when it can take the lock without
 * waiting, so processing does not block on the designer. Process runs the bands, then the high
 * pass, then the low pass, each stage reading the previous output. The edge frequencies are kept
 * as base-ten logarithms behind the Source pointers.
 */
#include "dsp/equalizer/YEqualizerBase.h"

#include "dsp/equalizer/YEqualizerCascade.h"
#include "foundation/text/YFilterTypeNames.h"
#include "foundation/threads/YLockGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
// The edges default to the ends of the x range, so an edge at its default is stored without a
// frequency.
constexpr double DefaultHighPassX = YEqualizerBase::MinimumX;
constexpr double DefaultLowPassX = YEqualizerBase::MaximumX;

double ClampValue(double value, double low, double high)
{
    // Written as !(value >= low) so that NaN also goes to low.
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}

int ClampInt(std::int64_t value, int low, int high)
{
    // The 64-bit value is compared before narrowing, so large stored numbers clamp instead of
    // wrapping.
    return value < low ? low : (value > high ? high : int(value));
}

// Attribute helpers: "written when" decides between setting and removing.
void StoreFlag(YXmlItem& element, const YString& name, bool write, int value)
{
    // Callers pass "written when not default", for example Enabled is written as 0 only for a
    // disabled band, and LoadInteger's default 1 restores the rest.
    if (write)
        element.SetAttributeInt(name, value);
    else
        element.RemoveAttribute(name);
}

bool LoadDouble(YXmlItem& element, const char* name, double& value)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return false;
    // A missing attribute leaves value untouched, so callers preset the default first.
    value = attribute->Value.ToDouble();
    return true;
}

std::int64_t LoadInteger(YXmlItem& element, const char* name, std::int64_t missing)
{
    const YAttribute* attribute = element.FindAttribute(name);
    return attribute == nullptr ? missing : attribute->Value.ToInteger();
}

YString HarmonicItemName(int index)
{
    // Produces "Item0", "Item1" and so on, one name per harmonic.
    return YString("Item") + YString::FromInteger(index);
}
}

double YEqualizerBase::BandPoint::GetQ() const
{
    // q runs from 0 to 1, and Q falls from 20 to 0.05. For q = 0.0625, the fourth root is 0.5 and
    // Q = 20 − 9.975 = 10.025.
    return 20 - 19.95 * std::pow(q, 0.25);
}

void YEqualizerBase::BandPoint::Clamp()
{
    X = ClampValue(X, MinimumX, MaximumX);
    Y = ClampValue(Y, MinimumGain, MaximumGain);
    q = ClampValue(q, 0, 1);
    type = ClampInt(type, 0, YBandFilterTypeCount - 1);
    Order = ClampInt(Order, 0, MaxOrder);
    HarmonicsDepth = ClampValue(HarmonicsDepth, -1, 1);
    // At least one harmonic is always kept.
    HarmonicsMaxCount = ClampInt(HarmonicsMaxCount, 1, HarmonicCount);
    HarmonicsSemitones = ClampValue(HarmonicsSemitones, 1, 48);
}

void YEqualizerBase::BandPoint::Store(YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        StoreDouble(element, "X", X);
        StoreDouble(element, "Y", Y);
        StoreFlag(element, "Enabled", !Enabled, 0);
        // The file holds Q from GetQ, not q, with six digits.
        element.SetAttribute("q", YString::FromDouble(GetQ(), 6));
        element.SetAttribute("type", GetFilterTypeIdentifier(ClampInt(type, 0, YBandFilterTypeCount - 1)));
        StoreFlag(element, "Order", Order != 0, Order);
        // Depth 0 and 12 semitones are the defaults that Load presets before reading.
        if (std::fabs(HarmonicsDepth) >= 1e-20)
            StoreDouble(element, "Harmonics.Depth", HarmonicsDepth);
        else
            element.RemoveAttribute("Harmonics.Depth");
        StoreFlag(element, "Harmonics.MaxCount", HarmonicsMaxCount != 16, HarmonicsMaxCount);
        if (std::fabs(HarmonicsSemitones - 12) >= 1e-20)
            StoreDouble(element, "Harmonics.Semitones", HarmonicsSemitones);
        else
            element.RemoveAttribute("Harmonics.Semitones");
        StoreFlag(element, "Harmonics.Linear", HarmonicsLinear, 1);
        StoreFlag(element, "L", !L, 0);
        StoreFlag(element, "R", !R, 0);
        // One attribute per harmonic, written only for a harmonic that is off.
        YXmlItem* harmonics = element.GetOrAddSubItem("Harmonics");
        for (int i = 0; i < HarmonicCount; ++i)
            StoreFlag(*harmonics, HarmonicItemName(i), !Harmonics[i], 0);
        return;
    }
    LoadDouble(element, "X", X);
    LoadDouble(element, "Y", Y);
    Enabled = LoadInteger(element, "Enabled", 1) != 0;
    // A missing width reads as the empty text: Q 0, which clamps to the widest band.
    const double loadedQ = element.GetAttributeWithDefault("q", YString()).ToDouble();
    // The fourth power undoes GetQ's fourth root and makes the sign of loadedQ − 20 irrelevant. A
    // Q of 10.025 gives 0.5⁴ = 0.0625. Q values below 0.05 give q above 1, which Clamp limits.
    q = std::pow((loadedQ - 20) * 0.050125313283208024, 4);
    // Without a type attribute the band keeps the type it had.
    if (element.HasAttribute("type"))
        type = ParseFilterTypeIdentifier(element.GetAttribute());
    Order = ClampInt(LoadInteger(element, "Order", 0), 0, MaxOrder);
    HarmonicsDepth = 0;
    LoadDouble(element, "Harmonics.Depth", HarmonicsDepth);
    HarmonicsMaxCount = ClampInt(LoadInteger(element, "Harmonics.MaxCount", 16), 1, HarmonicCount);
    HarmonicsSemitones = 12;
    LoadDouble(element, "Harmonics.Semitones", HarmonicsSemitones);
    HarmonicsLinear = LoadInteger(element, "Harmonics.Linear", 0) != 0;
    L = LoadInteger(element, "L", 1) != 0;
    R = LoadInteger(element, "R", 1) != 0;
    if (YXmlItem* harmonics = element.FindSubItem("Harmonics"))
        for (int i = 0; i < HarmonicCount; ++i)
        {
            const YString name = HarmonicItemName(i);
            // A harmonic is read from a child element's value (default on), from an attribute of
            // the same name, or else set on. Without a Harmonics element the array is left as it
            // was.
            if (YXmlItem* item = harmonics->FindSubItem(name))
                Harmonics[i] = item->GetAttributeWithDefault("value", "1").ToInteger() != 0;
            else if (harmonics->HasAttribute(name))
                Harmonics[i] = harmonics->GetAttribute().ToInteger() != 0;
            else
                Harmonics[i] = true;
        }
    // Clamping last limits every value read from the file.
    Clamp();
}

YEqualizerBase::YEqualizerBase() : Areas("Areas")
{
    ResetBands(true);
}

YEqualizerBase::~YEqualizerBase() = default;

void YEqualizerBase::ResetBands(bool force)
{
    if (!force)
        return;
    YLockGuard guard(Lock);
    for (int j = 0; j < BandCount; ++j)
    {
        BandPoint band;
        // Band j sits (j + 1)/7 of the way along the x range. Band 0 is a low shelf, the last band
        // is a high shelf, and the rest are peaks.
        band.X = MinimumX + (MaximumX - MinimumX) * (j + 1) / 7;
        band.type =
            j == 0 ? YAudioFilters::LowShelf : (j == BandCount - 1 ? YAudioFilters::HighShelf : YAudioFilters::Peak);
        // Only band 3 starts enabled.
        band.Enabled = j == 3;
        Bands[j] = band;
    }
}

void YEqualizerBase::Store(YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    // The whole store or load holds Lock, so SetBand and UpdateCoefficients wait for it to finish.
    YLockGuard guard(Lock);
    if (context.Storing)
    {
        YXmlItem* graph = element.GetOrAddSubItem("Graph");
        // Old points are removed first, so the element holds exactly one point per band.
        graph->RemoveAllSubItems();
        for (BandPoint& band : Bands)
        {
            YXMLStoreContext bandContext{true, graph->AddSubItem("point")};
            band.Store(bandContext);
        }
        // Areas is copied as a whole XML subtree.
        element.GetOrAddSubItem("Areas")->Assign(Areas);
        StoreFlag(element, "AutoListenEnabled", AutoListenEnabled, 1);
        if (HighPass.Source != nullptr)
        {
            if (std::fabs(*HighPass.Source - DefaultHighPassX) >= 1e-20)
                StoreDouble(element, "HighPassF", *HighPass.Source);
            else
                element.RemoveAttribute("HighPassF");
            // Slope 0 is written as "HP 6", and a slope s ≥ 1 as "HP " followed by 12s, so slope 2
            // gives "HP 24".
            element.SetAttribute("HighPassType",
                                 YString("HP ") + YString::FromInteger(HighPass.Slope == 0 ? 6 : 12 * HighPass.Slope));
        }
        if (LowPass.Source != nullptr)
        {
            if (std::fabs(*LowPass.Source - DefaultLowPassX) >= 1e-20)
                StoreDouble(element, "LowPassF", *LowPass.Source);
            else
                element.RemoveAttribute("LowPassF");
            element.SetAttribute("LowPassType",
                                 YString("LP ") + YString::FromInteger(LowPass.Slope == 0 ? 6 : 12 * LowPass.Slope));
        }
        return;
    }

    // Loading: defaults, all disabled, then the bands in the file.
    ResetBands(true);
    for (BandPoint& band : Bands)
        band.Enabled = false;
    if (YXmlItem* graph = element.FindSubItem("Graph"))
    {
        int index = 0;
        // At most BandCount points are read; children not named "point" are skipped, and further
        // points are ignored.
        for (int i = 0; i < graph->GetSubItemCount() && index < BandCount; ++i)
        {
            YXmlItem* point = graph->GetSubItemAt(i);
            if (!point->GetName().EqualsNoCase("point"))
                continue;
            YXMLStoreContext bandContext{false, point};
            Bands[index++].Store(bandContext);
        }
    }
    for (BandPoint& band : Bands)
        band.Clamp();
    if (YXmlItem* areas = element.FindSubItem("Areas"))
        Areas.Assign(*areas);
    else
    {
        // Without an Areas element in the file, the areas are emptied.
        Areas.RemoveAllSubItems();
        Areas.RemoveAllAttributes();
    }
    AutoListenEnabled = LoadInteger(element, "AutoListenEnabled", 0) != 0;
    if (HighPass.Source != nullptr)
    {
        *HighPass.Source = DefaultHighPassX;
        LoadDouble(element, "HighPassF", *HighPass.Source);
        *HighPass.Source = ClampValue(*HighPass.Source, MinimumX, MaximumX);
        // Without a type attribute the slope is left unchanged.
        if (element.HasAttribute("HighPassType"))
            HighPass.Slope = ParseHighPassSlope(element.GetAttribute());
    }
    if (LowPass.Source != nullptr)
    {
        *LowPass.Source = DefaultLowPassX;
        LoadDouble(element, "LowPassF", *LowPass.Source);
        *LowPass.Source = ClampValue(*LowPass.Source, MinimumX, MaximumX);
        if (element.HasAttribute("LowPassType"))
            LowPass.Slope = ParseLowPassSlope(element.GetAttribute());
    }
}

void YEqualizerBase::Prepare(double sampleRate, double bandGainMultiplier)
{
    // The observer is told before the new rate is set.
    if (PreparedObserver != nullptr)
        PreparedObserver->EqualizerPrepared();
    {
        YLockGuard guard(Lock);
        SampleRate = sampleRate;
        BandGainMultiplier = float(bandGainMultiplier);
    }
    UpdateCoefficients();
}

void YEqualizerBase::UpdateCoefficients()
{
    YLockGuard guard(Lock);
    // Writing the inactive set leaves Sets[ActiveSet], which the audio thread reads, untouched. A
    // second update before a swap overwrites the same set.
    Coefficients& set = Sets[1 - ActiveSet];
    set.BandCount = 0;
    set.HighPass.Count = 0;
    set.LowPass.Count = 0;
    set.HighPassActive = false;
    set.LowPassActive = false;
    // Until a rate is known nothing is designed: the equalizer passes its input.
    if (SampleRate > 0)
        DesignSections(set);
    // Fresh versions, so that a state never mistakes a section of one set for one of the other.
    for (int i = 0; i < set.BandCount; ++i)
        set.Bands[i].Version = ++NextVersion;
    for (int i = 0; i < set.HighPass.Count; ++i)
        set.HighPass.Sections[i].Version = ++NextVersion;
    for (int i = 0; i < set.LowPass.Count; ++i)
        set.LowPass.Sections[i].Version = ++NextVersion;
    // Pending tells TakeCoefficients that the inactive set is newer.
    Pending = true;
}

void YEqualizerBase::DesignSections(Coefficients& set)
{
    // While a band is being listened to, or listening at a point is on, the edge filters are not
    // designed and stay inactive.
    if (IsListeningToBand() || ListenAtPoint)
        return;
    DesignEdge(HighPass, true, set.HighPass, set.HighPassActive);
    DesignEdge(LowPass, false, set.LowPass, set.LowPassActive);
}

void YEqualizerBase::DesignEdge(const EdgeFilter& edge, bool highPass,
                                YAudioFilters::FilterCascade<MaxEdgeSections>& cascade, bool& active) const
{
    if (edge.Source == nullptr)
        return;
    const double f = std::pow(10.0, *edge.Source);
    // The high pass is active from 21 Hz up, and the low pass up to 19999 Hz. A Source of 1.3
    // gives about 19.95 Hz, so the high pass is off.
    active = highPass ? f >= 21 : f <= 19999;
    if (!active)
        return;
    // The design frequency is limited to MaximumDesignFraction of the sample rate.
    const double designed = std::fmin(f, MaximumDesignFraction * SampleRate);
    const int slope = ClampInt(edge.Slope, 0, MaxEdgeSections);
    // Slope 0 is one section of the 6 type; other slopes, clamped to MaxEdgeSections, go to
    // SetButterworth.
    if (slope == 0)
    {
        cascade.Sections[0].Set(highPass ? YAudioFilters::HighPass6 : YAudioFilters::LowPass6, 0, designed, SampleRate,
                                0.7071067811865476);
        cascade.Count = 1;
        return;
    }
    cascade.SetButterworth(highPass ? YAudioFilters::HighPass : YAudioFilters::LowPass, slope, designed, SampleRate);
}

void YEqualizerBase::DesignSection(YAudioFilters::Filter<double>& section, YAudioFilters::FilterType type, double gain,
                                   double frequency, double q) const
{
    section.Set(type, gain, std::fmin(frequency, MaximumDesignFraction * SampleRate), SampleRate, q);
}

const YEqualizerBase::Coefficients& YEqualizerBase::TakeCoefficients()
{
    // Take the newest sections when the designing side does not hold the lock; else keep the
    // ones of the last block.
    if (Lock.Lock(0) == 0)
    {
        if (Pending)
        {
            // The set that was active becomes the next design target.
            ActiveSet = 1 - ActiveSet;
            Pending = false;
        }
        Lock.Unlock();
    }
    // UpdateCoefficients writes only the other set, and ActiveSet changes only here, so the
    // returned set is not rewritten while a block uses it.
    return Sets[ActiveSet];
}

void YEqualizerBase::Process(YAudioFilters::IIRState* states, const float* input, float* output, int frames)
{
    if (frames <= 0)
        return;
    const Coefficients& set = TakeCoefficients();
    const float* current = input;
    // The first stage reads the input, and later stages filter output in place.
    if (set.BandCount > 0)
    {
        YEqualizerCascade::Filter(set.Bands.GetItems(), set.BandCount, states, current, output, frames);
        current = output;
    }
    if (set.HighPassActive)
    {
        // Each stage has its own states, offset by HighPassStates or LowPassStates.
        YEqualizerCascade::Filter(set.HighPass.Sections, set.HighPass.Count, states + HighPassStates, current, output,
                                  frames);
        current = output;
    }
    if (set.LowPassActive)
    {
        YEqualizerCascade::Filter(set.LowPass.Sections, set.LowPass.Count, states + LowPassStates, current, output,
                                  frames);
        current = output;
    }
    // When no stage ran, the input is passed through unchanged.
    if (current != output)
        std::copy(input, input + frames, output);
}

void YEqualizerBase::ProcessStereo(YAudioFilters::IIRState* left, YAudioFilters::IIRState* right, const float* inLeft,
                                   const float* inRight, float* outLeft, float* outRight, int frames)
{
    if (frames <= 0)
        return;
    const Coefficients& set = TakeCoefficients();
    const float* currentLeft = inLeft;
    const float* currentRight = inRight;
    // Each call runs one stage on both channels and makes the outputs the next stage's input.
    const auto run = [&](const YAudioFilters::Filter<double>* sections, int count, int states)
    {
        YEqualizerCascade::FilterStereo(sections, count, left + states, right + states, currentLeft, currentRight,
                                        outLeft, outRight, frames);
        currentLeft = outLeft;
        currentRight = outRight;
    };
    if (set.BandCount > 0)
        run(set.Bands.GetItems(), set.BandCount, 0);
    if (set.HighPassActive)
        run(set.HighPass.Sections, set.HighPass.Count, HighPassStates);
    if (set.LowPassActive)
        run(set.LowPass.Sections, set.LowPass.Count, LowPassStates);
    // Each channel is copied through only if no stage wrote it.
    if (currentLeft != outLeft)
        std::copy(inLeft, inLeft + frames, outLeft);
    if (currentRight != outRight)
        std::copy(inRight, inRight + frames, outRight);
}

void YEqualizerBase::FreeProcessingStates(YAudioFilters::IIRState* states)
{
    YAudioFilters::IIRState::DestroyArray(states, MaxBandSections);
}

YEqualizerBase::BandPoint YEqualizerBase::GetBand(int index) const
{
    YLockGuard guard(Lock);
    // An out-of-range index reads the nearest band, while SetBand ignores such an index.
    return Bands[ClampInt(index, 0, BandCount - 1)];
}

void YEqualizerBase::SetBand(int index, const BandPoint& band)
{
    if (index < 0 || index >= BandCount)
        return;
    YLockGuard guard(Lock);
    Bands[index] = band;
    Bands[index].Clamp();
}

void YEqualizerBase::SetListenedBand(int index)
{
    YLockGuard guard(Lock);
    // Every negative index is stored as −1.
    ListenedBand = index < 0 ? -1 : index;
}

void YEqualizerBase::SetListenAtPoint(bool active, double frequency, double width)
{
    YLockGuard guard(Lock);
    ListenAtPoint = active;
    ListenFrequency = frequency;
    // Only the width is clamped, to 0..1; the frequency is kept as given.
    ListenWidth = ClampValue(width, 0, 1);
}

void YEqualizerBase::GetDesignedCoefficients(Coefficients& result) const
{
    YLockGuard guard(Lock);
    // While a design is pending, this returns the newer set that the audio thread has not yet
    // taken.
    result = Sets[Pending ? 1 - ActiveSet : ActiveSet];
}
