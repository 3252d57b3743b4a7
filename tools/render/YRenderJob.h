// One run of the render host: reads the input block by block (or makes the demo chord), loads the VST 3 bundle
// through its factory as a host does, sets the state, parameters and controller events, and
// renders block by block into a WAV file (and saves the state when asked). The output goes to a
// temporary file beside the one asked for and replaces it only when the render is complete; a
// signal ends every wait for a pipe or a FIFO (YRenderWaits).
#pragma once

#include <functional>

#include "foundation/core/YException.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/sdk/YVST3Types.h"
#include "tools/render/YRenderOptions.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class YRenderInput;

class YRenderJob
{
public:
    // The demo chord's length; the modulation wheel goes up half-way.
    static constexpr double DemoSeconds = 8.0;

    explicit YRenderJob(const YRenderOptions& options);

    // Renders as the options say (or lists the parameters); failures are YExceptions with one
    // line of text and leave no output file. A summary line goes to report.
    void Run(std::FILE* report);

    // The bundle to load: the one asked for, else the first that exists of ~/.vst3,
    // <program folder>/../lib/vst3, /usr/local/lib/vst3 and /usr/lib/vst3.
    static std::string FindBundle(const std::string& requested);
    // Set (from a signal handler) to stop a render between blocks; the run then fails.
    static std::atomic<bool> Interrupted;
    // The largest state file read, as the plug-in takes no larger state.
    static constexpr std::int64_t MaximumStateSize = 16 << 20;
    // The sample rates the plug-in renders at (those --rate takes).
    static constexpr double MinimumSampleRate = 1000.0;
    static constexpr double MaximumSampleRate = 768000.0;
    // Failures of a command-line value found only once the input or the plug-in is there (a
    // display text the parameter does not take, a controller time past the end) carry this
    // code; ykrender exits with status 2 for them, as for a malformed command line.
    static constexpr int UsageErrorCode = YErrorBadArgument;
    // The normalised value of a --text setting: the plug-in's own reading of a text it reads to a
    // value that shows the text, else one of the texts it shows; any other text fails (a
    // YException with UsageErrorCode that names the parameter and what it takes).
    static double ReadDisplayText(const YVST3PluginLoader& loader, const YVST3PluginLoader::Parameter& parameter,
                                  const YRenderOptions::ParameterSetting& setting);

private:
    // Fails, naming the folder, when the folder a file is to be written in does not exist or is
    // no folder (the file's own faults show when it is written).
    static void CheckOutputFolder(const std::string& path, const char* what);
    // Fails when a file to be written is one the render reads (the same file, also through a
    // link): the render would replace it; or when the state would go to the output file.
    void CheckOutputsAreNotInputs() const;
    // Opens the input to be read in blocks (or makes the demo chord), resampled as it is read
    // when another rate is asked for.
    void ReadInput(YRenderInput& input) const;
    // Fails before the plug-in is loaded when the output could not hold the input's rate or a
    // controller event lies past the end of the render (for an input whose length only its end
    // tells, once it ended).
    void CheckRender(const YRenderInput& input) const;
    void CheckControllerTimes(double endFrames, double rate) const;
    // Fails when the plug-in lost its data file: its "Model" parameter names no model. The
    // message names where the plug-in looks for the file.
    void CheckDataFile(const YVST3PluginLoader& loader) const;
    void ApplyState(YVST3PluginLoader& loader) const;
    // The identifier and normalised value of every parameter setting; fails for an unknown name
    // or a text the plug-in does not parse.
    std::vector<std::pair<vst3::ParamID, double>> ResolveParameters(const YVST3PluginLoader& loader) const;
    // The controller events in time order; the demo adds the modulation wheel, down at the
    // start and up half-way.
    std::vector<YRenderOptions::ControllerEvent> GetControllerEvents() const;
    // Fails for a controller the plug-in maps to no parameter.
    static void CheckControllers(const YVST3PluginLoader& loader,
                                 const std::vector<YRenderOptions::ControllerEvent>& events);
    static void SetStereoBuses(YVST3PluginLoader& loader);
    static void SetParameters(YVST3PluginLoader& loader, const std::vector<std::pair<vst3::ParamID, double>>& values);
    void MakeState(YVST3PluginLoader& loader, std::FILE* report) const;
    void SaveState(YVST3PluginLoader& loader, std::FILE* report) const;
    // Writes a state taken from the plug-in to the state file.
    void WriteState(const std::vector<std::uint8_t>& bytes, std::FILE* report) const;
    void ListParameters(const YVST3PluginLoader& loader, std::FILE* report) const;
    // Blocks through the plug-in (or straight through for a dry run), read from the input as
    // they go; a warning goes to stderr when the input ended before its header said. meanwhile,
    // when given, runs while the finished output is synced and put in place on a thread of its
    // own (the disk's wait overlaps it); a failure of either is thrown once both are done.
    void Render(YRenderInput& input, YVST3PluginLoader* loader, std::FILE* report,
                const std::function<void()>& meanwhile = {}) const;

    YRenderOptions Options;
};
