// The product data file that tools/kestranedata renders at build time: it opens as a large
// resource library, holds every resource the effect's loader reads in the layout it reads, and
// its responses show the rotors of the physical models (Doppler path, level modulation, rates,
// symmetric microphones).
#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/files/YPathServices.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/resources/YLargeResourceLibrary.h"
#include "tools/kestranedata/YKestraneModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace YKestraneModels;

namespace
{

const char* const SetNames[4] = {"HL", "HR", "LL", "LR"};

bool IsHorn(const char* set)
{
    return set[0] == 'H';
}

const Rotor& RotorOf(int model, const char* set)
{
    return IsHorn(set) ? Models[model].Horn : Models[model].Bass;
}

std::string SetName(int model, const char* set)
{
    return std::to_string(model + 1) + set;
}

// The whole resource, read to its end.
std::vector<unsigned char> ReadResource(YLargeResourceLibrary& library, const std::string& name)
{
    YStream& stream = library.OpenResource(YString::InitCopy(name.c_str()));
    std::vector<unsigned char> bytes;
    unsigned char piece[65536];
    for (int count; (count = stream.Read(piece, sizeof(piece))) > 0;)
        bytes.insert(bytes.end(), piece, piece + count);
    return bytes;
}

// Little-endian words and floats in the order the effect's loader reads them.
class ResourceReader
{
public:
    explicit ResourceReader(std::vector<unsigned char> bytes) : Bytes(std::move(bytes)) {}

    std::int32_t ReadInt32()
    {
        std::int32_t value;
        Take(&value, 4);
        return value;
    }
    // An int32 count followed by that many floats.
    std::vector<float> ReadFloatArray()
    {
        const std::int32_t count = ReadInt32();
        if (count < 0)
            throw std::runtime_error("negative count");
        std::vector<float> values(count);
        Take(values.data(), values.size() * sizeof(float));
        return values;
    }
    bool AtEnd() const { return Position == Bytes.size(); }

private:
    void Take(void* target, size_t size)
    {
        if (Bytes.size() - Position < size)
            throw std::runtime_error("resource ends early");
        std::memcpy(target, Bytes.data() + Position, size);
        Position += size;
    }

    std::vector<unsigned char> Bytes;
    size_t Position = 0;
};

// One impulse-response resource as the effect reads it.
struct ResponseSet
{
    int Rate = 0;
    int Taps = 0;
    int Frames = 0;
    int Reserved = 0;
    std::vector<float> Data;
    bool EndsWithData = false;

    const float* Frame(int f) const { return Data.data() + static_cast<size_t>(f) * Taps; }
};

ResponseSet ReadSet(YLargeResourceLibrary& library, const std::string& name)
{
    ResourceReader reader(ReadResource(library, name));
    ResponseSet set;
    set.Rate = reader.ReadInt32();
    set.Taps = reader.ReadInt32();
    set.Frames = reader.ReadInt32();
    set.Reserved = reader.ReadInt32();
    set.Data = reader.ReadFloatArray();
    set.EndsWithData = reader.AtEnd();
    return set;
}

std::vector<float> ReadGains(YLargeResourceLibrary& library, const std::string& name)
{
    ResourceReader reader(ReadResource(library, name));
    std::vector<float> gains = reader.ReadFloatArray();
    if (!reader.AtEnd())
        throw std::runtime_error("bytes behind the gains");
    return gains;
}

// |H(frequency)| of one frame.
double Magnitude(const ResponseSet& set, int f, double frequency)
{
    std::complex<double> sum;
    for (int n = 0; n < set.Taps; n++)
        sum += std::polar(static_cast<double>(set.Frame(f)[n]), -2.0 * std::numbers::pi * frequency * n / set.Rate);
    return std::abs(sum);
}

// The level of a frame in its rotor's band: the RMS of |H| at the generator's probe frequencies.
double BandLevel(const ResponseSet& set, int f, bool horn)
{
    const double* band = horn ? HornBand : BassBand;
    double power = 0.0;
    for (int k = 0; k < ProbeCount; k++)
    {
        const double frequency = band[0] * std::pow(band[1] / band[0], (k + 0.5) / ProbeCount);
        power += std::pow(Magnitude(set, f, frequency), 2.0);
    }
    return std::sqrt(power / ProbeCount);
}

// Position of the largest |value| in [first, last], refined by a parabola through its neighbours.
double FindPeak(const float* frame, int first, int last)
{
    int best = first;
    for (int n = first; n <= last; n++)
    {
        if (std::abs(frame[n]) > std::abs(frame[best]))
            best = n;
    }
    const double left = std::abs(frame[best - 1]);
    const double middle = std::abs(frame[best]);
    const double right = std::abs(frame[best + 1]);
    const double curve = left - 2.0 * middle + right;
    return curve == 0.0 ? best : best + 0.5 * (left - right) / curve;
}

// The direct path's arrival in every frame of a set, in samples. The peak of frame 0 (the rotor
// facing the microphone, where the direct path is the strongest arrival) is followed from frame
// to frame within two samples; the arrival is where the rising flank of that peak crosses half
// its height. The direct path is the first arrival, so that flank is its own even where later
// reflections merge with the peak.
std::vector<double> TrackDirectPath(const ResponseSet& set)
{
    std::vector<double> arrivals(set.Frames);
    double peak = FindPeak(set.Frame(0), 1, set.Taps - 2);
    for (int f = 0; f < set.Frames; f++)
    {
        const float* frame = set.Frame(f);
        if (f > 0)
        {
            const int centre = static_cast<int>(std::lround(peak));
            peak = FindPeak(frame, centre - 2, centre + 2);
        }
        const int top = static_cast<int>(std::lround(peak));
        const double sign = frame[top] < 0.0f ? -1.0 : 1.0;
        const double half = 0.5 * sign * frame[top];
        int n = top;
        while (n > 1 && sign * frame[n - 1] >= half)
            n--;
        const double below = sign * frame[n - 1];
        const double above = sign * frame[n];
        arrivals[f] = n - 1 + (half - below) / (above - below);
    }
    return arrivals;
}

class KestraneDataFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifdef YK_KESTRANE_DATA_FILE
        Library.Open(YK_KESTRANE_DATA_FILE);
        Library.BuildIndex();
#else
        GTEST_SKIP() << "The data file generator (tools/kestranedata) is not part of this build.";
#endif
    }

    YLargeResourceLibrary Library;
};

TEST_F(KestraneDataFile, LiesInTheBuildsMachineDataFolder)
{
#ifdef YK_KESTRANE_DATA_FILE
    // The build tree's "data" folder is a machine-wide data folder: with XDG_DATA_DIRS pointing
    // at it the effect finds the file in "Data" of the product's folder.
    const std::filesystem::path file(YK_KESTRANE_DATA_FILE);
    const std::string dataFolder = file.parent_path().parent_path().parent_path().string();
    const char* previous = std::getenv("XDG_DATA_DIRS");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("XDG_DATA_DIRS", dataFolder.c_str(), 1);
    const std::string machineData = GetSpecialFolderPath(YFolderMachineData).ToStdString();
    if (previous != nullptr)
        ::setenv("XDG_DATA_DIRS", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(machineData, dataFolder + "/Quorvane");
    EXPECT_TRUE(std::filesystem::is_regular_file(machineData + "/Data/YKestraneData.dat"));
#endif
}

TEST_F(KestraneDataFile, IndexNamesThreeModels)
{
    const YXmlItem& index = Library.GetIndex();
    EXPECT_EQ(index.GetAttributeWithDefault("ModelCount", "").ToInteger(), 3);
    for (int model = 0; model < ModelCount; model++)
    {
        const std::string attribute = "ModelName" + std::to_string(model + 1);
        EXPECT_EQ(index.GetAttributeWithDefault(YString::InitCopy(attribute.c_str()), "").ToStdString(),
                  Models[model].Name);
    }
}

TEST_F(KestraneDataFile, PicturesAreCabinetsInPNG)
{
    for (int model = 1; model <= 3; model++)
    {
        SCOPED_TRACE(model);
        const std::vector<unsigned char> bytes = ReadResource(Library, "Image" + std::to_string(model));
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        YStream& stream = Library.OpenResource(YString::InitCopy(("Image" + std::to_string(model)).c_str()));
        YBitmap picture;
        picture.LoadPNG(stream);
        ASSERT_EQ(picture.GetWidth(), 80);
        ASSERT_EQ(picture.GetHeight(), 120);
        // A transparent ground around an opaque cabinet.
        EXPECT_EQ(picture.GetPixel(0, 0).A, 0);
        EXPECT_EQ(picture.GetPixel(40, 100).A, 255);
    }
}

TEST_F(KestraneDataFile, PicturesDecodeAlikeInImageMagick)
{
    if (std::system("convert -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed.";
    char folderTemplate[] = "/tmp/kestranedata-XXXXXX";
    ASSERT_NE(::mkdtemp(folderTemplate), nullptr);
    const std::filesystem::path folder(folderTemplate);
    const std::unique_ptr<const std::filesystem::path, void (*)(const std::filesystem::path*)> removal(
        &folder, [](const std::filesystem::path* path) { std::filesystem::remove_all(*path); });
    for (int model = 1; model <= 3; model++)
    {
        SCOPED_TRACE(model);
        const std::string name = "Image" + std::to_string(model);
        const std::vector<unsigned char> png = ReadResource(Library, name);
        std::FILE* file = std::fopen((folder / (name + ".png")).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(png.data(), 1, png.size(), file), png.size());
        std::fclose(file);
        const std::string command = "convert '" + (folder / (name + ".png")).string() +
                                    "' -depth 8 'rgba:" + (folder / (name + ".rgba")).string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);

        YBitmap picture;
        picture.LoadPNG(Library.OpenResource(YString::InitCopy(name.c_str())));
        ASSERT_EQ(std::filesystem::file_size(folder / (name + ".rgba")), 4u * picture.GetWidth() * picture.GetHeight());
        std::vector<unsigned char> expected(4u * picture.GetWidth() * picture.GetHeight());
        file = std::fopen((folder / (name + ".rgba")).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fread(expected.data(), 1, expected.size(), file), expected.size());
        std::fclose(file);
        EXPECT_EQ(std::memcmp(expected.data(), picture.GetPixels(), expected.size()), 0);
    }
}

TEST_F(KestraneDataFile, HoldsEverySetInTheLoadersLayout)
{
    for (int model = 0; model < ModelCount; model++)
    {
        for (const char* set : SetNames)
        {
            const std::string name = SetName(model, set);
            SCOPED_TRACE(name);
            const int frames = FrameCountFor(RotorOf(model, set).Radius);
            for (int rate : Rates)
            {
                const ResponseSet responses = ReadSet(Library, name + std::to_string(rate));
                EXPECT_EQ(responses.Rate, rate);
                EXPECT_EQ(responses.Taps, TapsAt(rate));
                EXPECT_EQ(responses.Frames, frames);
                EXPECT_EQ(responses.Reserved, 0);
                EXPECT_EQ(responses.Data.size(), static_cast<size_t>(frames) * TapsAt(rate));
                EXPECT_TRUE(responses.EndsWithData);
                EXPECT_TRUE(std::all_of(responses.Data.begin(), responses.Data.end(),
                                        [](float v) { return std::isfinite(v); }));
            }
            EXPECT_EQ(ReadGains(Library, name + "Gain").size(), static_cast<size_t>(frames));
        }
    }
    EXPECT_EQ(TapsAt(44100), 1024);
    EXPECT_EQ(TapsAt(48000), 1115);
}

TEST_F(KestraneDataFile, ResponsesEndSilentWithinTheFrame)
{
    const ResponseSet set = ReadSet(Library, "1HL44100");
    for (int f = 0; f < set.Frames; f += 16)
    {
        double early = 0.0;
        double late = 0.0;
        for (int n = 0; n < set.Taps; n++)
            (n < set.Taps * 3 / 4 ? early : late) += static_cast<double>(set.Frame(f)[n]) * set.Frame(f)[n];
        EXPECT_LT(late, early * 0.05) << "frame " << f;
        EXPECT_EQ(set.Frame(f)[set.Taps - 1], 0.0f) << "frame " << f;
    }
}

TEST_F(KestraneDataFile, DirectPathMovesByLessThanOneSamplePerFrameAcrossTheDiameter)
{
    for (int model = 0; model < ModelCount; model++)
    {
        for (const char* set : SetNames)
        {
            for (int rate : Rates)
            {
                const std::string name = SetName(model, set) + std::to_string(rate);
                SCOPED_TRACE(name);
                const ResponseSet responses = ReadSet(Library, name);
                const std::vector<double> arrivals = TrackDirectPath(responses);
                double largestStep = 0.0;
                for (int f = 0; f < responses.Frames; f++)
                    largestStep = std::max(largestStep, std::abs(arrivals[(f + 1) % responses.Frames] - arrivals[f]));
                EXPECT_LT(largestStep, 1.0);
                // Nearest when the rotor faces the microphone (frame 0); from there to the far
                // side the path grows by the rotor's diameter. The bass rotor's frames also hold
                // the driver's fixed sound through the cabinet, which merges with its low-passed
                // direct path; its Doppler shift is measured through the effect instead
                // (YKestraneRotationMeasurementTests, scripts/measure-rotary.py).
                const auto [nearest, farthest] = std::minmax_element(arrivals.begin(), arrivals.end());
                EXPECT_LT(arrivals[0] - *nearest, 0.5);
                if (!IsHorn(set))
                    continue;
                const double diameter = 2.0 * RotorOf(model, set).Radius / SpeedOfSound * rate;
                EXPECT_NEAR(*farthest - *nearest, diameter, 0.15 * diameter);
            }
        }
    }
}

TEST_F(KestraneDataFile, GainsUndoTheRotorsLevelModulation)
{
    for (int model = 0; model < ModelCount; model++)
    {
        double depth[2] = {0.0, 0.0};
        for (const char* set : SetNames)
        {
            const std::string name = SetName(model, set);
            SCOPED_TRACE(name);
            const ResponseSet responses = ReadSet(Library, name + "44100");
            const std::vector<float> gains = ReadGains(Library, name + "Gain");
            ASSERT_EQ(gains.size(), static_cast<size_t>(responses.Frames));
            // The loader scales by 2 / (min + max): stored gains already have their middle at 1.
            const auto [low, high] = std::minmax_element(gains.begin(), gains.end());
            EXPECT_NEAR((*low + *high) / 2.0, 1.0, 1e-5);
            EXPECT_GT(*low, 0.1f);
            EXPECT_LT(*high, 1.9f);
            // At "Dynamics" 0 the effect weighs each frame with its gain: every frame then plays
            // at the same level in the rotor's band.
            std::vector<double> levels(responses.Frames);
            std::vector<double> flattened(responses.Frames);
            for (int f = 0; f < responses.Frames; f++)
            {
                levels[f] = BandLevel(responses, f, IsHorn(set));
                flattened[f] = levels[f] * gains[f];
            }
            const auto [quiet, loud] = std::minmax_element(levels.begin(), levels.end());
            const auto [flatLow, flatHigh] = std::minmax_element(flattened.begin(), flattened.end());
            EXPECT_LT(*flatHigh / *flatLow, 1.001);
            // The rotor is louder facing the microphone than facing away.
            EXPECT_GT(levels[0], levels[responses.Frames / 2]);
            depth[IsHorn(set) ? 0 : 1] = std::max(depth[IsHorn(set) ? 0 : 1], *loud / *quiet);
        }
        // The directional horn modulates more than the bass rotor, and both audibly.
        EXPECT_GT(depth[0], depth[1]);
        EXPECT_GT(depth[1], 1.2);
    }
}

TEST_F(KestraneDataFile, RatesShareOneLevelAndRotorsStandAtTheirLevelsInTheirBands)
{
    for (int model = 0; model < ModelCount; model++)
    {
        double average[2] = {0.0, 0.0}; // horn, bass rotor
        for (const char* set : SetNames)
        {
            const std::string name = SetName(model, set);
            SCOPED_TRACE(name);
            const double probe = IsHorn(set) ? 2000.0 : 150.0;
            const ResponseSet base = ReadSet(Library, name + "44100");
            const ResponseSet high = ReadSet(Library, name + "48000");
            double baseLevel = 0.0;
            double highLevel = 0.0;
            for (int f = 0; f < base.Frames; f += 8)
            {
                baseLevel += Magnitude(base, f, probe);
                // The effect scales responses at other rates by 44100 / rate.
                highLevel += Magnitude(high, f, probe) * 44100.0 / 48000.0;
            }
            EXPECT_NEAR(20.0 * std::log10(highLevel / baseLevel), 0.0, 0.1);
            average[IsHorn(set) ? 0 : 1] += baseLevel / ((base.Frames + 7) / 8) / 2.0;
        }
        // Near unit gain after the model's calibration to pink noise, and the bass rotor above
        // the horn by the difference of their levels.
        SCOPED_TRACE(Models[model].Name);
        for (double level : average)
        {
            EXPECT_GT(level, 0.3);
            EXPECT_LT(level, 3.0);
        }
        EXPECT_NEAR(20.0 * std::log10(average[1] / average[0]), Models[model].Bass.LevelDB - Models[model].Horn.LevelDB,
                    2.0);
    }
}

TEST_F(KestraneDataFile, MicrophonesStandSymmetricallyAndDifferOnlyInTheTurningTail)
{
    // Both microphones stand at the same distance on opposite sides: each sees the rotor as the
    // other one does, frame for frame, with the same level and direct path. Only the part of
    // the diffuse tail that turns with the rotor differs between them.
    for (int model = 0; model < ModelCount; model++)
    {
        for (const char* rotor : {"H", "L"})
        {
            const std::string name = std::to_string(model + 1) + rotor;
            SCOPED_TRACE(name);
            const ResponseSet left = ReadSet(Library, name + "L44100");
            const ResponseSet right = ReadSet(Library, name + "R44100");
            ASSERT_EQ(left.Data.size(), right.Data.size());
            const std::vector<double> leftArrivals = TrackDirectPath(left);
            const std::vector<double> rightArrivals = TrackDirectPath(right);
            for (int f = 0; f < left.Frames; f += 4)
            {
                EXPECT_NEAR(leftArrivals[f], rightArrivals[f], 0.05) << "frame " << f;
                const double difference =
                    20.0 * std::log10(BandLevel(left, f, rotor[0] == 'H') / BandLevel(right, f, rotor[0] == 'H'));
                EXPECT_NEAR(difference, 0.0, 0.5) << "frame " << f;
            }
            double difference = 0.0;
            for (size_t n = 0; n < left.Data.size(); n++)
                difference += std::abs(left.Data[n] - right.Data[n]);
            EXPECT_GT(difference, 0.0);
        }
    }
}

TEST_F(KestraneDataFile, CalibrationKnowsTheEffectsOutputScale)
{
    // Pink noise is calibrated to leave the effect at its input level through this scale.
    EXPECT_EQ(EffectOutputScale, YKestraneAudioEffectPlugin::OutputScale);
}

} // namespace
