/*
 * Implements the test doubles and the fixture declared in the support header. YTestSynth writes
 * and reads its three fields to and from preset elements, counts each call, and can be told to
 * refuse or throw. YTestPresetManager records captions and errors instead of showing them. The
 * fixture points XDG_DATA_HOME and XDG_DATA_DIRS at "user" and "global" folders under a temporary
 * root, creates the application folder in each, starts the library and attaches the manager to the
 * synth; its destructor finalizes the library. The free helpers convert text, join preset names,
 * parse XML, run shell commands and catch exceptions from calls that may block on a FIFO.
 */
#include "tests/presets/YPresetTestSupport.h"

#include "module/YLibrary.h"
#include "streams/memory/YMemoryStream.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <sys/wait.h>

bool YTestSynth::SavePreset(YXmlItem& preset, int presetCount, YControl*, bool)
{
    // The count and presetCount are recorded before the refusal check, so refused saves are
    // counted too.
    ++SaveCount;
    LastPresetCount = presetCount;
    if (RefuseSave)
        return false;
    preset.SetAttributeInt("Level", Level);
    preset.SetAttribute("Colour", Colour);
    // GetOrAddSubItem keeps a single Detail child across repeated saves.
    preset.GetOrAddSubItem("Detail")->SetValue(Detail);
    return true;
}

bool YTestSynth::LoadPreset(YXmlItem& preset, YControl*)
{
    // The throw comes first, so a throwing load changes no field and no count.
    if (ThrowOnLoad)
        throw YException(YString("The synth cannot take presets now."));
    const std::string name = Utf8(preset.GetAttributeWithDefault("name", YString()));
    // Refusing, or a name listed in Broken, returns false with every field unchanged.
    if (RefuseLoad || std::find(Broken.begin(), Broken.end(), name) != Broken.end())
        return false;
    Level = static_cast<int>(preset.GetRequiredAttribute("Level").ToInteger());
    // A missing Colour falls back to "plain" and a missing Detail child to empty text.
    Colour = preset.GetAttributeWithDefault("Colour", "plain");
    YXmlItem* detail = preset.FindSubItem("Detail");
    Detail = detail != nullptr ? detail->GetValue() : YString();
    // LastLoaded and LoadCount change only on a load that succeeds.
    LastLoaded.Assign(preset);
    ++LoadCount;
    return true;
}

void YTestPresetManager::SetPresetsButtonContent(const YString& text, bool withPresetsIcon)
{
    // Each caption and its icon flag are appended at the same index.
    Captions.push_back(Utf8(text));
    CaptionIcons.push_back(withPresetsIcon);
}

void YTestPresetManager::ShowError(const YString& message, YControl*)
{
    Errors.push_back(Utf8(message));
}

YPresetTest::YPresetTest()
    : DataHome("XDG_DATA_HOME", Root.Native("user")), DataDirs("XDG_DATA_DIRS", Root.Native("global"))
{
    // The folders exist before the library starts and before the manager is attached.
    Root.MakeFolder("global/Quorvane");
    Root.MakeFolder("user/Quorvane");
    YLibraryInitialize();
    Manager.Attach(&Synth, "YTestSynth");
}

YPresetTest::~YPresetTest()
{
    YLibraryFinalize();
}

std::string YPresetTest::UserFolder(const std::string& relative) const
{
    // An empty relative path gives the folder itself, with no trailing slash.
    return Root.Native("user/Quorvane") + (relative.empty() ? "" : "/" + relative);
}

std::string YPresetTest::GlobalFolder(const std::string& relative) const
{
    return Root.Native("global/Quorvane") + (relative.empty() ? "" : "/" + relative);
}

void YPresetTest::WritePresetFile(const std::string& body) const
{
    // The file name is the synth's identifier followed by "presets.xml", in the user folder.
    Root.WriteFile("user/Quorvane/YTestSynthpresets.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
}

std::string YPresetTest::ReadPresetFile() const
{
    return Root.ReadFile("user/Quorvane/YTestSynthpresets.xml");
}

std::vector<std::string> YPresetTest::UserFiles() const
{
    std::vector<std::string> names;
    // directory_iterator yields entries in no fixed order, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(UserFolder()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

YString Text(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

std::string Utf8(const YString& text)
{
    return text.ToStdString();
}

std::string Names(const YPresetList& list)
{
    std::string names;
    for (const YXmlItem* preset : list)
    {
        if (!names.empty())
            names += "|";
        // A preset without a name shows as "?".
        names += Utf8(preset->GetAttributeWithDefault("name", "?"));
    }
    return names;
}

void ParseXml(YXmlItem& element, const std::string& text)
{
    YMemoryStream stream;
    stream.SetData(text.data(), static_cast<int>(text.size()));
    // A parse failure records a fatal failure and returns from this helper only; the calling test
    // goes on.
    ASSERT_TRUE(element.LoadFromStream(stream));
}

std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
    {
        // popen failing gives status -1 and empty output.
        status = -1;
        return output;
    }
    std::array<char, 4096> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    const int result = ::pclose(pipe);
    // The status is the exit code only when the command exited normally, otherwise -1, for example
    // when a signal ended it.
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

std::string ThrownMessageOnFIFO(const std::string& fifo, const std::function<void()>& call)
{
    std::promise<std::string> thrown;
    std::future<std::string> result = thrown.get_future();
    // The thread captures by reference; both paths join it before returning, so call and thrown
    // outlive it.
    std::thread caller([&] { thrown.set_value(ThrownMessage(call)); });
    if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
    {
        ADD_FAILURE() << "[waits] " << __FILE__ << ":" << __LINE__ << ": the call on the FIFO " << fifo << " returns";
        // A reader opening the FIFO releases a writer waiting in open, a writer a reader.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        // What a released writer writes is drained, so that it never waits for room.
        char drained[4096];
        // Polls every 10 ms; 12000 rounds add about two more minutes before aborting, since
        // joining a thread that never returns would hang the run.
        for (int round = 0; result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++round)
        {
            // The reader is non-blocking, so this loop empties whatever is written and stops when
            // nothing is left.
            while (reader >= 0 && ::read(reader, drained, sizeof drained) > 0)
            {
            }
            if (round == 12000)
            {
                std::fprintf(stderr, "The call on the FIFO %s does not return even with both ends open.\n",
                             fifo.c_str());
                std::abort();
            }
        }
        caller.join();
        if (reader >= 0)
            ::close(reader);
        return result.get();
    }
    caller.join();
    return result.get();
}
