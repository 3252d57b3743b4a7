/*
 * Implements the note filter of the reset processor, its link to an optional editor layer and the
 * XML exchange of its settings. ProcessNote is the subclass hook of the base's note counting; it
 * asks Accepts and calls the subclass's Trigger for each note that passes. Accepts reads the
 * atomic settings that Store loads or saves. The editor seam is one process-wide pointer, and
 * CreateEditor returns null while none is registered.
 */
#include "dsp/midi/YMIDIResetProcessor.h"

#include "streams/xml/YXMLStoreContext.h"

#include <cmath>

namespace
{
// Serves both as the equality margin when storing doubles and as the slack on the velocity bounds
// in Accepts.
constexpr double Tolerance = 1e-20;

// Each exchange writes the attribute only when the value differs from its default and removes
// it otherwise; loading takes the default for a missing attribute.
void ExchangeFlag(const YXMLStoreContext& context, const char* name, std::atomic<bool>& value, bool defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        if (value != defaultValue)
            element.SetAttributeInt(name, value ? 1 : 0);
        else
            element.RemoveAttribute(name);
    }
    else
        value = element.HasAttribute(name) ? element.GetAttribute().ToInteger() != 0 : defaultValue;
}

void ExchangeInteger(const YXMLStoreContext& context, const char* name, std::atomic<int32_t>& value,
                     int32_t defaultValue)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        if (value != defaultValue)
            element.SetAttributeInt(name, value);
        else
            element.RemoveAttribute(name);
    }
    else
        value = element.HasAttribute(name) ? int32_t(element.GetAttribute().ToInteger()) : defaultValue;
}

// A loaded value that is no finite number in low..high is the default.
void ExchangeDouble(const YXMLStoreContext& context, const char* name, std::atomic<double>& value, double defaultValue,
                    double low, double high)
{
    YXmlItem& element = *context.Element;
    if (context.Storing)
    {
        // A value within Tolerance of its default counts as the default and its attribute is
        // removed, so a stored element carries only changed settings.
        if (std::fabs(value - defaultValue) > Tolerance)
            StoreDouble(element, name, value);
        else
            element.RemoveAttribute(name);
    }
    else
    {
        const double read = element.HasAttribute(name) ? element.GetAttribute().ToDouble() : defaultValue;
        // A NaN fails both comparisons and falls back to the default, as does an out-of-range
        // value: Phase read as 1.5 becomes 0.0.
        value = read >= low && read <= high ? read : defaultValue;
    }
}
}

namespace
{
YMIDIResetProcessor::EditorSeam* MIDIResetEditorSeam = nullptr; // main thread
} // namespace

YMIDIResetProcessor::~YMIDIResetProcessor()
{
    // Link is nulled before ProcessorGone runs, so the editor is told while this processor no
    // longer points at it.
    if (EditorLink* link = Link)
    {
        Link = nullptr;
        link->ProcessorGone();
    }
}

void YMIDIResetProcessor::SetEditorSeam(EditorSeam* seam)
{
    MIDIResetEditorSeam = seam;
}

YControl* YMIDIResetProcessor::CreateEditor(YControl* parent, int kind)
{
    return MIDIResetEditorSeam != nullptr ? MIDIResetEditorSeam->CreateEditor(*this, parent, kind) : nullptr;
}

YMIDIResetProcessor::YMIDIResetProcessor()
{
    Name = "MIDI reset - (Re)Trigger";
}

void YMIDIResetProcessor::ProcessNote(YMIDINoteEvent* event)
{
    if (Accepts(*event))
        Trigger(event);
}

bool YMIDIResetProcessor::Accepts(const YMIDINoteEvent& event) const
{
    if (!Enabled)
        return false;
    // Any kind other than NoteOff is treated as a note-on. With NoteOnOnlyFirst, a
    // ChannelHeldCount above 1 rejects the note, for example a second key held on the channel.
    // With NoteOffOnlyLast, only a count of 0 passes.
    if (event.Kind != YMIDINoteEvent::NoteOff)
    {
        if (!NoteOn || (NoteOnOnlyFirst && event.ChannelHeldCount > 1))
            return false;
    }
    else if (!NoteOff || (NoteOffOnlyLast && event.ChannelHeldCount != 0))
        return false;
    if (event.Key < MinNote || event.Key > MaxNote)
        return false;
    // Channel is 1-based with 0 meaning any, while the event's channel is 0-based: setting 1
    // matches event channel 0.
    if (Channel != 0 && Channel != event.Channel + 1)
        return false;
    // Both velocity bounds are inclusive and widened by Tolerance, so a velocity equal to a bound
    // up to rounding still passes.
    return event.Value >= MinVelocity - Tolerance && event.Value - Tolerance <= MaxVelocity;
}

void YMIDIResetProcessor::Store(const YXMLStoreContext& context)
{
    // Without an element there is nothing to read or write, and every setting keeps its current
    // value.
    if (context.Element == nullptr)
        return;
    ExchangeFlag(context, "Enabled", Enabled, false);
    ExchangeFlag(context, "NoteOn", NoteOn, true);
    ExchangeFlag(context, "NoteOnOnlyFirst", NoteOnOnlyFirst, false);
    ExchangeFlag(context, "NoteOff", NoteOff, false);
    ExchangeFlag(context, "NoteOffOnlyLast", NoteOffOnlyLast, false);
    ExchangeDouble(context, "MinVelocity", MinVelocity, 0.0, 0.0, 1.0);
    ExchangeDouble(context, "MaxVelocity", MaxVelocity, 1.0, 0.0, 1.0);
    ExchangeInteger(context, "Channel", Channel, 0);
    ExchangeInteger(context, "MinNote", MinNote, 0);
    ExchangeInteger(context, "MaxNote", MaxNote, 127);
    ExchangeDouble(context, "Phase", Phase, 0.0, 0.0, 1.0);
}
