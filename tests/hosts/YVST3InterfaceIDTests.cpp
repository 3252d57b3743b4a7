// Interface identifiers byte for byte: the expected bytes are the published four-word values
// written out as one big-endian byte sequence, the order the interface uses outside Windows.
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Factory.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Processor.h"
#include "hosts/vst3/sdk/YVST3Units.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace
{

using namespace vst3;

// Each of the sixteen bytes becomes two uppercase hex digits in storage order, giving a
// 32-character string that compares directly with the published text. The cast to unsigned char
// matters for bytes above 0x7F. For example, a byte 0xC0 held in a signed char is -64; passed as
// int it would print as FFFFFFC0, and the 3-byte buffer would cut that to "FF" instead of "C0".
std::string Hex(const Uid& uid)
{
    std::string text;
    for (char byte : uid.Bytes)
    {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(byte));
        text += digits;
    }
    return text;
}

TEST(VST3InterfaceIDs, EveryInterfaceCarriesItsPublishedIdentifier)
{
    // Actual is a reference, so each case checks the interface's own static identifier. Name
    // exists only to label a failing comparison.
    const struct
    {
        const char* Name;
        const Uid& Actual;
        const char* Published;
    } cases[] = {
        {"FUnknown", FUnknown::iid, "0000000000000000C000000000000046"},
        {"IPluginBase", IPluginBase::iid, "22888DDB156E45AE8358B34808190625"},
        {"IPluginFactory", IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"},
        {"IPluginFactory2", IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"},
        {"IComponent", IComponent::iid, "E831FF31F2D54301928EBBEE25697802"},
        {"IAudioProcessor", IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"},
        {"IEditController", IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"},
        {"IEditController2", IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"},
        {"IComponentHandler", IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"},
        {"IUnitInfo", IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"},
        {"IMidiMapping", IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"},
        {"IPlugView", IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"},
        {"IPlugFrame", IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"},
        {"IConnectionPoint", IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"},
        {"IMessage", IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"},
        {"IAttributeList", IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"},
        {"IHostApplication", IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"},
        {"IBStream", IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"},
        {"ISizeableStream", ISizeableStream::iid, "04F9549EE02F4E6E87E86A8747F4E17F"},
        {"IParameterChanges", IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"},
        {"IParamValueQueue", IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"},
        {"IEventList", IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"},
        {"IRunLoop", IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"},
        {"IEventHandler", IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"},
        {"ITimerHandler", ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"},
    };
    // A mismatch is reported per interface and the loop goes on, so one run lists every identifier
    // that differs.
    for (const auto& c : cases)
        EXPECT_EQ(Hex(c.Actual), c.Published) << c.Name;
}

TEST(VST3InterfaceIDs, ComparisonLooksAtAllSixteenBytes)
{
    char identifier[16];
    std::memcpy(identifier, IComponent::iid.Bytes, sizeof identifier);
    EXPECT_TRUE(IsSameUid(identifier, IComponent::iid));
    // Flipping the lowest bit of the last byte changes nothing else. A false result therefore
    // shows that the comparison reaches byte 15 rather than stopping early.
    identifier[15] ^= 1;
    EXPECT_FALSE(IsSameUid(identifier, IComponent::iid));
    // A null identifier compares as different instead of matching or failing the test.
    EXPECT_FALSE(IsSameUid(nullptr, IComponent::iid));
}

TEST(VST3InterfaceIDs, ClassIdentifierOfTextIsItsSixteenCharacters)
{
    // Each 32-bit word is laid out with its most significant byte first, so the four words give
    // the sixteen bytes in the order written. The last two words are equal, which is why the
    // expected text ends with the same eight characters twice.
    const Uid uid = MakeUid(0x51756F72, 0x76656C6C, 0x594B7374, 0x594B7374);
    // The string is built from exactly 16 bytes, so the identifier needs no terminating zero.
    EXPECT_EQ(std::string(uid.Bytes, 16), "QuorvellYKstYKst");
}

} // namespace
