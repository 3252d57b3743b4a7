// The edit-controller base with its parameter container, units and program lists, and the bus
// lists of a component, as a host queries them.
#include "hosts/vst3/sdk/YVST3BusList.h"
#include "hosts/vst3/sdk/YVST3EditController.h"
#include "hosts/vst3/sdk/YVST3HostApplication.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "hosts/vst3/sdk/YVST3String.h"

#include "foundation/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace vst3;

// A component handler that writes down each call.
class RecordingHandler : public YVST3Object<IComponentHandler>
{
public:
    // Each override goes through Record, so the controller sees every call succeed;
    // restartComponent casts its flags to ParamID so that it is logged in the same "name number"
    // form.
    tresult beginEdit(ParamID id) override { return Record("begin", id); }
    tresult performEdit(ParamID id, ParamValue) override { return Record("perform", id); }
    tresult endEdit(ParamID id) override { return Record("end", id); }
    tresult restartComponent(int32 flags) override { return Record("restart", static_cast<ParamID>(flags)); }

    // One entry per call, in the order of the calls, such as "begin 0"; a test compares the whole
    // vector at once.
    std::vector<std::string> Calls;

private:
    // Always answers kResultOk, so only the order and identifiers of the calls are under test.
    tresult Record(const char* what, ParamID id)
    {
        Calls.push_back(std::string(what) + " " + std::to_string(id));
        return kResultOk;
    }
};

// Every test starts with the controller initialized on the host and three parameters: Speed (id 0,
// continuous, default 0.25), Brake (id 1, one step, so a switch) and Bypass (id 32767, flagged as
// bypass).
class VST3EditControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // ASSERT stops the test here, because the parameters below are of no use on a controller
        // that failed to initialize.
        ASSERT_EQ(Controller->initialize(Host), kResultOk);
        YVST3ParameterContainer& parameters = Controller->GetParameters();
        // The parameters are added after initialize, since the first test shows that terminate
        // leaves the count at 0. Their indexes follow this order: Speed 0, Brake 1, Bypass 2.
        parameters.AddParameter("Speed", 0, "%", 0.25, 0, ParameterInfo::kCanAutomate);
        parameters.AddParameter("Brake", 1, "", 0.0, 1, ParameterInfo::kCanAutomate);
        parameters.AddParameter("Bypass", 32767, "", 0.0, 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    }
    void TearDown() override
    {
        // terminate must come first: it gives back the controller's reference to the host.
        Controller->terminate();
        // The host's count is 1 from new plus 1 from initialize; after terminate, this release
        // reaching 0 shows that no reference was kept.
        EXPECT_EQ(Host->release(), 0u);
        Controller->release();
    }

    // Both objects start with the reference that new gives, and TearDown releases it.
    YVST3EditController* Controller = new YVST3EditController();
    YVST3HostApplication* Host = new YVST3HostApplication("Test Host");
};

TEST_F(VST3EditControllerTest, KeepsTheHostContextOnceAndLetsItGoOnTerminate)
{
    EXPECT_EQ(Controller->GetHostContext(), static_cast<FUnknown*>(Host));
    EXPECT_EQ(Host->GetReferenceCount(), 2u);
    // A second initialize is refused with kResultFalse and takes no further reference, so the
    // count stays 2.
    EXPECT_EQ(Controller->initialize(Host), kResultFalse);
    EXPECT_EQ(Host->GetReferenceCount(), 2u);
    Controller->terminate();
    EXPECT_EQ(Host->GetReferenceCount(), 1u);
    // terminate drops the parameters as well as the host.
    EXPECT_EQ(Controller->getParameterCount(), 0);
    // Initializing again lets TearDown's terminate and its release-to-zero check still hold.
    EXPECT_EQ(Controller->initialize(Host), kResultOk);
}

TEST_F(VST3EditControllerTest, DescribesParametersByIndexAndAnswersByIdentifier)
{
    ASSERT_EQ(Controller->getParameterCount(), 3);
    ParameterInfo info{};
    // Index 2 is Bypass because indexes follow the order of AddParameter.
    ASSERT_EQ(Controller->getParameterInfo(2, info), kResultOk);
    EXPECT_EQ(info.id, 32767u);
    EXPECT_EQ(YVST3String::FromString128(info.title), YString("Bypass"));
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    // AddParameter was given no unit here, so the parameter reports the root unit.
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_EQ(Controller->getParameterInfo(3, info), kResultFalse);

    EXPECT_DOUBLE_EQ(Controller->getParamNormalized(0), 0.25);
    // The value 1.5 is clamped to 1.0, yet the call still answers kResultOk.
    EXPECT_EQ(Controller->setParamNormalized(0, 1.5), kResultOk);
    EXPECT_DOUBLE_EQ(Controller->getParamNormalized(0), 1.0);
    EXPECT_EQ(Controller->setParamNormalized(99, 0.5), kResultFalse);
    // An unknown identifier reads as 0.0 instead of failing.
    EXPECT_DOUBLE_EQ(Controller->getParamNormalized(99), 0.0);
    // For Speed, whose step count is 0, the plain value equals the normalized one: 0.75 gives
    // 0.75.
    EXPECT_DOUBLE_EQ(Controller->normalizedParamToPlain(0, 0.75), 0.75);
}

TEST_F(VST3EditControllerTest, ValueTextsOfSwitchesAndContinuousParameters)
{
    String128 text;
    const struct
    {
        ParamID Id;
        ParamValue Value;
        const char* Text;
    } cases[] = {{1, 0.7, "On"}, {1, 0.5, "Off"}, {0, 0.125, "0.1250"}, {0, 1.0, "1.0000"}};
    for (const auto& c : cases)
    {
        ASSERT_EQ(Controller->getParamStringByValue(c.Id, c.Value, text), kResultOk);
        EXPECT_EQ(YVST3String::FromString128(text), YString(c.Text)) << c.Id << " " << c.Value;
    }
    // Identifier 5 was never added, so there is no text.
    EXPECT_EQ(Controller->getParamStringByValue(5, 0.5, text), kResultFalse);

    ParamValue value = -1;
    TChar on[] = u"On";
    // "On" on the switch parses to 1.0.
    EXPECT_EQ(Controller->getParamValueByString(1, on, value), kResultOk);
    EXPECT_DOUBLE_EQ(value, 1.0);
    // Spaces around the number are accepted.
    TChar number[] = u" 0.5 ";
    EXPECT_EQ(Controller->getParamValueByString(0, number, value), kResultOk);
    EXPECT_DOUBLE_EQ(value, 0.5);
    TChar words[] = u"fast";
    EXPECT_EQ(Controller->getParamValueByString(0, words, value), kResultFalse);
    // A decimal number only: no hexadecimal, infinity or letters, no code unit that is no character.
    for (const char16_t* text : {u"0x1", u"inf", u"0.5x", u"0.5 %", u"0\xD800.5", u"0b1"})
    {
        // The field is zero-filled, and the copy leaves out the terminator because length excludes
        // it, so each text ends in zero.
        TChar field[16] = {};
        std::char_traits<char16_t>::copy(field, text, std::char_traits<char16_t>::length(text));
        value = -1;
        EXPECT_EQ(Controller->getParamValueByString(0, field, value), kResultFalse);
        // On failure the output value is left at -1.
        EXPECT_EQ(value, -1);
    }
}

TEST_F(VST3EditControllerTest, AParameterIdentifierIsUsedOnce)
{
    // Identifier 1 is already Brake, so YException is thrown and the count stays at 3.
    EXPECT_THROW(Controller->GetParameters().AddParameter("Again", 1, "", 0, 0, 0), YException);
    EXPECT_EQ(Controller->getParameterCount(), 3);
}

TEST_F(VST3EditControllerTest, UnitsAndProgramListsAreAnsweredThroughUnitInfo)
{
    // The root unit names program list 5, which the next line adds.
    Controller->AddUnit(kRootUnitId, "Root", kNoParentUnitId, 5);
    // The controller takes the unique_ptr and returns a raw pointer, which is used to fill in the
    // programs.
    YVST3ProgramList* list = Controller->AddProgramList(std::make_unique<YVST3ProgramList>("Presets", 5, kRootUnitId));
    list->AddProgram("Slow");
    list->AddProgram("Fast");

    ASSERT_EQ(Controller->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(Controller->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(unit.programListId, 5);
    EXPECT_EQ(YVST3String::FromString128(unit.name), YString("Root"));
    EXPECT_EQ(Controller->getUnitInfo(1, unit), kResultFalse);

    ProgramListInfo listInfo{};
    ASSERT_EQ(Controller->getProgramListInfo(0, listInfo), kResultOk);
    EXPECT_EQ(listInfo.id, 5);
    EXPECT_EQ(listInfo.programCount, 2);
    String128 name;
    // Program index 1 is "Fast", the second one added.
    ASSERT_EQ(Controller->getProgramName(5, 1, name), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(name), YString("Fast"));
    // Index 2 is past the two programs; list 6 does not exist.
    EXPECT_EQ(Controller->getProgramName(5, 2, name), kResultFalse);
    EXPECT_EQ(Controller->getProgramName(6, 0, name), kResultFalse);

    // Unit 3 was never added, yet selecting it succeeds and is read back.
    EXPECT_EQ(Controller->selectUnit(3), kResultOk);
    EXPECT_EQ(Controller->getSelectedUnit(), 3);
    UnitID busUnit = 0;
    // No bus is mapped to a unit, so the answer is kResultFalse.
    EXPECT_EQ(Controller->getUnitByBus(kAudio, kInput, 0, 0, busUnit), kResultFalse);
    // A second unit with the root identifier, or a second program list with identifier 5, throws.
    EXPECT_THROW(Controller->AddUnit(kRootUnitId, "Twice"), YException);
    EXPECT_THROW(Controller->AddProgramList(std::make_unique<YVST3ProgramList>("Again", 5, 0)), YException);
}

TEST_F(VST3EditControllerTest, EditsReachTheComponentHandlerWhichIsHeldUntilTerminate)
{
    // With no component handler set, an edit is refused.
    EXPECT_EQ(Controller->BeginEdit(0), kResultFalse);
    auto* handler = new RecordingHandler();
    ASSERT_EQ(Controller->setComponentHandler(handler), kResultOk);
    // Two references: the one from new and the one the controller holds.
    EXPECT_EQ(handler->GetReferenceCount(), 2u);
    Controller->BeginEdit(0);
    Controller->PerformEdit(0, 0.5);
    Controller->EndEdit(0);
    // Each edit reaches the handler in order, carrying its parameter identifier.
    EXPECT_EQ(handler->Calls, (std::vector<std::string>{"begin 0", "perform 0", "end 0"}));
    Controller->terminate();
    // terminate gives back the controller's reference, leaving only the test's own to release.
    EXPECT_EQ(handler->GetReferenceCount(), 1u);
    handler->release();
}

TEST_F(VST3EditControllerTest, DefaultAnswersOfTheControllerInterfaces)
{
    EXPECT_EQ(Controller->setState(nullptr), kNotImplemented);
    EXPECT_EQ(Controller->getState(nullptr), kNotImplemented);
    EXPECT_EQ(Controller->setComponentState(nullptr), kNotImplemented);
    // No editor view is made for "editor".
    EXPECT_EQ(Controller->createView("editor"), nullptr);
    // The knob mode is stored and returned by GetKnobMode.
    EXPECT_EQ(Controller->setKnobMode(kLinearMode), kResultOk);
    EXPECT_EQ(Controller->GetKnobMode(), kLinearMode);
    // Help and the about box are both declined.
    EXPECT_EQ(Controller->openHelp(1), kResultFalse);
    EXPECT_EQ(Controller->openAboutBox(0), kResultFalse);
}

TEST_F(VST3EditControllerTest, ConnectsToOnePeerAtATime)
{
    auto* peer = new YVST3EditController();
    // A null peer is refused as an invalid argument, not with kResultFalse.
    EXPECT_EQ(Controller->connect(nullptr), kInvalidArgument);
    EXPECT_EQ(Controller->connect(peer), kResultOk);
    // A second connect while already connected fails, and the count staying at 2 shows that the
    // peer is held once.
    EXPECT_EQ(Controller->connect(peer), kResultFalse);
    EXPECT_EQ(peer->GetReferenceCount(), 2u);
    // Disconnecting anything other than the connected peer fails and keeps the peer.
    EXPECT_EQ(Controller->disconnect(Controller), kResultFalse);
    EXPECT_EQ(Controller->disconnect(peer), kResultOk);
    // Disconnecting gives back the controller's reference.
    EXPECT_EQ(peer->GetReferenceCount(), 1u);
    EXPECT_EQ(Controller->notify(nullptr), kResultFalse);
    peer->release();
}

TEST(VST3HostApplication, AnswersItsNameAndNoObjects)
{
    auto* host = new YVST3HostApplication("Test Host");
    String128 name;
    ASSERT_EQ(host->getName(name), kResultOk);
    EXPECT_EQ(YVST3String::FromString128(name), YString("Test Host"));
    // The pointer starts non-null so that the check below sees createInstance clear it.
    void* object = host;
    TUID classID = {};
    TUID interfaceID = {};
    EXPECT_EQ(host->createInstance(classID, interfaceID, &object), kNotImplemented);
    EXPECT_EQ(object, nullptr);
    host->release();
}

TEST(VST3BusList, DescribesBusesWithTheirChannelCountsAndRecordsActivation)
{
    YVST3BusList inputs(kAudio, kInput);
    inputs.AddAudioBus("Stereo In", kMain, BusInfo::kDefaultActive, SpeakerArr::kStereo);
    // The k80Music arrangement makes this bus report 8 channels.
    inputs.AddAudioBus("Sidechain", kAux, 0, SpeakerArr::k80Music);
    YVST3BusList events(kEvent, kInput);
    // An event bus takes its channel count directly: 16.
    events.AddEventBus("Midi In", kMain, BusInfo::kDefaultActive, 16);

    BusInfo info{};
    ASSERT_EQ(inputs.GetBusInfo(1, info), kResultOk);
    EXPECT_EQ(info.mediaType, kAudio);
    EXPECT_EQ(info.direction, kInput);
    EXPECT_EQ(info.channelCount, 8);
    EXPECT_EQ(info.busType, kAux);
    // No kDefaultActive flag, so the Sidechain bus starts inactive.
    EXPECT_EQ(info.flags, 0u);
    EXPECT_EQ(YVST3String::FromString128(info.name), YString("Sidechain"));
    EXPECT_EQ(inputs.GetBusInfo(2, info), kResultFalse);

    ASSERT_EQ(events.GetBusInfo(0, info), kResultOk);
    EXPECT_EQ(info.mediaType, kEvent);
    EXPECT_EQ(info.channelCount, 16);
    EXPECT_EQ(info.flags, BusInfo::kDefaultActive);

    EXPECT_TRUE(inputs.GetBus(0)->IsActive());
    EXPECT_FALSE(inputs.GetBus(1)->IsActive());
    EXPECT_EQ(inputs.ActivateBus(1, true), kResultOk);
    EXPECT_TRUE(inputs.GetBus(1)->IsActive());
    // Index 5 is past the two buses.
    EXPECT_EQ(inputs.ActivateBus(5, true), kResultFalse);

    // Changing the arrangement changes the channel count GetBusInfo reports: mono gives 1.
    inputs.GetAudioBus(0)->SetArrangement(SpeakerArr::kMono);
    inputs.GetBusInfo(0, info);
    EXPECT_EQ(info.channelCount, 1);
    // An event list has no audio buses, so GetAudioBus answers nullptr.
    EXPECT_EQ(events.GetAudioBus(0), nullptr);
    inputs.Clear();
    EXPECT_EQ(inputs.GetCount(), 0);
}

// The description a host reads back: texts cut to their fields and ended, the units after a text
// zero whatever the host's record held, and a description given whole comes back as it was.
TEST(VST3Parameter, GivesBackItsDescriptionWithItsTextsInTheFields)
{
    // Copies a field from unit `from` to its end at 128, so the checks cover the units after the
    // text as well as the text.
    const auto unitsFrom = [](const TChar* field, int from) { return std::vector<TChar>(field + from, field + 128); };
    const std::vector<TChar> zeros(128, 0);

    // A 200-letter title is longer than the 128-unit field. Step count 3, unit 2 and the short
    // title "Short" follow the flags.
    YVST3Parameter made(YString(std::string(200, 'a').c_str()), 7, "dB", 0.25, 3, ParameterInfo::kCanAutomate, 2,
                        "Short");
    ParameterInfo info;
    // Every byte starts as 0xab, so any unit GetInfo does not write would show in the comparisons.
    std::memset(&info, 0xab, sizeof info);
    made.GetInfo(info);
    EXPECT_EQ(info.id, 7u);
    EXPECT_EQ(unitsFrom(info.title, 0),
              []
              {
                  // The title is cut to 127 letters so that the last unit can hold the terminator.
                  std::vector<TChar> cut(127, u'a');
                  cut.push_back(0);
                  return cut;
              }());
    EXPECT_EQ(YVST3String::FromString128(info.shortTitle), YString("Short"));
    // After the 5 units of "Short", the rest of the field is zero.
    EXPECT_EQ(unitsFrom(info.shortTitle, 5), std::vector<TChar>(zeros.begin() + 5, zeros.end()));
    EXPECT_EQ(YVST3String::FromString128(info.units), YString("dB"));
    EXPECT_EQ(unitsFrom(info.units, 2), std::vector<TChar>(zeros.begin() + 2, zeros.end()));
    EXPECT_EQ(info.stepCount, 3);
    EXPECT_EQ(info.defaultNormalizedValue, 0.25);
    EXPECT_EQ(info.unitId, 2);
    EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate);

    // A title filling its field without a terminator, an empty short title; the default is
    // clamped to 0..1.
    ParameterInfo given{};
    given.id = 9;
    // All 128 units are 'b', with no terminator.
    std::fill_n(given.title, 128, u'b');
    given.units[0] = u'H';
    given.units[1] = u'z';
    given.stepCount = 1;
    given.defaultNormalizedValue = 1.5;
    given.unitId = 4;
    given.flags = ParameterInfo::kIsHidden;
    YVST3Parameter described(given);
    ParameterInfo back;
    // The record is filled with 0xcd so that unwritten fields would show.
    std::memset(&back, 0xcd, sizeof back);
    described.GetInfo(back);
    EXPECT_EQ(back.id, 9u);
    // A full-length title comes back as given, with no terminator forced in.
    EXPECT_EQ(unitsFrom(back.title, 0), std::vector<TChar>(128, u'b'));
    EXPECT_EQ(unitsFrom(back.shortTitle, 0), zeros);
    EXPECT_EQ(unitsFrom(back.units, 0), unitsFrom(given.units, 0));
    EXPECT_EQ(back.stepCount, 1);
    EXPECT_EQ(back.defaultNormalizedValue, 1.0);
    // The clamped default is also the parameter's starting normalized value.
    EXPECT_EQ(described.GetNormalized(), 1.0);
    EXPECT_EQ(back.unitId, 4);
    EXPECT_EQ(back.flags, ParameterInfo::kIsHidden);
}

} // namespace
