/*
 * Keeps a list of named meter sources it owns, and sets them up from the channel count, the sample
 * rate and the reserved block size, deriving whole samples per history value from the seconds per
 * pixel. SetChannelCount leads to SetSampleRate, which recomputes samples per pixel,
 * re-initialises each source and reconfigures the pitch detector. Reserve and SetSecondsPerPixel
 * size the sources and the shared zero array ahead of the audio thread. On the audio thread
 * DetectTimeScale feeds the published detector and may replace the resolution. StoreSettings
 * exchanges the set's values and each source's "Source" element with an XML element, keeping
 * unknown content in KeptSettings.
 */
#include "dsp/meters/YMeters.h"

#include "dsp/analysis/YPitchDetectorFFT.h"
#include "dsp/meters/YMeterSettings.h"
#include "dsp/meters/YMeterSource.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>

namespace
{
// Whether two elements have the same name, text, attributes (in order) and sub-elements.
bool SameMeterSettings(const YXmlItem& a, const YXmlItem& b)
{
    if (a.GetName() != b.GetName() || a.GetValue() != b.GetValue() || a.GetAttributeCount() != b.GetAttributeCount() ||
        a.GetSubItemCount() != b.GetSubItemCount())
        return false;
    // The counts checked above keep each attribute index valid on both sides.
    for (int i = 0; i < a.GetAttributeCount(); ++i)
        if (a.GetAttributes()[i]->Name != b.GetAttributes()[i]->Name ||
            a.GetAttributes()[i]->Value != b.GetAttributes()[i]->Value)
            return false;
    // Sub-elements are compared by position, recursively.
    for (int i = 0; i < a.GetSubItemCount(); ++i)
        if (!SameMeterSettings(*a.GetSubItemAt(i), *b.GetSubItemAt(i)))
            return false;
    return true;
}
}

// The kept settings start as an empty element named "Meters", the name that loads and
// LoadViewSettings give it again.
YMeters::YMeters() : KeptSettings("Meters") {}

YMeters::~YMeters()
{
    // Every source added through AddSource is owned and deleted here.
    DeleteSources();
}

void YMeters::DeleteSources()
{
    for (Entry& entry : Sources)
        delete entry.Source;
    Sources.Clear(true);
}

int YMeters::AddSource(YSource* source, const YString& name)
{
    Entry entry;
    entry.Source = source;
    entry.Name = name;
    // Each source gets a back-pointer to this set, through which it reads the shared fields.
    source->SetMeterSet(this);
    // The comma operator appends first, so the returned index is the new entry's, e.g. 0 for the
    // first source. Names are not checked for duplicates, so two sources with one name share one
    // settings element.
    return Sources.Append(entry), Sources.GetCount() - 1;
}

void YMeters::SetChannelCount(int count, double sampleRate)
{
    // A negative count becomes 0. The shown count is capped at MaxChannels, so 12 channels show 8,
    // matching the eight zero pointers.
    ChannelCount = std::max(count, 0);
    ShownChannelCount = std::min(ChannelCount, int(MaxChannels));
    SetSampleRate(sampleRate);
}

void YMeters::SetSampleRate(double sampleRate)
{
    // A NaN, infinite, zero or negative rate becomes 0, which rounding and clamping turn into 1
    // sample per pixel.
    SampleRate = std::isfinite(sampleRate) && sampleRate > 0 ? sampleRate : 0;
    UpdateSamplesPerPixel();
    InitMeters();
    // An existing detector is reconfigured even with detection off, so that it follows the new
    // rate; a new one is made only when detection is wanted.
    if (DetectionAvailable && (DetectSecondsPerPixel || Detector))
        ConfigureDetector();
}

void YMeters::SetDetectSecondsPerPixel(bool on)
{
    DetectSecondsPerPixel = on;
    MakeDetectorWhenWanted();
}

void YMeters::MakeDetectorWhenWanted()
{
    if (DetectionAvailable && DetectSecondsPerPixel && !Detector)
        ConfigureDetector();
}

void YMeters::ConfigureDetector()
{
    // The detector is published only when it is made, and only after its parameters are set, so
    // the audio thread never loads a half-configured one.
    const bool made = !Detector;
    if (made)
        Detector = std::make_unique<YPitchDetectorFFT>();
    YPitchDetectorFFT& detector = *Detector;
    detector.Threshold = 0.001;
    // Init runs only when the overlap or frame size differs, so later rate changes reuse the
    // frames already set up.
    if (detector.Overlap != 0.8 || detector.FrameSize != 4096)
    {
        detector.Overlap = 0.8;
        detector.FrameSize = 4096;
        detector.Init();
    }
    detector.HoldTime = 0.001;
    detector.Speed = 0.75;
    // A rate of 0 leaves the detector's previous rate in place.
    if (SampleRate > 0)
        detector.SetSampleRate(SampleRate);
    detector.MinimumFrequency = 20;
    detector.UpdateBinRange();
    // Restarts the fifth-of-a-second count and the reported length after each reconfiguration.
    DetectionCounter = 0;
    DetectedLength = 0;
    if (made)
        RunningDetector.store(&detector, std::memory_order_release);
}

double YMeters::GetDetectedFrequency() const
{
    // The acquire load pairs with the release store in ConfigureDetector.
    const YPitchDetectorFFT* detector = RunningDetector.load(std::memory_order_acquire);
    return detector ? detector->Pitch : 0.0;
}

void YMeters::DetectTimeScale(const float* samples, int count)
{
    const int width = GetGraphWidth();
    YPitchDetectorFFT* detector = RunningDetector.load(std::memory_order_acquire);
    // Any off state or bad input sets the requested length to 0 and leaves the samples and seconds
    // per pixel as they were.
    if (!DetectSecondsPerPixel || width <= 0 || !detector || !samples || count <= 0 || SampleRate <= 0)
    {
        DetectedLength.store(0, std::memory_order_relaxed);
        return;
    }
    detector->Process(samples, count);
    DetectionCounter += count;
    // The pitch is read only once more than a fifth of a second has been fed: at 48000 Hz, after
    // more than 9600 samples.
    if (5.0 * DetectionCounter <= SampleRate)
        return;
    DetectionCounter = 0;
    const double frequency = detector->Pitch;
    // A pitch of 0 or NaN keeps the previous resolution.
    if (!(frequency > 0))
        return;
    // Samples per column that show one period across the graph; several periods when a column
    // would hold less than a sample.
    double f = SampleRate / (width * frequency);
    // At 48000 Hz with a 400-pixel graph and 1000 Hz, f is 0.12, so 9 periods give f = 1.08, one
    // sample per pixel and a length of 9 x 1 x 48 = 432. At 100 Hz, f is 1.2 and the length is
    // 480.
    double periods = 1;
    if (f < 1)
    {
        periods = std::ceil(1 / f);
        f *= periods;
    }
    // The whole samples per pixel stay within the reserved frames, so the sources' chunk arrays
    // need no growth on this thread.
    const int whole = std::clamp(int(f), 1, std::max(1, int(ReservedFrames)));
    // Clamped so that the conversion to int stays in range.
    DetectedLength.store(int(std::clamp(periods * whole * SampleRate / frequency, 0.0, 1e8)),
                         std::memory_order_relaxed);
    SamplesPerPixel.store(whole, std::memory_order_relaxed);
    // Keeps the unrounded f, so it can differ from the truncated samples per pixel (1.2 against 1
    // in the 100 Hz case).
    SecondsPerPixel.store(f / SampleRate, std::memory_order_relaxed);
}

void YMeters::UpdateSamplesPerPixel()
{
    // Rounded half up, at least 1.
    const double x = SampleRate * GetSecondsPerPixel();
    // At 44100 Hz, 0.005 s gives 220.5, which rounds to 221; 48000 Hz gives 240. The clamp keeps
    // the result within 1 to 1e9.
    const double whole = std::floor(x);
    const double rounded = x - whole >= 0.5 ? whole + 1 : whole;
    SamplesPerPixel = std::int32_t(std::clamp(rounded, 1.0, 1e9));
}

void YMeters::InitMeters()
{
    for (Entry& entry : Sources)
    {
        // Sources are set up with the shown channel count, not the full one.
        entry.Source->Init(ShownChannelCount, SampleRate);
        entry.Source->Reserve(ReservedFrames);
    }
    // The zeros cover the larger of a reserved block and one history chunk.
    GetZeroBuffers(std::max(ReservedFrames, GetSamplesPerPixel()));
}

void YMeters::Reset()
{
    for (Entry& entry : Sources)
        entry.Source->Reset();
}

void YMeters::Reserve(int frames)
{
    // Negative frames become 0.
    ReservedFrames = std::max(frames, 0);
    for (Entry& entry : Sources)
        entry.Source->Reserve(ReservedFrames);
    GetZeroBuffers(std::max(ReservedFrames, GetSamplesPerPixel()));
}

const float* const* YMeters::GetZeroBuffers(int count)
{
    // The array only grows, so a smaller request keeps the larger buffer. The pointers are reset
    // on every call because growing may move the items.
    if (Zeros.GetCount() < count)
        Zeros.SetCount(count); // new entries are 0
    // All eight pointers aim at the same array.
    for (auto& pointer : ZeroPointers)
        pointer = Zeros.GetItems();
    return ZeroPointers;
}

void YMeters::SetSecondsPerPixel(double seconds)
{
    // Infinities are clamped to the range; only NaN leaves the value unchanged.
    if (std::isnan(seconds))
        return;
    SecondsPerPixel = std::clamp(seconds, MinSecondsPerPixel, MaxSecondsPerPixel);
    UpdateSamplesPerPixel();
    // Longer chunks are sized here, not on the audio thread.
    Reserve(ReservedFrames);
}

void YMeters::SetSettingsPart(YSettingsPart* part)
{
    // Only the change from an attached part to none stores the part; replacing one part with
    // another keeps nothing from the first.
    if (SettingsPart && !part)
        SettingsPart->StoreSettings(KeptSettings, true);
    SettingsPart = part;
}

YString YMeters::MeterElementName(const YString& name)
{
    // The "M" prefix gives a name that starts with a letter, even when the meter's name is empty
    // or starts with a digit.
    YString result("M");
    for (int i = 0; i < name.GetLength(); ++i)
    {
        const unsigned short c = name[i];
        // Only ASCII letters, digits, '_', '-' and '.' are kept, so "True Peak" becomes
        // "MTruePeak". Names that differ only in dropped characters collide.
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                             c == '-' || c == '.';
        if (allowed)
            result += c;
    }
    return result;
}

bool YMeters::MeasuresAsBefore(const YXmlItem& element)
{
    // The set's own attributes as it stores them now, against the element's, as text.
    YXmlItem own("Meters");
    // Plain copies are used because the exchange takes references and the seconds sit in an
    // atomic; storing into own leaves the set unchanged.
    double seconds = GetSecondsPerPixel();
    bool detect = DetectSecondsPerPixel, enabled = Enabled, graphStatic = TimeGraphStatic, hidden = ProcessHiddenGraphs;
    YMeterSettings::ExchangeDouble(own, true, "SecondsPerPixel", seconds, DefaultSecondsPerPixel, MinSecondsPerPixel,
                                   MaxSecondsPerPixel);
    YMeterSettings::ExchangeFlag(own, true, "DetectSecondsPerPixel", detect, false);
    YMeterSettings::ExchangeFlag(own, true, "Enabled", enabled, true);
    YMeterSettings::ExchangeFlag(own, true, "TimeGraphStatic", graphStatic, true);
    YMeterSettings::ExchangeFlag(own, true, "ProcessHiddenGraphs", hidden, false);
    for (const char* key :
         {"SecondsPerPixel", "DetectSecondsPerPixel", "Enabled", "TimeGraphStatic", "ProcessHiddenGraphs"})
    {
        // Without detection the flag is neither stored nor loaded, so its value cannot change what
        // is measured.
        if (!DetectionAvailable && YString(key) == YString("DetectSecondsPerPixel"))
            continue;
        const YAttribute* mine = own.FindAttribute(key);
        const YAttribute* stored = element.FindAttribute(key);
        // An attribute present on only one side counts as a change.
        if ((mine == nullptr) != (stored == nullptr) || (mine != nullptr && mine->Value != stored->Value))
            return false;
    }
    // Each source's settings as it stores them now; a source the element leaves out keeps its own.
    for (Entry& entry : Sources)
    {
        if (!entry.Source->HasSettings())
            continue;
        const YXmlItem* meter = element.FindSubItem(MeterElementName(entry.Name));
        const YXmlItem* source = meter ? meter->FindSubItem("Source") : nullptr;
        // A missing meter or "Source" element makes loading skip that source, so it counts as
        // unchanged.
        if (!source)
            continue;
        YXmlItem current("Source");
        YXMLStoreContext store{true, &current};
        entry.Source->StoreSettings(store);
        if (!SameMeterSettings(current, *source))
            return false;
    }
    return true;
}

void YMeters::LoadViewSettings(YXmlItem& element)
{
    // Only the kept copy and the attached part are loaded; the set's own values and the sources
    // stay as they are.
    KeptSettings.Assign(element);
    KeptSettings.SetName("Meters");
    if (SettingsPart)
        SettingsPart->StoreSettings(element, false);
}

void YMeters::StoreSettings(YXMLStoreContext& context)
{
    if (!context.Element)
        return;
    YXmlItem& element = *context.Element;
    // A store starts from the kept element so that unknown attributes and sub-elements survive,
    // and the element keeps its own name.
    if (context.Storing)
    {
        // What was loaded and is not the set's own goes back as it was.
        const YString name = element.GetName();
        element.Assign(KeptSettings);
        element.SetName(name);
    }
    else
    {
        // A load keeps the whole element, under the name "Meters".
        KeptSettings.Assign(element);
        KeptSettings.SetName("Meters");
    }

    const bool storing = context.Storing;
    double secondsPerPixel = GetSecondsPerPixel();
    YMeterSettings::ExchangeDouble(element, storing, "SecondsPerPixel", secondsPerPixel, DefaultSecondsPerPixel,
                                   MinSecondsPerPixel, MaxSecondsPerPixel);
    // A store leaves the value to the detection, which may change it on the audio thread.
    if (!storing)
        SecondsPerPixel = secondsPerPixel;
    if (DetectionAvailable)
    {
        YMeterSettings::ExchangeFlag(element, storing, "DetectSecondsPerPixel", DetectSecondsPerPixel, false);
        // Loading the flag as off does not delete an existing detector.
        if (!storing)
            MakeDetectorWhenWanted();
    }
    YMeterSettings::ExchangeFlag(element, storing, "Enabled", Enabled, true);
    YMeterSettings::ExchangeFlag(element, storing, "TimeGraphStatic", TimeGraphStatic, true);
    YMeterSettings::ExchangeFlag(element, storing, "ProcessHiddenGraphs", ProcessHiddenGraphs, false);

    // Each source with settings of its own under its meter's element, in "Source".
    for (Entry& entry : Sources)
    {
        if (!entry.Source->HasSettings())
            continue;
        const YString meterName = MeterElementName(entry.Name);
        // Storing creates the meter and "Source" elements. Loading only looks them up, so a
        // missing one leaves that source's settings as they were.
        YXmlItem* meter = storing ? element.GetOrAddSubItem(meterName) : element.FindSubItem(meterName);
        if (!meter)
            continue;
        YXmlItem* source = storing ? meter->GetOrAddSubItem("Source") : meter->FindSubItem("Source");
        if (!source)
            continue;
        YXMLStoreContext sub{storing, source};
        entry.Source->StoreSettings(sub);
    }

    if (!storing)
    {
        // Loaded seconds per pixel take effect here; the sources are re-initialised only with a
        // valid rate.
        UpdateSamplesPerPixel();
        if (SampleRate > 0)
            InitMeters();
    }
    // The part runs last, so when storing, its values are written over the kept copy's.
    if (SettingsPart)
        SettingsPart->StoreSettings(element, storing);
}
