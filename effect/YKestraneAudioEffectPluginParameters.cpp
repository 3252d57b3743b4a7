// The 39 parameter definitions of YKestraneAudioEffectPlugin with their help texts.
#include "effect/YKestraneAudioEffectPlugin.h"

#include "foundation/text/YTranslationDictionary.h"
#include "plugin/sync/YTempoSync.h"

#include <cmath>

namespace
{
// Presentation bits of the definitions' flags for the generic parameter panel.
constexpr std::uint32_t PanelModeMask = 0x000c0000;
// Replaces the whole field that PanelModeMask selects; InitParameters clears the mask bits before
// OR-ing this in.
constexpr std::uint32_t PanelModeAdvanced = 0x00080000; // panel mode 2
// Cleared for Model and AmpType near the end of InitParameters.
constexpr std::uint32_t FlagPanelPicture = 0x00200000;

// The index is the stored Quality value; RenderRotors passes Enum(Quality) + 1 to the banks, so
// Normal plays as 1 and High as 2.
const char* const QualityNames[] = {"Normal", "High"};

// Sets the bits of flag when on and clears them otherwise, leaving every other bit of Flags as it
// was.
void SetFlag(YPluginParameter& parameter, std::uint32_t flag, bool on)
{
    parameter.Flags = on ? parameter.Flags | flag : parameter.Flags & ~flag;
}

// Host: exposed as an automation parameter; update: a change calls YPlugin::Update.
void SetRoles(YPluginParameter& parameter, bool host, bool update)
{
    SetFlag(parameter, YPluginParameter::FlagExposed, host);
    SetFlag(parameter, YPluginParameter::FlagNeedsUpdate, update);
    // Every parameter passed through here becomes randomizable, so one that must stay out, as Gain
    // does, has to clear the flag after this call.
    SetFlag(parameter, YPluginParameter::FlagRandomized, true);
}

// Stores the three counts into Layout in the fixed order sliders, knobs, buttons.
void SetLayout(YPluginParameter& parameter, int sliders, int knobs, int buttons)
{
    parameter.Layout[0] = sliders;
    parameter.Layout[1] = knobs;
    parameter.Layout[2] = buttons;
}

// Builds the help text shared by the three tempo-sync enums, wrapping the name in the same name
// tag the other help texts use.
YString SyncHelp(const char* name)
{
    return YString("<name>") + name + "</name> controls synchronization to host tempo.";
}
}

// Four names, one per set slot up to SetCount.
const char* const YKestraneAudioEffectPlugin::SetNames[SetCount] = {"HL", "HR", "LL", "LR"};
// Three entries, the same count as AmpTypeNames.
const char* const YKestraneAudioEffectPlugin::AmpPictureResources[3] = {"RotaryAmpVintage1", "RotaryAmpVintage2",
                                                                        "RotaryAmpModern"};
const char* const YKestraneAudioEffectPlugin::AmpTypeNames[3] = {"Vintage 1", "Vintage 2", "Modern"};

// Several loops below walk index ranges such as Quality to SingleChannelHorn, so they rely on each
// panel's enumerators being contiguous and in this order. Roles are set after each group's Init
// calls. The presentation pass at the end runs last, so its panel mode bits replace any that came
// before.
void YKestraneAudioEffectPlugin::InitParameters()
{
    YPluginParameter* p = Parameters;

    // Built with no name table and then pointed at ModelNames, so the names are read through that
    // pointer while the count stays ModelCount.
    p[Model].InitEnum("Model", "Model", "<name>Model</name> selects one of the few predefined vintage cabinet models.",
                      nullptr, ModelCount, 0, nullptr, nullptr);
    p[Model].AsEnum.NameList = &ModelNames;
    // Model names come from the data file and may be empty or repeat: stored by index.
    p[Model].AsEnum.StoreByName = false;
    // Model changes call Update, unlike most sound parameters.
    SetRoles(p[Model], true, true);

    // Ranges from -24 to +24 dB with default 0. Process applies it after all chunks are rendered,
    // by ApplyGainRamp or, when the host sends Gain segments, by ApplyGainSegments.
    p[Gain].InitFloat("Gain", "Gain", "<name>Gain</name> defines power modification applied on the output signal.",
                      "{+0.2} dB", nullptr, -24, 24, 0);
    SetRoles(p[Gain], true, false);
    // SetRoles has just turned randomization on; clearing it here keeps randomizing from changing
    // the output level, so these two calls must stay in this order.
    SetFlag(p[Gain], YPluginParameter::FlagRandomized, false);
    SetFlag(p[Gain], YPluginParameter::FlagOutputGain, true);

    // Ranges from 0 to 2 with default 1 (100 %). RenderRotors turns it into a microphone offset of
    // min(width / 2, 0.5) turns, so 100 % already reaches 0.5. Only the part above 1 feeds
    // WidenFactors; for example, 150 % widens with a side gain of 1.5.
    p[Width].InitFloat("Width", "Width",
                       "<name>Width</name> defines the distance of the microphones from each other. The further "
                       "they are from each other, the wider the output usually seems as each microphone is "
                       "exposed to a different amount of time (doppler shift), volume and spectral alterations. "
                       "Additionally when this value is above 100% and the microphones cannot be any further "
                       "away from each other, a digital widening is applied.",
                       "", &ValueTextPercent, 0, 2, 1);
    // Ranges from -1 to 1 with default 0. The bass rotor is scaled by 1 - balance and the horn by
    // 1 + balance, so 0 leaves both at 1 and +1 gives bass 0, horn 2.
    p[Balance].InitFloat("Balance", "Balance",
                         "<name>Balance</name> controls amount of signal passing to bass rotor and "
                         "horn. With 50% both reproductors are fully active.",
                         "", &ValueTextPercent, -1, 1, 0);
    // Ranges from 0 to 2 and is passed unchanged into each bank's Playing settings by
    // RenderRotors.
    p[Dynamics].InitFloat("Dynamics", "Dynamics",
                          "<name>Dynamics</name> controls amount of dynamic behaviour. With 100% the plugin closely "
                          "mimics the real cabinet. Lower values diminishes dynamic behaviour, which usually sounds "
                          "as the natural tremolo is being removed.",
                          "", &ValueTextPercent, 0, 2, 1);
    // RenderRotors keeps 1 - absorption as the share of the responses used, so 0 keeps the full
    // length and 1 leaves a share of 0.
    p[Absorption].InitFloat("Absorption", "Absorption",
                            "<name>Absorption</name> simulates filling the cabinet with an absorption material hence "
                            "shortening the response. Note that this value cannot be modified without artifacts, "
                            "therefore it should not be modulated/automated.",
                            "", &ValueTextPercent, 0, 1, 0);
    // These four are exposed but do not call Update, because RenderRotors reads them directly;
    // Width and Balance can also arrive as host segments.
    for (int index : {Width, Balance, Dynamics, Absorption})
        SetRoles(p[index], true, false);

    // RenderRotors passes this switch to Speed.Step on every piece; later in this function it is
    // turned into a button.
    p[Fast].InitSwitch("Slow/fast switch", "Fast",
                       "<name>Slow/fast switch</name> switches between slow and fast modes.", false);
    SetRoles(p[Fast], true, false);

    // Groups are hidden from the host but still call Update when changed.
    p[MIDIGroup].InitGroup("MIDI slow/fast mapping",
                           "<name>MIDI slow/fast mapping panel</name> is useful when you want to map standard "
                           "controllers to the slow/fast switch. Despite you can map literally anything using the main "
                           "plugin MIDI settings, this features is provided as it is easier to use.",
                           false, "", nullptr);
    SetRoles(p[MIDIGroup], false, true);
    SetFlag(p[MIDIGroup], YPluginParameter::FlagClearsPrefix, true);
    p[ModulationWheel].InitSwitch("Modulation wheel", "MIDIModulationWheel",
                                  "<name>Modulation wheel</name> maps MIDI modulation wheel to the slow/fast switch.",
                                  true);
    p[SustainPedal].InitSwitch("Sustain pedal", "PMIDISustainPedal",
                               "<name>Sustain pedal</name> maps MIDI sustain pedal to the slow/fast switch.", true);
    p[SustainPedalToggle].InitSwitch(
        "Sustain pedal toggle", "PMIDISustainPedalToggle",
        "<name>Sustain pedal toggle</name> makes the sustain pedal toggle between the slow & fast "
        "modes, rather than the default, when sustain on switches to fast mode, sustain off "
        "switches to slow mode.",
        false);
    // All three mapping switches are exposed without Update.
    for (int index : {ModulationWheel, SustainPedal, SustainPedalToggle})
        SetRoles(p[index], true, false);

    p[AdvancedGroup].InitGroup("Advanced",
                               "<name>Advanced panel</name> contains some more esoteric features and settings.", false,
                               "", nullptr);
    SetRoles(p[AdvancedGroup], false, true);
    SetFlag(p[AdvancedGroup], YPluginParameter::FlagClearsPrefix, true);
    p[Quality].InitEnum("Quality", "Quality",
                        "<name>Quality</name> controls the processing quality. As expected, higher "
                        "quality increases CPU requirements.",
                        QualityNames, 2, 0, nullptr, nullptr);
    p[IncreaseSeparation].InitSwitch(
        "Increase separation", "IncreaseSeparation",
        "<name>Increase separation</name> increases the bass/horn crossover slope making both "
        "signals more separated. This makes the output signal cleaner, which is however usually not "
        "wanted if you are seeking the natural sound.",
        false);
    // Economy is the one parameter in the range that the loop below keeps from the host.
    p[Economy].InitSwitch("Economy mode", "Economy",
                          "<name>Economy mode</name> safes CPU power when processing in sample rate 80000Hz and "
                          "higher by temporary downsampling. This is done for the main modulation processing only as "
                          "processing in higher sampling rates doesn't provide any significant improvement in audio "
                          "quality and the CPU requirements can get extremely high.",
                          true);
    p[ReverseBass].InitSwitch("Reverse bass", "ReverseBass",
                              "<name>Reverse bass</name> reverses the rotation direction of the bass speaker.", false);
    p[ReverseHorn].InitSwitch("Reverse horn", "ReverseHorn",
                              "<name>Reverse horn</name> reverses the rotation direction of the horn.", false);
    p[SingleChannelBass].InitSwitch(
        "Single channel bass", "SingleChannelBass",
        "<name>Single channel bass</name> makes the processor use virtual microphone separation for "
        "the bass speaker. By default, the plugin uses 2 different systems for each microphone "
        "being simulated. If you enable this, the plugin uses just one system with phase "
        "differentiation, which produces less natural, but more controlled sound.",
        false);
    p[SingleChannelHorn].InitSwitch(
        "Single channel horn", "SingleChannelHorn",
        "<name>Single channel horn</name> makes the processor use virtual microphone separation for "
        "the horn speaker. By default, the plugin uses 2 different systems for each microphone "
        "being simulated. If you enable this, the plugin uses just one system with phase "
        "differentiation, which produces less natural, but more controlled sound.",
        false);
    // Walks Quality through SingleChannelHorn by index, so any parameter added between them in the
    // enumeration gets the same roles. Economy alone stays unexposed, and none of them calls
    // Update.
    for (int index = Quality; index <= SingleChannelHorn; ++index)
        SetRoles(p[index], index != Economy, false);

    p[SpeedGroup].InitGroup("Speed",
                            "<name>Speed panel</name> contains speed and acceleration settings. Defaults are based on "
                            "the traditional rotary models, however you may want to change them to get more original "
                            "and creative results.",
                            false, "", nullptr);
    SetRoles(p[SpeedGroup], false, true);
    SetFlag(p[SpeedGroup], YPluginParameter::FlagClearsPrefix, true);
    // Stored as log2 of turns per second: exp2 of the bounds gives about 0.1 to 20 turns per
    // second, and the default gives about 0.7. RenderRotors uses exp2 of this value as the horn's
    // slow rate.
    p[RateSlow].InitFloat("Slow rate", "RateSlow",
                          "<name>Slow rate Slow rate</name> defines rotary speed in slow mode. Note "
                          "that each of the speakers can rotate in a different speed.",
                          "", &ValueTextFrequencyLog2, -3.321928094887362, 4.321928094887362, -0.5145731728297583);
    // Added to the slow rate in log2 before exp2, so the bass turns at 2^value times the horn. The
    // default of -0.269 gives about 0.83 times, roughly 0.58 turns per second.
    p[RateSlowBass].InitFloat(
        "Slow rate bass", "RateSlowBass",
        "<name>Slow rate bass</name> defines bass speaker speed in slow mode. The value is specified "
        "as multiplier to the global <reference>Slow rate</reference> parameter.",
        "", &ValueTextRatio, -2, 2, -0.269);
    // Same log2 scale; the default, exp2(2.585), is about 6 turns per second.
    p[RateFast].InitFloat("Fast rate", "RateFast",
                          "<name>Fast rate</name> defines rotary speed in fast mode.Note that each "
                          "of the speakers can rotate in a different speed.",
                          "", &ValueTextFrequencyLog2, -3.321928094887362, 4.321928094887362, 2.584962500721156);
    // The default of -0.2 makes the fast bass about 0.87 times the fast horn.
    p[RateFastBass].InitFloat(
        "Fast rate bass", "RateFastBass",
        "<name>Fast rate bass</name> defines bass speaker speed in fast mode. The value is specified "
        "as multiplier to the global <reference>Fast rate</reference> parameter.",
        "", &ValueTextRatio, -2, 2, -0.2);
    // When SyncAcceleration gives a period, RenderRotors replaces this value with the synced
    // period divided by the processing rate.
    p[Acceleration].InitFloat("Acceleration time", "Acceleration",
                              "<name>Acceleration time</name> controls how quickly can each speaker speed up or slow "
                              "down. Note that each of the speakers can have a different acceleration time.",
                              "", &ValueTextMilliseconds, 1, 30, 3);
    p[Acceleration].Curve = YPluginParameter::CurveSquared;
    // Passed to Speed.Step next to the acceleration; unlike the rate multipliers, it is not
    // combined through exp2 in RenderRotors.
    p[AccelerationBass].InitFloat(
        "Acceleration bass", "AccelerationBass",
        "<name>Acceleration bass</name> defines bass speaker acceleration time. The value is "
        "specified as multiplier to the global <reference>Acceleration time</reference> parameter.",
        "", &ValueTextRatio, -2, 2, 1);
    // The three sync enums share YTempoSync's names and default index 0. RenderRotors replaces a
    // rate only when GetSyncedPeriod returns true for the chosen entry and the host tempo, which
    // is -1 when the host gives none.
    p[SyncSlow].InitEnum("Sync slow", "SyncSlow", SyncHelp("Sync slow"), YTempoSync::Names, YTempoSync::Count, 0,
                         nullptr, nullptr);
    p[SyncFast].InitEnum("Sync fast", "SyncFast", SyncHelp("Sync fast"), YTempoSync::Names, YTempoSync::Count, 0,
                         nullptr, nullptr);
    p[SyncAcceleration].InitEnum("Sync accel", "SyncAcceleration", SyncHelp("Sync accel"), YTempoSync::Names,
                                 YTempoSync::Count, 0, nullptr, nullptr);
    // Every speed input is exposed; only the three sync choices call Update, picked out by index
    // because the range also holds the rates.
    for (int index = RateSlow; index <= SyncAcceleration; ++index)
    {
        const bool sync = index == SyncSlow || index == SyncFast || index == SyncAcceleration;
        SetRoles(p[index], true, sync);
    }

    // The group carries the EqEnabled switch stored in EqSwitch. Its help text is passed through
    // the translation dictionary here, unlike the literal texts.
    p[EqGroup].InitGroup("Eq",
                         TranslateText(GetTranslationDictionary(),
                                       "<name>Eq panel</name> controls the integrated equalizer.", YString()),
                         false, "EqEnabled", &EqSwitch);
    // Exposed because it carries the enable switch; changes call Update.
    SetRoles(p[EqGroup], true, true);
    p[EqBass].InitFloat("Bass", "EqBass",
                        "<name>Bass</name> controls attenuation or amplification of bass frequencies.", "{+0.2} dB",
                        nullptr, -12, 12, 0);
    p[EqMids].InitFloat("Mids", "EqMids",
                        "<name>Mids</name> controls attenuation or amplification of middle frequencies.", "{+0.2} dB",
                        nullptr, -12, 12, 0);
    p[EqTreble].InitFloat("Treble", "EqTreble",
                          "<name>Treble</name> controls attenuation or amplification of high frequencies.", "{+0.2} dB",
                          nullptr, -12, 12, 0);
    p[EqColor].InitFloat("Color", "EqColor",
                         "<name>Color</name> controls on which frequencies the equalizer focuses. Higher color makes "
                         "the eq focused more into the middle frequencies, while lower color makes it focused on "
                         "the extremes - bass and treble.",
                         "", &ValueTextPercent, 0, 1, 0.5);
    // The band controls call Update, while the amp controls below do not: RenderChunk hands
    // AmpType, Oversampling, AmpDrive and AmpCharacter to Amp.SetParameters in every chunk.
    for (int index : {EqBass, EqMids, EqTreble, EqColor})
        SetRoles(p[index], true, true);

    // Its switch is AmpSwitch, which RenderChunk loads in each chunk to decide whether the amp
    // runs.
    p[AmpGroup].InitGroup("Amp",
                          TranslateText(GetTranslationDictionary(),
                                        "<name>Amp panel</name> controls the amp simulator providing a smooth "
                                        "distortion known from the vintage rotary cabinets.",
                                        YString()),
                          false, "AmpEnabled", &AmpSwitch);
    SetRoles(p[AmpGroup], true, true);
    // Three types from AmpTypeNames, defaulting to the first.
    p[AmpType].InitEnum("Type", "AmpType",
                        "<name>Type</name> defines the sound character, which basically control "
                        "the amount and dirtiness of the distortion.",
                        AmpTypeNames, 3, 0, nullptr, nullptr);
    p[AmpDrive].InitFloat("Drive", "AmpDrive",
                          "<name>Drive</name> controls the input gain resulting in amount of distortion. Since the "
                          "distortion may increase loudness in general, you can use the main plugin gain to "
                          "compensate for it.",
                          "", &ValueTextPercent, 0, 1, 0.2);
    p[AmpCharacter].InitFloat(
        "Character", "AmpCharacter",
        "<name>Character</name> controls the distribution of higher harmonics, hence, again, sound "
        "character.",
        "", &ValueTextPercent, 0, 1, 0.5);
    // Shown in the Amp group's caption, which is set near the end of this function.
    p[Oversampling].InitSwitch(
        "Oversampling", "Oversampling",
        "<name>Oversampling</name> activates the integrated oversampler, which performs the "
        "distortion in higher sampling rate and avoids aliasing, which may be especially noticeable "
        "for higher drive values. However note that this increases the CPU requirements "
        "extensively.",
        false);
    for (int index : {AmpType, AmpDrive, AmpCharacter, Oversampling})
        SetRoles(p[index], true, false);

    // Presentation for the generic parameter panel.
    for (int index = MIDIGroup; index <= SingleChannelHorn; ++index)
        p[index].Flags = (p[index].Flags & ~PanelModeMask) | PanelModeAdvanced;
    // Same mode for the Speed panel's range. Parameters outside both ranges keep whatever panel
    // mode bits they already had.
    for (int index = SpeedGroup; index <= SyncAcceleration; ++index)
        p[index].Flags = (p[index].Flags & ~PanelModeMask) | PanelModeAdvanced;
    // Model and AmpType drop the picture bit, whatever their Init calls left.
    SetFlag(p[Model], FlagPanelPicture, false);
    SetFlag(p[AmpType], FlagPanelPicture, false);
    // The slow/fast switch is a button; oversampling switches in the Amp group's caption.
    p[Fast].AsSwitch.AsButton = true;
    p[Oversampling].AsSwitch.InCaption = true;
    // The groups with an identifier fold with a caption button, and the state keeps the fold
    // under that identifier (the headings without one would share a key).
    for (int index : {EqGroup, AmpGroup})
        SetFlag(p[index], YPluginParameter::FlagCollapsable, true);
    SetLayout(p[Gain], 2, 5, 2);
    // The casts give the braced list one element type, int, so the range-for can deduce its
    // initializer_list.
    for (int index : {int(Model), int(Fast), int(Quality), int(AmpType)})
        SetLayout(p[index], 1, 1, 1);
    SetLayout(p[MIDIGroup], 3, 3, 3);
    SetLayout(p[RateSlow], 3, 3, 3);
    for (int index : {IncreaseSeparation, ReverseBass, SingleChannelBass, AmpDrive})
        SetLayout(p[index], 2, 2, 2);
    SetLayout(p[EqGroup], 2, 4, 4);
}
