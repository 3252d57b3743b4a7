/*
 * Keeps the modulator-held adapter's events, made on demand and gated by handler counts, so a
 * write with nothing bound reads at most two counters and otherwise only calls DirectChange if it
 * is set.
 */
#include "modulation/parameters/YParameterBaseCustom.h"

#include "plugin/interface/YPluginParameter.h"

YParameterBaseCustom::~YParameterBaseCustom()
{
    // Only kind 2 marks Attached as owned; other kinds leave it alive.
    if (AttachmentKind == 2)
        delete Attached;
    AttachmentKind = 0;
    Attached = nullptr;
}

void YParameterBaseCustom::SetUp(YAudioPlugin* plugin, YPluginParameter* definition, const YString& groupText,
                                 int orderKey)
{
    Plugin = plugin;
    Definition = definition;
    Count = 1;
    Name = definition->Name;
    Qualifier = YAudioPlugin::JoinParameterNames(definition->Group, definition->Subgroup);
    // The group text becomes the identifier prefix, and the order key comes from the caller rather
    // than the definition.
    IdPrefix = groupText;
    OrderKey = orderKey;
}

YParameterBaseCustom::Events& YParameterBaseCustom::MakeEvents()
{
    if (!BoundEvents)
        BoundEvents = std::make_unique<Events>();
    return *BoundEvents;
}

void YParameterBaseCustom::NotifyChange()
{
    // BoundEvents is dereferenced only after a count above 0, which the Bind methods raise only
    // once the events exist.
    if (RefreshHandlers.load() > 0)
        BoundEvents->Refresh.Post(&YEventProcessor::GetGlobal(), YOnNotifyParams{});
}

bool YParameterBaseCustom::IsRandomizable()
{
    return (Definition->Flags & YPluginParameter::FlagRandomized) != 0;
}

void YParameterBaseCustom::AfterSet(bool fromProcessing)
{
    // An editor refresh matters only while the plug-in's editor exists.
    if (!fromProcessing && RefreshHandlers.load() > 0 && Plugin && Plugin->IsEditorCreated())
        Plugin->NeedUpdateEditor(this);
    // Runs whether or not the write came from processing, and before the change event.
    if (DirectChange)
        DirectChange(DirectChangeData);
    if (ChangeHandlers.load() > 0)
    {
        YOnNotifyParams params;
        params.sender = this;
        // Runs at once on the setting thread, with this adapter as the sender.
        BoundEvents->Change.Execute(params);
    }
}
