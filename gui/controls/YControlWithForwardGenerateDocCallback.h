// A control class with two events for the documentation generator: one fired when the control is
// put into its documentation state, one when it documents what it opens. A button that opens a
// window binds handlers here that create the window, so that the window is documented with it.
#pragma once

#include "gui/controls/YControl.h"

// The documentation record of a control: the control and the run's context.
struct YOnGenerateDocParams : YEventParams
{
    void* sender = nullptr;
    YDocumentationContext* context = nullptr;
};

template <class Base>
class YControlWithForwardGenerateDocCallback : public Base
{
public:
    using Base::Base;

    void PrepareForDocumentation() override
    {
        Base::PrepareForDocumentation();
        YOnNotifyParams params;
        params.sender = static_cast<YControl*>(this);
        OnPrepareDocumentation.Execute(params);
    }
    void GenerateDoc(YDocumentationContext& context) override
    {
        Base::GenerateDoc(context);
        YOnGenerateDocParams params;
        params.sender = static_cast<YControl*>(this);
        params.context = &context;
        OnGenerateDoc.Execute(params);
    }

    YNotifyEvent OnPrepareDocumentation;
    YEvent<YOnGenerateDocParams> OnGenerateDoc;
};
