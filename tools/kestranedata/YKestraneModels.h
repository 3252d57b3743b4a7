// The three rotary cabinets that the data file generator renders, as a physical description in
// SI units: rotor geometry, microphone placement, cabinet walls, louvres, drivers, the bass
// driver's sound through the cabinet and the short diffuse tail. The effect's data tests read the
// same table to know what the responses must show.
//
// Geometry. The origin lies on the rotor's axis in the plane the horn mouth (or the bass drum's
// opening) turns in; x points to the cabinet's left side, y to its front, z up. The left
// microphone stands on the +x side (azimuth 0), the right one on the -x side (azimuth pi), both
// at the same distance and height, so that each sees the rotor as the other does half a turn
// later: with the effect's half-turn offset between the left and the right state (full width)
// the two channels carry the same level and frequency modulation in antiphase. Frame f of a set
// is the rotor turned by f/F of a turn away from pointing straight at that set's microphone, so
// every set starts at its nearest position.
//
// Paths. A frame sums the direct path from the mouth to the microphone and five first-order
// image sources: the mouth and its axis mirrored in the far side wall, the front, the back, the
// top and the floor (the side wall facing the microphone is the louvre the sound leaves
// through). A path of length d arrives d / SpeedOfSound minus the model's pre-delay after the
// frame start, as a windowed-sinc fractional delay (Blackman window over +-0.54 ms), so its
// delay follows the rotation smoothly and the turning rotor gives the Doppler shift. Its gain is
//   reflection factor x directivity(psi) x louvre transmission(i) x nearest direct length / d
// (spherical spreading), and its sinc is low-passed at the beaming cut-off(psi); a slat echo
// follows it. The bass driver also reaches the microphones through the cabinet's walls and
// vents, from the axis and without turning (the leak, low-passed by the cabinet); it is the same
// for both microphones, which keeps the low bass alike in both channels as in a real cabinet.
// The diffuse tail, the driver's band and a 1.5 ms fade at the end of the frame complete it.
//
// Levels. The frames keep the rotor's natural level change over the turn; the per-frame gain
// tables hold its inverse (the reciprocal of each frame's level in the rotor's band), so that
// "Dynamics" 0 plays every angle at one level. Each rotor is scaled to its Level in its band
// (averaged over the turn and both microphones); the crossover filters are power complementary,
// so the two rotors, which reach a microphone with different delays and Doppler shifts, sum
// without a hole; and one factor per model makes pink noise leave at the level it enters.
#pragma once

namespace YKestraneModels
{

// Speed of sound in air at about 20 degrees Celsius, metres per second.
inline constexpr double SpeedOfSound = 343.0;

// Taps per frame at 44100 Hz; every rate keeps the same length in time (23.2 ms).
inline constexpr int BaseRate = 44100;
inline constexpr int BaseTaps = 1024;
inline constexpr int RateCount = 2;
inline constexpr int Rates[RateCount] = {44100, 48000};

constexpr int TapsAt(int rate)
{
    return (BaseTaps * rate + BaseRate / 2) / BaseRate;
}

// The frame count of a rotor: the direct path of neighbouring frames may differ by at most this
// many samples at the highest rate (its length changes by up to radius x angle step).
inline constexpr double MaxFrameStep = 0.75;

constexpr int FrameCountFor(double radius)
{
    const double pi = 3.14159265358979323846;
    const double frames = 2.0 * pi * radius * Rates[RateCount - 1] / (SpeedOfSound * MaxFrameStep);
    const int whole = static_cast<int>(frames) + (frames > static_cast<int>(frames) ? 1 : 0);
    return (whole + 15) / 16 * 16;
}

// Every arrival is moved earlier by the same pre-delay per model so that the earliest direct
// path of the model lands this long after the frame start: room for the interpolation kernel's
// leading half, and little latency in the effect.
inline constexpr double LeadTime = 26.0 / BaseRate;

// A second-order resonance of a driver or the cabinet: centre frequency (Hz), gain (dB), Q.
struct Resonance
{
    double Frequency;
    double GainDB;
    double Q;
};

// One rotor (the horn or the bass drum) in its compartment, heard by the two microphones.
struct Rotor
{
    // Distance of the mouth (horn) or of the drum's opening (bass) from the axis: the radius
    // whose tip speed 2 pi Radius f gives the Doppler swing Radius x 2 pi f / SpeedOfSound.
    double Radius;
    // Distance of the microphones from the axis (the same on both sides) and their height above
    // the rotor plane.
    double MicDistance;
    double MicHeight;

    // Walls of the compartment: the side walls at x = +-HalfWidth (louvred; the one facing a
    // microphone is the one the sound leaves through), front and back at y = +-HalfDepth, the
    // top at z = Top and the floor or baffle at z = -Bottom.
    double HalfWidth;
    double HalfDepth;
    double Top;
    double Bottom;
    // Pressure reflection factors of the first-order image sources, in the order far side
    // wall, front, back, top, bottom. The far side is louvred too and lets most sound out; kept
    // low, its image (whose Doppler shift is the opposite of the direct path's) does not eat
    // into the frequency modulation. Front and back are alike, so that the left microphone's
    // view is the right one's turned by half a turn. The horn's reflections are weak (its
    // compartment is open): their delay against the direct path changes with the angle, so
    // they change the horn's colour over the turn, which the per-frame gains cannot take back
    // at "Dynamics" 0; the drum's long wavelengths make its reflections add nearly in phase.
    double Reflection[5];

    // Directivity of the mouth, psi the angle between its axis and the path:
    //   gain(psi) = Rear + (1 - Rear) * ((1 + cos psi) / 2) ^ Beam
    // and the beaming of the treble, the cut-off of the path's low-pass:
    //   cutoff(psi) = CutoffRear + (CutoffAxis - CutoffRear) * ((1 + cos psi) / 2) ^ 2.
    // Rear sets how far the level falls when the mouth faces away: the rotor's tremolo.
    double Rear;
    double Beam;
    double CutoffAxis;
    double CutoffRear;

    // Louvres on the microphone's side, i the path's angle of incidence on that wall:
    //   transmission(i) = LouvreOpen + (1 - LouvreOpen) * cos^2 i,
    // and the echo between two slats, 2 * SlatDepth / c later with the gain
    //   SlatEcho * (0.5 + sin^2 i).
    double LouvreOpen;
    double SlatDepth;
    double SlatEcho;

    // Sound of the driver through the cabinet (bass only, 0 for the horn): a fixed path from the
    // axis at the rotor plane with the gain Leak (relative to the direct path facing the
    // microphone), low-passed by the walls at LeakCutoff (second order, Q 0.7).
    double Leak;
    double LeakCutoff;

    // Diffuse tail: it starts TailStart after the model's earliest direct path, rises over
    // 1.5 ms and decays by 60 dB in TailDecay. It is noise made of 400 modes of random
    // frequency (20 Hz ... 19.8 kHz) and phase, coloured like a one-pole low-pass at TailCutoff,
    // with an RMS of TailLevel per sample (a direct path at unit gain is a unit impulse); the
    // same signal at every rate. The part TailSpread of it turns with the rotor (the cosine and
    // the sine of the angle weight two further noises), the rest is fixed.
    double TailLevel;
    double TailStart;
    double TailDecay;
    double TailCutoff;
    double TailSpread;

    // Driver and crossover: the horn is high-passed and the bass rotor low-passed at Crossover
    // by a fourth-order Butterworth filter (the two are power complementary: the rotors' powers
    // sum to one across the crossover), the other corner of the band is a second-order section
    // (horn: low-pass at BandEdge, the horn driver's top; bass: high-pass at BandEdge, the
    // woofer in its box) with BandEdgeQ, and one peaking resonance colours the driver.
    double Crossover;
    double BandEdge;
    double BandEdgeQ;
    Resonance Colour;
    // Level of the rotor in its band against unit gain, dB (averaged over the turn and both
    // microphones, before the model's calibration to pink noise); a real cabinet's drum stands
    // a little above its horn.
    double LevelDB;
};

struct Model
{
    const char* Name;
    Rotor Horn;
    Rotor Bass;
};

// Frequencies over which the level of a rotor (and of each of its frames, for the gain tables)
// is measured: log-spaced across the band each rotor carries alone.
inline constexpr int ProbeCount = 12;
inline constexpr double HornBand[2] = {1000.0, 4000.0};
inline constexpr double BassBand[2] = {50.0, 400.0};
// Pink noise over this band leaves a model at the level it enters, the effect's fixed output
// scale (YKestraneAudioEffectPlugin::OutputScale) included.
inline constexpr double CalibrationBand[2] = {20.0, 20000.0};
inline constexpr double EffectOutputScale = 0.7;

inline constexpr int ModelCount = 3;

// Tower: the classic tall cabinet with a walnut finish. Horn mouth at 0.15 m (a Doppler swing of
// +-1.65 % at 6 turns per second), drum opening at 0.20 m; the horn microphones 0.75 m and the
// drum ones 0.90 m from the axes, a little above the rotors. The horn turns in an open
// compartment behind wide louvres (reflections of 1-2 %), half as loud facing away (Rear 0.55)
// with the treble beaming from 15 kHz on axis to 7 kHz behind, its driver rolling off above
// 6.5 kHz with a presence peak at 2.8 kHz. The drum sits in the closed lower compartment (floor
// and walls reflecting 25-30 %), its opening a third as loud facing away, the woofer reaching
// the microphones through the cabinet 1.45 times as loud as through the opening below 700 Hz,
// a box resonance at 110 Hz and a roll-off below 40 Hz; the drum 6.5 dB above the horn.
// Console: a wider, lower cabinet with open louvres: a larger horn (0.16 m) brighter and more
// open (roll-off above 7.5 kHz, little reflection, short tail), a smaller drum (0.19 m) with
// microphones further out, a lower box resonance (95 Hz) and a deeper roll-off (36 Hz).
// Compact: a small closed box in black: a smaller horn (0.14 m) close to its microphones
// (0.65 m), darker (roll-off above 5.5 kHz, a stronger 2.4 kHz peak) with denser louvres and a
// longer tail; a larger drum (0.21 m) in a tight box (strong reflections, a 150 Hz resonance of
// 3.5 dB, roll-off below 48 Hz).
inline constexpr Model Models[ModelCount] = {
    {"Walnut Tower",
     {.Radius = 0.15,
      .MicDistance = 0.75,
      .MicHeight = 0.04,
      .HalfWidth = 0.28,
      .HalfDepth = 0.26,
      .Top = 0.20,
      .Bottom = 0.16,
      .Reflection = {0.01, 0.015, 0.015, 0.02, 0.015},
      .Rear = 0.55,
      .Beam = 1.6,
      .CutoffAxis = 15000.0,
      .CutoffRear = 7000.0,
      .LouvreOpen = 0.55,
      .SlatDepth = 0.025,
      .SlatEcho = 0.07,
      .Leak = 0.0,
      .LeakCutoff = 0.0,
      .TailLevel = 0.0006,
      .TailStart = 0.0040,
      .TailDecay = 0.045,
      .TailCutoff = 5000.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 6500.0,
      .BandEdgeQ = 0.75,
      .Colour = {2800.0, 2.0, 1.4},
      .LevelDB = 0.0},
     {.Radius = 0.20,
      .MicDistance = 0.90,
      .MicHeight = 0.10,
      .HalfWidth = 0.28,
      .HalfDepth = 0.26,
      .Top = 0.30,
      .Bottom = 0.10,
      .Reflection = {0.10, 0.30, 0.30, 0.30, 0.25},
      .Rear = 0.30,
      .Beam = 1.0,
      .CutoffAxis = 6000.0,
      .CutoffRear = 2500.0,
      .LouvreOpen = 0.60,
      .SlatDepth = 0.030,
      .SlatEcho = 0.08,
      .Leak = 1.45,
      .LeakCutoff = 700.0,
      .TailLevel = 0.0025,
      .TailStart = 0.0050,
      .TailDecay = 0.060,
      .TailCutoff = 1500.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 40.0,
      .BandEdgeQ = 0.80,
      .Colour = {110.0, 2.5, 1.1},
      .LevelDB = 6.5}},
    {"Oak Console",
     {.Radius = 0.16,
      .MicDistance = 0.80,
      .MicHeight = 0.03,
      .HalfWidth = 0.34,
      .HalfDepth = 0.24,
      .Top = 0.18,
      .Bottom = 0.18,
      .Reflection = {0.01, 0.02, 0.02, 0.025, 0.02},
      .Rear = 0.52,
      .Beam = 1.8,
      .CutoffAxis = 17000.0,
      .CutoffRear = 8000.0,
      .LouvreOpen = 0.70,
      .SlatDepth = 0.020,
      .SlatEcho = 0.08,
      .Leak = 0.0,
      .LeakCutoff = 0.0,
      .TailLevel = 0.0005,
      .TailStart = 0.0035,
      .TailDecay = 0.030,
      .TailCutoff = 6500.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 7500.0,
      .BandEdgeQ = 0.70,
      .Colour = {3200.0, 1.5, 1.2},
      .LevelDB = 0.0},
     {.Radius = 0.19,
      .MicDistance = 0.95,
      .MicHeight = 0.08,
      .HalfWidth = 0.34,
      .HalfDepth = 0.24,
      .Top = 0.28,
      .Bottom = 0.12,
      .Reflection = {0.08, 0.25, 0.25, 0.28, 0.22},
      .Rear = 0.34,
      .Beam = 1.0,
      .CutoffAxis = 6000.0,
      .CutoffRear = 2500.0,
      .LouvreOpen = 0.70,
      .SlatDepth = 0.025,
      .SlatEcho = 0.06,
      .Leak = 1.30,
      .LeakCutoff = 750.0,
      .TailLevel = 0.0022,
      .TailStart = 0.0045,
      .TailDecay = 0.045,
      .TailCutoff = 1800.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 36.0,
      .BandEdgeQ = 0.75,
      .Colour = {95.0, 2.0, 1.0},
      .LevelDB = 6.0}},
    {"Black Compact",
     {.Radius = 0.14,
      .MicDistance = 0.65,
      .MicHeight = 0.05,
      .HalfWidth = 0.22,
      .HalfDepth = 0.22,
      .Top = 0.16,
      .Bottom = 0.14,
      .Reflection = {0.012, 0.02, 0.02, 0.022, 0.02},
      .Rear = 0.58,
      .Beam = 1.4,
      .CutoffAxis = 12000.0,
      .CutoffRear = 6000.0,
      .LouvreOpen = 0.45,
      .SlatDepth = 0.030,
      .SlatEcho = 0.08,
      .Leak = 0.0,
      .LeakCutoff = 0.0,
      .TailLevel = 0.0007,
      .TailStart = 0.0045,
      .TailDecay = 0.065,
      .TailCutoff = 3800.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 5500.0,
      .BandEdgeQ = 0.80,
      .Colour = {2400.0, 3.0, 1.6},
      .LevelDB = 0.0},
     {.Radius = 0.21,
      .MicDistance = 0.80,
      .MicHeight = 0.09,
      .HalfWidth = 0.25,
      .HalfDepth = 0.24,
      .Top = 0.26,
      .Bottom = 0.09,
      .Reflection = {0.12, 0.35, 0.35, 0.34, 0.30},
      .Rear = 0.30,
      .Beam = 1.0,
      .CutoffAxis = 6000.0,
      .CutoffRear = 2500.0,
      .LouvreOpen = 0.50,
      .SlatDepth = 0.035,
      .SlatEcho = 0.10,
      .Leak = 1.50,
      .LeakCutoff = 650.0,
      .TailLevel = 0.0028,
      .TailStart = 0.0055,
      .TailDecay = 0.080,
      .TailCutoff = 1200.0,
      .TailSpread = 0.3,
      .Crossover = 800.0,
      .BandEdge = 48.0,
      .BandEdgeQ = 0.95,
      .Colour = {150.0, 3.5, 1.4},
      .LevelDB = 6.5}},
};

} // namespace YKestraneModels
