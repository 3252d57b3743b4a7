// Identifiers of host parameters and their tolerant lookup, host calls through an adapter,
// echo suppression of values sent to the host, the editor's edit gestures, temporary adapters
// and randomisation.
#include "foundation/core/YRandomState.h"
#include "foundation/threads/YMainLoop.h"
#include "foundation/threads/YMainThread.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/base/YAudioPluginAdapter.h"
#include "plugin/base/YAudioPluginAutomationAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Test adapter with a fixed list of named sub-parameters; it keeps values in its own array and
// answers text, unit, type and default queries with fixed rules, so the plug-in's forwarding can
// be checked by value.
class NamedAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    NamedAdapter(const char* prefix, const char* fullName, std::vector<const char*> names, bool temporary = false)
        : Names(std::move(names))
    {
        // Count, IdPrefix, FullName and Temporary are read when the plug-in builds its parameter
        // table, so they are set here, before AddAutomationAdapter and BuildParameterTable.
        Count = int32_t(Names.size());
        IdPrefix = prefix;
        FullName = fullName;
        Temporary = temporary;
    }
    void SetParameter(int sub, bool, double value) override { Values[sub] = value; }
    double GetParameter(int sub) override { return Values[sub]; }
    YString GetParameterName(int sub) override { return Names[size_t(sub)]; }
    YString GetParameterValueName(int sub) override { return GetParameterValueNameFrom01(sub, Values[sub]); }
    // Shows a 0..1 value as percent with one decimal, so 0.75 reads "75.0";
    // ParseParameterValueName is the inverse, "40" giving 0.4.
    YString GetParameterValueNameFrom01(int, double x) override { return YString::FromDouble(x * 100.0, 1); }
    double ParseParameterValueName(int, const YString& text) override { return text.ToDouble() / 100.0; }
    YString GetParameterUnitsName(int) override { return "%"; }
    int GetParameterType(int) override { return 2; }
    double GetParameterDefaultValue(int) override { return 0.25; }
    bool IsRandomizable() override { return Randomizable; }
    void NotifyChange() override { ++Notified; }

    std::vector<const char*> Names;
    // Room for eight sub-parameters; every adapter here has at most two.
    double Values[8] = {};
    bool Randomizable = true;
    // Counts NotifyChange calls, which the editor-refresh test reads after each OnTimer.
    int Notified = 0;
};

// Records what the plug-in reports to the host; any thread may report.
class RecordingHost : public YAudioPluginAdapter
{
public:
    void SendAutomation(int index, double value) override
    {
        // Needed because tests report from spawned threads as well as the test thread.
        std::lock_guard<std::mutex> guard(Mutex); // guards Sent
        Sent.emplace_back(index, value);
    }
    void SendAllAutomation() override { ++AllSent; }
    void BeginAutomationGesture(int index) override
    {
        std::lock_guard<std::mutex> guard(Mutex);
        Gestures.push_back("begin " + std::to_string(index));
    }
    void EndAutomationGesture(int index) override
    {
        std::lock_guard<std::mutex> guard(Mutex);
        Gestures.push_back("end " + std::to_string(index));
    }
    void SendBypassAutomation() override {}
    void GenerateMIDIEvent(int32_t, const YMIDIMessage&) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int, int) override { return false; }

    std::mutex Mutex;
    std::vector<std::pair<int, double>> Sent;
    std::vector<std::string> Gestures;
    int AllSent = 0;
};

// Five identifiers: "Band 1 - Low Gain", "Band 1 - High Gain", "LFO 1 - Shape - Depth",
// "Output Volume", "Band 1 Drive".
class AutomationFixture : public ::testing::Test
{
protected:
    AutomationFixture()
    {
        // Added in the order Band, Lfo, Out, so host indices run 0–1, 2 and 3–4;
        // BuildParameterTable assigns them, and the host adapter is attached after the table
        // exists.
        Band = new NamedAdapter("Band 1", "", {"Low Gain", "High Gain"});
        Lfo = new NamedAdapter("LFO 1", "Shape", {"Depth"});
        Out = new NamedAdapter("", "", {"Output Volume", "Band 1 Drive"});
        for (NamedAdapter* adapter : {Band, Lfo, Out})
        {
            adapter->Plugin = &Plugin;
            Plugin.AddAutomationAdapter(adapter);
        }
        Plugin.BuildParameterTable();
        Plugin.SetHostAdapter(&Host);
    }

    // Declared before Plugin, so the host is destroyed after the plug-in that points at it.
    RecordingHost Host;
    YAudioPlugin Plugin;
    NamedAdapter* Band;
    NamedAdapter* Lfo;
    NamedAdapter* Out;
};
}

TEST_F(AutomationFixture, IdentifiersJoinPrefixFullNameAndName)
{
    const char* expected[] = {"Band 1 - Low Gain", "Band 1 - High Gain", "LFO 1 - Shape - Depth", "Output Volume",
                              "Band 1 Drive"};
    // An empty prefix or full name drops that part and its " - ", so Out's names come through
    // bare.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Plugin.GetParameterID(i) == expected[i]) << i;
    // Indices outside 0..4 give an empty identifier rather than failing.
    EXPECT_TRUE(Plugin.GetParameterID(5).IsEmpty());
    EXPECT_TRUE(Plugin.GetParameterID(-1).IsEmpty());
}

TEST_F(AutomationFixture, ExactLookupIgnoresCaseAndTheBandPrefix)
{
    // Besides ignoring case, an empty identifier finds index 0, and "Drive" finds "Band 1 Drive"
    // because the leading "Band 1" is skipped.
    EXPECT_EQ(Plugin.FindParameterIndexByExactID(""), 0);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("lfo 1 - SHAPE - depth"), 2);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Output Volume"), 3);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Drive"), 4);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Nothing Like It"), -1);
}

TEST_F(AutomationFixture, TolerantLookupRewritesGroupWordsAndReportsTheMatch)
{
    struct Case
    {
        const char* Id;
        const char* RewrittenId;
        int Index;
        const char* Matched; // null: the exact lookup found it and matched stays untouched
    };
    // Each row gives the identifier, its text after the lookup rewrites it in place, the index
    // found and the reported match. "Gain (Low)" is turned into "Low Gain", and text matching
    // nothing still yields index 0 and reports the first parameter.
    const Case cases[] = {
        {"output volume", "output volume", 3, nullptr},
        {"Band 1 Gain (Low)", "Band 1 Low Gain", 0, "Band 1 - Low Gain"},
        {"Band 1 Gain (High)", "Band 1 High Gain", 1, "Band 1 - High Gain"},
        {"LFO 1 Depth", "LFO 1 Depth", 2, "LFO 1 - Shape - Depth"},
        {"Shape - Dep", "Shape - Dep", 2, "LFO 1 - Shape - Depth"},
        {"Volume Output Level", "Volume Output Level", 3, "Output Volume"},
        {"Zzz Qqq", "Zzz Qqq", 0, "Band 1 - Low Gain"},
    };
    for (const Case& c : cases)
    {
        YString id = c.Id;
        YString matched = "untouched";
        EXPECT_EQ(Plugin.FindParameterIndexByID(id, &matched), c.Index) << c.Id;
        EXPECT_TRUE(id == c.RewrittenId) << c.Id;
        EXPECT_TRUE(matched == (c.Matched ? c.Matched : "untouched")) << c.Id;
    }
}

TEST_F(AutomationFixture, HostCallsReachTheAdapterWithItsOwnSubIndex)
{
    Plugin.SetParameter(4, false, 0.5);
    EXPECT_EQ(Out->Values[1], 0.5);
    EXPECT_EQ(Plugin.GetParameter(4), 0.5);
    // A difference of 1e-8 counts as unchanged, so the adapter keeps 0.5; 0.75 goes through.
    Plugin.SetParameterIfChanged(4, false, 0.5 + 1e-8);
    EXPECT_EQ(Out->Values[1], 0.5);
    Plugin.SetParameterIfChanged(4, false, 0.75);
    EXPECT_EQ(Out->Values[1], 0.75);
    EXPECT_TRUE(Plugin.GetParameterName(2) == "Depth");
    // Host index 4 is Out's sub 1, whose value 0.75 reads "75.0".
    EXPECT_TRUE(Plugin.GetParameterValueName(4) == "75.0");
    EXPECT_TRUE(Plugin.GetParameterValueNameFrom01(0, 0.5) == "50.0");
    EXPECT_DOUBLE_EQ(Plugin.ParseParameterValueName(3, "40"), 0.4);
    EXPECT_TRUE(Plugin.GetParameterUnitsName(1) == "%");
    EXPECT_EQ(Plugin.GetParameterType(2), 2);
    EXPECT_EQ(Plugin.GetParameterDefaultValue(3), 0.25);
    EXPECT_EQ(Plugin.GetParameterCount(), 5);
}

// A value that is no number (a modulation source gone wrong) reaches no adapter.
TEST_F(AutomationFixture, ValuesThatAreNoNumberChangeNothing)
{
    Plugin.SetParameter(4, false, 0.5);
    // Positive and negative NaN are both dropped before the adapter sees them.
    Plugin.SetParameter(4, false, std::nan(""));
    EXPECT_EQ(Out->Values[1], 0.5);
    Plugin.SetParameterIfChanged(4, false, -std::nan(""));
    EXPECT_EQ(Out->Values[1], 0.5);
}

TEST_F(AutomationFixture, AdapterSendsValuesWithTheirHostIndex)
{
    Out->Values[1] = 0.6;
    // Reads the adapter's own value 0.6 and sends it under host index 4, since Out begins at 3.
    Out->SendAutomation(1);
    Lfo->SendAutomationValue(0, 0.3);
    // A value with change first sends a value 1e-10 beside the target, then the target: 1e-10 then
    // 0.0, and 0.5 - 1e-10 then 0.5.
    Band->SendAutomationValueWithChange(1, 0.0);
    Band->SendAutomationValueWithChange(0, 0.5);
    const std::vector<std::pair<int, double>> expected = {{4, 0.6}, {2, 0.3},         {1, 1e-10},
                                                          {1, 0.0}, {0, 0.5 - 1e-10}, {0, 0.5}};
    EXPECT_EQ(Host.Sent, expected);
    Plugin.SendAllAutomation();
    EXPECT_EQ(Host.AllSent, 1);
}

TEST_F(AutomationFixture, EchoIsSuppressedOnlyOnTheSendingThread)
{
    // Suppression nests: begun twice, it needs two ends; the extra third end below leaves the
    // count at 0.
    Plugin.BeginSuppressAutomation();
    Plugin.BeginSuppressAutomation();
    EXPECT_TRUE(Plugin.IsAutomationSuppressed());
    Band->SendAutomationValueWithChange(0, 0.0);
    Out->SendAllAutomation();
    Plugin.SendAutomation(2, 0.1);
    EXPECT_TRUE(Host.Sent.empty());

    // Another thread (the audio thread with host automation) is not affected meanwhile.
    bool otherSuppressed = true;
    // The spawned thread is not suppressed, so its report reaches the host under Lfo's index 2.
    std::thread other(
        [&]
        {
            otherSuppressed = Plugin.IsAutomationSuppressed();
            Lfo->SendAutomationValue(0, 0.9);
        });
    other.join();
    EXPECT_FALSE(otherSuppressed);
    ASSERT_EQ(Host.Sent.size(), 1u);
    EXPECT_EQ(Host.Sent[0], std::make_pair(2, 0.9));

    Plugin.EndSuppressAutomation();
    EXPECT_TRUE(Plugin.IsAutomationSuppressed());
    Plugin.EndSuppressAutomation();
    Plugin.EndSuppressAutomation();
    EXPECT_FALSE(Plugin.IsAutomationSuppressed());
    EXPECT_EQ(Plugin.GetAutomationSuppressionCount(), 0);
    Lfo->SendAutomationValue(0, 0.4);
    EXPECT_EQ(Host.Sent.back(), std::make_pair(2, 0.4));
}

TEST_F(AutomationFixture, SuppressionOfOnePluginLeavesAnotherAlone)
{
    // A second plug-in with its own host: suppression belongs to one plug-in only.
    YAudioPlugin other;
    RecordingHost otherHost;
    other.SetHostAdapter(&otherHost);
    Plugin.BeginSuppressAutomation();
    other.SendAutomation(0, 0.5);
    Plugin.EndSuppressAutomation();
    EXPECT_EQ(otherHost.Sent.size(), 1u);
}

TEST_F(AutomationFixture, TemporaryAdaptersAreRemovedAndIdentifiersRebuilt)
{
    // The temporary adapter takes index 5 after the fixed ones, is found by its identifier, yet
    // GetParameterCount still reports 5.
    auto* temporary = new NamedAdapter("Mod", "", {"Amount"}, true);
    Plugin.AddAutomationAdapter(temporary);
    Plugin.BuildParameterTable();
    EXPECT_EQ(temporary->FirstIndex, 5);
    EXPECT_EQ(Plugin.GetParameterCount(), 5);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Mod - Amount"), 5);

    // Only the adapter made temporary goes; the three fixture adapters stay, and the rebuilt table
    // no longer knows "Mod - Amount".
    Plugin.DestroyTemporaryAutomationAdapters();
    EXPECT_EQ(Plugin.GetAutomationAdapters().GetCount(), 3);
    auto* replacement = new NamedAdapter("Mod", "", {"Rate"}, true);
    Plugin.AddAutomationAdapter(replacement);
    Plugin.BuildParameterTable();
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Mod - Amount"), -1);
    EXPECT_EQ(Plugin.FindParameterIndexByExactID("Mod - Rate"), 5);
}

TEST_F(AutomationFixture, RandomisationKeepsValuesInRangeAndHonoursExclusions)
{
    // Strength 0.1 keeps each value within 0.1 of its start at 0.5.
    Band->Values[0] = Band->Values[1] = 0.5;
    Band->Randomize(0.1);
    for (int sub = 0; sub < 2; ++sub)
    {
        EXPECT_GE(Band->Values[sub], 0.4 - 1e-12);
        EXPECT_LE(Band->Values[sub], 0.6 + 1e-12);
    }
    // A value starting out of range at 2.0 ends inside 0..1 after full-strength randomisation.
    Lfo->Values[0] = 2.0;
    Lfo->Randomize(1.0);
    EXPECT_GE(Lfo->Values[0], 0.0);
    EXPECT_LE(Lfo->Values[0], 1.0);

    // A non-randomisable adapter keeps its value, and the plug-in reports its parameters, index 3
    // here, as not randomisable.
    Out->Randomizable = false;
    Out->Values[0] = 0.5;
    Out->Randomize(1.0);
    EXPECT_EQ(Out->Values[0], 0.5);
    EXPECT_FALSE(Plugin.IsParameterRandomizable(3));

    // With Band excluded and Out not randomisable, only Lfo's index 2 can be picked; excluding LFO
    // too leaves nothing, giving -1.
    YStringList excluded;
    excluded.Add("Band");
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Plugin.PickRandomParameter(excluded), 2);
    excluded.Add("LFO");
    EXPECT_EQ(Plugin.PickRandomParameter(excluded), -1);
}

// The randomisation draws from the process-wide state: a seed repeats it, whatever was drawn before.
TEST_F(AutomationFixture, RandomisationFollowsTheSeedOfTheProcessWideState)
{
    const auto draw = [&]
    {
        Lfo->Randomize(1.0);
        Band->Randomize(1.0);
        return std::vector<double>{Lfo->Values[0], Band->Values[0], Band->Values[1]};
    };
    YRandomState::Seed(18);
    const std::vector<double> first = draw();
    // An extra draw between the seedings does not change what the seed reproduces.
    YAudioPlugin::NextRandomState();
    YRandomState::Seed(18);
    EXPECT_EQ(draw(), first);
    YRandomState::Seed(18);
    // NextRandomState returns the next value of the process-wide state, the same as
    // YRandomState::Next after the same seed.
    const std::uint32_t next = YAudioPlugin::NextRandomState();
    YRandomState::Seed(18);
    EXPECT_EQ(next, YRandomState::Next());
}

TEST_F(AutomationFixture, EditorRefreshesAreQueuedOnceUntilTheTick)
{
    // Requests from any thread are queued, a repeated one for Lfo only once; nothing is notified
    // before OnTimer, which empties the queue so the second tick notifies nothing.
    Plugin.NeedUpdateEditor(Lfo);
    std::thread host([&] { Plugin.NeedUpdateEditor(Band); });
    host.join();
    Plugin.NeedUpdateEditor(Lfo);
    EXPECT_EQ(Lfo->Notified, 0);
    Plugin.OnTimer();
    EXPECT_EQ(Lfo->Notified, 1);
    EXPECT_EQ(Band->Notified, 1);
    Plugin.OnTimer();
    EXPECT_EQ(Lfo->Notified, 1);
    EXPECT_EQ(Out->Notified, 0);
}

TEST_F(AutomationFixture, AnEditGestureBeginsEachParameterOnceAndEndsThemAllOnTheMainThread)
{
    // The gesture logic depends on the calling thread, so the test first makes sure it runs on the
    // main thread.
    YMainLoop::Pump(0);
    ASSERT_TRUE(YMainThread::IsCurrent());
    // The edited parameter is known: it begins at once; another joins at its first report.
    Plugin.BeginEditGesture(1);
    EXPECT_TRUE(Plugin.IsEditGestureOpen());
    Plugin.SendAutomation(1, 0.2);
    Plugin.SendAutomation(1, 0.3);
    Plugin.SendAutomation(3, 0.4);
    Plugin.BeginEditGesture(1);
    // A report of another thread (the audio thread) never joins the gesture.
    std::thread other([&] { Plugin.SendAutomation(4, 0.5); });
    other.join();
    EXPECT_EQ(Host.Gestures, (std::vector<std::string>{"begin 1", "begin 3"}));
    // Two begins take two ends; closing sends an end for each parameter that began, in the order
    // they began.
    Plugin.EndEditGesture();
    Plugin.EndEditGesture();
    EXPECT_FALSE(Plugin.IsEditGestureOpen());
    EXPECT_EQ(Host.Gestures, (std::vector<std::string>{"begin 1", "begin 3", "end 1", "end 3"}));
    // All four values reached the host, the other thread's included.
    EXPECT_EQ(Host.Sent.size(), 4u);

    // A report outside a gesture is the adapter's to wrap; values of one edit share a gesture.
    Host.Gestures.clear();
    Plugin.SendAutomation(0, 0.1);
    EXPECT_TRUE(Host.Gestures.empty());
    // Outside a gesture the adapter wraps its own reports: value-with-change puts one begin and
    // end around both of its values, and send-all begins 3 and 4 before ending both.
    Band->SendAutomationValueWithChange(1, 0.5);
    Out->SendAllAutomation();
    EXPECT_EQ(Host.Gestures, (std::vector<std::string>{"begin 1", "end 1", "begin 3", "begin 4", "end 3", "end 4"}));

    // Off the main thread nothing opens.
    Host.Gestures.clear();
    // Begun off the main thread, no gesture opens and the report starts none.
    std::thread audio(
        [&]
        {
            Plugin.BeginEditGesture(2);
            Plugin.SendAutomation(2, 0.7);
        });
    audio.join();
    EXPECT_FALSE(Plugin.IsEditGestureOpen());
    EXPECT_TRUE(Host.Gestures.empty());
}
