/*
 * Shared meter behaviour that forwards to the source or to the meter set; with no set, layout
 * falls back to static defaults and clicks reset only this meter.
 */
#include "gui/meters/YMeterBase.h"

#include "gui/meters/YMeterSetControls.h"

YMeterBase::YMeterBase(const YString& name) : Name(name) {}

YMeterBase::~YMeterBase() = default;

const YMeterLayoutOptions& YMeterBase::GetLayoutOptions() const
{
    // A function-local static keeps the returned reference valid.
    static const YMeterLayoutOptions defaults;
    return MeterSet ? MeterSet->GetLayoutOptions() : defaults;
}

void YMeterBase::Reset()
{
    if (Source)
        Source->Reset();
}

YString YMeterBase::FormatValue(double value) const
{
    return Source ? Source->FormatValue(value) : YString();
}

void YMeterBase::OnClick(YOnClickParams* params)
{
    const auto* clicked = static_cast<YControl*>(params ? params->sender : nullptr);
    // A null params or sender counts as no modifier held.
    const bool command = clicked && (clicked->GetKeyboardModifiers() & YModCommand) != 0;
    if (MeterSet && !command)
        MeterSet->Reset();
    else
        Reset();
}

void YMeterBase::OnRightClick(YOnClickParams* params)
{
    YOnNotifyParams request;
    request.sender = params ? params->sender : nullptr;
    MenuRequest.Execute(request);
}
