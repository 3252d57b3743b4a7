/*
 * Implements the GUI object that the host creates through the description's GUI procedure.
 * CreateViewContents finds the instance's adapter through GetEffectParameters, registers itself
 * with it and has the plug-in face create its editor. CreateViewContainer then opens that editor
 * inside an X11 window container, and DeleteViewContainer closes it. The adapter and this object
 * point at each other, and whichever goes first clears the other's link.
 */
#include "hosts/aax/YAAXGUI.h"

#include "foundation/core/YGuarded.h"
#include "hosts/aax/YAudioPluginAAXAdapter.h"
#include "module/YLibrary.h"

void* YAAXGUI::Create()
{
    return YGuarded("YAAXGUI::Create", static_cast<void*>(nullptr),
                    []
                    {
                        auto* gui = new YAAXGUI();
                        // The object is upcast to YAAXEffectGUI before the conversion to void*, so
                        // the host receives the base subobject's address.
                        return static_cast<void*>(static_cast<YAAXEffectGUI*>(gui));
                    });
}

YAAXGUI::~YAAXGUI()
{
    YGuarded("YAAXGUI::~YAAXGUI",
             [&]
             {
                 // Adapter is null when the contents were never created or the adapter went first
                 // through OnAdapterGone; in both cases there is nothing to detach here.
                 if (Adapter == nullptr)
                     return;
                 Adapter->SetGUI(nullptr);
                 Adapter->GetFace().DestroyEditor();
             });
    // Balances the YLibraryInitialize call made in the constructor.
    YLibraryFinalize();
}

YAAXGUI::YAAXGUI()
{
    YLibraryInitialize();
}

void YAAXGUI::OnAdapterGone()
{
    Adapter = nullptr;
}

void YAAXGUI::CreateViewContents()
{
    YGuarded("YAAXGUI::CreateViewContents",
             [&]
             {
                 // Pairing happens once; later calls keep the existing adapter and editor.
                 if (Adapter != nullptr)
                     return;
                 // The dynamic_cast yields null when the effect parameters object is not this
                 // adapter class, which leaves the GUI unattached.
                 auto* adapter = dynamic_cast<YAudioPluginAAXAdapter*>(GetEffectParameters());
                 if (adapter == nullptr)
                     return;
                 Adapter = adapter;
                 Adapter->SetGUI(this);
                 Adapter->GetFace().CreateEditor();
             });
}

void YAAXGUI::CreateViewContainer()
{
    YGuarded("YAAXGUI::CreateViewContainer",
             [&]
             {
                 // Called first so a container can still be served when the host has not created
                 // the contents beforehand.
                 CreateViewContents();
                 aax::IViewContainer* container = GetViewContainer();
                 // Only an X11 window container with a native handle is used; any other container
                 // leaves the editor unopened.
                 if (Adapter == nullptr || container == nullptr ||
                     container->GetType() != aax::kViewContainer_X11Window || container->GetPtr() == nullptr)
                     return;
                 Adapter->GetFace().OpenEditor(container->GetPtr());
             });
}

void YAAXGUI::DeleteViewContainer()
{
    YGuarded("YAAXGUI::DeleteViewContainer",
             [&]
             {
                 // Only a visible editor is closed; the editor itself stays until the destructor.
                 if (Adapter != nullptr && Adapter->GetFace().IsEditorVisible())
                     Adapter->GetFace().CloseEditor();
             });
}

aax::Result YAAXGUI::GetViewSize(aax::Point* size) const
{
    return YGuarded("YAAXGUI::GetViewSize", aax::kErr_NullObject,
                    [&]
                    {
                        int width = 0, height = 0;
                        // Fails until the editor exists and reports its size.
                        if (Adapter == nullptr || size == nullptr || !Adapter->GetFace().IsEditorCreated() ||
                            !Adapter->GetFace().GetEditorSize(width, height))
                            return aax::kErr_NullObject;
                        size->Horizontal = float(width);
                        size->Vertical = float(height);
                        return aax::kSuccess;
                    });
}

bool YAAXGUI::ResizeView(int width, int height)
{
    // Not wrapped in YGuarded, because its caller, the adapter's ChangeEditorSize, already runs
    // inside YGuarded.
    aax::IViewContainer* container = GetViewContainer();
    if (container == nullptr)
        return false;
    aax::Point size;
    size.Horizontal = float(width);
    size.Vertical = float(height);
    return container->SetViewSize(size) == aax::kSuccess;
}
