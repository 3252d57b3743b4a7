/*
 * The tests connect a YTestEffect to a host through YPluginSystem::CreateHost and an interface
 * function, then exchange numeric codes carried in slot-based YPluginMessage records.
 * Host-to-effect codes are checked for parameters, state, editor, audio and unknown codes.
 * Effect-to-host codes are checked as they reach the hooks stored on the host. The host's eight
 * value slots free the objects they own, failed connections clear the output pointer and release
 * any effect they created, and effect locking and release are checked against a processing lock.
 * The fixture creates a fresh host before each test and deletes it afterwards.
 */
#include "YPluginTestSupport.h"

#include "plugin/interface/YAudioEffectPluginHost.h"
#include "plugin/interface/YPluginInterface.h"
#include "plugin/interface/YPluginSystem.h"
#include "streams/xml/YXmlItem.h"

#include <gtest/gtest.h>

namespace
{

// The effect object behind a connected host.
YTestEffect& EffectOf(YPluginHost& host)
{
    // For hosts made with YEffectInterfaceFunction<YTestEffect>, the handle is the effect object
    // itself.
    return *static_cast<YTestEffect*>(host.GetEffectHandle());
}

int64_t Send(YPluginHost& host, int64_t code, int64_t first = 0, int64_t second = 0)
{
    YPluginMessage message(first, second);
    return host.CallInterface(code, &message);
}

// Interface functions that fail in their own ways.
int64_t RefusingInterface(void*, int64_t, YPluginMessage*)
{
    // Answers 0 to every code, including the one that would create the effect, so the connection
    // fails.
    return 0;
}

int64_t NoInformationInterface(void* handle, int64_t code, YPluginMessage* message)
{
    // Only the information request fails; all other codes go to the real function, so an effect is
    // created and must then be released.
    if (code == YPluginCode::GetInformation)
        return 0;
    return YEffectInterfaceFunction<YTestEffect>(handle, code, message);
}

struct HookLog
{
    static void Record(YPluginHost* host, int64_t code, YPluginMessage*)
    {
        // The log vector's address is kept as an integer in the host's value slot 0, and the hook
        // turns it back into a pointer there.
        const YPluginMessage::Slot* log = host->FindValue(0);
        reinterpret_cast<std::vector<int64_t>*>(static_cast<intptr_t>(log->Value))->push_back(code);
    }
};

class YPluginHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Destroyed is a static counter, so it is reset before each test to count only that test's
        // releases.
        YTestEffect::Destroyed = 0;
        ASSERT_EQ(System.CreateHost(&YEffectInterfaceFunction<YTestEffect>, "Test", &Host), YPluginSystem::Success);
    }
    // Tests that delete the host themselves set Host to null, so this delete then does nothing.
    void TearDown() override { delete Host; }

    YPluginSystem System;
    YAudioEffectPluginHost* Host = nullptr;
};

} // namespace

TEST_F(YPluginHostTest, CreatesTheEffectThroughItsInterfaceFunction)
{
    ASSERT_NE(Host->GetEffectHandle(), nullptr);
    EXPECT_EQ(Host->GetSystem(), &System);
    EXPECT_EQ(Host->GetName(), YString("Test"));
    YTestEffect& effect = EffectOf(*Host);
    EXPECT_EQ(Host->GetInformation(), &effect.GetInformation());
    EXPECT_EQ(Host->GetInformation()->ParameterCount, TestParameterCount);
    // The GetEffect code answers the effect's address as an integer.
    EXPECT_EQ(Send(*Host, YPluginCode::GetEffect), static_cast<int64_t>(reinterpret_cast<intptr_t>(&effect)));
}

TEST_F(YPluginHostTest, DeletingTheHostReleasesTheEffect)
{
    delete Host;
    Host = nullptr;
    EXPECT_EQ(YTestEffect::Destroyed, 1);
}

TEST_F(YPluginHostTest, ParameterMessagesReachTheEffect)
{
    YTestEffect& effect = EffectOf(*Host);
    EXPECT_EQ(Send(*Host, YPluginCode::ParameterChanged, -1), 0);
    EXPECT_EQ(effect.Changed, std::vector<int>{-1});
    EXPECT_EQ(effect.Updates, 1) << "an index outside the records updates";

    Send(*Host, YPluginCode::ParameterChanged, TestRate);
    EXPECT_EQ(effect.Changed.back(), TestRate);
    EXPECT_EQ(effect.Updates, 1) << "a record without the update flag does not";

    Send(*Host, YPluginCode::ParameterChanged, TestGain);
    EXPECT_EQ(effect.Updates, 2);
    Send(*Host, YPluginCode::ParameterChanged, TestParameterCount);
    EXPECT_EQ(effect.Updates, 3);
}

TEST_F(YPluginHostTest, StateMessagesReachTheEffect)
{
    YTestEffect& effect = EffectOf(*Host);
    // The count parameter is saved as the "parameterCount" attribute; the same message, whose slot
    // 0 points at the element, is then reused to load the edited value back.
    effect[TestCount].AsInt.Value = 3;
    YXmlItem element("Settings");
    YPluginMessage save;
    save.SetPointer(0, &element);
    EXPECT_EQ(Host->CallInterface(YPluginCode::SaveToXML, &save), 0);
    EXPECT_EQ(element.GetAttributeWithDefault("parameterCount", ""), YString("3"));

    element.SetAttribute("parameterCount", "1");
    EXPECT_EQ(Host->CallInterface(YPluginCode::LoadFromXML, &save), 0);
    EXPECT_EQ(effect[TestCount].AsInt.Value, 1);

    YPluginMessage none(0);
    EXPECT_EQ(Host->CallInterface(YPluginCode::SaveToXML, &none), -1) << "a null element fails, nothing escapes";

    double amount = 1;
    YPluginMessage randomize;
    randomize.SetPointer(0, &amount);
    const int updates = effect.Updates;
    // Slot 0 points at the randomize amount; the test checks only that the call answers 0 and
    // triggers one update.
    EXPECT_EQ(Host->CallInterface(YPluginCode::Randomize, &randomize), 0);
    EXPECT_EQ(effect.Updates, updates + 1);
}

TEST_F(YPluginHostTest, EditorMessagesSetAndClearTheEditor)
{
    YTestEffect& effect = EffectOf(*Host);
    // The editor pointer is the effect's address, cast to a YControl pointer; it is only compared,
    // never used as a control. The message carries a pointer to it.
    auto* editor = reinterpret_cast<YControl*>(&effect);
    YPluginMessage set;
    set.SetPointer(0, &editor);
    Host->CallInterface(YPluginCode::SetEditor, &set);
    EXPECT_EQ(effect.GetEditor(), editor);
    Send(*Host, YPluginCode::EditorClosed);
    EXPECT_EQ(effect.GetEditor(), nullptr);
}

TEST_F(YPluginHostTest, UnlistedCodesAnswerMinusOne)
{
    // Codes the host does not list answer -1, whereas Notify, AfterConnect and InitProcessingGUI
    // answer 0.
    for (int64_t code : {9, 10, 16, 17, 18, 19, 21, 99, 107, -5})
        EXPECT_EQ(Send(*Host, code), -1) << code;
    EXPECT_EQ(Send(*Host, YPluginCode::QueryValue, 5), -1);
    EXPECT_EQ(Send(*Host, YPluginCode::QueryPair, 5, 6), -1);
    EXPECT_EQ(Send(*Host, YPluginCode::Notify), 0);
    EXPECT_EQ(Send(*Host, YPluginCode::AfterConnect), 0);
    EXPECT_EQ(Send(*Host, YPluginCode::InitProcessingGUI), 0);
}

TEST_F(YPluginHostTest, EffectMessagesReachTheHooks)
{
    std::vector<int64_t> log;
    YPluginMessage::Slot slot;
    slot.Kind = YPluginMessage::Plain;
    // Stores the log's address as a plain value in slot 0, where HookLog::Record looks for it.
    slot.Value = static_cast<int64_t>(reinterpret_cast<intptr_t>(&log));
    Host->SetValue(0, slot);
    // Hooks can be set for codes 1 to 7; code 8 is refused with an exception further down.
    for (int code = 1; code <= 7; code++)
        Host->SetHook(code, &HookLog::Record);

    YTestEffect& effect = EffectOf(*Host);
    YPluginMessage changed(TestRate);
    EXPECT_EQ(effect.CallHost(YHostCode::ParameterChanged, &changed), 0);
    YPluginMessage empty;
    EXPECT_EQ(effect.CallHost(YHostCode::ParametersRebuilt, &empty), 0);
    // Code 8 has no hook and answers -1.
    EXPECT_EQ(effect.CallHost(8, &empty), -1);
    EXPECT_EQ(effect.CallHost(YHostCode::SetHost, &empty), -1) << "the base answers -1 to message 0";
    // One log entry is expected for each message that reached a hook: the parameter change and the
    // rebuild.
    EXPECT_EQ(log, (std::vector<int64_t>{TestRate, 5}));

    // With the hook removed, the message still answers 0 but is no longer logged.
    Host->SetHook(5, nullptr);
    EXPECT_EQ(effect.CallHost(YHostCode::ParametersRebuilt, &empty), 0) << "no hook: still 0";
    EXPECT_EQ(log.size(), 2u);
    EXPECT_THROW(Host->SetHook(8, &HookLog::Record), YException);
}

TEST_F(YPluginHostTest, AudioMessagesReachTheEffect)
{
    YTestEffect& effect = EffectOf(*Host);
    double rate = 48000;
    // Slot 0 carries the channel count, 2, and slot 1 points at the sample rate. The setup call
    // answers 7 and triggers one update.
    YPluginMessage setup(2);
    setup.SetPointer(1, &rate);
    const int updates = effect.Updates;
    EXPECT_EQ(Host->CallInterface(YPluginCode::SetupProcessing, &setup), 7);
    EXPECT_EQ(effect.SetupChannels, 2);
    EXPECT_EQ(effect.SetupRate, 48000);
    EXPECT_EQ(effect.GetChannelCount(), 2);
    EXPECT_EQ(effect.Updates, updates + 1);

    float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8};
    float outLeft[4] = {}, outRight[4] = {};
    float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    YPluginMessage process(0);
    // The time-info pointer is handed through and compared as given.
    process.SetPointer(0, reinterpret_cast<const void*>(0x10));
    process.SetPointer(1, inputs);
    process.SetPointer(2, outputs);
    process.SetPlain(3, 4);
    EXPECT_EQ(Host->CallInterface(YPluginCode::Process, &process), 0);
    EXPECT_EQ(effect.Processed, 4);
    EXPECT_EQ(effect.LastTimeInfo, reinterpret_cast<const YHostTimeInfo*>(0x10));
    // The test effect copies its inputs to its outputs, so the last right output equals the last
    // right input, 8.
    EXPECT_EQ(outRight[3], 8);

    EXPECT_EQ(Send(*Host, YPluginCode::GetLatency), 0);
    // The latency is read from the effect on every request, so the change shows at once.
    effect.Latency = 64;
    EXPECT_EQ(Send(*Host, YPluginCode::GetLatency), 64);
    EXPECT_EQ(Host->GetTail(), -1);
    EXPECT_EQ(Send(*Host, YPluginCode::AudioQuery), 0);
    EXPECT_EQ(Send(*Host, YPluginCode::AudioSetting, 9), 0);
    EXPECT_EQ(effect.Message104, 9);
    Host->SendMessage106();
    EXPECT_EQ(effect.Message106, 1);
    EXPECT_EQ(Send(*Host, 99), -1) << "through YPlugin::Dispatch";
}

TEST_F(YPluginHostTest, ValueSlotsHoldEightKeys)
{
    struct Counted : YObject
    {
        explicit Counted(int& n) : Count(n) {}
        ~Counted() override { Count++; }
        int& Count;
    };
    int deleted = 0;
    YPluginMessage::Slot owned;
    owned.Kind = YPluginMessage::Owned;
    owned.Value = static_cast<int64_t>(reinterpret_cast<intptr_t>(new Counted(deleted)));
    // Owned and plain values are stored under key 3 in turn; replacing the owned object deletes
    // it.
    Host->SetValue(3, owned);
    YPluginMessage::Slot plain;
    plain.Kind = YPluginMessage::Plain;
    plain.Value = 11;
    Host->SetValue(3, plain);
    EXPECT_EQ(deleted, 1) << "replacing frees the owned object";
    EXPECT_EQ(Host->FindValue(3)->Value, 11);
    EXPECT_EQ(Host->FindValue(4), nullptr);
    // Key 3 plus keys 10 to 16 fill all eight slots, so a ninth key throws until key 10 is
    // removed.
    for (int key = 10; key < 17; key++)
        Host->SetValue(key, plain);
    EXPECT_THROW(Host->SetValue(20, plain), YException);
    Host->RemoveValue(10);
    const YPluginMessage::Slot second{YPluginMessage::Owned,
                                      static_cast<int64_t>(reinterpret_cast<intptr_t>(new Counted(deleted)))};
    Host->SetValue(20, second);
    // Deleting the host deletes the remaining owned value, bringing the count to 2.
    delete Host;
    Host = nullptr;
    EXPECT_EQ(deleted, 2) << "the host frees owned values";
}

TEST(YPluginSystem, ReportsConnectionErrors)
{
    YPluginSystem system;
    // The pointer starts non-null so each failure can be seen to reset it to null.
    YAudioEffectPluginHost* host = reinterpret_cast<YAudioEffectPluginHost*>(1);
    EXPECT_EQ(system.CreateHost(nullptr, "x", &host), YPluginSystem::NoInterfaceFunction);
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(system.CreateHost(&RefusingInterface, "x", &host), YPluginSystem::ConnectFailed);
    EXPECT_EQ(host, nullptr);
    YTestEffect::Destroyed = 0;
    EXPECT_EQ(system.CreateHost(&NoInformationInterface, "x", &host), YPluginSystem::NoInformation);
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(YTestEffect::Destroyed, 1) << "the effect made for the failed host is released";
}

TEST(YPluginSystem, ClearEntries)
{
    YPluginSystem system;
    system.GetEntries().Append({"a", 1, 2});
    system.GetEntries().Append({"b", 3, 4});
    // With these arguments, the first call empties the list but keeps its storage; the second call
    // also frees the storage, leaving capacity 0.
    system.ClearEntries(true, false);
    EXPECT_EQ(system.GetEntries().GetCount(), 0);
    EXPECT_GT(system.GetEntries().GetCapacity(), 0);
    system.GetEntries().Append({"c", 5, 6});
    system.ClearEntries(false, true);
    EXPECT_EQ(system.GetEntries().GetCount(), 0);
    EXPECT_EQ(system.GetEntries().GetCapacity(), 0);
}

TEST(YPluginHost, WithoutInterfaceFunctionEverythingAnswersMinusOne)
{
    YAudioEffectPluginHost host(nullptr);
    // A host without an interface function does not connect, and its handle stays NoHandle.
    EXPECT_FALSE(host.Connect()) << "no failure reported";
    EXPECT_EQ(host.GetEffectHandle(), YPluginHost::NoHandle);
    EXPECT_EQ(Send(host, YPluginCode::GetInformation), -1);
    EXPECT_EQ(host.GetTail(), -1);
    host.SendMessage106();
}

TEST(YPlugin, WithoutHostCallHostAnswersMinusOne)
{
    YTestEffect effect;
    YPluginMessage empty;
    EXPECT_EQ(effect.CallHost(YHostCode::GroupLoaded, &empty), -1);
}

TEST(YPlugin, UpdateIfPendingUpdatesOnce)
{
    YTestEffect effect;
    effect.UpdateIfPending();
    EXPECT_EQ(effect.Updates, 0);
    effect.RequestUpdate();
    effect.UpdateIfPending();
    EXPECT_EQ(effect.Updates, 1);
    // Updating clears the pending flag, so a second call does nothing.
    EXPECT_FALSE(effect.GetInformation().HasFlag(YPluginInformation::FlagUpdatePending));
    effect.UpdateIfPending();
    EXPECT_EQ(effect.Updates, 1);
}

TEST(YPlugin, InformationBlockStartsAsDescribed)
{
    YTestEffect effect;
    const YPluginInformation& information = effect.GetInformation();
    EXPECT_EQ(information.Flags.load(), 0x0122u);
    EXPECT_EQ(information.InputBusCount, 1);
    // The information block points at its own ProcessingValues member.
    EXPECT_EQ(information.ProcessingValuesPointer, &information.ProcessingValues);
    EXPECT_EQ(information.Limit, INT64_MAX);
}

TEST(YPlugin, LockTakesTheTargetAndFailsQuietly)
{
    YTestEffect effect;
    YLock processing;
    effect.SetLockTarget(&processing);
    {
        // The guard holds the target lock only within this scope; leaving the scope releases it.
        YPlugin::Guard guard;
        effect.Lock(guard, 0);
        EXPECT_TRUE(guard.IsLocked());
        EXPECT_TRUE(processing.IsOwnedByCurrentThread());
    }
    EXPECT_FALSE(processing.IsOwnedByCurrentThread());

    // A synchroniser that cannot be taken leaves the guard empty, without throwing.
    struct Busy : YSynchronizer
    {
        // A Lock result of 1 counts as failure, and Unlock must never be called for a lock that
        // was not taken.
        int32_t Lock(int32_t) override { return 1; }
        void Unlock() override { ADD_FAILURE() << "never locked"; }
    } busy;
    effect.SetLockTarget(&busy);
    YPlugin::Guard guard;
    effect.Lock(guard, 10);
    EXPECT_FALSE(guard.IsLocked());
    // busy is destroyed before effect, so the target is cleared to keep the effect from pointing
    // at it.
    effect.SetLockTarget(nullptr);
}

TEST(YPlugin, ReleaseDeletesWhileHoldingTheProcessingLock)
{
    YLock processing;
    // The static WatchedLock lets the test effect's destructor record whether this lock was held
    // while it ran.
    YTestEffect::WatchedLock = &processing;
    YTestEffect::Destroyed = 0;
    auto* effect = new YTestEffect();
    effect->SetLockTarget(&processing);
    YPluginMessage empty;
    EXPECT_EQ(YDispatchPluginMessage(effect, YPluginCode::Release, &empty), 0);
    EXPECT_EQ(YTestEffect::Destroyed, 1);
    EXPECT_TRUE(YTestEffect::LockHeldAtDestruction);
    EXPECT_FALSE(processing.IsOwnedByCurrentThread()) << "released after the deletion";
    YTestEffect::WatchedLock = nullptr;

    // This effect has no lock target and is released with its own lock.
    auto* own = new YTestEffect();
    EXPECT_EQ(YDispatchPluginMessage(own, YPluginCode::Release, &empty), 0) << "its own lock dies with it";
    EXPECT_EQ(YTestEffect::Destroyed, 2);
}

TEST(YPluginMessage, OwnedValuesAreDeletedWithTheRecord)
{
    struct Counted : YObject
    {
        explicit Counted(int& n) : Count(n) {}
        ~Counted() override { Count++; }
        int& Count;
    };
    int deleted = 0;
    {
        YPluginMessage message(1, 2);
        EXPECT_EQ(message.Slots[2].Kind, YPluginMessage::Plain);
        message.SetOwned(2, new Counted(deleted));
        // Setting slot 2 a second time deletes the object it held; the second object is deleted
        // when the message goes out of scope.
        message.SetOwned(2, new Counted(deleted));
        EXPECT_EQ(deleted, 1);
        double value = 2.5;
        message.SetPointer(3, &value);
        EXPECT_EQ(message.GetDouble(3), 2.5);
        EXPECT_EQ(message.GetInt(0), 1);
    }
    EXPECT_EQ(deleted, 2);
    YPluginMessage empty;
    // A default message starts with every slot empty, and reading an empty slot as a double gives
    // 0.
    EXPECT_EQ(empty.Slots[0].Kind, YPluginMessage::Empty);
    EXPECT_EQ(empty.GetDouble(0), 0);
}
