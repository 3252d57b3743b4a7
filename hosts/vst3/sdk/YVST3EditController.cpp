/*
 * Implements the controller base, answering the host's queries from the parameter container, the
 * unit records and the owned program lists. It also holds one reference each to the host context,
 * the component handler and the peer. terminate empties the three collections and releases those
 * references, and the destructor releases again whatever is still held. The edit gestures load the
 * component handler atomically and forward to it. The state, view, help, attribute and pitch-name
 * calls answer a fixed kNotImplemented, kResultFalse or null.
 */
#include "hosts/vst3/sdk/YVST3EditController.h"

#include "foundation/core/YException.h"
#include "hosts/vst3/sdk/YVST3String.h"

#include <utility>

YVST3EditController::~YVST3EditController()
{
    // Covers a controller destroyed without terminate; after terminate every pointer is already
    // null, so nothing is released twice.
    ReleaseHostObjects();
}

vst3::tresult YVST3EditController::initialize(vst3::FUnknown* context)
{
    // Only a non-null context marks the controller as initialised: after initialize(nullptr), a
    // further initialize is accepted.
    if (HostContext != nullptr)
        return vst3::kResultFalse;
    HostContext = context;
    if (HostContext != nullptr)
        HostContext->addRef();
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::terminate()
{
    // Because HostContext is null afterwards, the controller can be initialised again.
    Parameters.RemoveAll();
    Units.clear();
    ProgramLists.clear();
    ReleaseHostObjects();
    return vst3::kResultOk;
}

void YVST3EditController::ReleaseHostObjects()
{
    // The field is cleared before release, so a re-entrant call from inside release finds null and
    // does not release it again.
    if (Peer != nullptr)
        std::exchange(Peer, nullptr)->release();
    // Reads and clears in one atomic step, so only one caller gets the pointer to release.
    if (vst3::IComponentHandler* handler = ComponentHandler.exchange(nullptr))
        handler->release();
    if (HostContext != nullptr)
        std::exchange(HostContext, nullptr)->release();
}

vst3::tresult YVST3EditController::setComponentState(vst3::IBStream*)
{
    return vst3::kNotImplemented;
}

vst3::tresult YVST3EditController::setState(vst3::IBStream*)
{
    return vst3::kNotImplemented;
}

vst3::tresult YVST3EditController::getState(vst3::IBStream*)
{
    return vst3::kNotImplemented;
}

// The three state calls above report kNotImplemented rather than kResultFalse.
vst3::int32 YVST3EditController::getParameterCount()
{
    return Parameters.GetParameterCount();
}

vst3::tresult YVST3EditController::getParameterInfo(vst3::int32 index, vst3::ParameterInfo& info)
{
    const YVST3Parameter* parameter = Parameters.GetParameterByIndex(index);
    // An index outside the container comes back as null and is refused here.
    if (parameter == nullptr)
        return vst3::kResultFalse;
    parameter->GetInfo(info);
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::getParamStringByValue(vst3::ParamID id, vst3::ParamValue normalizedValue,
                                                         vst3::String128 text)
{
    const YVST3Parameter* parameter = Parameters.GetParameter(id);
    // A null buffer is refused before anything is written into it.
    if (parameter == nullptr || text == nullptr)
        return vst3::kResultFalse;
    parameter->ToString(normalizedValue, text);
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::getParamValueByString(vst3::ParamID id, vst3::TChar* text,
                                                         vst3::ParamValue& normalizedValue)
{
    const YVST3Parameter* parameter = Parameters.GetParameter(id);
    if (parameter == nullptr || text == nullptr)
        return vst3::kResultFalse;
    // A string the parameter cannot parse yields kResultFalse, and normalizedValue is then
    // whatever FromString left there.
    return parameter->FromString(text, normalizedValue) ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::ParamValue YVST3EditController::normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue normalizedValue)
{
    const YVST3Parameter* parameter = Parameters.GetParameter(id);
    // An unknown identifier passes the value through unchanged, e.g. 0.25 comes back as 0.25; the
    // same holds in the reverse conversion below.
    return parameter != nullptr ? parameter->ToPlain(normalizedValue) : normalizedValue;
}

vst3::ParamValue YVST3EditController::plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue)
{
    const YVST3Parameter* parameter = Parameters.GetParameter(id);
    return parameter != nullptr ? parameter->ToNormalized(plainValue) : plainValue;
}

vst3::ParamValue YVST3EditController::getParamNormalized(vst3::ParamID id)
{
    const YVST3Parameter* parameter = Parameters.GetParameter(id);
    // An unknown identifier answers 0.0, which looks the same as a parameter at its minimum.
    return parameter != nullptr ? parameter->GetNormalized() : 0.0;
}

vst3::tresult YVST3EditController::setParamNormalized(vst3::ParamID id, vst3::ParamValue value)
{
    YVST3Parameter* parameter = Parameters.GetParameter(id);
    if (parameter == nullptr)
        return vst3::kResultFalse;
    parameter->SetNormalized(value);
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::setComponentHandler(vst3::IComponentHandler* handler)
{
    // Setting the handler already held changes no reference count.
    if (handler == ComponentHandler.load())
        return vst3::kResultOk;
    // The new handler gets its reference before it is published, so a reader never sees it without
    // one; null just clears the field and releases the previous handler.
    if (handler != nullptr)
        handler->addRef();
    if (vst3::IComponentHandler* previous = ComponentHandler.exchange(handler))
        previous->release();
    return vst3::kResultOk;
}

vst3::IPlugView* YVST3EditController::createView(vst3::FIDString)
{
    // No editor by default; the caller receives null and must handle that.
    return nullptr;
}

vst3::tresult YVST3EditController::setKnobMode(vst3::KnobMode mode)
{
    HostKnobMode = mode;
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::openHelp(vst3::TBool)
{
    return vst3::kResultFalse;
}

vst3::tresult YVST3EditController::openAboutBox(vst3::TBool)
{
    return vst3::kResultFalse;
}

vst3::int32 YVST3EditController::getUnitCount()
{
    return static_cast<vst3::int32>(Units.size());
}

vst3::tresult YVST3EditController::getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info)
{
    // For example, with 2 units, indices 0 and 1 succeed and 2 is refused.
    if (unitIndex < 0 || unitIndex >= getUnitCount())
        return vst3::kResultFalse;
    info = Units[static_cast<size_t>(unitIndex)];
    return vst3::kResultOk;
}

vst3::int32 YVST3EditController::getProgramListCount()
{
    return static_cast<vst3::int32>(ProgramLists.size());
}

vst3::tresult YVST3EditController::getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info)
{
    if (listIndex < 0 || listIndex >= getProgramListCount())
        return vst3::kResultFalse;
    // The index here is a position in the list, while getProgramName below looks up a list by its
    // identifier.
    ProgramLists[static_cast<size_t>(listIndex)]->GetInfo(info);
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                  vst3::String128 name)
{
    const YVST3ProgramList* list = GetProgramList(listId);
    if (list == nullptr || name == nullptr)
        return vst3::kResultFalse;
    // A program index the list does not have yields kResultFalse.
    return list->GetProgramName(programIndex, name) ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult YVST3EditController::getProgramInfo(vst3::ProgramListID, vst3::int32, vst3::CString, vst3::String128)
{
    return vst3::kResultFalse;
}

vst3::tresult YVST3EditController::hasProgramPitchNames(vst3::ProgramListID, vst3::int32)
{
    return vst3::kResultFalse;
}

vst3::tresult YVST3EditController::getProgramPitchName(vst3::ProgramListID, vst3::int32, vst3::int16, vst3::String128)
{
    return vst3::kResultFalse;
}

vst3::UnitID YVST3EditController::getSelectedUnit()
{
    return SelectedUnit;
}

vst3::tresult YVST3EditController::selectUnit(vst3::UnitID unitId)
{
    // Any identifier is accepted, including one that was never added as a unit.
    SelectedUnit = unitId;
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::getUnitByBus(vst3::MediaType, vst3::BusDirection, vst3::int32, vst3::int32,
                                                vst3::UnitID&)
{
    return vst3::kResultFalse;
}

vst3::tresult YVST3EditController::setUnitProgramData(vst3::int32, vst3::int32, vst3::IBStream*)
{
    return vst3::kResultFalse;
}

vst3::tresult YVST3EditController::connect(vst3::IConnectionPoint* other)
{
    // A null peer is kInvalidArgument, while a second connect, even with the same peer, is
    // kResultFalse until disconnect.
    if (other == nullptr)
        return vst3::kInvalidArgument;
    if (Peer != nullptr)
        return vst3::kResultFalse;
    Peer = other;
    Peer->addRef();
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::disconnect(vst3::IConnectionPoint* other)
{
    // Only the connected peer can be disconnected; any other pointer is refused and the peer is
    // kept.
    if (Peer == nullptr || other != Peer)
        return vst3::kResultFalse;
    std::exchange(Peer, nullptr)->release();
    return vst3::kResultOk;
}

vst3::tresult YVST3EditController::notify(vst3::IMessage*)
{
    return vst3::kResultFalse;
}

void YVST3EditController::AddUnit(vst3::UnitID id, const YString& name, vst3::UnitID parentId,
                                  vst3::ProgramListID programListId)
{
    // The check runs before any change, so a throw leaves Units as it was.
    for (const vst3::UnitInfo& unit : Units)
        if (unit.id == id)
            throw YException("A unit with this identifier exists already.");
    // Value-initialised, so fields not set below are zeroed.
    vst3::UnitInfo info{};
    info.id = id;
    info.parentUnitId = parentId;
    YVST3String::ToString128(name, info.name);
    info.programListId = programListId;
    Units.push_back(info);
}

YVST3ProgramList* YVST3EditController::AddProgramList(std::unique_ptr<YVST3ProgramList> list)
{
    // On either throw the list is not kept and is destroyed with the parameter.
    if (!list)
        throw YException("A program list is required.");
    if (GetProgramList(list->GetID()) != nullptr)
        throw YException("A program list with this identifier exists already.");
    ProgramLists.push_back(std::move(list));
    // The pointer stays valid until terminate or destruction clears ProgramLists.
    return ProgramLists.back().get();
}

YVST3ProgramList* YVST3EditController::GetProgramList(vst3::ProgramListID id) const
{
    for (const auto& list : ProgramLists)
        if (list->GetID() == id)
            return list.get();
    return nullptr;
}

vst3::tresult YVST3EditController::BeginEdit(vst3::ParamID id)
{
    // Loaded once, so the null check and the call use the same pointer even if a host sets a new
    // handler meanwhile.
    vst3::IComponentHandler* handler = ComponentHandler.load();
    return handler != nullptr ? handler->beginEdit(id) : vst3::kResultFalse;
}

vst3::tresult YVST3EditController::PerformEdit(vst3::ParamID id, vst3::ParamValue normalizedValue)
{
    vst3::IComponentHandler* handler = ComponentHandler.load();
    return handler != nullptr ? handler->performEdit(id, normalizedValue) : vst3::kResultFalse;
}

vst3::tresult YVST3EditController::EndEdit(vst3::ParamID id)
{
    vst3::IComponentHandler* handler = ComponentHandler.load();
    return handler != nullptr ? handler->endEdit(id) : vst3::kResultFalse;
}
