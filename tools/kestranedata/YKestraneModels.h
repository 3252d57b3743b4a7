// The three rotary cabinets that the data file generator renders, as a physical description in
// SI units: rotor geometry, microphone placement, cabinet walls, louvres, drivers and the short
// diffuse tail. The effect's data tests read the same table to know what the responses must show.
//
// Geometry. The origin lies on the rotor's axis in the plane the horn mouth (or the bass drum's
// opening) turns in; x points to the cabinet's left side, y to its front, z up. The left
// microphone stands on the +x side (azimuth 0), the right one on the -x side (azimuth pi), both
// a little above the rotor plane. Frame f of a set is the rotor turned by f/F of a turn away
// from pointing straight at that set's microphone, so every set starts at its nearest position
// and the effect's angular offset between the left and the right state (half a turn at full
// width) is the offset between the two microphones.
//
// Paths. A frame sums the direct path from the mouth to the microphone and five first-order
// image sources: the mouth and its axis mirrored in the far side wall, the front, the back, the
// top and the floor (the side wall facing the microphone is the louvre the sound leaves
// through). A path of length d arrives d / SpeedOfSound minus the model's pre-delay after the
// frame start, as a windowed-sinc fractional delay (Blackman window over +-0.54 ms), so its
// delay follows the rotation smoothly and the turning rotor gives the Doppler shift. Its gain is
//   reflection factor x directivity(psi) x louvre transmission(i) x nearest direct length / d
// (spherical spreading), and its sinc is low-passed at the beaming cut-off(psi); a slat echo
// follows it. For the Walnut Tower's horn facing the left microphone the direct path is
// 0.452 m (1.32 ms); the top and floor reflections come 0.36 ms later, front and back 0.69 ms,
// the far side 2.50 ms. The diffuse tail, the driver's band and a 1.5 ms fade at the end of the
// frame complete it.
#pragma once

namespace YKestraneModels {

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
struct Resonance {
    double Frequency;
    double GainDB;
    double Q;
};

// One rotor (the horn or the bass drum) in its compartment, heard by the two microphones.
struct Rotor {
    // Distance of the mouth (horn) or of the drum's opening (bass) from the axis.
    double Radius;
    // Distance of the left and the right microphone from the axis, and their height above the
    // rotor plane.
    double MicDistance[2];
    double MicHeight;

    // Walls of the compartment: the side walls at x = +-HalfWidth (louvred; the one facing a
    // microphone is the one the sound leaves through), front and back at y = +-HalfDepth, the
    // top at z = Top and the floor or baffle at z = -Bottom.
    double HalfWidth;
    double HalfDepth;
    double Top;
    double Bottom;
    // Pressure reflection factors of the first-order image sources, in the order far side
    // wall, front, back, top, bottom.
    double Reflection[5];

    // Directivity of the mouth, psi the angle between its axis and the path:
    //   gain(psi) = Rear + (1 - Rear) * ((1 + cos psi) / 2) ^ Beam
    // and the beaming of the treble, the cut-off of the path's low-pass:
    //   cutoff(psi) = CutoffRear + (CutoffAxis - CutoffRear) * ((1 + cos psi) / 2) ^ 2.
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
    // (fourth order, two Butterworth sections), the other corner of the band is a second-order
    // section (horn: low-pass at BandEdge, bass: high-pass at BandEdge) with BandEdgeQ, and one
    // peaking resonance colours the driver.
    double Crossover;
    double BandEdge;
    double BandEdgeQ;
    Resonance Colour;
};

struct Model {
    const char* Name;
    Rotor Horn;
    Rotor Bass;
};

// Reference frequencies at which the average response of a rotor is set to unit gain.
inline constexpr double HornProbes[4] = {1200.0, 2000.0, 3000.0, 5000.0};
inline constexpr double BassProbes[4] = {80.0, 150.0, 300.0, 500.0};

inline constexpr int ModelCount = 3;

// Tower: the classic tall cabinet with a walnut finish, medium reflections.
// Console: a wider, lower cabinet with open louvres; bright horn, little reflection, short tail.
// Compact: a small closed box in black; darker horn, strong reflections, longer tail.
inline constexpr Model Models[ModelCount] = {
    {"Walnut Tower",
     {0.15, {0.60, 0.62}, 0.04, 0.28, 0.26, 0.20, 0.16, {0.30, 0.25, 0.45, 0.55, 0.50},
      0.22, 1.6, 15000.0, 4500.0, 0.55, 0.025, 0.14, 0.012, 0.0040, 0.045, 5000.0, 0.5,
      800.0, 8500.0, 0.75, {2800.0, 2.5, 1.4}},
     {0.20, {0.60, 0.62}, 0.08, 0.28, 0.26, 0.30, 0.10, {0.20, 0.35, 0.55, 0.40, 0.35},
      0.55, 1.0, 6000.0, 2500.0, 0.60, 0.030, 0.10, 0.020, 0.0050, 0.060, 1500.0, 0.4,
      800.0, 45.0, 0.85, {120.0, 3.0, 1.2}}},
    {"Oak Console",
     {0.16, {0.70, 0.68}, 0.03, 0.34, 0.24, 0.18, 0.18, {0.20, 0.18, 0.35, 0.45, 0.40},
      0.20, 1.8, 17000.0, 5000.0, 0.70, 0.020, 0.10, 0.009, 0.0035, 0.030, 6500.0, 0.5,
      800.0, 10500.0, 0.70, {3200.0, 2.0, 1.2}},
     {0.19, {0.70, 0.68}, 0.06, 0.34, 0.24, 0.28, 0.12, {0.15, 0.25, 0.45, 0.35, 0.30},
      0.60, 1.0, 6000.0, 2500.0, 0.70, 0.025, 0.08, 0.016, 0.0045, 0.045, 1800.0, 0.4,
      800.0, 40.0, 0.80, {100.0, 2.0, 1.0}}},
    {"Black Compact",
     {0.14, {0.50, 0.52}, 0.05, 0.22, 0.22, 0.16, 0.14, {0.40, 0.35, 0.55, 0.65, 0.60},
      0.25, 1.4, 12000.0, 3800.0, 0.45, 0.030, 0.18, 0.016, 0.0045, 0.065, 3800.0, 0.5,
      800.0, 6500.0, 0.80, {2400.0, 3.5, 1.6}},
     {0.21, {0.50, 0.52}, 0.09, 0.25, 0.24, 0.26, 0.09, {0.25, 0.45, 0.60, 0.45, 0.40},
      0.50, 1.0, 6000.0, 2500.0, 0.50, 0.035, 0.12, 0.024, 0.0055, 0.080, 1200.0, 0.4,
      800.0, 55.0, 0.95, {160.0, 4.0, 1.4}}},
};

} // namespace YKestraneModels
