/*
 * Turns ykrender's command-line arguments into a YRenderOptions, or throws a YException with one
 * line of text at the first bad value. Parse reads the arguments once, in order. Each option takes
 * its value from the next argument, or from the text after "=" in a long option. Small helpers
 * check numbers, whole numbers, NAME=VALUE settings and controller events. After the loop, Parse
 * checks the options that exclude each other and then assigns the leftover arguments as the input
 * and output paths.
 */
#include "tools/render/YRenderOptions.h"

#include "foundation/core/YException.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// [[noreturn]] lets callers put Fail in a branch with no return value after it; the message is
// converted from UTF-8 into the YString the exception carries.
[[noreturn]] void Fail(const std::string& message)
{
    YString text;
    text.SetUTF8(message.c_str());
    throw YException(text);
}

// The whole text as a finite number, else a failure naming the option.
double ParseNumber(const std::string& text, const std::string& option)
{
    char* end = nullptr;
    // strtod sets errno only on failure, so it is cleared first; a stale ERANGE left by an earlier
    // call would otherwise reject a good number.
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The end check rejects trailing text: for "12x", end stops after two of the three characters.
    // Texts such as "inf" or "nan" parse, but isfinite rejects them.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(value))
        Fail("The value \"" + text + "\" of " + option + " is not a number.");
    return value;
}

int ParseInteger(const std::string& text, const std::string& option, int minimum, int maximum)
{
    const double value = ParseNumber(text, option);
    // The value goes through strtod, so "1e2" passes as 100 while "2.5" fails the floor test. Both
    // bounds are inclusive.
    if (value != std::floor(value) || value < minimum || value > maximum)
        Fail("The value \"" + text + "\" of " + option + " must be a whole number from " + std::to_string(minimum) +
             " to " + std::to_string(maximum) + ".");
    // The cast is exact here because the value is whole and lies within the given bounds.
    return int(value);
}

// "NAME=VALUE" split at the first "=", both parts present.
void SplitSetting(const std::string& text, const std::string& option, std::string& name, std::string& value)
{
    const std::size_t equals = text.find('=');
    // This rejects text with no "=", an empty name ("=1") and an empty value ("Gain="). Because
    // the split is at the first "=", "a=b=c" gives the name "a" and the value "b=c".
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
        Fail("The value \"" + text + "\" of " + option + " must have the form NAME=VALUE.");
    name = text.substr(0, equals);
    value = text.substr(equals + 1);
}

// "CONTROLLER=VALUE@SECONDS", for example "1=127@2.0".
YRenderOptions::ControllerEvent ParseController(const std::string& text, const std::string& option)
{
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos)
        Fail("The value \"" + text + "\" of " + option + " must have the form CONTROLLER=VALUE@SECONDS.");
    std::string controller;
    std::string value;
    SplitSetting(text.substr(0, at), option, controller, value);
    YRenderOptions::ControllerEvent event;
    // Both the controller number and its value must be whole numbers from 0 to 127.
    event.Controller = ParseInteger(controller, option, 0, 127);
    event.Value = ParseInteger(value, option, 0, 127);
    event.Seconds = ParseNumber(text.substr(at + 1), option);
    // The argument is kept as it was typed, beside the parsed fields.
    event.Text = text;
    // The time is checked last, so a malformed controller or value is reported before a negative
    // time.
    if (event.Seconds < 0.0)
        Fail("The time of " + option + " \"" + text + "\" must not be negative.");
    return event;
}
}

const char* YRenderOptions::GetUsage()
{
    return "usage: ykrender [OPTIONS] INPUT OUTPUT.wav\n"
           "       ykrender --demo [OPTIONS] [OUTPUT.wav]\n"
           "Renders an audio file (WAV, AIFF, FLAC, MP3, YAF) through the YKestrane VST 3 plug-in.\n"
           "  -b, --bundle PATH        the plug-in bundle (default: ~/.vst3/YKestrane.vst3, then\n"
           "                           <program>/../lib/vst3, /usr/local/lib/vst3, /usr/lib/vst3)\n"
           "  -r, --rate HZ            resample the input to this rate (default: the file's rate)\n"
           "  -n, --block FRAMES       processing block length (default 512)\n"
           "  -p, --param NAME=VALUE   set a parameter to a normalised value from 0 to 1\n"
           "  -t, --text NAME=TEXT     set a parameter from its display text (\"Quality=High\"; one of the\n"
           "                           texts --list shows, On or Off for a switch, or a number)\n"
           "                           NAME: the title (\"Slow/fast switch\", or \"Bass\" for \"Eq - Bass\"),\n"
           "                           short title or numeric identifier that --list (--list-all) shows\n"
           "  -s, --state FILE         load a state chunk before the parameters are set\n"
           "      --save-state FILE    save the plug-in's state chunk after the render; without\n"
           "                           INPUT and OUTPUT only the state is made\n"
           "  -c, --cc CC=VALUE@SEC    a MIDI controller change at a time (\"1=127@2.0\": the\n"
           "                           modulation wheel up at 2 s)\n"
           "      --tail SECONDS       render this much longer than the input (default 0)\n"
           "  -f, --format float|24    output samples: 32-bit float (default) or 24-bit\n"
           "      --progress, --no-progress   force the progress bar on or off (default: on a terminal)\n"
           "      --demo               render a synthesised organ chord, slow then fast from half-way\n"
           "      --dry                skip the plug-in and write the input as it would enter it\n"
           "  -l, --list               list the effect's parameters with their values and exit\n"
           "      --list-all           list also the modulation's and the host's parameters\n"
           "  -h, --help               show this text\n";
}

YRenderOptions YRenderOptions::Parse(const std::vector<std::string>& arguments)
{
    YRenderOptions options;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // The option's value: the next argument, or the text after "=" of "--option=value".
        std::string option = argument;
        std::string inlineValue;
        bool hasInline = false;
        // Only arguments that begin with "--" are split at "=". A short form such as "-r=44100"
        // stays whole and fails below as an unknown option.
        if (argument.rfind("--", 0) == 0)
        {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos)
            {
                option = argument.substr(0, equals);
                inlineValue = argument.substr(equals + 1);
                hasInline = true;
            }
        }
        // Without an inline value, this consumes the next argument whatever it is. For example,
        // "--bundle --dry" sets the bundle path to "--dry".
        auto value = [&]() -> std::string
        {
            if (hasInline)
                return inlineValue;
            if (i + 1 >= arguments.size())
                Fail("The option " + option + " needs a value.");
            return arguments[++i];
        };
        // For a switch, this rejects forms such as "--demo=1".
        auto noValue = [&]
        {
            if (hasInline)
                Fail("The option " + option + " takes no value.");
        };

        if (option == "-h" || option == "--help")
        {
            noValue();
            options.Help = true;
        }
        else if (option == "-b" || option == "--bundle")
            options.BundlePath = value();
        else if (option == "-r" || option == "--rate")
        {
            options.SampleRate = ParseNumber(value(), option);
            // These are the same limits as YRenderJob's MinimumSampleRate and MaximumSampleRate,
            // 1000 to 768000 Hz.
            if (!(options.SampleRate >= 1000.0 && options.SampleRate <= 768000.0))
                Fail("The sample rate of " + option + " must lie between 1000 and 768000 Hz.");
        }
        else if (option == "-n" || option == "--block")
            options.BlockLength = ParseInteger(value(), option, 1, MaximumBlockLength);
        else if (option == "-p" || option == "--param" || option == "-t" || option == "--text")
        {
            ParameterSetting setting;
            std::string text;
            SplitSetting(value(), option, setting.Name, text);
            // A text setting keeps its raw text, which is read later. A numeric setting must be a
            // normalised value from 0 to 1.
            setting.IsText = option == "-t" || option == "--text";
            if (setting.IsText)
                setting.Text = text;
            else
            {
                setting.Value = ParseNumber(text, option);
                if (setting.Value < 0.0 || setting.Value > 1.0)
                    Fail("The normalised value \"" + text + "\" of " + option +
                         " must lie between 0 and 1; use --text for a display value.");
            }
            options.Parameters.push_back(setting);
        }
        else if (option == "-s" || option == "--state")
            options.StatePath = value();
        else if (option == "--save-state")
            options.SaveStatePath = value();
        else if (option == "-c" || option == "--cc")
            options.Controllers.push_back(ParseController(value(), option));
        else if (option == "--tail")
        {
            options.TailSeconds = ParseNumber(value(), option);
            if (options.TailSeconds < 0.0 || options.TailSeconds > 3600.0)
                Fail("The tail of --tail must lie between 0 and 3600 seconds.");
        }
        else if (option == "-f" || option == "--format")
        {
            const std::string format = value();
            if (format == "float" || format == "32")
                options.OutputFormat = YWAVFileWriter::Format::Float32;
            else if (format == "24")
                options.OutputFormat = YWAVFileWriter::Format::PCM24;
            else
                Fail("The output format \"" + format + "\" is unknown; use float or 24.");
        }
        else if (option == "--progress" || option == "--no-progress")
        {
            noValue();
            options.Progress = option == "--progress" ? ProgressMode::Always : ProgressMode::Never;
        }
        else if (option == "--demo")
        {
            noValue();
            options.Demo = true;
        }
        else if (option == "--dry")
        {
            noValue();
            options.Dry = true;
        }
        else if (option == "-l" || option == "--list" || option == "--list-all")
        {
            noValue();
            options.ListParameters = true;
            // Once any --list-all is seen, ListAll stays set, so "--list-all --list" still lists
            // everything.
            options.ListAll = options.ListAll || option == "--list-all";
        }
        else if (option == "--")
        {
            // Every argument after "--" is a path, even one that begins with "-"; for example, "--
            // -in.wav out.wav".
            paths.insert(paths.end(), arguments.begin() + std::ptrdiff_t(i) + 1, arguments.end());
            break;
        }
        else if (argument.size() > 1 && argument[0] == '-')
            Fail("The option " + argument + " is unknown; see ykrender --help.");
        else
            paths.push_back(argument);
    }

    // These checks run after the loop, so the order in which the options were given does not
    // matter.
    if (options.Dry && !options.SaveStatePath.empty())
        Fail("The options --dry and --save-state exclude each other.");
    const std::string list = options.ListAll ? "--list-all" : "--list";
    if (options.Dry && options.ListParameters)
        Fail("The options --dry and " + list + " exclude each other.");
    // Help and listing return before any path is assigned, so InputPath and OutputPath stay empty.
    if (options.Help || options.ListParameters)
    {
        if (!paths.empty())
            Fail("The option " + (options.Help ? std::string("--help") : list) + " takes no files.");
        return options;
    }
    if (options.Demo)
    {
        if (paths.size() > 1)
            Fail("The demo takes at most one file: the output.");
        // With no path given, the demo writes to DefaultDemoOutput.
        options.OutputPath = paths.empty() ? DefaultDemoOutput : paths[0];
    }
    else if (!(paths.empty() && !options.SaveStatePath.empty()))
    {
        if (paths.size() != 2)
            Fail("Give one input file and one output file; see ykrender --help.");
        options.InputPath = paths[0];
        options.OutputPath = paths[1];
    }
    return options;
}
