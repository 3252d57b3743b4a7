// One run of the render host: reads the input (or makes the demo chord), loads the VST 3 bundle
// through its factory as a host does, sets the state, parameters and controller events, and
// renders block by block into a WAV file (and saves the state when asked). The output goes to a temporary file beside the one
// asked for and replaces it only when the render is complete.
#pragma once

#include "hosts/vst3/sdk/YVST3Types.h"
#include "tools/render/YRenderOptions.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class YAudioBuffer;
class YVST3PluginLoader;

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

private:
    void ReadInput(YAudioBuffer& input) const;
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
    static void SetParameters(YVST3PluginLoader& loader,
                              const std::vector<std::pair<vst3::ParamID, double>>& values);
    void MakeState(YVST3PluginLoader& loader, std::FILE* report) const;
    void SaveState(YVST3PluginLoader& loader, std::FILE* report) const;
    void ListParameters(const YVST3PluginLoader& loader, std::FILE* report) const;
    void Render(const YAudioBuffer& input, YVST3PluginLoader* loader, std::FILE* report) const;

    YRenderOptions Options;
};
