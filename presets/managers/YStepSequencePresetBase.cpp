/*
 * Saves and loads a step sequence as attributes of a preset element. It works either on a signal
 * generator's step block or, without a generator, on arrays the object owns. The constructor binds
 * the pointers once, so every later read and write goes through them alike. Loading clamps each
 * value to its range, then has a generator recompute and calls OnPresetLoaded.
 */
#include "presets/managers/YStepSequencePresetBase.h"

#include "dsp/generators/YSignalGenerator.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace
{

YString IndexedName(const char* prefix, int index)
{
    return YString(prefix) + YString::FromInteger(index);
}

// The text of an entry: a child of that name (its "value") before an attribute of that name.
const YString* FindEntry(const YXmlItem& element, const YString& name)
{
    if (const YXmlItem* child = element.FindSubItem(name))
    {
        if (const YAttribute* value = child->FindAttribute("value"))
            return &value->Value;
        return nullptr;
    }
    if (const YAttribute* attribute = element.FindAttribute(name))
        return &attribute->Value;
    return nullptr;
}

double ReadNumber(const YString* text)
{
    if (text == nullptr)
        return 0;
    const double value = text->ToDouble();
    // Text that parses to NaN or infinity reads as 0, like a missing entry; a NaN would otherwise
    // pass unchanged through the clamp in LoadPreset.
    return std::isfinite(value) ? value : 0;
}

} // namespace

YStepSequencePresetBase::YStepSequencePresetBase(YSignalGenerator* generator)
    : Generator(generator), Count(generator != nullptr ? &generator->StepItemCount : &OwnCount),
      Values(generator != nullptr ? generator->StepValues : OwnValues),
      Quantization(generator != nullptr ? &generator->StepQuantization : &OwnQuantization),
      Types(generator != nullptr ? generator->StepTypes : nullptr)
{
}

bool YStepSequencePresetBase::SavePreset(YXmlItem& preset, int, YControl*, bool)
{
    // The clamped count bounds only the types loop, so an out-of-range count cannot index past the
    // type array; the raw count is what gets stored.
    const int count = std::clamp(int(*Count), 1, MaxSteps);
    preset.SetAttributeInt("Count", *Count);
    if (*Quantization != 1)
        preset.SetAttributeInt("Quantization", *Quantization);
    else
        preset.RemoveAttribute("Quantization");
    // All 32 values are written whatever the count, so steps above the count survive a save and
    // load.
    for (int i = 0; i < MaxSteps; i++)
        preset.SetAttribute(IndexedName("Item", i), YString::FromDouble(Values[i], 6));
    if (Types != nullptr)
    {
        for (int i = 0; i < count; i++)
        {
            // Type 0 is removed rather than written, so a preset saved over an older one drops a
            // stale nonzero type.
            if (Types[i] != 0)
                preset.SetAttributeInt(IndexedName("Types", i), Types[i]);
            else
                preset.RemoveAttribute(IndexedName("Types", i));
        }
    }
    return true;
}

bool YStepSequencePresetBase::LoadPreset(YXmlItem& preset, YControl*)
{
    if (const YAttribute* count = preset.FindAttribute("Count"))
        *Count = int32_t(std::clamp<std::int64_t>(count->Value.ToInteger(10), 1, MaxSteps));
    // A generator caps quantization at its own MaxSteps; a free-standing sequence caps it at
    // MaxQuantization.
    const int highestQuantization = Generator != nullptr ? YSignalGenerator::MaxSteps : MaxQuantization;
    *Quantization = 1;
    if (const YAttribute* quantization = preset.FindAttribute("Quantization"))
        *Quantization = int32_t(std::clamp<std::int64_t>(quantization->Value.ToInteger(10), 1, highestQuantization));
    for (int i = 0; i < MaxSteps; i++)
        Values[i] = float(std::clamp(ReadNumber(FindEntry(preset, IndexedName("Item", i))), -1.0, 1.0));
    if (Types != nullptr)
    {
        // Types at or above the count keep their values; a step below it without an entry gets 0.
        for (int i = 0; i < *Count; i++)
        {
            const YString* type = FindEntry(preset, IndexedName("Types", i));
            const std::int64_t value = type != nullptr ? type->ToInteger(10) : 0;
            Types[i] = uint8_t(std::clamp<std::int64_t>(value, 0, MaxStepType));
        }
    }
    if (Generator != nullptr)
        Generator->Compute();
    OnPresetLoaded();
    return true;
}
