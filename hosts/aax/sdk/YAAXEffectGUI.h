// The GUI base of an AAX effect: the host pairs it with the instance's effect-parameters object,
// hands it a view container (a native view of some kind) to fill, asks the view's size and
// removes the container again. The effect's GUI overrides what it decides.
#pragma once

#include "hosts/aax/sdk/YAAXTypes.h"

class YAAXEffectParameters;

namespace aax
{
// The kinds of native view a host's container holds. A host on Linux gives an X11 window id.
enum ViewContainerType : int32_t
{
    kViewContainer_NULL = 0,
    kViewContainer_NSView = 1,
    kViewContainer_UIView = 2,
    kViewContainer_HWND = 3,
    kViewContainer_X11Window = 4,
};

struct Point
{
    float Vertical = 0;
    float Horizontal = 0;
};

// The host's container of the effect's view.
class IViewContainer
{
public:
    virtual ~IViewContainer() = default;
    virtual int32_t GetType() = 0;
    virtual void* GetPtr() = 0;
    // The effect asks for a new size of its view.
    virtual Result SetViewSize(const Point& size) = 0;
};
} // namespace aax

class YAAXEffectGUI
{
public:
    virtual ~YAAXEffectGUI() = default;

    // The host's first call: the instance the GUI belongs to (null when the host has none).
    virtual aax::Result Initialize(YAAXEffectParameters* parameters);
    // The host gives the view container, and takes it away again (the view goes with it).
    aax::Result SetViewContainer(aax::IViewContainer* container);

    virtual void CreateViewContents() {}
    virtual void CreateViewContainer() {}
    virtual void DeleteViewContainer() {}
    virtual aax::Result GetViewSize(aax::Point* size) const = 0;
    virtual aax::Result ParameterUpdated(const char*) { return aax::kSuccess; }
    virtual aax::Result SetControlHighlightInfo(const char*, bool, int32_t) { return aax::kSuccess; }

    YAAXEffectParameters* GetEffectParameters() const { return Parameters; }
    aax::IViewContainer* GetViewContainer() const { return Container; }

private:
    YAAXEffectParameters* Parameters = nullptr;
    aax::IViewContainer* Container = nullptr;
};
