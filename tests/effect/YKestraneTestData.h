// Test support: small synthetic data files in the layout of "YKestraneData.dat" (a large
// resource library with model attributes, impulse-response and gain resources), written into a
// temporary folder that is removed afterwards.
#pragma once

#include "foundation/text/YString.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class YKestraneTestData
{
public:
    YKestraneTestData();
    ~YKestraneTestData();
    YKestraneTestData(const YKestraneTestData&) = delete;
    YKestraneTestData& operator=(const YKestraneTestData&) = delete;

    // An impulse-response resource: value(frame, tap) for every value; count is the stored value
    // count (frames x taps unless given). Values are written for writtenFrames frames (all frames
    // unless given).
    static std::string IRResource(int storedRate, int taps, int frames, const std::function<float(int, int)>& value,
                                  int count = -1, int writtenFrames = -1);
    // A gain resource with the stored count (the number of gains unless given).
    static std::string GainResource(const std::vector<float>& gains, int count = -1);

    void SetAttribute(const std::string& name, const std::string& value);
    void AddResource(const std::string& id, const std::string& bytes);
    // The four sets of a model at a rate: every frame a unit impulse at tap 0, times bassLevel for
    // "LL" and "LR" and hornLevel for "HL" and "HR".
    void AddImpulseModel(int model, int rate, int taps, int frames, float bassLevel = 1, float hornLevel = 1);
    // The same for the sets whose names are listed.
    void AddImpulseSets(int model, const std::vector<std::string>& sets, int rate, int taps, int frames,
                        float bassLevel = 1, float hornLevel = 1);

    // Writes the library to the folder under the name and answers its path.
    YString Write(const std::string& name = "YKestraneData.dat") const;
    // Writes bytes as a file in the folder and answers its path.
    YString WriteRaw(const std::string& name, const std::string& bytes) const;
    const std::string& GetFolder() const { return Folder; }

private:
    std::string Folder;
    std::map<std::string, std::string> Attributes;
    std::vector<std::pair<std::string, std::string>> Resources;
};
