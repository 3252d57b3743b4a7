// The definition and current value of one parameter of an effect or a modulator: kind, names,
// identifier, value text, range and default. Arrays of records belong to the effect or the
// modulator; a record owns its Owner object and its Values.
#pragma once

#include "foundation/containers/YArray.h"
#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YBitmap;
class YControl;
class YStringList;
struct YPluginParameter;
struct YXMLStoreContext;

// Converts a record's value to text and back: with an empty text it returns the text of the
// value; with a text it reads the value into Value and AppliedValue and returns an empty text.
using YValueTextFunction = YString& (*)(YString& result, YPluginParameter& record, const YString& text);

// The object stored with a group record: its preset manager keeps the group's current preset.
class YPluginParameterOwner : public YObject
{
public:
    // Stores or loads the current preset of the preset manager into the context's element.
    virtual void StoreCurrentPresetInfo(YXMLStoreContext& context) = 0;
    // Refreshes the preset manager's caption.
    virtual void RefreshPresetCaption() = 0;
    // Loads a random preset chosen by the preset manager's randomizer folders.
    virtual void LoadRandomPresetWithRandomizer() = 0;
    // Loads a preset chosen at random among all of the preset manager's; the randomizer's choice
    // unless the owner has its own.
    virtual void LoadRandomPreset() { LoadRandomPresetWithRandomizer(); }
};

struct YPluginParameter
{
    enum Kind : int32_t
    {
        TypeNone = 0,
        TypeFloat = 1,
        TypeInt = 2,
        TypeEnum = 3,
        TypeSwitch = 4,
        TypeText = 6,
        TypeGroup = 7,
        TypeSection = 8, // a section without a value: a tab page in the parameter panel
    };

    enum Flag : uint32_t
    {
        FlagExposed = 0x00000001,         // made into automation parameters
        FlagNeedsUpdate = 0x00000020,     // a change needs the effect's YPlugin::Update
        FlagRandomized = 0x00000040,      // takes part in randomisation
        FlagGroupOption = 0x00018080,     // bits 7, 15 and 16, set together by InitGroup
        FlagClearsPrefix = 0x00000800,    // the core clears the running group prefix before it
        FlagStoresCollapsed = 0x00001000, // a group whose collapsed state is stored
        FlagOutputGain = 0x00020000,      // the output gain, which automatic gain adjusts
        FlagWholeRandom = 0x00004000,     // random float values are rounded to whole numbers
        FlagTopLevelGroup = 0x01000000,   // a group record that starts a top-level group
        FlagTrimGroupKey = 0x02000000,    // group storage trims digits and blanks off the key
        FlagNoGroupName = 0x04000000,     // a group record adds no name to the prefix
    };

    // The flags the generic parameter panel reads.
    enum PanelFlag : uint32_t
    {
        FlagBoldLabel = 0x00000002,            // the label is bold
        FlagHidden = 0x00000004,               // shown in no panel
        FlagMainGroupSliders = 0x00000080,     // a main group in the sliders layout
        FlagCaptionHolder = 0x00000100,        // a group with background that holds caption switches
        FlagEnabled = 0x00000400,              // the control takes input
        FlagCollapsable = FlagStoresCollapsed, // a group with a collapse button
        FlagMainGroupKnobs = 0x00008000,       // a main group in the knobs layout
        FlagMainGroupButtons = 0x00010000,     // a main group in the buttons layout
        FlagMainEditorOnly = 0x00040000,       // shown in the main panel
        FlagAdvanced = 0x00080000,             // shown in the "Advanced settings" window
        FlagBeside = 0x00100000,               // a group or first tab beside the one before
        FlagShowLabel = 0x00200000,            // a label with the name before the control
        FlagOwnPage = 0x00400000,              // a group or tab documented on a page of its own
    };
    static constexpr uint32_t InitialFlags = 0x03640561;

    enum CurveShape : int32_t
    {
        CurveLinear = 0,
        CurveSquared = 1,
        CurveFourthPower = 2,
    };

    struct FloatBlock
    {
        double Min = 0;
        double Max = 0;
        double Default = 0;
        double Value = 0;
        int32_t DisplayScale = CurveLinear; // how the panel's control spreads the range
    };
    struct IntBlock
    {
        int32_t Min = 0;
        int32_t Max = 0;
        int32_t Default = 0;
        int32_t Value = 0;
        bool Switcher = false; // shown as a switcher of the values rather than a number control
    };
    struct TextBlock
    {
        bool Folder = false; // the text is a folder's path, edited with a folder button
    };
    struct EnumBlock
    {
        const char* const* Names = nullptr; // table of 8-bit names, not owned
        YStringList* NameList = nullptr;    // used when there is no table, not owned
        void* Data = nullptr;               // passed to InitEnum, not owned
        int32_t Count = 0;
        int32_t Default = 0;
        int32_t Value = 0;
        bool StoreByName = false;
        bool Selector = false; // shown as a selector of all names rather than a switcher
    };
    struct SwitchBlock
    {
        bool Default = false;
        bool Value = false;
        bool InCaption = false; // shown as a caption button of the group before it
        bool AsButton = false;  // shown as a switchable button
    };
    struct GroupBlock
    {
        bool* Enable = nullptr;               // the flag the group switches, owned by the caller
        bool Default = false;                 // the flag's value at initialisation
        bool TopLevel = false;                // placed in the panel itself, not in the group before it
        int32_t Stretch[3] = {100, 100, 100}; // horizontal layout ratio per control kind
        YBitmap* Icon = nullptr;              // the picture the panel shows in the group, not owned
        YString IconName;                     // a standard icon shown instead when there is no picture
    };

    YPluginParameter();
    ~YPluginParameter();
    YPluginParameter(const YPluginParameter&) = delete;
    YPluginParameter& operator=(const YPluginParameter&) = delete;

    // Initialisers. Nothing is validated: min may exceed max, the default may lie outside.
    void InitFloat(const YString& name, const YString& id, const YString& help, const YString& format,
                   YValueTextFunction valueText, double min, double max, double defaultValue);
    void InitInt(const YString& name, const YString& id, const YString& help, const YString& format, int32_t min,
                 int32_t max, int32_t defaultValue);
    // An enumeration over a table of count 8-bit names, stored by name.
    void InitEnum(const YString& name, const YString& id, const YString& help, const char* const* names, int count,
                  int defaultIndex, YValueTextFunction valueText, void* data);
    void InitSwitch(const YString& name, const YString& id, const YString& help, bool defaultValue);
    void InitText(const YString& name, const YString& id, const YString& help, const YString& text);
    // A group switching *enable (may be null); option sets or clears FlagGroupOption.
    void InitGroup(const YString& name, const YString& help, bool option, const YString& id, bool* enable);
    // Puts the default back into the value (float: also into AppliedValue) as one whole store per
    // field, so that a definition the host and the audio thread read can be reset while they run.
    // Names, texts and ranges stay.
    void ResetValue();

    // Limits the value to the range (enum: to the names); answers the float value for float
    // records and the argument for the others.
    double Clamp(double value = 0);
    // The name of an enum index: empty when there are no names; the index must be below Count.
    YString GetEnumName(int index) const;
    // Copies type, names, call-back, format and the value; Status := 0. Help, flags, ranges and
    // defaults stay.
    void Assign(const YPluginParameter& other);
    // Randomises the value by amount (1: anywhere in the range; less: around the current value)
    // unless neither force nor FlagRandomized is set. Answers the float value (else amount).
    double Randomize(bool force, double amount);

    uint32_t Flags = InitialFlags;
    int32_t Type = TypeNone;
    YString Name;
    YString Id;
    YString Help;
    YString Subgroup;
    YString Group;
    YStaticList<double> Values;
    YValueTextFunction ValueText = nullptr;
    void* ValueTextData = nullptr; // what the value call-back works for (a modulator's links), not owned
    YString Format;
    int32_t OrderKey = 0;
    int32_t Status = 0;

    // The value block of the record's Type (types 0, 6 and 8 use none).
    FloatBlock AsFloat;
    IntBlock AsInt;
    EnumBlock AsEnum;
    SwitchBlock AsSwitch;
    GroupBlock AsGroup;
    TextBlock AsText;

    double AppliedValue = 0;                // float: the value last put into effect
    int32_t Curve = CurveLinear;            // float: the shape of random values
    YPluginParameterOwner* Owner = nullptr; // owned; group records only
    int32_t Layout[3] = {0, 0, 0};          // grid numbers per control kind (sliders, knobs, buttons)
    int32_t Order[3] = {0, 0, 0};           // places the panel moves the record by, per control kind
    int32_t Span[3] = {1, 1, 1};            // column pairs per control kind
    YString Text;                           // text records: the value
    YControl* BoundControl = nullptr;       // the editor control showing the record, not owned
    int32_t EditCounter = 0;                // above 0 while a panel's control changes the value
    // Groups: folded in the parameter panel; kept in the state with FlagStoresCollapsed. Atomic and
    // apart from Flags: a state load writes it on the host's thread and the panel on the message
    // thread while other threads set parameters, which reads Flags.
    std::atomic<bool> Collapsed{false};
};

// A record's value as the host's threads and the audio thread share it: read and written whole
// (relaxed atomic access), so a value set by the host while a block runs is seen either before
// or after, never torn.
template <class T>
T YLoadValue(const T& value)
{
    return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}
template <class T>
void YStoreValue(T& value, T newValue)
{
    std::atomic_ref<T>(value).store(newValue, std::memory_order_relaxed);
}

// The unit a float or integer record's value is counted in ("dB", "Hz", "%", "s"): the one its
// standard value text shows, else the text after the format's value field; empty for none.
YString GetValueUnit(const YPluginParameter& record);

// The standard value texts of float records.
YString& ValueTextPercent(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextMilliseconds(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextRatio(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextDegrees(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextFrequencyLog10(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextFrequencyLog10OffAtMin(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextFrequencyLog10OffAtMax(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextFrequencyLog2(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextFrequency(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextDecibels(YString& result, YPluginParameter& record, const YString& text);
YString& ValueTextDecibelsSquared(YString& result, YPluginParameter& record, const YString& text);

// A record with the value blocks, texts and call-back of another, holding value.
void CopyRecordWithValue(YPluginParameter& copy, const YPluginParameter& record, double value);
// The texts of a switch's two states: "On", "Off".
YString SwitchText(bool on);

// Typed value texts, read as the record shows them. Each throws a YException naming the text and
// the record ("\"abc\" is not a value of Gain.") for a text that is none of its values.
// A float or integer record's value, in its range: read by its value text (a prefixed unit,
// "2.5 s" or "1 kHz", taken in the unit it reads), else at the place of its format or at the start
// of the text; a text without a finite number, or one the value text does not store, is refused.
double ReadTypedNumber(const YPluginParameter& definition, double current, const YString& text);
// A typed number alone, for a value without a record; anything after it is refused.
double ReadTypedPlainNumber(const YString& text);
// A typed number in a unit: nothing after it, the unit (any letter case) or, for seconds and
// hertz, another prefixed form of it ("2.5 s" where the unit is "ms" gives 2500); anything else
// ("3 Hz" where the unit is "dB", "3xyz", "3.5.5", "0x10") is refused.
double ReadTypedNumberInUnit(const YString& text, const YString& unit);
// Whether what follows a typed number names the unit of a value: nothing, the unit given, what
// follows the number in one of the shown texts (the whole rest, or its first word: "\u00b0" of
// "90\u00b0 (25.0%)", any letter case), or a prefixed form of seconds or hertz where they show one.
bool IsUnitOfShownTexts(const YString& typedUnit, const std::vector<YString>& shown, const YString& unit = YString());
// Whether a typed text that starts with a number has nothing, or such a unit, after it; true for
// a text that starts otherwise (a name).
bool IsTypedNumberInShownUnit(const YString& typed, const std::vector<YString>& shown, const YString& unit);
// The list position a typed name (any letter case) gives.
int ReadTypedListIndex(const YPluginParameter& definition, const YString& text);
// The state a switch's text (any letter case) gives.
bool ReadTypedSwitch(const YPluginParameter& definition, const YString& text);
