// The automation adapters over values that the modulators own. YParameterBaseCustom serves one
// definition held by a modulator (the value templates of YParameterValueTemplates.h are
// instantiated over it); YParameterSpecialBaseCustom<T> serves several sub-values of an object a
// modulator holds (its wave, its envelope) under the plug-in's processing lock. Instead of telling
// the effect, a change runs the adapter's change event, and the editor hears of it through the
// refresh event, which NotifyChange posts. The counts of bound handlers are kept apart so that a
// write on the audio thread with nothing bound touches neither event nor the editor list; the
// two events of YParameterBaseCustom exist only once a handler is bound, as most adapters never
// get one.
#pragma once

#include "foundation/events/YEvent.h"
#include "foundation/events/YEventProcessor.h"
#include "modulation/parameters/YParameterBase.h"

#include <atomic>
#include <memory>

class YParameterBaseCustom : public YParameterMainBase
{
public:
    ~YParameterBaseCustom() override;

    // Binds the adapter to a definition of a modulator: name, qualifier, group text and key.
    void SetUp(YAudioPlugin* plugin, YPluginParameter* definition, const YString& groupText, int orderKey);

    void NotifyChange() override;
    bool IsRandomizable() override;

    // Handlers of the change event (run inside SetParameter, on the setting thread) and of the
    // refresh event (main thread, after the editor-refresh timer queued the adapter).
    // Binding happens on the main thread, before the adapter is written from elsewhere.
    template <class T>
    void BindChange(T* target, void (T::*function)(YOnNotifyParams*))
    {
        MakeEvents().Change.AddHandler(target, function);
        ChangeHandlers.fetch_add(1);
    }
    template <class T>
    void BindRefresh(T* target, void (T::*function)(YOnNotifyParams*))
    {
        MakeEvents().Refresh.AddHandler(target, function);
        RefreshHandlers.fetch_add(1);
    }

    // A call made by every SetParameter before the change event, on the setting thread: for
    // owners whose reaction must run on the audio thread without the event's synchroniser.
    void SetDirectChange(void (*function)(void* data), void* data)
    {
        DirectChange = function;
        DirectChangeData = data;
    }

    YPluginParameter* GetDefinition() const { return Definition; }

    int32_t AttachmentKind = 0;  // 2: the adapter owns Attached
    YObject* Attached = nullptr; // the builder's own data
    int32_t AttachedNumber = 0;  // the builder's own number (a multiparameter's position)

protected:
    // Unless the value came from processing, an open editor is asked to refresh; then the change
    // event runs whatever the flag.
    void AfterSet(bool fromProcessing);

    YPluginParameter* Definition = nullptr; // not owned

private:
    struct Events
    {
        YEvent<YOnNotifyParams, YHandlerNoAdditionals> Refresh, Change;
    };
    Events& MakeEvents();

    // Made by the first binding; a handler count above 0 says that it exists (the count is
    // raised after the event is made).
    std::unique_ptr<Events> BoundEvents;

protected:
    std::atomic<int32_t> ChangeHandlers{0}, RefreshHandlers{0};
    void (*DirectChange)(void*) = nullptr;
    void* DirectChangeData = nullptr;
};

class YControl;

// Several sub-values of an object T held by a modulator; its editor control is found through a
// location that holds null while no editor exists.
template <class T>
class YParameterSpecialBaseCustom : public YAudioPlugin::AutomationAdapter
{
public:
    ~YParameterSpecialBaseCustom() override
    {
        if (AttachmentKind == 2)
            delete Attached;
        AttachmentKind = 0;
    }

    void SetUp(YAudioPlugin* plugin, T* object, YControl** editor, const YString& name, const YString& groupText,
               int orderKey, int count)
    {
        Plugin = plugin;
        Object = object;
        Editor = editor;
        Name = name;
        IdPrefix = groupText;
        OrderKey = orderKey;
        Count = count;
    }

    // The family's lock around a write: the plug-in's processing lock, without time limit.
    class FamilyLock
    {
    public:
        explicit FamilyLock(YParameterSpecialBaseCustom& adapter) : Guard(*adapter.Plugin) {}

    private:
        YAudioPlugin::ProcessingGuard Guard;
    };
    // Whether this thread holds the family's lock already (the audio thread does).
    bool OwnsFamilyLock() const { return Plugin->HoldsProcessingLock(); }

    YString GetParameterFullName(int) override { return YAudioPlugin::JoinParameterNames(FullName, Name); }

    // The open editor of the object, or null (main thread).
    YControl* GetOpenEditor() const { return Editor != nullptr ? *Editor : nullptr; }
    // Whether ConnectEvents last found an editor to bind to: while it did, a write that did not
    // come from processing asks for the editor's refresh, which finds out on the main thread
    // whether the editor is still there.
    void SetEditorBound(bool bound) { EditorBound.store(bound); }

    void NotifyChange() override
    {
        if (RefreshHandlers.load() > 0)
            RefreshEvent.Post(&YEventProcessor::GetGlobal(), YOnNotifyParams{});
    }

    template <class C>
    void BindRefresh(C* target, void (C::*function)(YOnNotifyParams*))
    {
        RefreshEvent.AddHandler(target, function);
        RefreshHandlers.fetch_add(1);
    }
    template <class C>
    void BindChange(C* target, void (C::*function)(YOnNotifyParams*))
    {
        ChangeEvent.AddHandler(target, function);
        ChangeHandlers.fetch_add(1);
    }

    YString Name;
    T* Object = nullptr;         // not owned
    YControl** Editor = nullptr; // location of the editor pointer
    YEvent<YOnNotifyParams, YHandlerNoAdditionals> RefreshEvent, ChangeEvent;
    int32_t AttachmentKind = 0;
    YObject* Attached = nullptr;

protected:
    // The custom family's step after a write: an open editor refreshes unless the write came from
    // processing; the change event runs.
    void AfterSet(bool fromProcessing)
    {
        if (!fromProcessing && Plugin && (EditorBound.load() || (RefreshHandlers.load() > 0 && Editor && *Editor)))
            Plugin->NeedUpdateEditor(this);
        if (ChangeHandlers.load() > 0)
        {
            YOnNotifyParams params;
            params.sender = this;
            ChangeEvent.Execute(params);
        }
    }

    std::atomic<int32_t> ChangeHandlers{0}, RefreshHandlers{0};
    std::atomic<bool> EditorBound{false};
};
