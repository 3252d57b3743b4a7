// Helpers of the preset tests: a small edited type, a manager over it whose windowing seams
// record what they were asked, and a fixture with the library's data folders in a temporary
// folder.
#pragma once

#include "presets/YPresetManagerT.h"
#include "tests/foundation/files/YTestFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The edited type: a level, a colour and a detail text, stored as two attributes and a child.
class YTestSynth
{
public:
    bool SavePreset(YXmlItem& preset, int presetCount, YControl* parent, bool quiet);
    bool LoadPreset(YXmlItem& preset, YControl* sender);

    int Level = 0;
    YString Colour = "plain";
    YString Detail;

    bool RefuseSave = false;
    bool RefuseLoad = false;
    bool ThrowOnLoad = false;
    // Presets (by "name") that fail to load.
    std::vector<std::string> Broken;

    int SaveCount = 0;
    int LastPresetCount = -1;
    int LoadCount = 0;
    YXmlItem LastLoaded;
};

class YTestPresetManager : public YPresetManagerT<YTestSynth>
{
public:
    std::vector<std::string> Captions;
    std::vector<bool> CaptionIcons;
    std::vector<std::string> Errors;

protected:
    void SetPresetsButtonContent(const YString& text, bool withPresetsIcon) override;
    void ShowError(const YString& message, YControl* parent) override;
};

// A fresh user and machine data folder (XDG_DATA_HOME, XDG_DATA_DIRS) with the library started,
// and a manager attached to a synth under the identifier "YTestSynth".
class YPresetTest : public ::testing::Test
{
protected:
    YPresetTest();
    ~YPresetTest() override;

    // The folder where preset files and the word list lie.
    std::string UserFolder(const std::string& relative = "") const;
    std::string GlobalFolder(const std::string& relative = "") const;
    std::string PresetFile() const { return UserFolder("YTestSynthpresets.xml"); }
    // Writes the preset file with the text (the XML declaration is added).
    void WritePresetFile(const std::string& body) const;
    std::string ReadPresetFile() const;
    // The names of the files in the user folder, sorted.
    std::vector<std::string> UserFiles() const;

    YTestFolder Root;
    YScopedEnvironment DataHome;
    YScopedEnvironment DataDirs;
    YTestSynth Synth;
    YTestPresetManager Manager;
};

// UTF-8 text as YString and back.
YString Text(const std::string& text);
std::string Utf8(const YString& text);
// The names of the presets in the list, joined with "|".
std::string Names(const YPresetList& list);
// Builds an element from XML text.
void ParseXml(YXmlItem& element, const std::string& text);
// Runs a shell command; its standard output, and the exit status in status.
std::string RunCommand(const std::string& command, int& status);
// The message of the YException the function throws; empty when it throws none.
template <class F>
std::string ThrownMessage(F&& function)
{
    try
    {
        function();
    }
    catch (const YException& exception)
    {
        return Utf8(exception.GetMessage());
    }
    return std::string();
}

// ThrownMessage of a call on a FIFO, made on a thread of its own: a call that has not returned
// within a bound far above any passing run fails, naming the wait, and is released by opening
// both ends of the FIFO (so the test ends either way).
std::string ThrownMessageOnFIFO(const std::string& fifo, const std::function<void()>& call);
