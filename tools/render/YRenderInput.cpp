#include "tools/render/YRenderInput.h"

#include "dsp/buffers/YAudioBuffer.h"
#include "dsp/files/YAudioFileLoader.h"
#include "foundation/core/YException.h"
#include "foundation/native/YPrefault.h"
#include "tools/render/YRenderWaits.h"
#include "tools/render/YStreamResampler.h"
#include "tools/render/YWAVFileReader.h"

#include <sndfile.h>

#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
YString Text(const std::string& utf8)
{
    YString text;
    text.SetUTF8(utf8.c_str());
    return text;
}

// The channels a YAF file's header declares (a 32-bit count at byte 40 of its 60-byte header
// after "YAF1"); 0 for a file that is none.
int ReadYAFChannelCount(const std::string& path)
{
    std::uint8_t header[44] = {};
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    const ssize_t got = ::pread(file, header, sizeof header, 0);
    ::close(file);
    if (got != ssize_t(sizeof header) || std::memcmp(header, "YAF1", 4) != 0)
        return 0;
    const std::uint32_t count = std::uint32_t(header[40]) | std::uint32_t(header[41]) << 8 |
                                std::uint32_t(header[42]) << 16 | std::uint32_t(header[43]) << 24;
    return int(std::min<std::uint32_t>(count, INT_MAX));
}

[[noreturn]] void Fail(const std::string& message)
{
    throw YException(Text(message), YErrorGeneral);
}

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// libsndfile, loaded for the first input that is no WAV file the host reads itself, so that a
// WAV render never maps it and its codecs; it stays loaded until the program ends.
struct SndFileLibrary
{
    decltype(&sf_open) Open = nullptr;
    decltype(&sf_open_fd) OpenDescriptor = nullptr;
    decltype(&sf_close) Close = nullptr;
    decltype(&sf_readf_float) ReadFloats = nullptr;
    decltype(&sf_readf_int) ReadIntegers = nullptr;
    decltype(&sf_error) Error = nullptr;
    decltype(&sf_strerror) ErrorText = nullptr;
    decltype(&sf_command) Command = nullptr;
    std::string Failure; // why it is not loaded

    static const SndFileLibrary& Get()
    {
        static const SndFileLibrary library;
        return library;
    }

    bool IsLoaded() const { return Failure.empty(); }

private:
    SndFileLibrary()
    {
        static constexpr const char* Name = "libsndfile.so.1";
        void* handle = ::dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            const char* reason = ::dlerror();
            Failure = reason != nullptr ? reason : Name;
            return;
        }
        Bind(handle, Open, "sf_open");
        Bind(handle, OpenDescriptor, "sf_open_fd");
        Bind(handle, Close, "sf_close");
        Bind(handle, ReadFloats, "sf_readf_float");
        Bind(handle, ReadIntegers, "sf_readf_int");
        Bind(handle, Error, "sf_error");
        Bind(handle, ErrorText, "sf_strerror");
        Bind(handle, Command, "sf_command");
    }

    template <class Function>
    void Bind(void* handle, Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(::dlsym(handle, name));
        if (function == nullptr && Failure.empty())
            Failure = std::string("libsndfile.so.1 lacks ") + name;
    }
};

// The bytes of one sample of a PCM or float subformat; 0 for compressed ones.
int BytesPerSample(int format)
{
    switch (format & SF_FORMAT_SUBMASK)
    {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;
    }
}

// The size a chunk line of libsndfile's header report announces and the size it finds ("data :
// 288000 (should be 199920)"); false when the line is not there.
bool FindChunkSizes(const std::string& report, const std::string& chunk, std::int64_t& announced, std::int64_t& found)
{
    for (std::size_t at = report.find(chunk + " : "); at != std::string::npos; at = report.find(chunk + " : ", at + 1))
    {
        if (at > 0 && report[at - 1] != '\n' && report[at - 1] != ' ')
            continue;
        const char* text = report.c_str() + at + chunk.size() + 3;
        char* end = nullptr;
        announced = std::strtoll(text, &end, 10);
        if (end == text)
            continue;
        found = announced;
        const char* should = std::strstr(end, "(should be ");
        const char* line = std::strchr(end, '\n');
        if (should != nullptr && (line == nullptr || should < line))
            found = std::strtoll(should + 11, nullptr, 10);
        return true;
    }
    return false;
}
}

struct YRenderInput::SoundFile
{
    // How integer samples become floats: as the framework's own readers make them, so that a
    // file renders the same through either (WAV and AIFF divide by the largest positive value,
    // FLAC by 2^31 of the left-justified sample); others as libsndfile converts them.
    enum class Scaling
    {
        Native,
        Shifted,      // the sample's own bits times Scale
        Shifted32,    // 32 bits, in double
        LeftJustified // FLAC
    };

    // A WAV file the host reads itself, else a file libsndfile reads.
    std::unique_ptr<YWAVFileReader> WAV;
    SNDFILE* Handle = nullptr;
    SF_INFO Info{};
    Scaling Mode = Scaling::Native;
    int Shift = 0;
    float Scale = 1.0f;
    std::vector<int> Integers;

    int GetChannelCount() const { return WAV != nullptr ? WAV->GetChannelCount() : Info.channels; }
    double GetSampleRate() const { return WAV != nullptr ? WAV->GetSampleRate() : Info.samplerate; }

    void ChooseScaling()
    {
        const int sub = Info.format & SF_FORMAT_SUBMASK;
        const bool integer = sub == SF_FORMAT_PCM_S8 || sub == SF_FORMAT_PCM_U8 || sub == SF_FORMAT_PCM_16 ||
                             sub == SF_FORMAT_PCM_24 || sub == SF_FORMAT_PCM_32;
        if (!integer)
            return;
        if ((Info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC)
        {
            Mode = Scaling::LeftJustified;
            return;
        }
        switch (sub)
        {
            case SF_FORMAT_PCM_S8:
            case SF_FORMAT_PCM_U8:
                Mode = Scaling::Shifted;
                Shift = 24;
                Scale = 1.0f / 127.0f;
                break;
            case SF_FORMAT_PCM_16:
                Mode = Scaling::Shifted;
                Shift = 16;
                Scale = 1.0f / 32767.0f;
                break;
            case SF_FORMAT_PCM_24:
                Mode = Scaling::Shifted;
                Shift = 8;
                Scale = 1.0f / 8388607.0f;
                break;
            default: Mode = Scaling::Shifted32; break;
        }
    }

    // Reads up to count frames as floats into values.
    sf_count_t ReadFloats(float* values, sf_count_t count)
    {
        if (WAV != nullptr)
            return WAV->Read(values, int(std::min<sf_count_t>(count, INT_MAX)));
        const SndFileLibrary& library = SndFileLibrary::Get();
        if (Mode == Scaling::Native)
            return library.ReadFloats(Handle, values, count);
        const std::size_t n = std::size_t(count) * std::size_t(Info.channels);
        if (Integers.size() < n)
            Integers.resize(n);
        const sf_count_t frames = library.ReadIntegers(Handle, Integers.data(), count);
        const std::size_t read = frames > 0 ? std::size_t(frames) * std::size_t(Info.channels) : 0;
        const int* integers = Integers.data();
        // One loop per mode, so that the choice is not made at every value.
        switch (Mode)
        {
            case Scaling::Shifted:
            {
                const int shift = Shift;
                const float scale = Scale;
                for (std::size_t i = 0; i < read; ++i)
                    values[i] = float(integers[i] >> shift) * scale;
                break;
            }
            case Scaling::Shifted32:
                for (std::size_t i = 0; i < read; ++i)
                    values[i] = float(double(integers[i]) * (1.0 / 2147483647.0));
                break;
            default:
                for (std::size_t i = 0; i < read; ++i)
                    values[i] = float(double(integers[i]) * (1.0 / 2147483648.0));
                break;
        }
        return frames;
    }

    bool IsFLAC() const { return Handle != nullptr && (Info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC; }

    // What went wrong in the reads so far; empty when nothing did.
    std::string GetReadFailure()
    {
        if (Handle == nullptr)
            return std::string();
        const SndFileLibrary& library = SndFileLibrary::Get();
        return library.Error(Handle) != SF_ERR_NO_ERROR ? library.ErrorText(Handle) : std::string();
    }

    ~SoundFile()
    {
        if (Handle != nullptr)
            SndFileLibrary::Get().Close(Handle);
    }
};

// Reads the file into a ring of slots of some ReadAheadValues values each on a thread of its own;
// the reader takes them in order and gives each back when it takes the next. The thread ends at
// the end of the file, at a read error (kept with the slot) or when told to stop.
struct YRenderInput::ReadAhead
{
    static constexpr int SlotCount = 3;
    struct Slot
    {
        // One run of SlotFrames values per channel; its pages are mapped by the thread, in one
        // call when it first reads into the slot.
        std::unique_ptr<float[]> Planar;
        bool Mapped = false;
        int Frames = 0;
        bool Ended = false;   // the file ended in this slot
        std::string Error;    // the read failed after Frames frames
        std::string BrokeOff; // the decoder's reason why the file ends here, before its end
    };

    ReadAhead(SoundFile& file, int channelCount)
        : File(file), ChannelCount(std::max(1, channelCount)),
          SlotFrames(std::max(1, ReadAheadValues / std::max(1, channelCount)))
    {
        for (Slot& slot : Slots)
            slot.Planar.reset(new float[std::size_t(SlotFrames) * std::size_t(ChannelCount)]);
        Values.resize(std::size_t(std::min(SlotFrames, PieceFrames)) * std::size_t(ChannelCount));
        Worker = std::thread(&ReadAhead::Run, this);
    }

    ~ReadAhead()
    {
        {
            std::lock_guard<std::mutex> lock(Mutex);
            Stopping = true;
        }
        Changed.notify_all();
        Worker.join();
    }

    // The next slot in order, once read; the one taken before goes back to the thread.
    const Slot& Take()
    {
        std::unique_lock<std::mutex> lock(Mutex);
        if (Taken >= 0)
        {
            Taken = -1;
            Changed.notify_all();
        }
        Changed.wait(lock, [this] { return Filled > 0; });
        Taken = First;
        First = (First + 1) % SlotCount;
        --Filled;
        return Slots[Taken];
    }

    void Run()
    {
        for (int next = 0;; next = (next + 1) % SlotCount)
        {
            {
                std::unique_lock<std::mutex> lock(Mutex);
                Changed.wait(lock, [this] { return Stopping || Filled + (Taken >= 0 ? 1 : 0) < SlotCount; });
                if (Stopping)
                    return;
            }
            Slot& slot = Slots[next];
            Read(slot);
            {
                std::lock_guard<std::mutex> lock(Mutex);
                ++Filled;
            }
            Changed.notify_all();
            if (slot.Ended || !slot.Error.empty())
                return;
        }
    }

    // Reads in pieces of up to PieceFrames (a pipe may answer in smaller ones) until the slot is
    // full or the file ends; the channels of each piece are taken apart here, beside the render.
    void Read(Slot& slot)
    {
        slot.Frames = 0;
        if (!slot.Mapped)
        {
            YPrefaultPages(slot.Planar.get(), sizeof(float) * std::size_t(SlotFrames) * std::size_t(ChannelCount));
            slot.Mapped = true;
        }
        try
        {
            while (slot.Frames < SlotFrames)
            {
                const int wanted = std::min(SlotFrames - slot.Frames, PieceFrames);
                const sf_count_t n = File.ReadFloats(Values.data(), wanted);
                if (n <= 0)
                    break;
                for (int c = 0; c < ChannelCount; ++c)
                {
                    const float* source = Values.data() + c;
                    float* target = slot.Planar.get() + std::size_t(c) * std::size_t(SlotFrames) + slot.Frames;
                    for (sf_count_t i = 0; i < n; ++i)
                        target[i] = source[std::size_t(i) * std::size_t(ChannelCount)];
                }
                slot.Frames += int(n);
            }
            const std::string failure = File.GetReadFailure();
            // A FLAC file cut short fails in its last frame: what was decoded before is kept, and
            // the decoder's words ("Error : flac decoder lost sync.") say why it ends.
            if (!failure.empty() && File.IsFLAC())
            {
                std::string reason = failure.rfind("Error : ", 0) == 0 ? failure.substr(8) : failure;
                if (!reason.empty() && reason.back() == '.')
                    reason.pop_back();
                slot.BrokeOff = reason;
            }
            else if (!failure.empty())
                slot.Error = "Reading the input failed: " + failure;
        }
        catch (const YException& e)
        {
            slot.Error = "Reading the input failed: " + e.GetMessage().ToStdString();
        }
        catch (const std::exception& e)
        {
            slot.Error = std::string("Reading the input failed: ") + e.what();
        }
        slot.Ended = slot.Frames < SlotFrames || !slot.BrokeOff.empty();
    }

    static constexpr int PieceFrames = 4096;

    SoundFile& File;
    const int ChannelCount;
    const int SlotFrames;
    Slot Slots[SlotCount];
    std::vector<float> Values; // the thread's piece as read, channels interleaved
    // Under Mutex: slots First .. First + Filled - 1 (modulo SlotCount) are read and wait; Taken,
    // the slot before First, is the reader's.
    std::mutex Mutex;
    std::condition_variable Changed;
    int First = 0;
    int Filled = 0;
    int Taken = -1;
    bool Stopping = false;
    std::thread Worker;
};

// Copies an input that is no regular file (a pipe, a FIFO, a device) into a pipe of its own that
// the WAV reader or libsndfile reads. The copy waits with poll on the input, the wake-up pipe and
// a stop pipe, so that a signal or Stop ends it; the reader then sees the end of its pipe.
struct YRenderInput::Feed
{
    explicit Feed(const std::string& path)
    {
        // A FIFO without a writer would block the open itself; the waits go to poll instead.
        Source = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (Source < 0)
            Fail(std::string("It cannot be opened: ") + std::strerror(errno) + ".");
        Start();
    }

    // Copies the bytes already read from another feed's pipe, then the rest of that pipe.
    Feed(int source, std::vector<std::uint8_t> head) : Head(std::move(head))
    {
        Source = ::fcntl(source, F_DUPFD_CLOEXEC, 0);
        if (Source < 0)
            Fail(std::string("It cannot be read: ") + std::strerror(errno) + ".");
        Start();
    }

    ~Feed()
    {
        Stop();
        CloseDescriptor(ReadEnd);
        CloseDescriptor(StopPipe[0]);
        CloseDescriptor(StopPipe[1]);
        CloseDescriptor(Source);
    }

    // The read end, for libsndfile to own and close.
    int TakeReadEnd()
    {
        const int end = ReadEnd;
        ReadEnd = -1;
        return end;
    }

    // The read end, the feed's own.
    int GetReadEnd() const { return ReadEnd; }

    // Ends the copy; the reader sees the end of its pipe.
    void Stop()
    {
        if (!Worker.joinable())
            return;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(StopPipe[1], &byte, 1);
        Worker.join();
    }

private:
    void Start()
    {
        int data[2];
        if (::fcntl(Source, F_SETFL, ::fcntl(Source, F_GETFL) & ~O_NONBLOCK) != 0 || ::pipe2(data, O_CLOEXEC) != 0 ||
            (::pipe2(StopPipe, O_CLOEXEC) != 0 && (CloseBoth(data), true)))
        {
            CloseDescriptor(Source);
            Fail(std::string("It cannot be read: ") + std::strerror(errno) + ".");
        }
        ReadEnd = data[0];
        WriteEnd = data[1];
        ::fcntl(WriteEnd, F_SETFL, ::fcntl(WriteEnd, F_GETFL) | O_NONBLOCK);
        Worker = std::thread(&Feed::Run, this);
    }

    static void CloseBoth(int (&pair)[2])
    {
        CloseDescriptor(pair[0]);
        CloseDescriptor(pair[1]);
    }

    void Run()
    {
        // A reader that went away fails the write (EPIPE) instead of ending the program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

        // The head first, as though it had just been read.
        std::vector<char> buffer(Head.begin(), Head.end());
        std::size_t held = buffer.size();
        std::size_t at = 0;
        buffer.resize(std::max<std::size_t>(buffer.size(), 65536));
        Head = std::vector<std::uint8_t>();
        for (;;)
        {
            pollfd waits[3] = {{StopPipe[0], POLLIN, 0},
                               {YRenderWaits::GetWakeDescriptor(), POLLIN, 0},
                               held > at ? pollfd{WriteEnd, POLLOUT, 0} : pollfd{Source, POLLIN, 0}};
            if (::poll(waits, 3, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (waits[0].revents != 0 || waits[1].revents != 0)
                break;
            if (waits[2].revents == 0)
                continue;
            if (held > at)
            {
                const ssize_t n = ::write(WriteEnd, buffer.data() + at, held - at);
                if (n < 0 && errno != EINTR && errno != EAGAIN)
                    break;
                at += n > 0 ? std::size_t(n) : 0;
                if (at == held)
                    held = at = 0;
                continue;
            }
            const ssize_t n = ::read(Source, buffer.data(), buffer.size());
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                break;
            held = std::size_t(n);
            at = 0;
        }
        CloseDescriptor(WriteEnd);
    }

    std::vector<std::uint8_t> Head; // copied before the source
    int Source = -1;
    int ReadEnd = -1;
    int WriteEnd = -1; // the copy's own; closed when it ends
    int StopPipe[2] = {-1, -1};
    std::thread Worker;
};

YRenderInput::YRenderInput() = default;
YRenderInput::~YRenderInput()
{
    CloseFile();
}

void YRenderInput::CloseFile()
{
    // The copies end first, so that a read waiting on their pipes sees the end.
    if (Stream != nullptr)
        Stream->Stop();
    if (Relay != nullptr)
        Relay->Stop();
    Ahead.reset();
    File.reset();
    Relay.reset();
    Stream.reset();
    Planar = nullptr;
    Held = 0;
    Start = 0;
    FileEnded = false;
}

void YRenderInput::Open(const std::string& path)
{
    auto file = std::make_unique<SoundFile>();
    struct stat status
    {
    };
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    {
        // Read once: a WAV file through the host's own reader, which reads it front to back;
        // anything else through libsndfile, handed the bytes the WAV reader took and the rest.
        auto stream = std::make_unique<Feed>(path);
        auto wav = std::make_unique<YWAVFileReader>(YWAVFileReader::Stream{stream->GetReadEnd()});
        std::string damage;
        try
        {
            if (wav->ReadHeader())
            {
                file->WAV = std::move(wav);
                CloseFile();
                Stream = std::move(stream);
                File = std::move(file);
                BeginReading();
                return;
            }
        }
        catch (const YException& failure)
        {
            damage = failure.GetMessage().ToStdString();
        }
        // libsndfile reads an RF64 stream from a pipe eight bytes late: its samples would come
        // shifted.
        if (wav->IsRF64())
            Fail(!damage.empty() ? damage
                                 : "This RF64 file cannot be read from a pipe (only 8, 16, 24 and 32-bit integer and "
                                   "32 and 64-bit float samples of up to 256 channels, with their size given, can); "
                                   "name the file itself instead.");
        std::vector<std::uint8_t> head;
        if (!wav->TakeStreamHead(head))
            Fail("The header of the WAV file is too long to be read from a pipe; name the file itself instead.");
        wav.reset();
        const SndFileLibrary& library = SndFileLibrary::Get();
        if (!library.IsLoaded())
            Fail("Reading this file from a pipe or device needs libsndfile, which cannot be loaded: " +
                 library.Failure + ".");
        auto relay = std::make_unique<Feed>(stream->GetReadEnd(), std::move(head));
        file->Handle = library.OpenDescriptor(relay->TakeReadEnd(), SFM_READ, &file->Info, SF_TRUE);
        if (file->Handle == nullptr)
        {
            std::string reason = library.ErrorText(nullptr);
            Fail(reason.empty() || reason.back() == '.' ? reason : reason + ".");
        }
        file->ChooseScaling();
        CloseFile();
        Stream = std::move(stream);
        Relay = std::move(relay);
        File = std::move(file);
        BeginReading();
        return;
    }
    // A WAV file the host reads itself; any other, or a damaged one, goes to libsndfile and the
    // framework's loader, which say why they refuse it.
    int announcedChannels = 0;
    try
    {
        auto wav = std::make_unique<YWAVFileReader>(path);
        if (wav->ReadHeader())
            file->WAV = std::move(wav);
        else
            announcedChannels = wav->GetAnnouncedChannelCount();
    }
    catch (const YException&)
    {
    }
    if (file->WAV == nullptr && SndFileLibrary::Get().IsLoaded())
        file->Handle = SndFileLibrary::Get().Open(path.c_str(), SFM_READ, &file->Info);
    // The framework's loader would read only the first channels of a WAV file neither reads.
    if (file->WAV == nullptr && file->Handle == nullptr && announcedChannels > YAudioBuffer::MaxChannels)
        Fail("The file has " + std::to_string(announcedChannels) + " channels, more than ykrender reads.");
    if (file->WAV == nullptr && file->Handle == nullptr)
    {
        const SndFileLibrary& library = SndFileLibrary::Get();
        // The framework's loader would keep the first channels of a YAF file of more.
        const int yafChannels = ReadYAFChannelCount(path);
        if (yafChannels > YAudioBuffer::MaxChannels)
            Fail("The file has " + std::to_string(yafChannels) + " channels, more than ykrender reads.");
        // A format only the framework reads (YAF), or its reason why the file is no audio file.
        auto buffer = std::make_unique<YAudioBuffer>();
        try
        {
            YAudioFileLoader::LoadFile(*buffer, Text(path));
        }
        catch (const YException& failure)
        {
            if (library.IsLoaded())
                throw;
            Fail(failure.GetMessage().ToStdString() +
                 " (libsndfile, which reads more formats, cannot be loaded: " + library.Failure + ".)");
        }
        SetBuffer(std::move(buffer));
        return;
    }
    if (file->WAV == nullptr)
        file->ChooseScaling();
    CloseFile();
    File = std::move(file);
    BeginReading();
}

void YRenderInput::BeginReading()
{
    Buffer.reset();
    ChannelCount = File->GetChannelCount();
    SampleRate = File->GetSampleRate();
    FramesRead = 0;
    SourceRead = 0;
    Truncated = false;
    BrokeOff.clear();
    Announced = -1;
    Resampler.reset();
    ReadHeaderReport();
    Length = SourceLength;
    Ahead = std::make_unique<ReadAhead>(*File, ChannelCount);
}

void YRenderInput::ReadHeaderReport()
{
    if (const YWAVFileReader* wav = File->WAV.get())
    {
        SourceLength = wav->GetLength() > 0 ? wav->GetLength() : -1;
        if (wav->GetAnnouncedLength() > wav->GetLength())
            Announced = wav->GetAnnouncedLength();
        // A stream holds what its header announces until its end tells otherwise; a count no
        // render can reach is left to the end, as a file's size decides it.
        if (Stream != nullptr && SourceLength > INT_MAX)
        {
            Announced = SourceLength;
            SourceLength = -1;
        }
        return;
    }
    const SF_INFO& info = File->Info;
    const bool exact = (info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG;
    SourceLength = exact && info.frames > 0 && info.frames != SF_COUNT_MAX ? info.frames : -1;

    char log[8192] = {};
    SndFileLibrary::Get().Command(File->Handle, SFC_GET_LOG_INFO, log, sizeof log);
    const std::string report(log);
    std::int64_t announced = 0;
    std::int64_t found = 0;
    const int frameBytes = BytesPerSample(info.format) * std::max(1, info.channels);
    if (FindChunkSizes(report, "data", announced, found))
    {
        std::int64_t longSize = 0;
        std::int64_t longFound = 0;
        // An RF64 file keeps the size in its ds64 chunk (the data chunk's says "0xFFFFFFFF"); the
        // file's end decides only when that is open too.
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RF64 &&
            FindChunkSizes(report, "Data size", longSize, longFound) && longSize > 0 && frameBytes > 0)
        {
            SourceLength = longSize / frameBytes;
            if (longSize > longFound)
                Announced = longSize / frameBytes;
        }
        // A WAV written while streaming leaves its size open (0 or all bits set): its end
        // decides. One announcing more than the file holds ends early.
        else if (announced == 0 || announced == 0xffffffffLL || announced == 0x7fffffffLL)
            SourceLength = -1;
        else if (announced > found && frameBytes > 0)
            Announced = announced / frameBytes;
    }
    else if (FindChunkSizes(report, "SSND", announced, found) && announced > found && frameBytes > 0)
    {
        Announced = (announced - 8) / frameBytes;
    }
}

void YRenderInput::SetBuffer(std::unique_ptr<YAudioBuffer> buffer)
{
    CloseFile();
    Buffer = std::move(buffer);
    ChannelCount = Buffer->GetChannelCount();
    SampleRate = Buffer->GetSampleRate();
    Length = SourceLength = Buffer->GetLength();
    Announced = -1;
    FramesRead = SourceRead = 0;
    Resampler.reset();
    Truncated = false;
    BrokeOff.clear();
}

void YRenderInput::Resample(double sampleRate)
{
    // Resampled as it is read: the length at the new rate is known when the input's is.
    const double rate = SampleRate;
    Resampler = std::make_unique<YStreamResampler>(ChannelCount, rate, sampleRate,
                                                   [this](float* const* channels, int count)
                                                   { return ReadSource(channels, count); });
    SampleRate = sampleRate;
    Length = SourceLength >= 0 ? YStreamResampler::GetResampledLength(SourceLength, rate, sampleRate) : -1;
    FramesRead = 0;
}

void YRenderInput::Fill()
{
    const ReadAhead::Slot& slot = Ahead->Take();
    if (!slot.Error.empty())
        Fail(slot.Error);
    FileEnded = slot.Ended;
    if (!slot.BrokeOff.empty())
        BrokeOff = slot.BrokeOff;
    Planar = slot.Planar.get();
    PlanarStride = Ahead->SlotFrames;
    Start = 0;
    Held = slot.Frames;
}

int YRenderInput::Read(float* const* channels, int count)
{
    if (count <= 0)
        return 0;
    const int n = Resampler != nullptr ? Resampler->Read(channels, count) : ReadSource(channels, count);
    FramesRead += n;
    return n;
}

int YRenderInput::ReadSource(float* const* channels, int count)
{
    if (count <= 0)
        return 0;
    if (Buffer != nullptr)
    {
        const int n = int(std::clamp<std::int64_t>(SourceLength - SourceRead, 0, count));
        for (int c = 0; c < ChannelCount; ++c)
            std::memcpy(channels[c], Buffer->GetChannel(c) + SourceRead, sizeof(float) * std::size_t(n));
        SourceRead += n;
        return n;
    }
    if (File == nullptr && Held == 0)
        return 0;
    int done = 0;
    while (done < count)
    {
        if (Held == 0)
        {
            if (File == nullptr || FileEnded)
                break;
            Fill();
            if (Held == 0)
                break;
        }
        const int n = std::min(count - done, Held);
        for (int c = 0; c < ChannelCount; ++c)
            std::memcpy(channels[c] + done, Planar + std::size_t(c) * std::size_t(PlanarStride) + Start,
                        sizeof(float) * std::size_t(n));
        Start += n;
        Held -= n;
        done += n;
    }
    SourceRead += done;
    // A file whose last frame is read and whose header announced more ended early, whether or
    // not more is asked of it.
    if (File != nullptr && SourceLength >= 0 && SourceRead >= SourceLength && Announced > SourceRead)
    {
        Truncated = true;
        FileFrames = SourceRead;
    }
    if (done < count && File != nullptr)
    {
        // The end: earlier than the header announced, or where the decoder could go no further?
        if (SourceLength >= 0 && SourceRead < SourceLength)
            Announced = std::max(Announced, SourceLength);
        Truncated = Announced > SourceRead || !BrokeOff.empty();
        FileFrames = SourceRead;
        CloseFile();
    }
    return done;
}
