// Renders the impulse-response frames of one rotor heard at one microphone from its physical
// description (YKestraneModels): the direct path and five first-order wall reflections as
// fractional delays, with the mouth's directivity and treble beaming, the louvres, the bass
// driver's sound through the cabinet, a diffuse tail that turns with the rotor, and the driver's
// band. The renderer keeps a copy of the
// description; every call returns new data.
#pragma once

#include "tools/kestranedata/YKestraneModels.h"

#include <vector>

class YRotorResponse
{
public:
    enum class Kind
    {
        Horn,
        Bass
    };

    // microphone 0 is the left one, 1 the right one; preDelay (seconds) is subtracted from every
    // arrival; seed chooses the tail's modes (the same seed for both microphones of a rotor).
    YRotorResponse(const YKestraneModels::Rotor& rotor, Kind kind, int microphone, double preDelay, unsigned seed);

    // frames x TapsAt(rate) values, frame after frame; frame f is the rotor turned f/frames of a
    // turn from pointing at the microphone. The values are the response at the rate times
    // rate / 44100, so that the effect's 44100 / rate factor gives every rate the same level.
    std::vector<float> Render(int rate, int frames) const;

    // Length of the direct path when the rotor points at the microphone (its shortest one).
    static double GetNearestDistance(const YKestraneModels::Rotor& rotor);

private:
    struct Vector
    {
        double X;
        double Y;
        double Z;
    };
    // One sound path to the microphone: its length in metres, its gain, the cut-off of its
    // low-pass (beaming) and the gain of its slat echo.
    struct Path
    {
        double Length;
        double Gain;
        double Cutoff;
        double SlatGain;
    };

    // The direct path and the five image sources for the rotor turned by angle (radians) from
    // the microphone.
    static constexpr int PathCount = 6;
    void GetPaths(double angle, Path (&paths)[PathCount]) const;
    // The path from a source at position with mouth axis to the microphone, after a wall with
    // the reflection factor.
    Path MakePath(const Vector& position, const Vector& axis, double reflection) const;
    // Adds gain x a low-passed unit impulse delayed by delay samples (windowed sinc whose taps
    // sum to 1).
    static void AddImpulse(std::vector<double>& frame, double delay, double gain, double cutoff, int rate);
    // The three tail noises of a frame at the rate, coloured and enveloped: the fixed part and
    // the parts weighted by the cosine and the sine of the angle.
    void MakeTail(int rate, std::vector<double> (&tail)[3]) const;
    // The fixed path of the driver through the cabinet at the rate (zero without a leak).
    std::vector<double> MakeLeak(int rate) const;
    // The driver's band and colour over one frame.
    void FilterDriver(std::vector<double>& frame, int rate) const;

    YKestraneModels::Rotor Description;
    Kind RotorKind;
    int MicrophoneIndex;
    Vector Microphone;
    double MicrophoneAzimuth;
    double NearestDistance;
    double PreDelay;
    unsigned Seed;
};
