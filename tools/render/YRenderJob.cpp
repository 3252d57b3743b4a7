#include "tools/render/YRenderJob.h"

#include "tools/render/YOrganChord.h"
#include "tools/render/YProgressBar.h"
#include "tools/render/YRenderInput.h"
#include "tools/render/YRenderOutputFile.h"
#include "tools/render/YRenderWaits.h"
#include "tools/render/YWAVFileWriter.h"
#include "tools/render/YWAVWriterThread.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"
#include "foundation/files/YFileReplacement.h"
#include "foundation/files/YPathServices.h"
#include "hosts/vst3/host/YVST3PluginLoader.h"
#include "hosts/vst3/host/YVST3PluginModule.h"
#include "hosts/vst3/sdk/YVST3Speakers.h"
#include "foundation/native/YLinuxFolders.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::atomic<bool> YRenderJob::Interrupted{false};

namespace
{
constexpr const char* BundleName = "YKestrane.vst3";

// Closes an output file (its sync and replacement) on a thread of its own, so that the caller's
// work meanwhile overlaps the wait for the disk. Wait, or else the destructor, joins the thread;
// Wait throws what closing threw.
class BackgroundClose
{
public:
    explicit BackgroundClose(YRenderOutputFile& stream)
        : Worker(
              [this, &stream]
              {
                  try
                  {
                      stream.Close();
                  }
                  catch (...)
                  {
                      Failure = std::current_exception();
                  }
              })
    {
    }
    ~BackgroundClose()
    {
        if (Worker.joinable())
            Worker.join();
    }
    BackgroundClose(const BackgroundClose&) = delete;
    BackgroundClose& operator=(const BackgroundClose&) = delete;

    void Wait()
    {
        Worker.join();
        if (Failure)
            std::rethrow_exception(Failure);
    }

private:
    std::exception_ptr Failure;
    std::thread Worker;
};
constexpr int ModulationWheel = 1;

YString Text(const std::string& utf8)
{
    YString text;
    text.SetUTF8(utf8.c_str());
    return text;
}

// The length of the UTF-8 character at i, 0 for a byte that starts none (or an overlong form,
// a surrogate or a code point above U+10FFFF).
std::size_t CharacterLength(const std::string& text, std::size_t i)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 0;
    const unsigned char second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// Whether a command-line text is whole UTF-8: a name or value text with a byte that is none
// (which the conversion to a text would drop) matches nothing.
bool IsUTF8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A command-line text for a message: each byte that is no UTF-8 as "\xFF".
std::string Printable(const std::string& text)
{
    std::string printable;
    for (std::size_t i = 0; i < text.size();)
    {
        const std::size_t length = CharacterLength(text, i);
        if (length == 0)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
            printable += escaped;
            ++i;
            continue;
        }
        printable += text.substr(i, length);
        i += length;
    }
    return printable;
}

constexpr const char* DataFileName = "YKestraneData.dat";
// A parameter whose display texts number at most this many across its range is a list.
constexpr int MaximumListTexts = 64;
// Normalised values probed for the display texts of a parameter that announces no steps.
constexpr int ProbeSteps = 1000;

[[noreturn]] void Fail(const std::string& message, int code = YErrorGeneral)
{
    throw YException(Text(message), code);
}

std::string FormatSeconds(double seconds)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

YProgressBar::Mode ProgressMode(YRenderOptions::ProgressMode mode)
{
    switch (mode)
    {
        case YRenderOptions::ProgressMode::Always: return YProgressBar::Mode::Always;
        case YRenderOptions::ProgressMode::Never: return YProgressBar::Mode::Never;
        case YRenderOptions::ProgressMode::Automatic: break;
    }
    return YProgressBar::Mode::Automatic;
}

// The path from the root: a relative one after the working folder (as it stands when that cannot
// be told). Through the C library: the file-system library's code would stay in memory for this
// one line of the report.
std::string AbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char folder[4096];
    if (getcwd(folder, sizeof folder) == nullptr)
        return path;
    std::string result = folder;
    if (result.empty() || result.back() != '/')
        result += '/';
    return result + path;
}

std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

// The title without the group a host shows before it ("Eq - Bass" is "Bass").
YString TitleInGroup(const YString& title)
{
    const std::string text = title.ToStdString();
    const std::size_t dash = text.rfind(" - ");
    return dash == std::string::npos ? title : Text(text.substr(dash + 3));
}

// The parameter a name stands for: its numeric identifier, else its title or short title (any
// case), else its title within its group. A name several parameters answer to at the first level
// that matches is refused with their titles.
YVST3PluginLoader::Parameter FindParameter(const YVST3PluginLoader& loader, const std::string& name)
{
    const YString wanted = Text(name);
    std::vector<YVST3PluginLoader::Parameter> named, inGroup;
    for (int i = 0; i < loader.GetParameterCount() && IsUTF8(name); ++i)
    {
        const YVST3PluginLoader::Parameter parameter = loader.GetParameter(i);
        if (std::to_string(parameter.Id) == name)
            return parameter;
        if (parameter.Title.EqualsNoCase(wanted) || parameter.ShortTitle.EqualsNoCase(wanted))
            named.push_back(parameter);
        else if (TitleInGroup(parameter.Title).EqualsNoCase(wanted))
            inGroup.push_back(parameter);
    }
    const std::vector<YVST3PluginLoader::Parameter>& found = named.empty() ? inGroup : named;
    if (found.size() == 1)
        return found.front();
    if (found.empty())
        Fail("The plug-in has no parameter \"" + Printable(name) + "\"; ykrender --list shows them.",
             YRenderJob::UsageErrorCode);
    std::string titles;
    for (const YVST3PluginLoader::Parameter& parameter : found)
        titles += (titles.empty() ? "\"" : ", \"") + parameter.Title.ToStdString() + "\" (" +
                  std::to_string(parameter.Id) + ")";
    Fail("The parameter name \"" + name + "\" is ambiguous: " + titles + "; name one by its title or identifier.",
         YRenderJob::UsageErrorCode);
}

std::int64_t SecondsToFrames(double seconds, double sampleRate)
{
    return std::int64_t(std::llround(seconds * sampleRate));
}

// A display text of a parameter and the normalised values that show it.
struct ValueText
{
    YString Text;
    double First = 0.0;
    double Last = 0.0;
};

// The distinct display texts across a parameter's range, in order: at each step of a parameter
// that announces steps, else at fine steps. The probing stops once more than limit texts came.
std::vector<ValueText> GetValueTexts(const YVST3PluginLoader& loader, const YVST3PluginLoader::Parameter& parameter,
                                     std::size_t limit = SIZE_MAX)
{
    const int steps = parameter.StepCount > 0 ? parameter.StepCount : ProbeSteps;
    std::vector<ValueText> texts;
    for (int i = 0; i <= steps && texts.size() <= limit; ++i)
    {
        const double value = double(i) / steps;
        const YString text = loader.GetParameterText(parameter.Id, value);
        auto known = std::find_if(texts.begin(), texts.end(), [&](const ValueText& t) { return t.Text == text; });
        if (known == texts.end())
            texts.push_back({text, value, value});
        else
            known->Last = value;
    }
    return texts;
}

// What --text takes for a parameter: its display texts, or a number between the texts of the
// range's ends.
std::string DescribeValues(const YVST3PluginLoader& loader, const YVST3PluginLoader::Parameter& parameter)
{
    const std::vector<ValueText> texts = GetValueTexts(loader, parameter, MaximumListTexts);
    if (texts.size() > std::size_t(MaximumListTexts))
        return "a number from " + loader.GetParameterText(parameter.Id, 0.0).ToStdString() + " to " +
               loader.GetParameterText(parameter.Id, 1.0).ToStdString();
    std::string valid;
    for (const ValueText& text : texts)
        if (!text.Text.IsEmpty())
            valid += (valid.empty() ? "" : ", ") + text.Text.ToStdString();
    return valid;
}

// The modulation's parameters carry their source's group in the title: the modulators
// ("LFO 1 - Value"), the multiparameters, the MIDI and note controllers and the preset triggers.
bool IsModulationParameter(const YVST3PluginLoader::Parameter& parameter)
{
    const std::string title = parameter.Title.ToStdString();
    for (const char* group :
         {"LFO ", "MultiParameter ", "MIDI controllers - ", "MIDI note controllers - ", "Preset trigger - "})
        if (title.rfind(group, 0) == 0)
            return true;
    return false;
}

// The characters of a UTF-8 text, for aligning columns.
std::size_t CharacterCount(const std::string& text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string Padded(const std::string& text, std::size_t width)
{
    const std::size_t count = CharacterCount(text);
    return count >= width ? text : text + std::string(width - count, ' ');
}

bool StartsWithNumber(const std::string& text)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && std::isfinite(value);
}

// Whether a typed number that the plug-in reads as an end of the range (end: 0 or 1) lies past
// that end: the plug-in takes a number beyond the range as the end. The end is found in the typed
// unit, halving the interval between the number and one the plug-in reads inside the range.
bool LiesPastTheEnd(const YVST3PluginLoader& loader, const YVST3PluginLoader::Parameter& parameter,
                    const std::string& text, double end)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const char* start = text.c_str() + first;
    char* stop = nullptr;
    const double typed = std::strtod(start, &stop);
    const std::string unit = stop;
    // The reading of another number in the typed unit; -1 when the plug-in reads none.
    auto read = [&](double number)
    {
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.17g", number);
        double value = 0.0;
        return loader.ParseParameterText(parameter.Id, Text(digits + unit), value) ? value : -1.0;
    };
    auto inside = [&](double value) { return value >= 0.0 && value <= 1.0 && value != end; };
    const double scale = std::max(1.0, std::abs(typed));
    double within = typed;
    for (int k = -20; k <= 60 && within == typed; ++k)
        for (double step : {-std::ldexp(scale, k), std::ldexp(scale, k)})
            if (within == typed && inside(read(typed + step)))
                within = typed + step;
    if (within == typed)
        return false;
    double reached = typed; // read as the end
    for (int i = 0; i < 80; ++i)
    {
        const double middle = (reached + within) / 2.0;
        if (middle == reached || middle == within)
            break;
        (inside(read(middle)) ? within : reached) = middle;
    }
    return std::abs(typed - reached) > 1e-9 * std::max(1.0, std::abs(reached));
}

} // namespace

// The normalised value of a display text: one of the parameter's own texts (any case; "On" and
// "Off" for a switch), or for a parameter without steps a text the plug-in reads that starts
// with a number. Anything else fails, naming the parameter and the texts it takes. A text the
// plug-in reads to a value that shows it is read by the plug-in alone; the probed texts serve a
// plug-in that does not read its own.
double YRenderJob::ReadDisplayText(const YVST3PluginLoader& loader, const YVST3PluginLoader::Parameter& parameter,
                                   const YRenderOptions::ParameterSetting& setting)
{
    YString wanted = Text(setting.Text);
    wanted.Trim();
    // A text with a byte that is no UTF-8 is none of the values.
    if (!IsUTF8(setting.Text))
        wanted = YString();
    if (double read = 0.0;
        !wanted.IsEmpty() && loader.ParseParameterText(parameter.Id, wanted, read) && read >= 0.0 && read <= 1.0)
    {
        YString shown = loader.GetParameterText(parameter.Id, read);
        shown.Trim();
        if (shown.EqualsNoCase(wanted))
            return read;
    }
    const std::vector<ValueText> texts = GetValueTexts(loader, parameter);
    // Two values that the plug-in does not announce as a list: a switch, which also takes On and Off.
    const bool isSwitch = texts.size() == 2 && (parameter.Flags & vst3::ParameterInfo::kIsList) == 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        const ValueText& text = texts[i];
        const bool onOff = isSwitch && wanted.EqualsNoCase(i == 0 ? "Off" : "On");
        if (!onOff && (text.Text.IsEmpty() || !text.Text.EqualsNoCase(wanted)))
            continue;
        // The plug-in's own reading when it shows this text, else a value inside the text's range.
        double parsed = 0.0;
        if (!isSwitch && loader.ParseParameterText(parameter.Id, wanted, parsed) &&
            loader.GetParameterText(parameter.Id, parsed) == text.Text)
            return parsed;
        if (text.Last == 1.0)
            return 1.0;
        if (text.First == 0.0)
            return 0.0;
        return (text.First + text.Last) / 2.0;
    }
    double parsed = 0.0;
    if (parameter.StepCount == 0 && StartsWithNumber(setting.Text) &&
        loader.ParseParameterText(parameter.Id, wanted, parsed) && parsed >= 0.0 && parsed <= 1.0 &&
        ((parsed != 0.0 && parsed != 1.0) || !LiesPastTheEnd(loader, parameter, setting.Text, parsed)))
        return parsed;

    const std::string refused =
        "The parameter \"" + setting.Name + "\" does not take the value \"" + Printable(setting.Text) + "\"";
    if (texts.size() > std::size_t(MaximumListTexts))
        Fail(refused + ": it takes a number from " + loader.GetParameterText(parameter.Id, 0.0).ToStdString() + " to " +
                 loader.GetParameterText(parameter.Id, 1.0).ToStdString() + ".",
             YRenderJob::UsageErrorCode);
    std::string valid;
    for (const ValueText& text : texts)
        if (!text.Text.IsEmpty())
            valid += (valid.empty() ? "" : ", ") + text.Text.ToStdString();
    Fail(refused + (valid.empty() ? ": it has no values." : "; its values are " + valid + "."),
         YRenderJob::UsageErrorCode);
}

YRenderJob::YRenderJob(const YRenderOptions& options) : Options(options) {}

void YRenderJob::CheckOutputFolder(const std::string& path, const char* what)
{
    // The folder of the file a link leads to, also one not yet there, which the save creates.
    const std::string written = YFileReplacement::ResolveTarget(path);
    const std::filesystem::path folder = std::filesystem::path(written).parent_path();
    if (!folder.empty())
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(folder, error);
        if (status.type() == std::filesystem::file_type::not_found)
            Fail("The folder \"" + folder.string() + "\" of the " + what + " \"" + path + "\" does not exist.");
        if (!error && status.type() != std::filesystem::file_type::directory)
            Fail("The folder \"" + folder.string() + "\" of the " + what + " \"" + path + "\" is not a folder.");
    }
    // A file that cannot be written is refused now, not once the render is done: the save is
    // begun and dropped (a device or FIFO is written in place, and waited for, later).
    YFileReplacement trial;
    const int descriptor = trial.Begin(NormalizePath(Text(path)).ToStdString(), O_WRONLY);
    if (descriptor >= 0)
        ::close(descriptor);
    else if (errno != ENODEV)
    {
        std::string message = YFileReplacement::CreateFailedMessage(errno);
        message.replace(message.find("{0}"), 3, NormalizePath(Text(path)).ToStdString());
        Fail(message);
    }
}

std::string YRenderJob::FindBundle(const std::string& requested)
{
    if (!requested.empty())
    {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(requested, error);
        if (status.type() == std::filesystem::file_type::not_found)
            Fail("The plug-in bundle \"" + requested + "\" does not exist.");
        // A bundle is a folder that holds the library (a file, the VST 2 library say, is none).
        const std::string library = YVST3PluginModule::GetLibraryPath(Text(requested)).ToStdString();
        if (status.type() != std::filesystem::file_type::directory || !std::filesystem::is_regular_file(library, error))
            Fail("The plug-in bundle \"" + requested + "\" is not a VST 3 bundle (a folder such as " + BundleName +
                 " with its library in Contents/x86_64-linux).");
        return requested;
    }
    std::vector<std::string> candidates = {YLinuxFolders::GetHomeFolder() + "/.vst3/" + BundleName};
    const std::string program = ProgramFolder();
    if (!program.empty())
        candidates.push_back(program + "/../lib/vst3/" + BundleName);
    candidates.push_back(std::string("/usr/local/lib/vst3/") + BundleName);
    candidates.push_back(std::string("/usr/lib/vst3/") + BundleName);
    for (const std::string& candidate : candidates)
        if (std::filesystem::is_directory(candidate))
            return std::filesystem::weakly_canonical(candidate).string();
    Fail(std::string("No ") + BundleName +
         " was found in ~/.vst3, /usr/local/lib/vst3 or /usr/lib/vst3; install the plug-in or give --bundle.");
}

namespace
{
// Whether both paths name one regular file that exists.
bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first
    {
    };
    struct stat second
    {
    };
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           S_ISREG(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Whether two files the render writes end up as one: the same file, pipe or FIFO (a device such
// as /dev/null keeps nothing), or one name for a file neither has made yet (links followed).
bool IsSameOutput(const std::string& one, const std::string& other)
{
    if (one.empty() || other.empty())
        return false;
    // A link is the file it leads to, also one not made yet.
    const std::string a = YFileReplacement::ResolveTarget(one);
    const std::string b = YFileReplacement::ResolveTarget(other);
    struct stat first
    {
    };
    struct stat second
    {
    };
    const bool firstExists = ::stat(a.c_str(), &first) == 0;
    const bool secondExists = ::stat(b.c_str(), &second) == 0;
    if (firstExists || secondExists)
        return firstExists && secondExists && first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
               !S_ISCHR(first.st_mode);
    auto resolved = [](const std::string& path)
    {
        std::error_code error;
        std::filesystem::path full = std::filesystem::absolute(path, error);
        if (!error)
            full = std::filesystem::weakly_canonical(full, error);
        return error ? std::filesystem::path(path) : full;
    };
    return resolved(a) == resolved(b);
}
} // namespace

void YRenderJob::CheckOutputsAreNotInputs() const
{
    const std::string inputs[] = {Options.Demo ? std::string() : Options.InputPath, Options.StatePath};
    const char* const inputNames[] = {"input file", "state file"};
    const std::string outputs[] = {Options.IsStateOnly() ? std::string() : Options.OutputPath, Options.SaveStatePath};
    const char* const outputNames[] = {"output file", "state file to write"};
    for (int o = 0; o < 2; ++o)
        for (int i = 0; i < 2; ++i)
            if (IsSameFile(outputs[o], inputs[i]))
                Fail("The " + std::string(outputNames[o]) + " \"" + outputs[o] + "\" is the " + inputNames[i] +
                         "; the render would replace it.",
                     UsageErrorCode);
    if (IsSameOutput(outputs[0], outputs[1]))
        Fail("The state file to write \"" + outputs[1] + "\" is the output file; the state would replace the render.",
             UsageErrorCode);
}

void YRenderJob::Run(std::FILE* report)
{
    if (Options.ListParameters)
    {
        YVST3PluginLoader loader(Text(FindBundle(Options.BundlePath)));
        ListParameters(loader, report);
        return;
    }

    if (!Options.IsStateOnly())
        CheckOutputFolder(Options.OutputPath, "output file");
    if (!Options.SaveStatePath.empty())
        CheckOutputFolder(Options.SaveStatePath, "state file");
    CheckOutputsAreNotInputs();
    YRenderInput input;
    if (!Options.IsStateOnly())
    {
        ReadInput(input);
        CheckRender(input);
    }
    if (Options.Dry)
    {
        Render(input, nullptr, report);
        return;
    }

    auto loader = std::make_unique<YVST3PluginLoader>(Text(FindBundle(Options.BundlePath)));
    // The program ends after the render: unloading the library would only delay its exit.
    loader->GetModule().KeepLoaded();
    if (Options.IsStateOnly())
    {
        MakeState(*loader, report);
        return;
    }
    CheckDataFile(*loader);
    // Stereo in and out; a mono file feeds both inputs.
    if (input.GetChannelCount() > 2)
        Fail("The file has " + std::to_string(input.GetChannelCount()) +
             " channels; the plug-in takes mono or stereo input.");
    SetStereoBuses(*loader);
    ApplyState(*loader);
    const auto values = ResolveParameters(*loader);
    const std::vector<YRenderOptions::ControllerEvent> events = GetControllerEvents();
    CheckControllers(*loader, events);
    // The change lists hold what this render sends: the settings in the first block, then
    // each controller's changes (a parameter may take a setting and events in one block).
    std::set<int> controllers;
    for (const YRenderOptions::ControllerEvent& event : events)
        controllers.insert(event.Controller);
    loader->SetParameterChangeCapacity(int(values.size() + controllers.size()),
                                       int(std::min<std::size_t>(events.size() + 1, INT_MAX)));
    loader->Prepare(input.GetSampleRate(), Options.BlockLength, vst3::kOffline);
    if (loader->GetChannelCount(vst3::kOutput) == 0)
        Fail("The plug-in offers no audio output.");
    SetParameters(*loader, values);
    // The plug-in is released while the output file goes to the disk: its state first.
    std::vector<std::uint8_t> state;
    Render(input, loader.get(), report,
           [&]
           {
               if (!Options.SaveStatePath.empty())
                   state = loader->GetState();
               loader.reset();
           });
    if (!Options.SaveStatePath.empty())
        WriteState(state, report);
}

// Stereo on every bus; the file goes to the main input, side-chain inputs stay silent.
void YRenderJob::SetStereoBuses(YVST3PluginLoader& loader)
{
    const std::vector<vst3::SpeakerArrangement> inputs(std::size_t(loader.GetAudioBusCount(vst3::kInput)),
                                                       vst3::SpeakerArr::kStereo);
    const std::vector<vst3::SpeakerArrangement> outputs(std::size_t(loader.GetAudioBusCount(vst3::kOutput)),
                                                        vst3::SpeakerArr::kStereo);
    if (loader.SetBusArrangements(inputs, outputs) != vst3::kResultOk)
        Fail("The plug-in refuses stereo input and output.");
}

// The settings reach the processor at the start of the next block.
void YRenderJob::SetParameters(YVST3PluginLoader& loader, const std::vector<std::pair<vst3::ParamID, double>>& values)
{
    for (const auto& [id, value] : values)
        if (!loader.SetParameter(id, value, 0))
            Fail("Too many parameter settings for one block.");
}

// The state with the parameters applied: a block of one silent frame hands them to the
// processor (a plug-in may skip the parameters of an empty block).
void YRenderJob::MakeState(YVST3PluginLoader& loader, std::FILE* report) const
{
    SetStereoBuses(loader);
    ApplyState(loader);
    const auto values = ResolveParameters(loader);
    loader.Prepare(YOrganChord::DefaultSampleRate, Options.BlockLength, vst3::kOffline);
    SetParameters(loader, values);
    if (loader.Process(nullptr, nullptr, 1) != vst3::kResultOk)
        Fail("The plug-in failed to take the parameter settings.");
    SaveState(loader, report);
}

void YRenderJob::SaveState(YVST3PluginLoader& loader, std::FILE* report) const
{
    if (Options.SaveStatePath.empty())
        return;
    WriteState(loader.GetState(), report);
}

void YRenderJob::WriteState(const std::vector<std::uint8_t>& bytes, std::FILE* report) const
{
    YRenderOutputFile stream(Options.SaveStatePath);
    if (!bytes.empty())
        stream.Write(bytes.data(), int(bytes.size()));
    stream.Close();
    std::fprintf(report, "Wrote the state to %s (%zu bytes).\n", Options.SaveStatePath.c_str(), bytes.size());
}

void YRenderJob::ReadInput(YRenderInput& input) const
{
    if (Options.Demo)
    {
        const double rate = Options.SampleRate > 0.0 ? Options.SampleRate : YOrganChord::DefaultSampleRate;
        auto chord = std::make_unique<YAudioBuffer>();
        YOrganChord::Render(*chord, 2, DemoSeconds, rate);
        input.SetBuffer(std::move(chord));
        return;
    }
    std::error_code error;
    if (!std::filesystem::exists(Options.InputPath, error))
        Fail("The input file \"" + Options.InputPath + "\" does not exist.");
    if (std::filesystem::is_directory(Options.InputPath, error))
        Fail("The input \"" + Options.InputPath + "\" is a folder, not an audio file.");
    try
    {
        input.Open(Options.InputPath);
        // Another rate resamples the input as it is read.
        if (Options.SampleRate > 0.0 && std::llround(Options.SampleRate) != std::llround(input.GetSampleRate()))
            input.Resample(Options.SampleRate);
    }
    catch (const YException& failure)
    {
        if (Interrupted.load())
            Fail("The render was interrupted.");
        Fail("The input file \"" + Options.InputPath + "\" cannot be read: " + failure.GetMessage().ToStdString());
    }
}

void YRenderJob::CheckRender(const YRenderInput& input) const
{
    const double rate = input.GetSampleRate();
    if (!Options.Dry && !(rate >= MinimumSampleRate && rate <= MaximumSampleRate))
        Fail("The sample rate of " + std::to_string(std::llround(std::clamp(rate, 0.0, 1e15))) +
             " Hz lies outside the 1000 to 768000 Hz the plug-in renders at; resample with --rate.");
    // The plug-in's output is stereo; a dry run writes the input's channels.
    YWAVFileWriter::CheckFormat(Options.Dry ? input.GetChannelCount() : 2, rate, Options.OutputFormat);
    // An input whose length only its end tells is checked after the render.
    if (input.GetLength() >= 0)
        CheckControllerTimes(double(input.GetLength()) + std::round(Options.TailSeconds * rate), rate);
}

void YRenderJob::CheckControllerTimes(double end, double rate) const
{
    for (const YRenderOptions::ControllerEvent& event : Options.Controllers)
        // Where the event is placed, rounded to a frame, decides.
        if (!(std::round(event.Seconds * rate) < end))
            Fail("The time of --cc \"" + event.Text + "\" lies past the end of the render (" +
                     FormatSeconds(end / rate) + ").",
                 UsageErrorCode);
}

void YRenderJob::CheckDataFile(const YVST3PluginLoader& loader) const
{
    YVST3PluginLoader::Parameter model;
    if (!loader.FindParameter("Model", model) ||
        !loader.GetParameterText(model.Id, loader.GetParameterNormalized(model.Id)).IsEmpty())
        return;
    // Where the plug-in's library looks for its machine-wide data.
    const std::filesystem::path library =
        YVST3PluginModule::GetLibraryPath(loader.GetModule().GetBundlePath()).ToStdString();
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(library, error);
    const std::string folder =
        YLinuxFolders::GetMachineDataFolderFor((error ? library : resolved).parent_path().string());
    Fail("The plug-in's data file \"" + folder + "/Data/" + DataFileName +
         "\" is missing or damaged; the plug-in cannot render without it.");
}

void YRenderJob::ApplyState(YVST3PluginLoader& loader) const
{
    if (Options.StatePath.empty())
        return;
    // A FIFO or a pipe is waited for with poll, so that a signal ends the wait.
    struct stat status
    {
    };
    const int file = YRenderWaits::OpenForReading(Options.StatePath);
    if (file < 0 || ::fstat(file, &status) != 0 || S_ISDIR(status.st_mode))
    {
        if (file >= 0)
            ::close(file);
        Fail("The state file \"" + Options.StatePath + "\" cannot be opened.");
    }
    // Read in pieces up to the limit, so that an endless file (a device) is refused early.
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> piece(std::size_t(1) << 16);
    ssize_t n = 0;
    while ((n = YRenderWaits::Read(file, piece.data(), piece.size())) > 0)
    {
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + n);
        if (std::int64_t(bytes.size()) > MaximumStateSize)
            break;
    }
    ::close(file);
    if (n < 0 && YRenderWaits::IsWoken())
        Fail("The render was interrupted.");
    if (std::int64_t(bytes.size()) > MaximumStateSize)
        Fail("The state file \"" + Options.StatePath + "\" is larger than 16 MB, more than a plug-in state holds.");
    if (n < 0)
        Fail("The state file \"" + Options.StatePath + "\" cannot be read.");
    if (loader.SetState(bytes) != vst3::kResultOk)
        Fail("The plug-in refuses the state in \"" + Options.StatePath + "\".");
}

std::vector<std::pair<vst3::ParamID, double>> YRenderJob::ResolveParameters(const YVST3PluginLoader& loader) const
{
    std::vector<std::pair<vst3::ParamID, double>> values;
    for (const YRenderOptions::ParameterSetting& setting : Options.Parameters)
    {
        const YVST3PluginLoader::Parameter parameter = FindParameter(loader, setting.Name);
        values.emplace_back(parameter.Id, setting.IsText ? ReadDisplayText(loader, parameter, setting) : setting.Value);
    }
    return values;
}

std::vector<YRenderOptions::ControllerEvent> YRenderJob::GetControllerEvents() const
{
    std::vector<YRenderOptions::ControllerEvent> events = Options.Controllers;
    if (Options.Demo)
    {
        events.push_back({ModulationWheel, 0, 0.0, {}});
        events.push_back({ModulationWheel, 127, DemoSeconds / 2.0, {}});
    }
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.Seconds < b.Seconds; });
    return events;
}

void YRenderJob::CheckControllers(const YVST3PluginLoader& loader,
                                  const std::vector<YRenderOptions::ControllerEvent>& events)
{
    for (const YRenderOptions::ControllerEvent& event : events)
    {
        vst3::ParamID id = 0;
        if (!loader.GetMidiControllerAssignment(0, 0, event.Controller, id))
            Fail("The plug-in takes no MIDI controller " + std::to_string(event.Controller) + ".");
    }
}

void YRenderJob::ListParameters(const YVST3PluginLoader& loader, std::FILE* report) const
{
    // The host's parameters: the bypass and those the MIDI controllers move.
    std::set<vst3::ParamID> hostIds;
    for (int controller = 0; controller < vst3::kCountCtrlNumber; ++controller)
    {
        vst3::ParamID id = 0;
        if (loader.GetMidiControllerAssignment(0, 0, controller, id))
            hostIds.insert(id);
    }
    enum Section
    {
        Effect,
        Modulation,
        Host,
        SectionCount
    };
    struct Row
    {
        std::string Id, Title, ShortTitle, Value, Values;
    };
    std::vector<Row> rows[SectionCount];
    std::size_t counts[SectionCount] = {};
    for (int i = 0; i < loader.GetParameterCount(); ++i)
    {
        const YVST3PluginLoader::Parameter parameter = loader.GetParameter(i);
        const Section section = (parameter.Flags & vst3::ParameterInfo::kIsBypass) != 0 || hostIds.count(parameter.Id)
                                    ? Host
                                    : (IsModulationParameter(parameter) ? Modulation : Effect);
        ++counts[section];
        if (section != Effect && !Options.ListAll)
            continue;
        const double value = loader.GetParameterNormalized(parameter.Id);
        char normalised[32];
        std::snprintf(normalised, sizeof normalised, " (%.6g)", value);
        rows[section].push_back({std::to_string(parameter.Id), parameter.Title.ToStdString(),
                                 parameter.ShortTitle.ToStdString(),
                                 loader.GetParameterText(parameter.Id, value).ToStdString() + normalised,
                                 DescribeValues(loader, parameter)});
    }

    // Columns as wide as their longest entry in every section listed.
    const int listed = Options.ListAll ? SectionCount : 1;
    const Row header{"id", "title", "short title", "value", "values"};
    std::size_t widths[4] = {CharacterCount(header.Id), CharacterCount(header.Title), CharacterCount(header.ShortTitle),
                             CharacterCount(header.Value)};
    for (int section = 0; section < listed; ++section)
        for (const Row& row : rows[section])
        {
            widths[0] = std::max(widths[0], CharacterCount(row.Id));
            widths[1] = std::max(widths[1], CharacterCount(row.Title));
            widths[2] = std::max(widths[2], CharacterCount(row.ShortTitle));
            widths[3] = std::max(widths[3], CharacterCount(row.Value));
        }
    auto print = [&](const Row& row)
    {
        const std::string line = std::string(widths[0] - CharacterCount(row.Id), ' ') + row.Id + "  " +
                                 Padded(row.Title, widths[1]) + "  " + Padded(row.ShortTitle, widths[2]) + "  " +
                                 Padded(row.Value, widths[3]) + "  " + row.Values;
        std::fprintf(report, "%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
    };
    const char* headings[SectionCount] = {"The effect's parameters:", "The modulation's parameters:",
                                          "The host's parameters (the bypass and the MIDI controllers of --cc):"};
    for (int section = 0; section < listed; ++section)
    {
        std::fprintf(report, "%s%s\n", section == 0 ? "" : "\n", headings[section]);
        print(header);
        for (const Row& row : rows[section])
            print(row);
    }
    if (!Options.ListAll)
        std::fprintf(report, "\nykrender --list-all lists also the modulation's %zu parameters and the host's %zu.\n",
                     counts[Modulation], counts[Host]);
}

// Blocks of the prepared length through the plug-in (or straight through for a dry run); the
// controller events land at their frame inside the block that holds it.
void YRenderJob::Render(YRenderInput& input, YVST3PluginLoader* loader, std::FILE* report,
                        const std::function<void()>& meanwhile) const
{
    const double rate = input.GetSampleRate();
    const std::int64_t tail = SecondsToFrames(Options.TailSeconds, rate);
    // The length when the input tells it; else the end of the input decides.
    std::int64_t total = input.GetLength() >= 0 ? input.GetLength() + tail : -1;
    if (total > INT_MAX || tail > INT_MAX)
        Fail("The render is too long.");

    const std::vector<YRenderOptions::ControllerEvent> events = GetControllerEvents();

    const int inputChannels = input.GetChannelCount();
    const int outputChannels = loader != nullptr ? loader->GetChannelCount(vst3::kOutput) : inputChannels;
    const int pluginInputs = loader != nullptr ? loader->GetChannelCount(vst3::kInput) : inputChannels;
    // The channels of the main input bus take the file; the rest (side-chains) read silence.
    const int mainInputs = loader != nullptr ? loader->GetBusChannelCount(vst3::kInput, 0) : inputChannels;
    const int block = Options.BlockLength;
    std::vector<std::vector<float>> inputBlock(std::size_t(mainInputs), std::vector<float>(std::size_t(block), 0.0f));
    // A file with the main bus's channels is read straight into them; another (mono) goes through
    // a block of its own.
    const bool direct = inputChannels == mainInputs;
    std::vector<std::vector<float>> fileBlock(direct ? 0 : std::size_t(inputChannels),
                                              std::vector<float>(std::size_t(block), 0.0f));
    std::vector<float*> fileChannels(static_cast<std::size_t>(inputChannels));
    for (std::size_t c = 0; c < fileChannels.size(); ++c)
        fileChannels[c] = direct ? inputBlock[c].data() : fileBlock[c].data();
    std::vector<std::vector<float>> outputBlock(std::size_t(outputChannels),
                                                std::vector<float>(std::size_t(block), 0.0f));
    std::vector<const float*> inputs(std::size_t(pluginInputs), nullptr);
    std::vector<float*> outputs(outputBlock.size());
    std::vector<const float*> written(outputBlock.size());

    // The output is written to a temporary file that replaces the named one only on Close.
    YRenderOutputFile stream(Options.OutputPath);
    YWAVFileWriter writer(stream, outputChannels, rate, Options.OutputFormat, std::max<std::int64_t>(total, 0));
    // The samples are converted and written while the next blocks render.
    YWAVWriterThread writing(writer, outputChannels, &stream);
    YProgressBar progress(std::max<std::int64_t>(total, 0), rate,
                          total >= 0 ? ProgressMode(Options.Progress) : YProgressBar::Mode::Never);

    std::size_t nextEvent = 0;
    bool inputOpen = true;
    for (std::int64_t position = 0; total < 0 || position < total;)
    {
        if (Interrupted.load())
            Fail("The render was interrupted.");
        int count = int(total < 0 ? block : std::min<std::int64_t>(block, total - position));
        // An input whose end decides may go on past what a render holds.
        if (total < 0 && position + count + tail > INT_MAX)
            Fail("The render is too long.");
        // The input's channels, a mono file on every plug-in input, silence past its end.
        int available = 0;
        if (inputOpen)
        {
            available = input.Read(fileChannels.data(), count);
            // A signal ends a read that waits for data as an end of the input.
            if (Interrupted.load())
                Fail("The render was interrupted.");
            if (available < count)
            {
                inputOpen = false;
                const std::int64_t end = input.GetFramesRead() + tail;
                if (end > INT_MAX)
                    Fail("The render is too long.");
                if (total < 0)
                    CheckControllerTimes(double(end), rate);
                total = end;
                count = int(std::min<std::int64_t>(count, total - position));
                if (count <= 0)
                    break;
            }
        }
        for (int c = 0; c < mainInputs; ++c)
        {
            if (!direct)
                std::copy_n(fileChannels[std::size_t(std::min(c, inputChannels - 1))], available,
                            inputBlock[c].begin());
            std::fill(inputBlock[c].begin() + available, inputBlock[c].begin() + count, 0.0f);
            inputs[c] = inputBlock[c].data();
        }
        for (int c = 0; c < outputChannels; ++c)
            outputs[c] = outputBlock[c].data();

        if (loader == nullptr)
        {
            for (int c = 0; c < outputChannels; ++c)
                std::copy_n(inputBlock[c].begin(), count, outputBlock[c].begin());
        }
        else
        {
            for (; nextEvent < events.size() && SecondsToFrames(events[nextEvent].Seconds, rate) < position + count;
                 ++nextEvent)
            {
                const std::int64_t frame = std::max(SecondsToFrames(events[nextEvent].Seconds, rate), position);
                if (!loader->QueueController(int(frame - position), 0, events[nextEvent].Controller,
                                             events[nextEvent].Value / 127.0))
                    Fail("Too many controller events for one block.");
            }
            if (loader->Process(inputs.data(), outputs.data(), count) != vst3::kResultOk)
                Fail("The plug-in failed to process a block.");
        }
        for (int c = 0; c < outputChannels; ++c)
            written[c] = outputBlock[c].data();
        writing.Write(written.data(), count);
        position += count;
        progress.Update(position);
    }
    writing.Finish();
    if (meanwhile)
    {
        // A failure to save the output goes first, as when it was saved before.
        BackgroundClose closing(stream);
        std::exception_ptr failure;
        try
        {
            meanwhile();
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        closing.Wait();
        if (failure)
            std::rethrow_exception(failure);
    }
    else
    {
        stream.Close();
    }
    progress.Finish();
    if (input.EndedEarly() && !input.GetBreakReason().empty())
    {
        const std::string announced =
            input.GetAnnouncedLength() > input.GetFileFrames()
                ? " of the " + std::to_string(input.GetAnnouncedLength()) + " frames its header announces"
                : std::string(" frames");
        std::fprintf(stderr,
                     "ykrender: warning: The input file \"%s\" breaks off after %lld%s (%s); rendered what it "
                     "holds.\n",
                     Options.InputPath.c_str(), static_cast<long long>(input.GetFileFrames()), announced.c_str(),
                     input.GetBreakReason().c_str());
    }
    else if (input.EndedEarly())
        std::fprintf(stderr,
                     "ykrender: warning: The input file \"%s\" ends after %lld of the %lld frames its header "
                     "announces; rendered what it holds.\n",
                     Options.InputPath.c_str(), static_cast<long long>(input.GetFileFrames()),
                     static_cast<long long>(input.GetAnnouncedLength()));

    const std::string shown = AbsolutePath(Options.OutputPath);
    std::fprintf(report, "Wrote %s (%.2f s, %d Hz, %d channels, %s).\n", shown.c_str(), double(total) / rate,
                 int(std::lround(rate)), outputChannels,
                 Options.OutputFormat == YWAVFileWriter::Format::Float32 ? "32-bit float" : "24-bit");
}
