// Virtual table slot order of the interfaces, as a host compiled against the published headers
// calls them. The slot of a method is read from its pointer to member, which the Itanium C++
// ABI (used by g++ and clang on Linux) stores for a virtual function as 1 + its byte offset in
// the virtual table. The expected slots follow the documented declaration order.
#include "hosts/vst3/sdk/YVST3Component.h"
#include "hosts/vst3/sdk/YVST3Controller.h"
#include "hosts/vst3/sdk/YVST3Factory.h"
#include "hosts/vst3/sdk/YVST3Messages.h"
#include "hosts/vst3/sdk/YVST3Object.h"
#include "hosts/vst3/sdk/YVST3Processor.h"
#include "hosts/vst3/sdk/YVST3Units.h"
#include "hosts/vst3/sdk/YVST3View.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace vst3;

// SlotOf reads the two words of the pointer to member: the function word and the this-adjustment.
// For example, slot 3 on a 64-bit build has byte offset 24 and is stored as 25, and (25 - 1) / 8
// gives back 3.
template <class Member>
long SlotOf(Member member)
{
    struct Representation
    {
        std::uintptr_t Pointer;
        std::ptrdiff_t Adjustment;
    };
    // This fails the build wherever a pointer to member does not have the two-word layout that the
    // Representation struct copies.
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation representation;
    // memcpy copies the bytes of the member pointer without reinterpreting its type through a
    // cast.
    std::memcpy(&representation, &member, sizeof representation);
    // Under this ABI a set low bit marks a virtual function. A member without it would not yield a
    // slot number.
    EXPECT_EQ(representation.Pointer & 1u, 1u) << "not a virtual function";
    return static_cast<long>((representation.Pointer - 1) / sizeof(void*));
}

// Actual is the slot computed by SlotOf and Published is the slot the interface is expected to
// have. Method names the member in failure messages.
struct SlotCase
{
    const char* Method;
    long Actual;
    long Published;
};

void ExpectSlots(const std::vector<SlotCase>& cases)
{
    for (const SlotCase& c : cases)
        EXPECT_EQ(c.Actual, c.Published) << c.Method;
}

// The macro turns the type and method names into the label "Type::method" and takes &type::method,
// so each case names itself without separate strings.
#define YK_SLOT(type, method, slot)                                                                                    \
    {                                                                                                                  \
#type "::" #method, SlotOf(&type::method), slot                                                                \
    }

TEST(VST3Vtable, BaseAndFactoryInterfaces)
{
    // FUnknown takes slots 0 to 2, so interfaces derived from it start at 3. IPluginFactory2
    // continues after IPluginFactory's last slot, 6, with slot 7.
    ExpectSlots({
        YK_SLOT(FUnknown, queryInterface, 0),
        YK_SLOT(FUnknown, addRef, 1),
        YK_SLOT(FUnknown, release, 2),
        YK_SLOT(IPluginBase, initialize, 3),
        YK_SLOT(IPluginBase, terminate, 4),
        YK_SLOT(IPluginFactory, getFactoryInfo, 3),
        YK_SLOT(IPluginFactory, countClasses, 4),
        YK_SLOT(IPluginFactory, getClassInfo, 5),
        YK_SLOT(IPluginFactory, createInstance, 6),
        YK_SLOT(IPluginFactory2, getClassInfo2, 7),
        YK_SLOT(IBStream, read, 3),
        YK_SLOT(IBStream, write, 4),
        YK_SLOT(IBStream, seek, 5),
        YK_SLOT(IBStream, tell, 6),
        YK_SLOT(ISizeableStream, getStreamSize, 3),
        YK_SLOT(ISizeableStream, setStreamSize, 4),
    });
}

TEST(VST3Vtable, ComponentAndProcessor)
{
    // IComponent inherits initialize and terminate at slots 3 and 4, so its own methods start at
    // 5. IAudioProcessor and the queue and list interfaces start at 3.
    ExpectSlots({
        YK_SLOT(IComponent, initialize, 3),
        YK_SLOT(IComponent, getControllerClassId, 5),
        YK_SLOT(IComponent, setIoMode, 6),
        YK_SLOT(IComponent, getBusCount, 7),
        YK_SLOT(IComponent, getBusInfo, 8),
        YK_SLOT(IComponent, getRoutingInfo, 9),
        YK_SLOT(IComponent, activateBus, 10),
        YK_SLOT(IComponent, setActive, 11),
        YK_SLOT(IComponent, setState, 12),
        YK_SLOT(IComponent, getState, 13),
        YK_SLOT(IAudioProcessor, setBusArrangements, 3),
        YK_SLOT(IAudioProcessor, getBusArrangement, 4),
        YK_SLOT(IAudioProcessor, canProcessSampleSize, 5),
        YK_SLOT(IAudioProcessor, getLatencySamples, 6),
        YK_SLOT(IAudioProcessor, setupProcessing, 7),
        YK_SLOT(IAudioProcessor, setProcessing, 8),
        YK_SLOT(IAudioProcessor, process, 9),
        YK_SLOT(IAudioProcessor, getTailSamples, 10),
        YK_SLOT(IParamValueQueue, getParameterId, 3),
        YK_SLOT(IParamValueQueue, getPointCount, 4),
        YK_SLOT(IParamValueQueue, getPoint, 5),
        YK_SLOT(IParamValueQueue, addPoint, 6),
        YK_SLOT(IParameterChanges, getParameterCount, 3),
        YK_SLOT(IParameterChanges, getParameterData, 4),
        YK_SLOT(IParameterChanges, addParameterData, 5),
        YK_SLOT(IEventList, getEventCount, 3),
        YK_SLOT(IEventList, getEvent, 4),
        YK_SLOT(IEventList, addEvent, 5),
    });
}

TEST(VST3Vtable, ControllerInterfaces)
{
    // IEditController also begins with the two inherited slots, so terminate is at 4 and its own
    // methods run from 5 to 17.
    ExpectSlots({
        YK_SLOT(IEditController, terminate, 4),
        YK_SLOT(IEditController, setComponentState, 5),
        YK_SLOT(IEditController, setState, 6),
        YK_SLOT(IEditController, getState, 7),
        YK_SLOT(IEditController, getParameterCount, 8),
        YK_SLOT(IEditController, getParameterInfo, 9),
        YK_SLOT(IEditController, getParamStringByValue, 10),
        YK_SLOT(IEditController, getParamValueByString, 11),
        YK_SLOT(IEditController, normalizedParamToPlain, 12),
        YK_SLOT(IEditController, plainParamToNormalized, 13),
        YK_SLOT(IEditController, getParamNormalized, 14),
        YK_SLOT(IEditController, setParamNormalized, 15),
        YK_SLOT(IEditController, setComponentHandler, 16),
        YK_SLOT(IEditController, createView, 17),
        YK_SLOT(IEditController2, setKnobMode, 3),
        YK_SLOT(IEditController2, openHelp, 4),
        YK_SLOT(IEditController2, openAboutBox, 5),
        YK_SLOT(IComponentHandler, beginEdit, 3),
        YK_SLOT(IComponentHandler, performEdit, 4),
        YK_SLOT(IComponentHandler, endEdit, 5),
        YK_SLOT(IComponentHandler, restartComponent, 6),
        YK_SLOT(IMidiMapping, getMidiControllerAssignment, 3),
        YK_SLOT(IUnitInfo, getUnitCount, 3),
        YK_SLOT(IUnitInfo, getUnitInfo, 4),
        YK_SLOT(IUnitInfo, getProgramListCount, 5),
        YK_SLOT(IUnitInfo, getProgramListInfo, 6),
        YK_SLOT(IUnitInfo, getProgramName, 7),
        YK_SLOT(IUnitInfo, getProgramInfo, 8),
        YK_SLOT(IUnitInfo, hasProgramPitchNames, 9),
        YK_SLOT(IUnitInfo, getProgramPitchName, 10),
        YK_SLOT(IUnitInfo, getSelectedUnit, 11),
        YK_SLOT(IUnitInfo, selectUnit, 12),
        YK_SLOT(IUnitInfo, getUnitByBus, 13),
        YK_SLOT(IUnitInfo, setUnitProgramData, 14),
        YK_SLOT(IConnectionPoint, connect, 3),
        YK_SLOT(IConnectionPoint, disconnect, 4),
        YK_SLOT(IConnectionPoint, notify, 5),
        YK_SLOT(IMessage, getMessageID, 3),
        YK_SLOT(IMessage, setMessageID, 4),
        YK_SLOT(IMessage, getAttributes, 5),
        YK_SLOT(IAttributeList, setInt, 3),
        YK_SLOT(IAttributeList, getInt, 4),
        YK_SLOT(IAttributeList, setFloat, 5),
        YK_SLOT(IAttributeList, getFloat, 6),
        YK_SLOT(IAttributeList, setString, 7),
        YK_SLOT(IAttributeList, getString, 8),
        YK_SLOT(IAttributeList, setBinary, 9),
        YK_SLOT(IAttributeList, getBinary, 10),
        YK_SLOT(IHostApplication, getName, 3),
        YK_SLOT(IHostApplication, createInstance, 4),
    });
}

TEST(VST3Vtable, ViewAndRunLoopInterfaces)
{
    // IPlugView's twelve methods fill slots 3 to 14, which the raw table calls in the last test
    // rely on.
    ExpectSlots({
        YK_SLOT(IPlugView, isPlatformTypeSupported, 3),
        YK_SLOT(IPlugView, attached, 4),
        YK_SLOT(IPlugView, removed, 5),
        YK_SLOT(IPlugView, onWheel, 6),
        YK_SLOT(IPlugView, onKeyDown, 7),
        YK_SLOT(IPlugView, onKeyUp, 8),
        YK_SLOT(IPlugView, getSize, 9),
        YK_SLOT(IPlugView, onSize, 10),
        YK_SLOT(IPlugView, onFocus, 11),
        YK_SLOT(IPlugView, setFrame, 12),
        YK_SLOT(IPlugView, canResize, 13),
        YK_SLOT(IPlugView, checkSizeConstraint, 14),
        YK_SLOT(IPlugFrame, resizeView, 3),
        YK_SLOT(IRunLoop, registerEventHandler, 3),
        YK_SLOT(IRunLoop, unregisterEventHandler, 4),
        YK_SLOT(IRunLoop, registerTimer, 5),
        YK_SLOT(IRunLoop, unregisterTimer, 6),
        YK_SLOT(IEventHandler, onFDIsSet, 3),
        YK_SLOT(ITimerHandler, onTimer, 3),
    });
}

// A view that records which method ran, called the way a C host calls: through the virtual
// table of the interface pointer, slot by slot, with the object as first argument.
class RecordingView : public YVST3Object<IPlugView>
{
public:
    // Each method records its name and returns the number of calls so far, so the result of a raw
    // slot call shows where that call landed in Calls.
    tresult isPlatformTypeSupported(FIDString) override { return Record("isPlatformTypeSupported"); }
    tresult attached(void*, FIDString) override { return Record("attached"); }
    tresult removed() override { return Record("removed"); }
    tresult onWheel(float) override { return Record("onWheel"); }
    tresult onKeyDown(char16, int16, int16) override { return Record("onKeyDown"); }
    tresult onKeyUp(char16, int16, int16) override { return Record("onKeyUp"); }
    // getSize writes a fixed rectangle so the test can see that the pointer argument reached the
    // method.
    tresult getSize(ViewRect* size) override
    {
        *size = ViewRect{1, 2, 301, 202};
        return Record("getSize");
    }
    tresult onSize(ViewRect*) override { return Record("onSize"); }
    tresult onFocus(TBool) override { return Record("onFocus"); }
    tresult setFrame(IPlugFrame*) override { return Record("setFrame"); }
    tresult canResize() override { return Record("canResize"); }
    tresult checkSizeConstraint(ViewRect*) override { return Record("checkSizeConstraint"); }

    std::vector<std::string> Calls;

private:
    // The return value is the count after appending, so the first recorded call returns 1.
    tresult Record(const char* name)
    {
        Calls.push_back(name);
        return static_cast<tresult>(Calls.size());
    }
};

TEST(VST3Vtable, CallsThroughTheTableOfAnInterfacePointerReachTheDocumentedMethods)
{
    auto* view = new RecordingView();
    IPlugView* asInterface = view;
    // The first word of the interface subobject is its virtual table pointer. Indexing this table
    // is how a C host reaches each method.
    void** table = *reinterpret_cast<void***>(asInterface);

    // Slot 9 (getSize) takes one pointer argument.
    using GetSizeSlot = tresult (*)(IPlugView*, ViewRect*);
    ViewRect rect{};
    // The call is the first one recorded, so it returns 1, and the rectangle it fills shows that
    // the argument arrived intact.
    EXPECT_EQ(reinterpret_cast<GetSizeSlot>(table[9])(asInterface, &rect), 1);
    EXPECT_EQ(rect.right, 301);
    EXPECT_EQ(rect.bottom, 202);

    // Slots 5 (removed) and 13 (canResize) take none.
    using NoArgumentSlot = tresult (*)(IPlugView*);
    reinterpret_cast<NoArgumentSlot>(table[5])(asInterface);
    reinterpret_cast<NoArgumentSlot>(table[13])(asInterface);

    // Slot 1 (addRef) and slot 2 (release) count references.
    using CountSlot = uint32 (*)(IPlugView*);
    // The counting slots are not recorded. addRef raises the count from 1 to 2, and release lowers
    // it back to 1.
    EXPECT_EQ(reinterpret_cast<CountSlot>(table[1])(asInterface), 2u);
    EXPECT_EQ(reinterpret_cast<CountSlot>(table[2])(asInterface), 1u);

    // Only the three view methods appear in Calls, in the order their slots were called.
    EXPECT_EQ(view->Calls, (std::vector<std::string>{"getSize", "removed", "canResize"}));
    // This release drops the last reference and deletes the view.
    asInterface->release();
}

} // namespace
