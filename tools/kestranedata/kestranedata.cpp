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
// Levels: each rotor of a model is scaled so that its response, averaged over all frames of
// both microphones, has unit magnitude at its probe frequencies. The responses keep the rotor's
// natural amplitude modulation (it is what the effect plays at "Dynamics" 100 %). Responses at
// 48000 Hz carry the factor 48000 / 44100 that the effect's 44100 / rate takes back. The gain of a
// frame is the reciprocal of the frame's RMS, scaled so that the middle of the gain range is 1:
// the effect weighs frames with 1 - (1 - gain) x (1 - dynamics), so at "Dynamics" 0 every frame
// plays at the same level (the tremolo is gone) and at 200 % the modulation is deepened.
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

namespace {

constexpr double Pi = 3.14159265358979323846;
const char* const SetNames[2][2] = {{"HL", "HR"}, {"LL", "LR"}};

YString Text(const std::string& text)
{
    return YString::InitCopy(text.c_str());
}

// Little-endian words and floats into a byte array.
class YResourceBytes {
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

void AddResource(YLargeResourceLibraryWriter& writer, const std::string& id, const YResourceBytes& bytes, const char* kind)
{
    writer.AddResource(Text(id), bytes.GetBytes().data(), static_cast<std::int64_t>(bytes.GetBytes().size()), kind);
}

void AddPictures(YLargeResourceLibraryWriter& writer)
{
    for (int model = 0; model < ModelCount; model++) {
        YBitmap picture;
        YCabinetPicture::Draw(model, picture);
        YMemoryStream png;
        picture.WritePNG(png);
        writer.AddResource(Text("Image" + std::to_string(model + 1)), png.GetBuffer().GetData(), png.GetSize(), "Image");
    }
}

// Mean of |H(probe)|^2 over all frames of the sets, at 44100 Hz.
double GetProbePower(const std::vector<float>* sets, int setCount, int frames, const double (&probes)[4])
{
    const int taps = TapsAt(BaseRate);
    double power = 0.0;
    for (double probe : probes) {
        std::vector<std::complex<double>> turns(taps);
        for (int n = 0; n < taps; n++)
            turns[n] = std::polar(1.0, -2.0 * Pi * probe * n / BaseRate);
        for (int s = 0; s < setCount; s++) {
            for (int f = 0; f < frames; f++) {
                const float* row = sets[s].data() + static_cast<size_t>(f) * taps;
                std::complex<double> sum;
                for (int n = 0; n < taps; n++)
                    sum += turns[n] * static_cast<double>(row[n]);
                power += std::norm(sum);
            }
        }
    }
    return power / (4.0 * setCount * frames);
}

// One gain per frame: the reciprocal of the frame's RMS, the middle of the range at 1.
std::vector<float> MakeGains(const std::vector<float>& data, int frames, int taps)
{
    std::vector<double> gains(frames);
    for (int f = 0; f < frames; f++) {
        double energy = 0.0;
        for (int n = 0; n < taps; n++) {
            const double value = data[static_cast<size_t>(f) * taps + n];
            energy += value * value;
        }
        gains[f] = 1.0 / std::sqrt(energy / taps);
    }
    const auto [lowest, highest] = std::minmax_element(gains.begin(), gains.end());
    const double middle = (*lowest + *highest) / 2.0;
    std::vector<float> result(frames);
    for (int f = 0; f < frames; f++)
        result[f] = static_cast<float>(gains[f] / middle);
    return result;
}

void AddImpulseResponses(YLargeResourceLibraryWriter& writer, const std::string& name, int rate, int frames, const std::vector<float>& data)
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

// The four resources of both microphones of one rotor at every rate, and their gain tables.
void AddRotor(YLargeResourceLibraryWriter& writer, int model, const Rotor& rotor, YRotorResponse::Kind kind, double preDelay)
{
    const int frames = FrameCountFor(rotor.Radius);
    const int row = kind == YRotorResponse::Kind::Horn ? 0 : 1;
    const YRotorResponse responses[2] = {
        YRotorResponse(rotor, kind, 0, preDelay, static_cast<unsigned>(model * 4 + row * 2 + 1)),
        YRotorResponse(rotor, kind, 1, preDelay, static_cast<unsigned>(model * 4 + row * 2 + 2)),
    };
    const std::string prefix = std::to_string(model + 1);
    // Level and gains from the 44100 Hz responses; the same scale for every rate.
    std::vector<float> base[2] = {responses[0].Render(BaseRate, frames), responses[1].Render(BaseRate, frames)};
    const double scale = 1.0 / std::sqrt(GetProbePower(base, 2, frames, kind == YRotorResponse::Kind::Horn ? HornProbes : BassProbes));
    for (int microphone = 0; microphone < 2; microphone++) {
        const std::string name = prefix + SetNames[row][microphone];
        for (int rate : Rates) {
            std::vector<float> data = rate == BaseRate ? std::move(base[microphone]) : responses[microphone].Render(rate, frames);
            Scale(data, scale);
            if (rate == BaseRate) {
                YResourceBytes gains;
                gains.AddInt32(frames);
                gains.AddFloats(MakeGains(data, frames, TapsAt(rate)));
                AddResource(writer, name + "Gain", gains, "Gain");
            }
            AddImpulseResponses(writer, name, rate, frames, data);
        }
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
    for (int model = 0; model < ModelCount; model++) {
        const Model& description = Models[model];
        // One pre-delay for all four sets keeps the timing between the rotors and microphones.
        double nearest = YRotorResponse::GetNearestDistance(description.Horn, 0);
        for (int microphone = 0; microphone < 2; microphone++) {
            nearest = std::min(nearest, YRotorResponse::GetNearestDistance(description.Horn, microphone));
            nearest = std::min(nearest, YRotorResponse::GetNearestDistance(description.Bass, microphone));
        }
        const double preDelay = nearest / SpeedOfSound - LeadTime;
        AddRotor(writer, model, description.Horn, YRotorResponse::Kind::Horn, preDelay);
        AddRotor(writer, model, description.Bass, YRotorResponse::Kind::Bass, preDelay);
    }
    writer.Finish();
    output.Close();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kestranedata OUTPUT\n", stderr);
        return 2;
    }
    try {
        WriteDataFile(argv[1]);
        return 0;
    } catch (const YException& e) {
        std::fprintf(stderr, "kestranedata: %s\n", e.GetMessage().ToStdString().c_str());
        return 1;
    }
}
