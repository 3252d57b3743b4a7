/*
 * Connects a host to one effect object: the constructor fills the effect record with static entry
 * functions and a pointer back to the object, and the host calls those entries with the record.
 * Each entry recovers the object through FromRecord, calls the matching virtual operation, and
 * lets no exception escape. The dispatcher maps opcodes to virtuals, and DispatchEditor handles
 * the editor's opcodes. Calls the effect makes back to the host go through CallHost, which passes
 * the same record. The effect lives until a kEffectClose dispatch, after which DispatcherEntry
 * deletes it.
 */
#include "hosts/vst2/sdk/YVST2AudioEffect.h"

namespace
{

// The key of the key opcodes: character as index, virtual key as value, modifiers as option.
vst2::KeyCode MakeKey(vst2::Int32 index, vst2::IntPtr value, float option)
{
    // An option outside 0 to 255 gives no modifiers; inside, the cast truncates, so 3.7f gives 3
    // and 300.0f gives 0.
    const auto modifiers = option >= 0.0f && option < 256.0f ? static_cast<unsigned char>(option) : 0;
    // Only the low byte of the virtual key is kept, so a value of 0x1FF becomes 0xFF.
    return vst2::KeyCode{index, static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>(modifiers)};
}

} // namespace

YVST2AudioEffect::YVST2AudioEffect(vst2::HostCallback host, vst2::Int32 programCount, vst2::Int32 parameterCount)
    : Record{}, Host(host)
{
    // FromRecord accepts a record only with this magic, so without it every entry would ignore the
    // host.
    Record.Magic = vst2::kEffectMagic;
    Record.Dispatcher = DispatcherEntry;
    Record.Process = ProcessEntry;
    Record.SetParameter = SetParameterEntry;
    Record.GetParameter = GetParameterEntry;
    Record.ProgramCount = programCount;
    Record.ParameterCount = parameterCount;
    Record.InputCount = 1;
    Record.OutputCount = 2;
    Record.IORatio = 1.0f;
    // The static entries find this instance through Object; the record is a member, so its address
    // stays valid for the effect's lifetime.
    Record.Object = this;
    Record.UniqueID = vst2::MakeFourCharacterID('N', 'o', 'E', 'f');
    Record.Version = 1;
    Record.ProcessReplacing = ProcessReplacingEntry;
    Record.ProcessDoubleReplacing = ProcessDoubleReplacingEntry;
}

YVST2AudioEffect::~YVST2AudioEffect()
{
    // The effect owns its editor, so deleting the effect also deletes the editor.
    delete Editor;
}

YVST2AudioEffect* YVST2AudioEffect::FromRecord(vst2::Effect* record)
{
    // A null record, or one whose magic does not match, yields null, and every entry then answers
    // 0 or does nothing.
    if (record == nullptr || record->Magic != vst2::kEffectMagic)
        return nullptr;
    return static_cast<YVST2AudioEffect*>(record->Object);
}

void YVST2AudioEffect::setEditor(YVST2Editor* editor)
{
    // Passing the current editor again keeps it; any other value deletes the old editor before the
    // pointer is replaced.
    if (editor != Editor)
        delete Editor;
    Editor = editor;
    // The has-editor flag follows the pointer, so passing null also clears the flag.
    SetFlag(vst2::kEffectHasEditor, Editor != nullptr);
}

void YVST2AudioEffect::SetFlag(vst2::Int32 flag, bool state)
{
    if (state)
        Record.Flags |= flag;
    else
        Record.Flags &= ~flag;
}

vst2::IntPtr YVST2AudioEffect::CallHost(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer,
                                        float option)
{
    // Without a host every call answers 0, which the wrappers below turn into false, null or a
    // fallback.
    return Host != nullptr ? Host(&Record, opcode, index, value, pointer, option) : 0;
}

vst2::Int32 YVST2AudioEffect::getMasterVersion()
{
    const auto version = static_cast<vst2::Int32>(CallHost(vst2::kHostVersion));
    // A host that answers 0, or no host at all, is treated as version 1.
    return version != 0 ? version : 1;
}

vst2::TimeInfo* YVST2AudioEffect::getTimeInfo(vst2::Int32 requestMask)
{
    // The request mask goes in the value argument, and the host's answer is a pointer packed in an
    // IntPtr; it is null when the host gives nothing.
    return reinterpret_cast<vst2::TimeInfo*>(CallHost(vst2::kHostGetTime, 0, requestMask));
}

bool YVST2AudioEffect::getHostProductString(char* text)
{
    return CallHost(vst2::kHostGetProductString, 0, 0, text) != 0;
}

bool YVST2AudioEffect::sendVstEventsToHost(vst2::Events* events)
{
    // Only an answer of exactly 1 counts as success here, while the other wrappers accept any
    // nonzero answer.
    return CallHost(vst2::kHostProcessEvents, 0, 0, events) == 1;
}

bool YVST2AudioEffect::ioChanged()
{
    return CallHost(vst2::kHostIOChanged) != 0;
}

bool YVST2AudioEffect::sizeWindow(vst2::Int32 width, vst2::Int32 height)
{
    return CallHost(vst2::kHostSizeWindow, width, height) != 0;
}

bool YVST2AudioEffect::beginEdit(vst2::Int32 index)
{
    return CallHost(vst2::kHostBeginEdit, index) != 0;
}

bool YVST2AudioEffect::endEdit(vst2::Int32 index)
{
    return CallHost(vst2::kHostEndEdit, index) != 0;
}

void YVST2AudioEffect::setParameterAutomated(vst2::Int32 index, float value)
{
    // The effect takes the value before the host hears of it; the host gets the value in the
    // option argument.
    setParameter(index, value);
    CallHost(vst2::kHostAutomate, index, 0, nullptr, value);
}

void YVST2AudioEffect::wantEvents(vst2::Int32 filter)
{
    CallHost(vst2::kHostWantMidi, 0, filter);
}

void YVST2AudioEffect::resume()
{
    // canDo takes a non-const char*, so the text is copied into a writable local array.
    char receiveMidi[] = "receiveVstMidiEvent";
    // The synth flag alone is enough; a non-synth asks only if a subclass's canDo answers yes,
    // since the default canDo answers 0.
    if ((Record.Flags & vst2::kEffectIsSynth) != 0 || canDo(receiveMidi) == vst2::kCanDoYes)
        wantEvents();
}

vst2::Int32 YVST2AudioEffect::getPlugCategory()
{
    // Only two categories come out of this default: synth when the synth flag is set, unknown
    // otherwise.
    return (Record.Flags & vst2::kEffectIsSynth) != 0 ? vst2::kCategorySynth : vst2::kCategoryUnknown;
}

bool YVST2AudioEffect::getSpeakerArrangement(vst2::SpeakerArrangement** input, vst2::SpeakerArrangement** output)
{
    // Both out-pointers are cleared so the host reads no stale arrangement, and false says none is
    // offered.
    if (input != nullptr)
        *input = nullptr;
    if (output != nullptr)
        *output = nullptr;
    return false;
}

vst2::Int32 YVST2AudioEffect::getAutomationState()
{
    return static_cast<vst2::Int32>(CallHost(vst2::kHostGetAutomationState));
}

vst2::IntPtr YVST2AudioEffect::dispatcher(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer,
                                          float option)
{
    using namespace vst2;
    // Any opcode not listed answers 0, which the host takes as not handled.
    switch (opcode)
    {
        case kEffectOpen: open(); return 0;
        // close() only lets the subclass clean up; DispatcherEntry deletes the object after this
        // returns.
        case kEffectClose: close(); return 1;
        case kEffectSetProgram:
            // Program numbers outside 0 to ProgramCount−1 are ignored; with ProgramCount 0, every
            // set is ignored.
            if (value >= 0 && value < Record.ProgramCount)
                setProgram(static_cast<Int32>(value));
            return 0;
        case kEffectGetProgram: return getProgram();
        case kEffectSetProgramName:
            // The text opcodes skip the virtual when the host passes no buffer and answer 0 either
            // way.
            if (pointer != nullptr)
                setProgramName(static_cast<char*>(pointer));
            return 0;
        case kEffectGetProgramName:
            if (pointer != nullptr)
                getProgramName(static_cast<char*>(pointer));
            return 0;
        case kEffectGetParameterLabel:
            if (pointer != nullptr)
                getParameterLabel(index, static_cast<char*>(pointer));
            return 0;
        case kEffectGetParameterDisplay:
            if (pointer != nullptr)
                getParameterDisplay(index, static_cast<char*>(pointer));
            return 0;
        case kEffectGetParameterName:
            if (pointer != nullptr)
                getParameterName(index, static_cast<char*>(pointer));
            return 0;
        // The host passes the sample rate in the float option argument, not in value.
        case kEffectSetSampleRate: setSampleRate(option); return 0;
        case kEffectSetBlockSize: setBlockSize(static_cast<Int32>(value)); return 0;
        case kEffectMainsChanged:
            // A nonzero value switches the effect on through resume, which may ask for MIDI; zero
            // calls suspend.
            if (value != 0)
                resume();
            else
                suspend();
            return 0;
        case kEffectEditGetRect:
        case kEffectEditOpen:
        case kEffectEditClose:
        case kEffectEditIdle:
        case kEffectEditKeyDown:
        case kEffectEditKeyUp:
        case kEffectSetEditKnobMode: return DispatchEditor(opcode, index, value, pointer, option);
        // A nonzero index means the host wants one program rather than the bank.
        case kEffectGetChunk: return pointer != nullptr ? getChunk(static_cast<void**>(pointer), index != 0) : 0;
        case kEffectSetChunk: return setChunk(pointer, static_cast<Int32>(value), index != 0);
        case kEffectProcessEvents: return pointer != nullptr ? processEvents(static_cast<Events*>(pointer)) : 0;
        case kEffectCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
        case kEffectStringToParameter: return string2parameter(index, static_cast<char*>(pointer)) ? 1 : 0;
        case kEffectGetProgramNameIndexed:
            return pointer != nullptr &&
                           getProgramNameIndexed(static_cast<Int32>(value), index, static_cast<char*>(pointer))
                       ? 1
                       : 0;
        case kEffectGetInputProperties:
            return pointer != nullptr && getInputProperties(index, static_cast<PinProperties*>(pointer)) ? 1 : 0;
        case kEffectGetOutputProperties:
            return pointer != nullptr && getOutputProperties(index, static_cast<PinProperties*>(pointer)) ? 1 : 0;
        case kEffectGetPlugCategory: return getPlugCategory();
        case kEffectSetSpeakerArrangement:
            // The input arrangement comes as a pointer packed in value, and the output arrangement
            // in pointer.
            return setSpeakerArrangement(reinterpret_cast<SpeakerArrangement*>(value),
                                         static_cast<SpeakerArrangement*>(pointer))
                       ? 1
                       : 0;
        case kEffectGetSpeakerArrangement:
            return getSpeakerArrangement(reinterpret_cast<SpeakerArrangement**>(value),
                                         static_cast<SpeakerArrangement**>(pointer))
                       ? 1
                       : 0;
        case kEffectSetBypass: return setBypass(value != 0) ? 1 : 0;
        case kEffectGetEffectName: return pointer != nullptr && getEffectName(static_cast<char*>(pointer)) ? 1 : 0;
        case kEffectGetVendorString: return pointer != nullptr && getVendorString(static_cast<char*>(pointer)) ? 1 : 0;
        case kEffectGetProductString:
            return pointer != nullptr && getProductString(static_cast<char*>(pointer)) ? 1 : 0;
        case kEffectGetVendorVersion: return getVendorVersion();
        case kEffectVendorSpecific: return vendorSpecific(index, value, pointer, option);
        case kEffectCanDo: return pointer != nullptr ? canDo(static_cast<char*>(pointer)) : 0;
        case kEffectGetTailSize: return getGetTailSize();
        case kEffectGetVSTVersion: return getVstVersion();
        case kEffectStartProcess: return startProcess();
        case kEffectStopProcess: return stopProcess();
        case kEffectSetProcessPrecision: return setProcessPrecision(static_cast<Int32>(value)) ? 1 : 0;
        case kEffectGetMidiInputChannelCount: return getNumMidiInputChannels();
        case kEffectGetMidiOutputChannelCount: return getNumMidiOutputChannels();
        default: return 0;
    }
}

vst2::IntPtr YVST2AudioEffect::DispatchEditor(vst2::Int32 opcode, vst2::Int32 index, vst2::IntPtr value, void* pointer,
                                              float option)
{
    using namespace vst2;
    // Without an editor every editor opcode answers 0, and the editor is never touched.
    if (Editor == nullptr)
        return 0;
    // The key is built for every editor opcode, but only the key-down and key-up cases use it.
    KeyCode key = MakeKey(index, value, option);
    switch (opcode)
    {
        // getRect writes its rectangle pointer through the Rect** the host supplies.
        case kEffectEditGetRect: return pointer != nullptr && Editor->getRect(static_cast<Rect**>(pointer)) ? 1 : 0;
        // The host's pointer is passed to the editor unchanged.
        case kEffectEditOpen: return Editor->open(pointer) ? 1 : 0;
        case kEffectEditClose: Editor->close(); return 0;
        case kEffectEditIdle: Editor->idle(); return 0;
        case kEffectEditKeyDown: return Editor->onKeyDown(key) ? 1 : 0;
        case kEffectEditKeyUp: return Editor->onKeyUp(key) ? 1 : 0;
        case kEffectSetEditKnobMode: return Editor->setKnobMode(static_cast<Int32>(value)) ? 1 : 0;
        default: return 0;
    }
}

vst2::IntPtr YVST2AudioEffect::DispatcherEntry(vst2::Effect* record, vst2::Int32 opcode, vst2::Int32 index,
                                               vst2::IntPtr value, void* pointer, float option)
{
    YVST2AudioEffect* effect = FromRecord(record);
    if (effect == nullptr)
        return 0;
    try
    {
        // The dispatcher runs first, so close() completes before deletion.
        const vst2::IntPtr answer = effect->dispatcher(opcode, index, value, pointer, option);
        if (opcode == vst2::kEffectClose)
        {
            // Deleting the effect also frees the record, so nothing touches effect or record after
            // this point; the answer is 1 whatever the dispatcher returned.
            delete effect;
            return 1;
        }
        return answer;
    }
    catch (...)
    {
        // A close that failed still ends the instance: the host forgets the record either way.
        if (opcode == vst2::kEffectClose)
        {
            delete effect;
            return 1;
        }
        // Any other opcode that throws answers 0, as if it were not handled.
        return 0;
    }
}

void YVST2AudioEffect::ProcessEntry(vst2::Effect* record, float** inputs, float** outputs, vst2::Int32 frames)
{
    if (YVST2AudioEffect* effect = FromRecord(record))
    {
        try
        {
            // A thrown exception is swallowed, so the outputs keep whatever the call had written
            // before it threw.
            effect->process(inputs, outputs, frames);
        }
        catch (...)
        {
        }
    }
}

void YVST2AudioEffect::ProcessReplacingEntry(vst2::Effect* record, float** inputs, float** outputs, vst2::Int32 frames)
{
    if (YVST2AudioEffect* effect = FromRecord(record))
    {
        try
        {
            // As in ProcessEntry, a failure here only stops this block's processing.
            effect->processReplacing(inputs, outputs, frames);
        }
        catch (...)
        {
        }
    }
}

void YVST2AudioEffect::ProcessDoubleReplacingEntry(vst2::Effect* record, double** inputs, double** outputs,
                                                   vst2::Int32 frames)
{
    if (YVST2AudioEffect* effect = FromRecord(record))
    {
        try
        {
            // The double-precision path follows the same rule: no exception reaches the host.
            effect->processDoubleReplacing(inputs, outputs, frames);
        }
        catch (...)
        {
        }
    }
}

void YVST2AudioEffect::SetParameterEntry(vst2::Effect* record, vst2::Int32 index, float value)
{
    if (YVST2AudioEffect* effect = FromRecord(record))
    {
        try
        {
            // A parameter set that throws is dropped silently, and the host is not told.
            effect->setParameter(index, value);
        }
        catch (...)
        {
        }
    }
}

float YVST2AudioEffect::GetParameterEntry(vst2::Effect* record, vst2::Int32 index)
{
    if (YVST2AudioEffect* effect = FromRecord(record))
    {
        try
        {
            return effect->getParameter(index);
        }
        catch (...)
        {
        }
    }
    // An unknown record, or a getParameter that threw, reads as 0.0f.
    return 0.0f;
}
