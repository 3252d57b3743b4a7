// The signal generator's XML form: the generator's own element with "Mode" and "Normalize", and
// by mode either the "Normal" settings (shape, envelope, step sequence, custom sample,
// operations) or the "Harmonics" element. Missing settings keep their values.
#include "dsp/generators/YSignalGenerator.h"

#include "foundation/containers/YIdentifierTable.h"
#include "foundation/core/YException.h"
#include "streams/xml/YXMLStoreContext.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// SaveXML writes index 0 for every mode other than ModeHarmonics.
const char* const ModeNames[2] = {"Normal", "Harmonics"};
// The order follows the detection mode values, because SaveXML indexes this array by DetectionMode
// and ParseDetection returns the index it finds.
const char* const DetectionNames[3] = {"Quick", "Accurate by detection", "Accurate by pitch"};

int ParseMode(const YString& text)
{
    // A function-local static, built on the first call and reused after that.
    static YIdentifierTable<2> table(ModeNames);
    return table.Parse(text);
}

int ParseDetection(const YString& text)
{
    static YIdentifierTable<3> table(DetectionNames);
    const int index = table.Find(text);
    // Any index from Find of 3 or above becomes DetectionAccurateByPitch.
    return index < 3 ? index : YSignalGenerator::DetectionAccurateByPitch;
}

// For example Name("Item", 3) gives "Item3".
YString Name(const char* prefix, int index)
{
    return YString(prefix) + YString::FromInteger(index);
}

// A zero value is removed rather than written. Every read of these names through ReadOr has a
// fallback of 0, so the removed attribute reads back as 0.
void StoreNonZero(YXmlItem& element, const YString& name, double value)
{
    if (value != 0)
        StoreDouble(element, name, value);
    else
        element.RemoveAttribute(name);
}

// Reads a finite number; false (value untouched) when the attribute is missing.
bool Read(const YXmlItem& element, const YString& name, double& value)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return false;
    // A non-finite value still counts as present: the call returns true and leaves value as it
    // was.
    const double read = attribute->Value.ToDouble();
    if (std::isfinite(read))
        value = read;
    return true;
}

// When the attribute is present, the value is clamped even if the read kept the old,
// non-finite-rejected value. A missing attribute leaves value unclamped.
bool ReadClamped(const YXmlItem& element, const YString& name, double& value, double low, double high)
{
    if (!Read(element, name, value))
        return false;
    value = std::clamp(value, low, high);
    return true;
}

// The fallback is returned as it is when the attribute is missing, and is clamped only when the
// attribute is present. For example, a missing "Fundamental" gives exactly 1.
double ReadOr(const YXmlItem& element, const YString& name, double fallback, double low, double high)
{
    double value = fallback;
    ReadClamped(element, name, value, low, high);
    return value;
}

template <class Integer>
bool ReadInteger(const YXmlItem& element, const YString& name, Integer& value, int64_t low, int64_t high)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return false;
    // The text is parsed in base 10 and clamped in 64 bits before narrowing, so "300" read with
    // the range 0 to 1 stores 1 and cannot wrap the smaller Integer type.
    value = Integer(std::clamp<int64_t>(attribute->Value.ToInteger(10), low, high));
    return true;
}

// One entry of an array: from a child element of that name (its attribute "value") when there
// is one, else from the attribute of that name; 0 when missing.
double ReadArrayEntry(const YXmlItem& element, const YString& name)
{
    // Read leaves this 0 both for a missing entry and for a non-finite one.
    double value = 0;
    if (const YXmlItem* child = element.FindSubItem(name))
        Read(*child, "value", value);
    else
        Read(element, name, value);
    return value;
}

void StoreFloats(YXmlItem& parent, const char* name, const float* values, int count)
{
    parent.RemoveSubItems(name);
    // Holds count × sizeof(float) bytes of the floats. Other children of the same name were
    // removed first, so only one remains.
    parent.AddSubItem(name)->SetBinaryValueFromMemory(values, count * int(sizeof(float)), true);
}

// Decoding errors leave what was decoded; the rest of the count is zeroed.
void ReadFloats(const YXmlItem& item, float* values, int count)
{
    const int bytes = count * int(sizeof(float));
    item.GetBinaryValueToMemory(values, bytes, true, YXmlItem::BinaryZeroFill);
    // Non-finite decoded floats become 0, so later clamps and arithmetic never see NaN or
    // infinity.
    for (int i = 0; i < count; i++)
        if (!std::isfinite(values[i]))
            values[i] = 0;
}

// Removing every same-named child first keeps repeated saves from piling up children.
YXmlItem& ReplaceChild(YXmlItem& element, const char* name)
{
    element.RemoveSubItems(name);
    return *element.AddSubItem(name);
}

void StoreEnvelope(YXmlItem& parent, const char* name, YEnvelope& envelope)
{
    // Storing = true makes the envelope's own Store write into the fresh child.
    YXMLStoreContext context{true, &ReplaceChild(parent, name)};
    envelope.Store(context);
}

void LoadEnvelope(const YXmlItem& parent, const char* name, YEnvelope& envelope)
{
    // Without a child of that name the envelope keeps its current contents.
    if (YXmlItem* child = parent.FindSubItem(name))
    {
        YXMLStoreContext context{false, child};
        envelope.Store(context);
    }
}
} // namespace

// Writes the mode, Normalize and preset info, then either the Normal settings or a new "Harmonics"
// child, and always returns true. Harmonics children are removed first, so a save in Normal mode
// leaves none behind.
bool YSignalGenerator::SaveXML(YXmlItem& element)
{
    element.SetAttribute("Mode", ModeNames[Mode == ModeHarmonics ? 1 : 0]);
    element.SetAttributeInt("Normalize", Normalize);
    YXMLStoreContext presets{true, &element};
    Presets.StoreCurrentPresetInfo(presets);
    element.RemoveSubItems("Harmonics");
    if (Mode != ModeHarmonics)
    {
        StoreDouble(element, "value", ShapePosition);
        StoreDouble(element, "Smoothness", Smoothness);
        StoreDouble(element, "EnvelopeDepth", EnvelopeDepth);
        StoreEnvelope(element, "Envelope", Envelope);

        YXmlItem& step = ReplaceChild(element, "Step");
        // The loop below writes this many items, so the count is kept within 1 to MaxSteps; a
        // count of 0 writes one item.
        const int n = std::clamp(int(StepItemCount), 1, MaxSteps);
        step.SetAttributeInt("StepItemCount", n);
        StoreDouble(step, "StepDepth", StepDepth);
        // ReadXML resets StepBaseLowest to 1 before reading, so writing nothing means 1. Any other
        // value is written as 0.
        if (StepBaseLowest != 1)
            step.SetAttributeInt("StepBaseLowest", 0);
        // Like StepBaseLowest, a missing attribute reads back as the default of 1.
        if (StepQuantization != 1)
            step.SetAttributeInt("StepQuantization", StepQuantization);
        for (int i = 0; i < n; i++)
        {
            step.SetAttribute(Name("Item", i), YString::FromDouble(StepValues[i], 6));
            step.SetAttributeInt(Name("Types", i), StepTypes[i]);
        }

        element.RemoveSubItems("CustomSample");
        // A depth of 1e-8 or less drops the sample from the XML. On reading, the missing child
        // then clears CustomSampleLoaded.
        if (CustomSampleLoaded && CustomSampleDepth > 1e-8)
        {
            YXmlItem* custom = element.AddSubItem("CustomSample");
            StoreDouble(*custom, "Depth", CustomSampleDepth);
            // The binary value holds TableSize floats, the exact length that ReadXML accepts.
            custom->SetBinaryValueFromMemory(MakeCustom(), TableSize * int(sizeof(float)), true);
        }

        YXmlItem& ops = ReplaceChild(element, "Operations");
        StoreNonZero(ops, "Phase", Ops.Phase);
        StoreNonZero(ops, "Skew", Ops.Skew);
        StoreNonZero(ops, "FullSkew", Ops.FullSkew);
        StoreNonZero(ops, "Halve", Ops.Halve);
        StoreNonZero(ops, "TransformEnable", Ops.TransformEnable);
        StoreNonZero(ops, "AmplitudeTransformEnable", Ops.AmplitudeTransformEnable);
        for (int h = 0; h < AddedHarmonics; h++)
        {
            StoreNonZero(ops, Name("Harmonic", h + 2), Ops.HarmonicLevels[h]);
            StoreNonZero(ops, Name("HarmonicPhase", h + 2), Ops.HarmonicPhases[h]);
        }
        // Written only when it differs from 1, the fallback that ReadXML uses.
        if (Ops.Fundamental != 1)
            StoreDouble(ops, "Fundamental", Ops.Fundamental);
        StoreEnvelope(ops, "Transform", Ops.Transform);
        StoreEnvelope(ops, "AmplitudeTransform", Ops.AmplitudeTransform);
        return true;
    }

    YXmlItem& harmonics = *element.AddSubItem("Harmonics");
    // The count is clamped to 1 to MaxHarmonics, and each stored array holds that many floats.
    const int count = std::clamp(int(Count), 1, MaxHarmonics);
    const HarmonicsGenerator& g = Generator;
    harmonics.SetAttributeInt("Count", count);
    StoreFloats(harmonics, "Magnitudes", Magnitudes, count);
    StoreFloats(harmonics, "Phases", Phases, count);
    StoreDouble(harmonics, "Harmonicity", g.Harmonicity);
    StoreDouble(harmonics, "Slope", g.Slope);
    StoreDouble(harmonics, "Fullness", g.Fullness);
    StoreDouble(harmonics, "FundamentalMinimum", g.FundamentalMinimum);
    // The seed is written as unsigned decimal text, and the reads take it back through
    // ToInteger(10) converted to uint64_t.
    harmonics.SetAttribute("Seed", YString::FromUnsigned(g.Seed));
    StoreDouble(harmonics, "SampleRatio", g.SampleRatio);
    StoreDouble(harmonics, "SamplePosition", g.SamplePosition);
    // Written only when it differs from 1, the fallback that ReadXML uses.
    if (g.SampleAveraging != 1)
        StoreDouble(harmonics, "SampleAveraging", g.SampleAveraging);
    // The clamp keeps an out-of-range DetectionMode from indexing past the three names.
    harmonics.SetAttribute("DetectionMode", DetectionNames[std::clamp(int(g.DetectionMode), 0, 2)]);
    harmonics.SetAttribute("SampleFilePath", SampleFilePath);
    // The sample arrays are written only when a sample is available; ReadXML sets SampleAvailable
    // to 0 before reading it.
    if (SampleAvailable)
    {
        harmonics.SetAttributeInt("SampleAvailable", SampleAvailable);
        StoreFloats(harmonics, "SampleMagnitudes", SampleMagnitudes, count);
        StoreFloats(harmonics, "SamplePhases", SamplePhases, count);
    }
    StoreNonZero(harmonics, "PostProcess.Sharpen", g.Sharpen);
    StoreNonZero(harmonics, "PostProcess.Noise", g.Noise);
    StoreNonZero(harmonics, "PostProcess.Clean", g.Clean);
    StoreNonZero(harmonics, "PostProcess.Compress", g.Compress);
    StoreNonZero(harmonics, "PostProcess.Harmonize", g.Harmonize);
    return true;
}

void YSignalGenerator::LoadXML(const YXmlItem& element)
{
    // Read into a copy, so that a load that fails leaves this generator as it was.
    std::unique_ptr<YSignalGenerator> loaded(new YSignalGenerator(ScratchCopy{}));
    // Starting the copy from the current state is what lets settings missing from the XML keep
    // their values.
    loaded->Assign(*this);
    loaded->ReadXML(element);
    Assign(*loaded);
    Sample.FreeChannels();
    AnalysedPeriod.FreeChannels();
    // Recomputes from the settings just assigned.
    Compute();
}

void YSignalGenerator::ReadXML(const YXmlItem& element)
{
    // The path, Mode and Normalize are reset rather than kept when missing, unlike most other
    // settings.
    SampleFilePath.Clear();
    Mode = ParseMode(element.GetAttributeWithDefault("Mode", "Normal"));
    // A missing Normalize means 1.
    Normalize = 1;
    ReadInteger(element, "Normalize", Normalize, 0, 1);
    // The context takes a non-const pointer; Storing = false selects the loading direction.
    YXMLStoreContext presets{false, const_cast<YXmlItem*>(&element)};
    Presets.StoreCurrentPresetInfo(presets);

    if (Mode != ModeHarmonics)
    {
        Read(element, "value", ShapePosition);
        // The clamp runs even when "value" is missing, so an out-of-range current position is also
        // brought into 0 to MaxShapePosition.
        ShapePosition = std::clamp(ShapePosition, 0.0, MaxShapePosition);
        ReadClamped(element, "Smoothness", Smoothness, 0, 1);
        // A missing EnvelopeDepth becomes 0; it does not keep its current value.
        EnvelopeDepth = ReadOr(element, "EnvelopeDepth", 0, 0, 1);
        LoadEnvelope(element, "Envelope", Envelope);

        if (const YXmlItem* step = element.FindSubItem("Step"))
        {
            // The count is read first because it bounds the item loop. Without a "Step" child
            // every step setting keeps its value.
            ReadInteger(*step, "StepItemCount", StepItemCount, 1, MaxSteps);
            ReadClamped(*step, "StepDepth", StepDepth, 0, 1);
            StepBaseLowest = 1;
            ReadInteger(*step, "StepBaseLowest", StepBaseLowest, 0, 1);
            StepQuantization = 1;
            ReadInteger(*step, "StepQuantization", StepQuantization, 1, MaxSteps);
            // Only items below the count are read, and the ones above it keep their values.
            for (int i = 0; i < StepItemCount; i++)
            {
                // A missing or non-finite item reads as 0 and is then clamped to -1 to 1.
                StepValues[i] = float(std::clamp(ReadArrayEntry(*step, Name("Item", i)), -1.0, 1.0));
                const double type = ReadArrayEntry(*step, Name("Types", i));
                // 36 is the last step shape index (StepShapeCount - 1). The conversion drops the
                // fraction, so 2.7 gives type 2.
                StepTypes[i] = uint8_t(std::isfinite(type) ? std::clamp(type, 0.0, 36.0) : 0.0);
            }
        }

        // A custom sample of any other size than one table is refused; the current one stays.
        if (const YXmlItem* custom = element.FindSubItem("CustomSample"))
        {
            float table[TableSize];
            const int bytes = TableSize * int(sizeof(float));
            // The lenient read must return exactly one table's bytes and every float must be
            // finite. Otherwise the loaded flag, the depth and the table are all left alone.
            if (custom->GetBinaryValueToMemory(table, bytes, true, YXmlItem::BinaryLenient) == bytes &&
                std::all_of(std::begin(table), std::end(table), [](float v) { return std::isfinite(v); }))
            {
                std::copy(std::begin(table), std::end(table), MakeCustom());
                CustomSampleLoaded = 1;
                // A present sample without "Depth" gets a depth of 0.
                CustomSampleDepth = ReadOr(*custom, "Depth", 0, 0, 1);
            }
        }
        else
        {
            // Having no CustomSample child turns the custom sample off.
            CustomSampleLoaded = 0;
            CustomSampleDepth = 0;
        }

        // Without an Operations child the reads below go to this empty element, so every operation
        // takes its ReadOr fallback.
        YXmlItem empty("Operations");
        const YXmlItem* ops = element.FindSubItem("Operations");
        if (ops == nullptr)
            ops = &empty;
        Ops.Phase = ReadOr(*ops, "Phase", 0, -1, 1);
        Ops.Skew = ReadOr(*ops, "Skew", 0, -10, 10);
        Ops.FullSkew = ReadOr(*ops, "FullSkew", 0, -10, 10);
        Ops.Halve = ReadOr(*ops, "Halve", 0, -1, 1);
        // The flags are read as numbers: any non-zero value after clamping, such as 0.3, enables
        // the flag.
        Ops.TransformEnable = ReadOr(*ops, "TransformEnable", 0, 0, 1) != 0;
        Ops.AmplitudeTransformEnable = ReadOr(*ops, "AmplitudeTransformEnable", 0, 0, 1) != 0;
        for (int h = 0; h < AddedHarmonics; h++)
        {
            Ops.HarmonicLevels[h] = ReadOr(*ops, Name("Harmonic", h + 2), 0, -10, 10);
            Ops.HarmonicPhases[h] = ReadOr(*ops, Name("HarmonicPhase", h + 2), 0, -1e6, 1e6);
        }
        // Fundamental falls back to 1, not 0, matching SaveXML, which omits it only when it is 1.
        Ops.Fundamental = ReadOr(*ops, "Fundamental", 1, -10, 10);
        // The transform envelopes keep their contents when their children are missing.
        LoadEnvelope(*ops, "Transform", Ops.Transform);
        LoadEnvelope(*ops, "AmplitudeTransform", Ops.AmplitudeTransform);
        return;
    }

    // The same empty-element approach as for Operations: a missing Harmonics child makes every
    // setting below take its fallback or keep its value.
    YXmlItem empty("Harmonics");
    const YXmlItem* harmonics = element.FindSubItem("Harmonics");
    if (harmonics == nullptr)
        harmonics = &empty;
    HarmonicsGenerator& g = Generator;
    // Count is read first because every array loop below is bounded by it.
    ReadInteger(*harmonics, "Count", Count, 1, MaxHarmonics);
    // A binary Magnitudes child takes priority. Phases are read from binary only in that case.
    // Otherwise both come from per-entry "X"/"Y" children or attributes, with 0 for missing ones.
    if (const YXmlItem* magnitudes = harmonics->FindSubItem("Magnitudes"))
    {
        ReadFloats(*magnitudes, Magnitudes, Count);
        if (const YXmlItem* phases = harmonics->FindSubItem("Phases"))
            ReadFloats(*phases, Phases, Count);
    }
    else
        for (int i = 0; i < Count; i++)
        {
            Magnitudes[i] = float(ReadArrayEntry(*harmonics, Name("X", i)));
            Phases[i] = float(ReadArrayEntry(*harmonics, Name("Y", i)));
        }
    // The clamp applies whichever source the arrays came from, including entries that kept their
    // old values.
    for (int i = 0; i < Count; i++)
    {
        Magnitudes[i] = std::clamp(Magnitudes[i], 0.0f, 1.0f);
        Phases[i] = std::clamp(Phases[i], 0.0f, 1.0f);
    }
    ReadClamped(*harmonics, "Harmonicity", g.Harmonicity, -1, 1);
    ReadClamped(*harmonics, "Slope", g.Slope, -1, 1);
    ReadClamped(*harmonics, "Fullness", g.Fullness, 0, 1);
    ReadClamped(*harmonics, "FundamentalMinimum", g.FundamentalMinimum, 0, 1);
    if (const YAttribute* seed = harmonics->FindAttribute("Seed"))
        g.Seed = uint64_t(seed->Value.ToInteger(10));
    ReadClamped(*harmonics, "SampleRatio", g.SampleRatio, 0, 1);
    ReadClamped(*harmonics, "SamplePosition", g.SamplePosition, 0, 1);
    // A missing value becomes 1, within the range 0 to 64.
    g.SampleAveraging = ReadOr(*harmonics, "SampleAveraging", 1, 0, 64);
    if (const YAttribute* detection = harmonics->FindAttribute("DetectionMode"))
        g.DetectionMode = ParseDetection(detection->Value);
    // A missing path becomes empty.
    SampleFilePath = harmonics->GetAttributeWithDefault("SampleFilePath", YString());
    // Availability is off unless the attribute says 1. The sample arrays are read only then, and a
    // missing child leaves its array as it was.
    SampleAvailable = 0;
    ReadInteger(*harmonics, "SampleAvailable", SampleAvailable, 0, 1);
    if (SampleAvailable)
    {
        if (const YXmlItem* magnitudes = harmonics->FindSubItem("SampleMagnitudes"))
            ReadFloats(*magnitudes, SampleMagnitudes, Count);
        if (const YXmlItem* phases = harmonics->FindSubItem("SamplePhases"))
            ReadFloats(*phases, SamplePhases, Count);
    }
    // Each post-process setting missing from the XML resets to 0.
    g.Sharpen = ReadOr(*harmonics, "PostProcess.Sharpen", 0, -1, 1);
    g.Noise = ReadOr(*harmonics, "PostProcess.Noise", 0, 0, 1);
    g.Clean = ReadOr(*harmonics, "PostProcess.Clean", 0, 0, 1);
    g.Compress = ReadOr(*harmonics, "PostProcess.Compress", 0, 0, 1);
    g.Harmonize = ReadOr(*harmonics, "PostProcess.Harmonize", 0, 0, 1);
}

// Reads or writes the harmonics generator settings directly on context.Element, depending on
// context.Storing, and does nothing without an element. The storing side also removes attributes
// that are at their defaults, so a reused element carries no stale values.
void YSignalGenerator::StoreHarmonicsGenerator(YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    HarmonicsGenerator& g = Generator;
    const int count = std::clamp(int(Count), 1, MaxHarmonics);
    if (context.Storing)
    {
        StoreDouble(element, "Harmonicity", g.Harmonicity);
        StoreDouble(element, "Slope", g.Slope);
        StoreDouble(element, "Fullness", g.Fullness);
        StoreDouble(element, "FundamentalMinimum", g.FundamentalMinimum);
        element.SetAttribute("Seed", YString::FromUnsigned(g.Seed));
        StoreDouble(element, "SampleRatio", g.SampleRatio);
        StoreDouble(element, "SamplePosition", g.SamplePosition);
        // Any value within 1e-20 of 1 counts as the default and is removed.
        if (std::fabs(g.SampleAveraging - 1) >= 1e-20)
            StoreDouble(element, "SampleAveraging", g.SampleAveraging);
        else
            element.RemoveAttribute("SampleAveraging");
        element.SetAttribute("DetectionMode", DetectionNames[std::clamp(int(g.DetectionMode), 0, 2)]);
        element.SetAttribute("SampleFilePath", SampleFilePath);
        if (SampleAvailable)
        {
            element.SetAttributeInt("SampleAvailable", SampleAvailable);
            StoreFloats(element, "SampleMagnitudes", SampleMagnitudes, count);
            StoreFloats(element, "SamplePhases", SamplePhases, count);
        }
        else
            element.RemoveAttribute("SampleAvailable");
        StoreNonZero(element, "PostProcess.Sharpen", g.Sharpen);
        StoreNonZero(element, "PostProcess.Noise", g.Noise);
        StoreNonZero(element, "PostProcess.Clean", g.Clean);
        StoreNonZero(element, "PostProcess.Compress", g.Compress);
        StoreNonZero(element, "PostProcess.Harmonize", g.Harmonize);
        return;
    }
    ReadClamped(element, "Harmonicity", g.Harmonicity, -1, 1);
    ReadClamped(element, "Slope", g.Slope, -1, 1);
    ReadClamped(element, "Fullness", g.Fullness, 0, 1);
    ReadClamped(element, "FundamentalMinimum", g.FundamentalMinimum, 0, 1);
    if (const YAttribute* seed = element.FindAttribute("Seed"))
        g.Seed = uint64_t(seed->Value.ToInteger(10));
    ReadClamped(element, "SampleRatio", g.SampleRatio, 0, 1);
    ReadClamped(element, "SamplePosition", g.SamplePosition, 0, 1);
    g.SampleAveraging = ReadOr(element, "SampleAveraging", 1, 0, 64);
    if (const YAttribute* detection = element.FindAttribute("DetectionMode"))
        g.DetectionMode = ParseDetection(detection->Value);
    // The path changes only when the attribute is present, whereas ReadXML clears it.
    if (const YAttribute* path = element.FindAttribute("SampleFilePath"))
        SampleFilePath = path->Value;
    SampleAvailable = 0;
    ReadInteger(element, "SampleAvailable", SampleAvailable, 0, 1);
    if (SampleAvailable)
    {
        // Zeroing the whole arrays first leaves the entries at and past count at 0.
        std::fill(std::begin(SampleMagnitudes), std::end(SampleMagnitudes), 0.0f);
        std::fill(std::begin(SamplePhases), std::end(SamplePhases), 0.0f);
        // GetOrAddSubItem adds a missing child, so this load can change the element; ReadFloats
        // then reads whatever that child holds.
        ReadFloats(*element.GetOrAddSubItem("SampleMagnitudes"), SampleMagnitudes, count);
        ReadFloats(*element.GetOrAddSubItem("SamplePhases"), SamplePhases, count);
    }
    g.Sharpen = ReadOr(element, "PostProcess.Sharpen", 0, -1, 1);
    g.Noise = ReadOr(element, "PostProcess.Noise", 0, 0, 1);
    g.Clean = ReadOr(element, "PostProcess.Clean", 0, 0, 1);
    g.Compress = ReadOr(element, "PostProcess.Compress", 0, 0, 1);
    g.Harmonize = ReadOr(element, "PostProcess.Harmonize", 0, 0, 1);
}

// Reads or writes the Operations child, the custom sample and the two transform envelopes,
// depending on context.Storing. The Operations child is fetched or added in both directions.
void YSignalGenerator::StoreAdvancedSettings(YXMLStoreContext& context)
{
    if (context.Element == nullptr)
        return;
    YXmlItem& element = *context.Element;
    YXmlItem& ops = *element.GetOrAddSubItem("Operations");
    if (context.Storing)
    {
        StoreNonZero(ops, "Phase", Ops.Phase);
        StoreNonZero(ops, "Skew", Ops.Skew);
        StoreNonZero(ops, "FullSkew", Ops.FullSkew);
        StoreNonZero(ops, "Halve", Ops.Halve);
        StoreNonZero(ops, "TransformEnable", Ops.TransformEnable);
        StoreNonZero(ops, "AmplitudeTransformEnable", Ops.AmplitudeTransformEnable);
        for (int h = 0; h < AddedHarmonics; h++)
        {
            StoreNonZero(ops, Name("Harmonic", h + 2), Ops.HarmonicLevels[h]);
            StoreNonZero(ops, Name("HarmonicPhase", h + 2), Ops.HarmonicPhases[h]);
        }
        if (std::fabs(Ops.Fundamental - 1) >= 1e-20)
            StoreDouble(ops, "Fundamental", Ops.Fundamental);
        else
            ops.RemoveAttribute("Fundamental");
        // Any previous CustomSample child is removed, so at most one remains after storing.
        element.RemoveSubItems("CustomSample");
        if (CustomSampleLoaded && CustomSampleDepth > 1e-8)
        {
            YXmlItem* custom = element.AddSubItem("CustomSample");
            StoreDouble(*custom, "Depth", CustomSampleDepth);
            custom->SetBinaryValueFromMemory(MakeCustom(), TableSize * int(sizeof(float)), true);
        }
        StoreEnvelope(ops, "Transform", Ops.Transform);
        StoreEnvelope(ops, "AmplitudeTransform", Ops.AmplitudeTransform);
        return;
    }

    // Everything is read and checked before anything changes.
    const YXmlItem* custom = element.FindSubItem("CustomSample");
    std::unique_ptr<float[]> table;
    if (custom != nullptr)
    {
        // One byte more than a table, so that a longer value shows.
        const int bytes = TableSize * int(sizeof(float));
        // The buffer and the request are one byte larger than a table, so a longer value returns
        // more than bytes. Only an exact length passes.
        table.reset(new float[TableSize + 1]);
        if (custom->GetBinaryValueToMemory(table.get(), bytes + 1, true, YXmlItem::BinaryLenient) != bytes)
            throw YException("Value doesn't have correct format.");
        // Unlike ReadXML, which refuses a table with non-finite floats, this path zeroes them and
        // keeps the table.
        for (int i = 0; i < TableSize; i++)
            if (!std::isfinite(table[i]))
                table[i] = 0;
    }
    // The envelopes load into copies of the current ones, so a missing child keeps the current
    // envelope, and Ops is touched only after every read.
    YEnvelope transform, amplitudeTransform;
    transform.CopyFrom(Ops.Transform);
    amplitudeTransform.CopyFrom(Ops.AmplitudeTransform);
    LoadEnvelope(ops, "Transform", transform);
    LoadEnvelope(ops, "AmplitudeTransform", amplitudeTransform);

    Ops.Phase = ReadOr(ops, "Phase", 0, -1, 1);
    Ops.Skew = ReadOr(ops, "Skew", 0, -10, 10);
    Ops.FullSkew = ReadOr(ops, "FullSkew", 0, -10, 10);
    Ops.Halve = ReadOr(ops, "Halve", 0, -1, 1);
    Ops.TransformEnable = ReadOr(ops, "TransformEnable", 0, 0, 1) != 0;
    Ops.AmplitudeTransformEnable = ReadOr(ops, "AmplitudeTransformEnable", 0, 0, 1) != 0;
    for (int h = 0; h < AddedHarmonics; h++)
    {
        Ops.HarmonicLevels[h] = ReadOr(ops, Name("Harmonic", h + 2), 0, -10, 10);
        Ops.HarmonicPhases[h] = ReadOr(ops, Name("HarmonicPhase", h + 2), 0, -1e6, 1e6);
    }
    Ops.Fundamental = ReadOr(ops, "Fundamental", 1, -10, 10);
    if (custom != nullptr)
    {
        std::copy(table.get(), table.get() + TableSize, MakeCustom());
        CustomSampleLoaded = 1;
        // The depth keeps its current value when missing, whereas ReadXML sets it to 0.
        ReadClamped(*custom, "Depth", CustomSampleDepth, 0, 1);
    }
    else
    {
        CustomSampleLoaded = 0;
        CustomSampleDepth = 0;
    }
    // The envelopes are copied back last, after all other members are set.
    Ops.Transform.CopyFrom(transform);
    Ops.AmplitudeTransform.CopyFrom(amplitudeTransform);
}

void YSignalGenerator::Store(YXMLStoreContext& context)
{
    // A context without an element does nothing in either direction.
    if (context.Element == nullptr)
        return;
    if (context.Storing)
        SaveXML(*context.Element);
    else
        LoadXML(*context.Element);
}

// The index, control and flag arguments are ignored; the preset gets the same content as SaveXML
// writes.
bool YSignalGenerator::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    return SaveXML(preset);
}

bool YSignalGenerator::LoadPreset(YXmlItem& preset, YControl*)
{
    // Any YException raised while loading gives false, and LoadXML leaves the generator unchanged
    // in that case.
    try
    {
        LoadXML(preset);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}
