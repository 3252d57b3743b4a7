// The effect-side plug-in: owns the effect's description in its information block, answers the
// messages of the interface function (codes 0 to 20), talks back through the host call-back,
// and stores, loads and randomises its parameters and sub-objects. A plug-in deletes itself on
// message 1; until then its creator (the interface function's caller) holds it by its handle.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/threads/YLock.h"
#include "plugin/interface/YPluginInformation.h"
#include "plugin/interface/YPluginMessage.h"

#include <cstdint>
#include <vector>

class YControl;
class YXmlItem;
struct YXMLStoreContext;

class YPlugin : public YEventTarget
{
public:
    // Holds the plug-in lock taken by YPlugin::Lock; empty when locking failed. Unlocks at scope end.
    class Guard
    {
    public:
        Guard() = default;
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

        bool IsLocked() const { return synchronizer != nullptr; }
        // Unlocks now.
        void Release();

    private:
        friend class YPlugin;
        YSynchronizer* synchronizer = nullptr;
    };

    YPlugin();
    ~YPlugin() override;

    // Messages of the interface function
    virtual int64_t Dispatch(int64_t code, YPluginMessage* message);
    // Stores the host's data and call-back; answers the plug-in.
    virtual YPlugin* SetHost(void* hostData, YPluginHostCallback callback);
    virtual void AfterConnect();
    // Float records: AppliedValue := Value.
    virtual void ApplyParameterValues();
    // A parameter's value changed (its setter calls it on every write): nothing here.
    virtual void ParameterChanged(int) {}
    // Recomputes what depends on the parameters.
    virtual void Update();
    virtual void SetEditor(YControl** editorReference);
    virtual void EditorClosed();

    // State storage and randomisation
    // The whole state: every parameter, then the sub-objects. Answer 0.
    virtual int8_t SaveToXML(YXmlItem* element);
    // Loads the whole state (missing values take defaults, out-of-range ones are clamped); the
    // sub-objects load under the plug-in lock. Answer 0.
    virtual int8_t LoadFromXML(YXmlItem* element);
    // LoadFromXML in steps, so that the caller holds its locks only for the second: the values
    // of the numbers, lists and switches as a load gives them, read without changing anything
    // (one entry per parameter); then those values taken over, with the texts, groups and
    // sub-objects loaded from the element, AfterLoad and ApplyParameterValues; then Update.
    virtual void PrepareLoad(const YXmlItem& element, std::vector<double>& values) const;
    virtual void ApplyLoad(YXmlItem& element, const std::vector<double>& values);
    virtual void FinishLoad();
    virtual void StoreSubObjects(YXMLStoreContext& context);
    // Refreshes the preset captions of the parameter groups.
    virtual void InitProcessingGUI();
    // The records of the group that starts at first.
    virtual void SaveGroup(int first, YXmlItem* element);
    virtual void LoadGroup(int first, YXmlItem* element);
    virtual void GroupHook(int first, YXMLStoreContext& context);
    virtual void AfterLoad();
    virtual void OnMessage13();
    virtual int32_t OnMessage14(int64_t argument);
    virtual int32_t Randomize(double amount);
    virtual void RandomizeSubObjects();
    virtual void RandomizeParameterObjects();
    virtual int64_t OnMessage20(int64_t first, int64_t second);

    // The host call-back with the host data; -1 without call-back.
    int64_t CallHost(int64_t code, YPluginMessage* message);
    // Locks the synchroniser named by the lock pointer; the guard holds it when that succeeded.
    // Never throws.
    void Lock(Guard& guard, int32_t timeoutMs);
    // With FlagUpdatePending set: Update, then the flag is cleared. Called by the core from its
    // timer on the main thread (offline: before each block), never on the audio thread.
    void UpdateIfPending();
    // The core points the plug-in at its processing lock, so state and processing share it.
    // Null returns to the plug-in's own lock.
    void SetLockTarget(YSynchronizer* synchronizer);

    YPluginInformation& GetInformation() { return Information; }
    YPluginParameter* GetParameters() { return Information.Parameters; }
    int GetParameterCount() const { return Information.ParameterCount; }
    YControl* GetEditor() const { return Editor; }

protected:
    // Stores or loads one parameter on an element; inGroup trims the key for FlagTrimGroupKey.
    void StoreParameter(YPluginParameter& parameter, YXmlItem& element, bool storing, bool inGroup);
    // Walks the group that starts at first.
    void StoreGroup(int first, YXmlItem& element, bool storing);

    YPluginHostCallback HostCallback = nullptr;
    void* HostData = nullptr;
    YLock PluginLock;
    // The synchroniser Lock takes: PluginLock, or the core's processing lock. Set before the
    // plug-in is shared between threads.
    YSynchronizer* LockPointer = nullptr;
    // The effect's editor, null while none is open (main thread).
    YControl* Editor = nullptr;
    YPluginInformation Information;
};
