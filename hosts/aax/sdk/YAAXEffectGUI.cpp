/*
 * Stores the host's pointers before running the hooks, so an override reads them through the
 * getters; DeleteViewContainer runs while the old container is still set.
 */
#include "hosts/aax/sdk/YAAXEffectGUI.h"

aax::Result YAAXEffectGUI::Initialize(YAAXEffectParameters* parameters)
{
    Parameters = parameters;
    CreateViewContents();
    return aax::kSuccess;
}

aax::Result YAAXEffectGUI::SetViewContainer(aax::IViewContainer* container)
{
    if (container == nullptr)
    {
        DeleteViewContainer();
        Container = nullptr;
        return aax::kSuccess;
    }
    Container = container;
    CreateViewContainer();
    return aax::kSuccess;
}
