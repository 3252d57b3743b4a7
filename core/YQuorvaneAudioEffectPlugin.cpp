/*
 * Keeps eight A-H settings slots and one template slot beside the live plug-in state, and switches
 * between them. Initialize captures the initial settings into slot A and copies them into the
 * template. Store writes or reads the gain and limiter flags, the active index and every
 * non-active slot, then hands on to the core. ChangeAHPreset turns a program number into
 * PendingIndex, and PerformChangeAHPreset saves the live settings into the slot being left and
 * loads the chosen slot, or the template when that slot is empty. ActiveIndex, PendingIndex,
 * PreviousIndex and Slots are shared by all of these.
 */
#include "core/YQuorvaneAudioEffectPlugin.h"

#include "foundation/core/YException.h"
#include "streams/xml/YXMLStoreContext.h"

namespace
{
// Index 8: the extra element after the eight A-H slots.
constexpr int TemplateSlot = YQuorvaneAudioEffectPlugin::SlotCount;

YString SlotName(int index)
{
    // Index 3 gives "Preset3".
    return "Preset" + YString::FromInteger(index);
}

void Empty(YXmlItem& element)
{
    // Clears attributes, value and sub-items, so IsEmpty is true for the element afterwards.
    element.RemoveAllAttributes();
    element.SetValue(YString());
    element.RemoveAllSubItems();
}

bool IsEmpty(const YXmlItem& element)
{
    // The value is not checked, so an element with only a value still counts as empty.
    return element.GetAttributeCount() == 0 && element.GetSubItemCount() == 0;
}
}

YQuorvaneAudioEffectPlugin::YQuorvaneAudioEffectPlugin()
{
    SetUsesHostTime(false);
    MaxBusChannelCount = 2;
    MinChannelCount = 1;
    MeterChannelLimit = 8;
    // The version the editor's caption shows, also where no host factory names it.
    const int32_t version = GetContext().VersionNumber;
    // The high bits give the major number and the next byte the minor one: 0x00020300 gives "2.3".
    SetVersion(YString::FromInteger(version >> 16) + "." + YString::FromInteger((version >> 8) & 0xFF), version);
    DefaultSettings.SetName("DefSettings");
    DefaultSettings.SetAttributeInt("ColorScheme", 3);
    DefaultSettings.SetAttributeInt("SetDefaultColors", 1);
    // The two modulators (their envelope followers read the side-chain), the multiparameters'
    // active presets, and MIDI input.
    ModulatorCount = 2;
    ActivePresetsAvailable = true;
    SetAcceptsMIDIInput(true);
    CollapsedRightPanel = true;
    HasRightPanel = true;
    SetMinimumOrderKey(MinimumParameterOrder);
}

bool YQuorvaneAudioEffectPlugin::Initialize(const YString& pluginName, const YString& displayName,
                                            const YString& presetsName, const YString& vendorName,
                                            YPluginInterfaceFunction function, const YVector2DT<int>& defaultEditorSize)
{
    // If the core fails, the slots are not set up and false is returned.
    if (!YAudioEffectPluginToAudioPluginAdapter::Initialize(pluginName, displayName, presetsName, vendorName, function,
                                                            defaultEditorSize))
        return false;
    try
    {
        ActiveIndex = PendingIndex = 0;
        PreviousIndex = -1;
        // A storing context writes the live settings into slot A.
        YXMLStoreContext context{true, &Slots[0]};
        StoreSettings(context);
        // An exception during the capture is swallowed, and Initialize still answers true.
        Slots[TemplateSlot].Assign(Slots[0]);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YQuorvaneAudioEffectPlugin::Initialize"));
    }
    return true;
}

void YQuorvaneAudioEffectPlugin::Store(YXMLStoreContext& context)
{
    try
    {
        YXmlItem& element = *context.Element;
        const bool storing = context.Storing;
        int32_t agc = IsAutomaticGainEnabled() ? 1 : 0, limiter = IsLimiterEnabled() ? 1 : 0;
        if (storing)
        {
            element.SetAttributeInt("AGC", agc);
            // Leaving out the default window keeps the element small, and loading restores the
            // default when the attribute is absent.
            if (GetAutomaticGainWindow() == YAutoGainAnalyser::DefaultWindowLength)
                element.RemoveAttribute("AGCWindow");
            else
                StoreDouble(element, "AGCWindow", GetAutomaticGainWindow());
            element.SetAttributeInt("Limiter", limiter);
            element.SetAttributeInt("PresetIndex", ActiveIndex);
        }
        else
        {
            // Taken over in one short exchange, as the core takes over its keys.
            Exchange exchange(*this);
            if (const YAttribute* value = element.FindAttribute("AGC"))
                SetAutomaticGainEnabled((value->Value.ToInteger() & 0xFF) != 0);
            // Absent (a state from before the setting) or out of its range: the default window.
            double window = YAutoGainAnalyser::DefaultWindowLength;
            if (const YAttribute* value = element.FindAttribute("AGCWindow"))
            {
                const double stored = value->Value.ToDouble();
                if (stored >= YAutoGainAnalyser::MinWindowLength && stored <= YAutoGainAnalyser::MaxWindowLength)
                    window = stored;
            }
            SetAutomaticGainWindow(window);
            if (const YAttribute* value = element.FindAttribute("Limiter"))
                SetLimiterEnabled((value->Value.ToInteger() & 0xFF) != 0);
            // Only the eight slots exist: any other index leaves the active slot.
            if (const YAttribute* value = element.FindAttribute("PresetIndex"))
            {
                const int64_t index = value->Value.ToInteger();
                // Indexes such as -1 or 8 are ignored.
                if (index >= 0 && index < SlotCount)
                    ActiveIndex = int32_t(index);
            }
        }
        // Storing or loading never leaves a switch pending.
        PendingIndex = ActiveIndex;
        for (int i = 0; i < SlotCount; ++i)
        {
            // The active slot's element is refreshed only when PerformChangeAHPreset leaves it, so
            // it is neither written nor read here.
            if (i == ActiveIndex)
                continue;
            if (storing)
            {
                YXmlItem& child = *element.GetOrAddSubItem(SlotName(i));
                child.Assign(Slots[i]);
                // Assign copies the slot element, name included, so the name is set again
                // afterwards.
                child.SetName(SlotName(i));
            }
            else if (const YXmlItem* child = element.FindSubItem(SlotName(i)))
                Slots[i].Assign(*child);
            else
                Empty(Slots[i]);
        }
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("Store"));
    }
    // This runs even when the code above threw.
    YAudioEffectPluginToAudioPluginAdapter::Store(context);
}

bool YQuorvaneAudioEffectPlugin::StoreSettings(YXMLStoreContext& context)
{
    YXmlItem& element = *context.Element;
    bool sampleAccurate = HasSampleAccurateEvents();
    if (context.Storing)
    {
        // True is the default and is never written. Loading treats an absent attribute as true.
        if (sampleAccurate)
            element.RemoveAttribute("SampleAccurateEvents");
        else
            element.SetAttributeInt("SampleAccurateEvents", 0);
    }
    else
    {
        const YAttribute* value = element.FindAttribute("SampleAccurateEvents");
        SetSampleAccurateEvents(value ? (value->Value.ToInteger() & 0xFF) != 0 : true);
    }
    return YAudioEffectPluginToAudioPluginAdapter::StoreSettings(context);
}

void YQuorvaneAudioEffectPlugin::ChangeAHPreset(int program)
{
    // With program change on, the core handles the number and no slot changes.
    if (ProgramChangeEnabled)
    {
        YAudioEffectPluginToAudioPluginAdapter::ChangeAHPreset(program);
        return;
    }
    // The number is normalised into 0-7 even when negative: -1 gives ((-1 % 8) + 8) % 8 = 7, and
    // 10 gives 2.
    PendingIndex = ((program % SlotCount) + SlotCount) % SlotCount;
    PerformChangeAHPreset();
}

void YQuorvaneAudioEffectPlugin::PerformChangeAHPreset()
{
    try
    {
        // Nothing happens if no switch is pending or the index is outside the slots.
        if (PendingIndex == ActiveIndex || PendingIndex < 0 || PendingIndex >= SlotCount)
            return;
        YXmlItem& leaving = Slots[ActiveIndex];
        // The slot is emptied first so that keys StoreSettings no longer writes do not survive.
        Empty(leaving);
        YXMLStoreContext store{true, &leaving};
        StoreSettings(store);
        // PreviousIndex takes the old slot before ActiveIndex moves.
        PreviousIndex = ActiveIndex;
        ActiveIndex = PendingIndex;
        // Loading from the template leaves it unchanged, and the empty slot is filled the next
        // time it is left.
        YXmlItem& source = IsEmpty(Slots[ActiveIndex]) ? Slots[TemplateSlot] : Slots[ActiveIndex];
        YXMLStoreContext load{false, &source};
        StoreSettings(load);
        // The host is told the new values of all parameters.
        SendAllAutomation();
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("PerformChangeAHPreset"));
    }
}
