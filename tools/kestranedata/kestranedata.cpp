// kestranedata: synthesises the rotary effect's data file "YKestraneData.dat" from the physical
// models of YKestraneModels.h and writes it as a large resource library.
//
//   kestranedata OUTPUT
//
// Contents: the index attributes "ModelCount" and "ModelName1" ... "ModelName3"; the PNG
// pictures "Image1" ... "Image3"; for model m and set s ("HL", "HR" horn at the left and the
// right microphone, "LL", "LR" bass rotor) the impulse responses m s 44100 and m s 48000 and the
// gain table m s "Gain". An impulse-response resource holds int32 rate, taps, frames, a
// reserved 0, then int32 frames x taps and the float32 frames one after the other; a gain
// resource holds int32 frames and one float32 per frame (little-endian throughout).
//
// Levels: the frames keep the rotor's natural level change over the turn (what the effect plays
// at "Dynamics" 100 %); the gain of a frame is the reciprocal of the frame's level in its rotor's
// band (the RMS of its magnitude at ProbeCount frequencies across HornBand or BassBand), scaled
// so that the middle of the gain range is 1: the effect weighs frames with
// 1 - (1 - gain) x (1 - dynamics), so at "Dynamics" 0 every frame plays at the same level (the
// tremolo is gone) and at 200 % the modulation is deepened. Each rotor is scaled so that its
// band level averaged over all frames of both microphones is its LevelDB; then both rotors of a
// model by one factor, so that pink noise over CalibrationBand leaves the effect (whose output
// is scaled by EffectOutputScale) at the level it enters. Responses at 48000 Hz carry the factor
// 48000 / 44100 that the effect's 44100 / rate takes back.
#include "foundation/core/YException.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "streams/resources/YLargeResourceLibraryWriter.h"
#include "tools/kestranedata/YCabinetPicture.h"
#include "tools/kestranedata/YRotorResponse.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace YKestraneModels;

static_assert(std::endian::native == std::endian::little, "The data file is written in the machine's byte order.");

namespace
{

constexpr double Pi = 3.14159265358979323846;
const char* const SetNames[2][2] = {{"HL", "HR"}, {"LL", "LR"}};

YString Text(const std::string& text)
{
    return YString::InitCopy(text.c_str());
}

// Little-endian words and floats into a byte array.
class YResourceBytes
{
public:
    void AddInt32(std::int32_t value) { Add(&value, 4); }
    void AddFloats(const std::vector<float>& values) { Add(values.data(), values.size() * sizeof(float)); }
    const std::vector<unsigned char>& GetBytes() const { return Bytes; }

private:
    void Add(const void* data, size_t size)
    {
        const size_t start = Bytes.size();
        Bytes.resize(start + size);
        std::memcpy(Bytes.data() + start, data, size);
    }

    std::vector<unsigned char> Bytes;
};

void AddResource(YLargeResourceLibraryWriter& writer, const std::string& id, const YResourceBytes& bytes,
                 const char* kind)
{
    writer.AddResource(Text(id), bytes.GetBytes().data(), static_cast<std::int64_t>(bytes.GetBytes().size()), kind);
}

void AddPictures(YLargeResourceLibraryWriter& writer)
{
    for (int model = 0; model < ModelCount; model++)
    {
        YBitmap picture;
        YCabinetPicture::Draw(model, picture);
        YMemoryStream png;
        picture.WritePNG(png);
        writer.AddResource(Text("Image" + std::to_string(model + 1)), png.GetBuffer().GetData(), png.GetSize(),
                           "Image");
    }
}

// |H(f)|^2 of every frame of a set at the frequencies, at 44100 Hz: frames x frequencies values.
std::vector<double> GetPowers(const std::vector<float>& set, int frames, const std::vector<double>& frequencies)
{
    const int taps = TapsAt(BaseRate);
    std::vector<double> powers(static_cast<size_t>(frames) * frequencies.size());
    std::vector<std::complex<double>> turns(taps);
    for (size_t k = 0; k < frequencies.size(); k++)
    {
        for (int n = 0; n < taps; n++)
            turns[n] = std::polar(1.0, -2.0 * Pi * frequencies[k] * n / BaseRate);
        for (int f = 0; f < frames; f++)
        {
            const float* row = set.data() + static_cast<size_t>(f) * taps;
            std::complex<double> sum;
            for (int n = 0; n < taps; n++)
                sum += turns[n] * static_cast<double>(row[n]);
            powers[static_cast<size_t>(f) * frequencies.size() + k] = std::norm(sum);
        }
    }
    return powers;
}

// count frequencies spaced evenly in log frequency from first to last.
std::vector<double> LogSpaced(double first, double last, int count)
{
    std::vector<double> frequencies(count);
    for (int k = 0; k < count; k++)
        frequencies[k] = first * std::pow(last / first, (k + 0.5) / count);
    return frequencies;
}

// The level of each frame in the band (the RMS of |H| over the band's probes); the gain of a
// frame is its reciprocal, the middle of the range at 1.
std::vector<float> MakeGains(const std::vector<double>& bandPowers, int frames, int probes)
{
    std::vector<double> gains(frames);
    for (int f = 0; f < frames; f++)
    {
        double power = 0.0;
        for (int k = 0; k < probes; k++)
            power += bandPowers[static_cast<size_t>(f) * probes + k];
        gains[f] = 1.0 / std::sqrt(power / probes);
    }
    const auto [lowest, highest] = std::minmax_element(gains.begin(), gains.end());
    const double middle = (*lowest + *highest) / 2.0;
    std::vector<float> result(frames);
    for (int f = 0; f < frames; f++)
        result[f] = static_cast<float>(gains[f] / middle);
    return result;
}

void AddImpulseResponses(YLargeResourceLibraryWriter& writer, const std::string& name, int rate, int frames,
                         const std::vector<float>& data)
{
    YResourceBytes bytes;
    bytes.AddInt32(rate);
    bytes.AddInt32(TapsAt(rate));
    bytes.AddInt32(frames);
    bytes.AddInt32(0);
    bytes.AddInt32(static_cast<std::int32_t>(data.size()));
    bytes.AddFloats(data);
    AddResource(writer, name + std::to_string(rate), bytes, "ImpulseResponse");
}

void Scale(std::vector<float>& data, double factor)
{
    for (float& value : data)
        value = static_cast<float>(value * factor);
}

// Both microphones' responses of one rotor at every rate, scaled to the rotor's level in its
// band, with the gain tables of the 44100 Hz frames.
struct RotorSets
{
    int Frames = 0;
    std::vector<float> Data[2][RateCount]; // microphone, rate
    std::vector<float> Gains[2];
};

RotorSets RenderRotor(int model, const Rotor& rotor, YRotorResponse::Kind kind, double preDelay)
{
    RotorSets sets;
    sets.Frames = FrameCountFor(rotor.Radius);
    const bool horn = kind == YRotorResponse::Kind::Horn;
    const unsigned row = horn ? 0 : 1;
    const std::vector<double> probes =
        horn ? LogSpaced(HornBand[0], HornBand[1], ProbeCount) : LogSpaced(BassBand[0], BassBand[1], ProbeCount);
    double bandPower = 0.0;
    std::vector<double> powers[2];
    for (int microphone = 0; microphone < 2; microphone++)
    {
        const YRotorResponse response(rotor, kind, microphone, preDelay, static_cast<unsigned>(model * 2) + row + 1);
        for (int r = 0; r < RateCount; r++)
            sets.Data[microphone][r] = response.Render(Rates[r], sets.Frames);
        powers[microphone] = GetPowers(sets.Data[microphone][0], sets.Frames, probes);
        for (double power : powers[microphone])
            bandPower += power;
    }
    bandPower /= 2.0 * sets.Frames * ProbeCount;
    // The same scale for both microphones and every rate; gains do not change with it.
    const double scale = std::pow(10.0, rotor.LevelDB / 20.0) / std::sqrt(bandPower);
    for (int microphone = 0; microphone < 2; microphone++)
    {
        for (std::vector<float>& data : sets.Data[microphone])
            Scale(data, scale);
        sets.Gains[microphone] = MakeGains(powers[microphone], sets.Frames, ProbeCount);
    }
    return sets;
}

// Output power of pink noise over the calibration band through both rotors (their powers add:
// they reach a microphone with different delays and Doppler shifts), against its input power.
double GetPinkNoiseGain(const RotorSets& horn, const RotorSets& bass)
{
    constexpr int Frequencies = 96;
    const std::vector<double> frequencies = LogSpaced(CalibrationBand[0], CalibrationBand[1], Frequencies);
    double power = 0.0;
    for (const RotorSets* sets : {&horn, &bass})
    {
        for (int microphone = 0; microphone < 2; microphone++)
        {
            // Every fourth frame is enough for the average over the turn.
            const std::vector<double> all = GetPowers(sets->Data[microphone][0], sets->Frames, frequencies);
            int used = 0;
            double sum = 0.0;
            for (int f = 0; f < sets->Frames; f += 4, used++)
                for (int k = 0; k < Frequencies; k++)
                    sum += all[static_cast<size_t>(f) * Frequencies + k];
            power += sum / (used * Frequencies) / 2.0;
        }
    }
    return power;
}

void AddRotor(YLargeResourceLibraryWriter& writer, int model, YRotorResponse::Kind kind, const RotorSets& sets)
{
    const std::string prefix = std::to_string(model + 1);
    const int row = kind == YRotorResponse::Kind::Horn ? 0 : 1;
    for (int microphone = 0; microphone < 2; microphone++)
    {
        const std::string name = prefix + SetNames[row][microphone];
        YResourceBytes gains;
        gains.AddInt32(sets.Frames);
        gains.AddFloats(sets.Gains[microphone]);
        AddResource(writer, name + "Gain", gains, "Gain");
        for (int r = 0; r < RateCount; r++)
            AddImpulseResponses(writer, name, Rates[r], sets.Frames, sets.Data[microphone][r]);
    }
}

void WriteDataFile(const char* path)
{
    YFileStream output(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
    YLargeResourceLibraryWriter writer(output, YLargeResourceLibrary::FlagCompressedIndex);
    YXmlItem& index = writer.GetIndex();
    index.SetIntegerAttribute("ModelCount", ModelCount);
    for (int model = 0; model < ModelCount; model++)
        index.SetAttribute(Text("ModelName" + std::to_string(model + 1)), Text(Models[model].Name));
    AddPictures(writer);
    for (int model = 0; model < ModelCount; model++)
    {
        const Model& description = Models[model];
        // One pre-delay for all four sets keeps the timing between the rotors and microphones.
        const double nearest = std::min(YRotorResponse::GetNearestDistance(description.Horn),
                                        YRotorResponse::GetNearestDistance(description.Bass));
        const double preDelay = nearest / SpeedOfSound - LeadTime;
        RotorSets horn = RenderRotor(model, description.Horn, YRotorResponse::Kind::Horn, preDelay);
        RotorSets bass = RenderRotor(model, description.Bass, YRotorResponse::Kind::Bass, preDelay);
        // Pink noise leaves at the level it enters.
        const double calibration = 1.0 / (EffectOutputScale * std::sqrt(GetPinkNoiseGain(horn, bass)));
        for (RotorSets* sets : {&horn, &bass})
            for (auto& microphone : sets->Data)
                for (std::vector<float>& data : microphone)
                    Scale(data, calibration);
        AddRotor(writer, model, YRotorResponse::Kind::Horn, horn);
        AddRotor(writer, model, YRotorResponse::Kind::Bass, bass);
    }
    writer.Finish();
    output.Close();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fputs("usage: kestranedata OUTPUT\n", stderr);
        return 2;
    }
    try
    {
        WriteDataFile(argv[1]);
        return 0;
    }
    catch (const YException& e)
    {
        std::fprintf(stderr, "kestranedata: %s\n", e.GetMessage().ToStdString().c_str());
        return 1;
    }
}
