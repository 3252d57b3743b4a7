// The command line of the render host, parsed into plain settings. Parsing checks the form of
// every option; whether a parameter name exists is checked once the plug-in is loaded.
#pragma once

#include "tools/render/YWAVFileWriter.h"

#include <string>
#include <vector>

struct YRenderOptions
{
    // A parameter setting: by normalised value (0 to 1) or by the plug-in's own display text.
    struct ParameterSetting
    {
        std::string Name; // title, short title or numeric identifier
        std::string Text; // the display text when IsText
        double Value = 0.0;
        bool IsText = false;
    };
    // A MIDI controller change on the first channel at a time in seconds from the start.
    struct ControllerEvent
    {
        int Controller = 0;
        int Value = 0;
        double Seconds = 0.0;
        std::string Text; // as given on the command line (empty for the demo's own events)
    };
    enum class ProgressMode
    {
        Automatic,
        Always,
        Never
    };

    static constexpr int DefaultBlockLength = 512;
    static constexpr int MaximumBlockLength = 65536;
    static constexpr const char* DefaultDemoOutput = "YKestraneDemo.wav";

    std::string InputPath;
    std::string OutputPath;
    std::string BundlePath;    // empty: the default search
    std::string StatePath;     // a state chunk to load before the parameters are set
    std::string SaveStatePath; // where the plug-in's state goes after the render
    double SampleRate = 0.0;   // 0 keeps the input's rate
    double TailSeconds = 0.0;
    int BlockLength = DefaultBlockLength;
    YWAVFileWriter::Format OutputFormat = YWAVFileWriter::Format::Float32;
    std::vector<ParameterSetting> Parameters;
    std::vector<ControllerEvent> Controllers;
    ProgressMode Progress = ProgressMode::Automatic;
    bool Demo = false;
    bool Dry = false; // no plug-in: the input as it would enter the plug-in
    bool ListParameters = false;
    bool ListAll = false; // the modulation's and the host's parameters too
    bool Help = false;

    // Only the state is wanted: no input, no output.
    bool IsStateOnly() const { return !SaveStatePath.empty() && !Demo && InputPath.empty(); }

    // Parses the arguments after the program name; throws YException with a one-line message
    // naming the option at fault. "--demo" makes the input and output paths optional, and
    // "--save-state" without any path saves the state without rendering.
    static YRenderOptions Parse(const std::vector<std::string>& arguments);
    static const char* GetUsage();
};
