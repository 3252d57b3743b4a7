/*
 * Checks YFileStream on a POSIX system. It covers open failures, a write-and-read round trip,
 * seeking and truncation, path normalisation, a YSizeStream window over a file, and the refusal of
 * FIFOs and devices. Most tests check one rule: a stream opened with FlagCreate leaves the old
 * file in place until a successful Close. The old file survives an exception, destruction without
 * Close, Discard or a failed write, and keeps its permissions and links. ThrownOnFIFO runs a call
 * on its own thread so that an open waiting on a FIFO fails the test instead of hanging it.
 * YFileSizeLimit lowers the file size limit for one scope so that writes fail with EFBIG.
 */
#include "YStreamTestSupport.h"

#include "streams/files/YFileStream.h"
#include "streams/memory/YSizeStream.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <thread>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Converts a UTF-8 std::string into the YString every YFileStream path is given as, through
// SetUTF8.
YString Text(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

// The message of the YException a call on a FIFO throws (empty for none), made on a thread of
// its own: a call that waits for the FIFO's other end beyond a bound far above any passing run
// fails, naming the wait, and is released by opening both ends.
std::string ThrownOnFIFO(const std::string& fifo, const std::function<void()>& call)
{
    // The promise carries the outcome to this thread: an empty string when the call returns, or
    // the message of the YException it throws.
    std::promise<std::string> thrown;
    std::future<std::string> result = thrown.get_future();
    std::thread caller(
        [&]
        {
            try
            {
                call();
                thrown.set_value(std::string());
            }
            catch (const YException& exception)
            {
                thrown.set_value(exception.GetMessage().ToStdString());
            }
        });
    // On timeout the failure is recorded first, then the blocked call is released. The FIFO is
    // opened for reading before writing because a nonblocking open for writing fails while the
    // FIFO has no reader.
    if (result.wait_for(std::chrono::seconds(120)) != std::future_status::ready)
    {
        ADD_FAILURE() << "[waits] " << __FILE__ << ":" << __LINE__ << ": the call on the FIFO " << fifo << " returns";
        const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // The writer end is closed at once, so a call blocked reading the FIFO then sees end of
        // file and can return.
        if (writer >= 0)
            close(writer);
        char drained[4096];
        // Polls every 10 ms, draining whatever the call writes so that a writer blocked on a full
        // pipe can go on. After 12000 rounds, about two more minutes, the process aborts, because
        // a thread still blocked could never be joined.
        for (int round = 0; result.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready; ++round)
        {
            while (reader >= 0 && read(reader, drained, sizeof drained) > 0)
            {
            }
            if (round == 12000)
                std::abort();
        }
        if (reader >= 0)
            close(reader);
    }
    // The join is reached only once the future is ready, so the thread has already stored its
    // outcome and result.get does not block.
    caller.join();
    return result.get();
}

// The exact message a failed open for reading must carry; tests compare it whole, quotes included.
std::string OpenMessage(const std::string& path)
{
    return "File \"" + path + "\" could not be open. Make sure it exists.";
}

// Lowers the largest file this process may write, so that writes beyond it fail (EFBIG).
class YFileSizeLimit
{
public:
    // SIGXFSZ is ignored first, so that a write past the limit fails with EFBIG instead of ending
    // the process. Then only the soft limit is lowered, and the hard limit stays as it was.
    explicit YFileSizeLimit(rlim_t bytes)
    {
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit lowered = Old;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // The limit is restored before the handler, the reverse of construction, so SIGXFSZ stays
    // ignored until the old limit is back.
    ~YFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Old);
        std::signal(SIGXFSZ, OldHandler);
    }

private:
    // The limits in force at construction, restored whole by the destructor.
    rlimit Old;
    void (*OldHandler)(int);
};

} // namespace

// A failed Open throws code 257, leaves the stream closed, and still stores the path. Read, Write
// and GetSize on the closed stream then throw code 258.
TEST(YFileStream, OpeningAMissingFileFails)
{
    YTempFolder folder;
    std::string path = folder.File("missing.xml");
    YFileStream stream;
    ExpectYException([&] { stream.Open(Text(path), YFileStream::FlagRead); }, OpenMessage(path).c_str(), 257);
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(stream.GetPath(), Text(path));
    char buffer[4];
    ExpectYException([&] { stream.Read(buffer, 4); }, "File stream is not initialized.", 258);
    ExpectYException([&] { stream.Write(buffer, 4); }, "File stream is not initialized.", 258);
    ExpectYException([&] { stream.GetSize(); }, "File stream is not initialized.", 258);
    // A folder cannot be opened as a file; it fails through the constructor with the same message
    // as a missing file.
    ExpectYException([&] { YFileStream(Text(folder.GetPath()), YFileStream::FlagRead); },
                     OpenMessage(folder.GetPath()).c_str(), 257);
}

TEST(YFileStream, WriteThenReadBack)
{
    YTempFolder folder;
    std::string path = folder.File("data.bin");
    Bytes data = MakeSampleBytes(10000);
    {
        YFileStream out(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        out.Write(data.data(), 10000);
        EXPECT_EQ(out.GetPosition(), 10000);
        EXPECT_EQ(out.GetSize(), 10000);
        out.Flush();
        out.Close();
        // A second Close on a closed stream must not throw.
        out.Close();
    }
    EXPECT_EQ(ReadFileBytes(path), data);
    YFileStream in(Text(path), YFileStream::FlagRead);
    EXPECT_EQ(in.GetSize(), 10000);
    EXPECT_FALSE(in.IsEndOfStream());
    // Asking for 12000 bytes of a 10000-byte file returns 10000, after which the stream is at its
    // end and a further Read returns 0.
    Bytes back(12000);
    EXPECT_EQ(in.Read(back.data(), 12000), 10000);
    back.resize(10000);
    EXPECT_EQ(back, data);
    EXPECT_TRUE(in.IsEndOfStream());
    EXPECT_EQ(in.Read(back.data(), 10), 0);
}

TEST(YFileStream, CreatingReplacesTheOldFileOnlyWhenClosed)
{
    YTempFolder folder;
    std::string path = folder.File("preset.xml");
    WriteFileBytes(path, ToBytes("old content"));
    YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
    // The size is 0 at once although the old file held 11 bytes: writing goes to a new, empty file
    // while the old one stays readable at the path.
    EXPECT_EQ(stream.GetSize(), 0);
    stream.WriteString("new content");
    EXPECT_EQ(ToText(ReadFileBytes(path)), "old content");
    stream.Close();
    EXPECT_EQ(ToText(ReadFileBytes(path)), "new content");
    // After Close only the one name remains in the folder, so nothing used for the replacement is
    // left behind.
    EXPECT_EQ(folder.List(), std::vector<std::string>{"preset.xml"});
}

TEST(YFileStream, AnExceptionFromTheWriterKeepsThePreviousFile)
{
    YTempFolder folder;
    std::string path = folder.File("settings.xml");
    WriteFileBytes(path, ToBytes("previous"));
    try
    {
        YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        stream.WriteString("half of the new");
        // The exception unwinds the scope and destroys the stream without Close, which must keep
        // the previous content.
        throw YException("The document could not be written.", 0);
    }
    catch (const YException&)
    {
    }
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"settings.xml"});
}

TEST(YFileStream, DestructionWithoutCloseOrDiscardKeepsThePreviousFile)
{
    YTempFolder folder;
    std::string path = folder.File("state.bin");
    WriteFileBytes(path, ToBytes("previous"));
    {
        YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        stream.WriteString("unfinished");
    }
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    {
        YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        stream.WriteString("abandoned");
        // Discard closes the stream without replacing the file, and it leaves the stream closed.
        stream.Discard();
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"state.bin"});
}

TEST(YFileStream, AFailedWriteKeepsThePreviousFile)
{
    YTempFolder folder;
    std::string path = folder.File("big.bin");
    Bytes previous = MakeSampleBytes(1000, 5);
    WriteFileBytes(path, previous);
    Bytes data = MakeSampleBytes(200000);
    YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
    {
        // The 64 KiB limit holds only for this write. The 200000-byte write passes it and throws
        // code 256. The limit is back before Close, so Close fails only because of the earlier
        // failed write.
        YFileSizeLimit limit(65536);
        ExpectYException([&] { stream.Write(data.data(), 200000); },
                         ("Error writing to file \"" + path + "\". Probably disk full.").c_str(), 256);
    }
    // The caller ignored the failure and closes: the partial file must not replace the old one.
    ExpectYException([&] { stream.Close(); },
                     ("File \"" + path + "\" could not be saved. The previous file was kept.").c_str(), 256);
    // After the failed Close the stream is closed and the previous 1000 bytes remain, unchanged,
    // under the only name in the folder.
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(ReadFileBytes(path), previous);
    EXPECT_EQ(folder.List(), std::vector<std::string>{"big.bin"});
}

TEST(YFileStream, ASaveKeepsPermissionsAndFollowsLinks)
{
    YTempFolder folder;
    std::string real = folder.File("real.xml");
    std::string link = folder.File("link.xml");
    WriteFileBytes(real, ToBytes("old"));
    // Mode 0640 is set on the target, and the save goes through the link. Afterwards the link must
    // still be a link, the target must hold the new text, and the target's mode must still be
    // 0640.
    chmod(real.c_str(), 0640);
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    YFileStream stream(Text(link), YFileStream::FlagWrite | YFileStream::FlagCreate);
    stream.WriteString("new");
    stream.Close();
    struct stat info;
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ToText(ReadFileBytes(real)), "new");
}

TEST(YFileStream, ANewFileGetsTheUsualPermissions)
{
    YTempFolder folder;
    std::string path = folder.File("fresh.txt");
    // A umask of 022 makes the expected mode 0644, that is 0666 with the group and other write
    // bits cleared. The old mask is restored once the stream is closed.
    mode_t mask = umask(022);
    {
        YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
        stream.Close();
    }
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST(YFileStream, CreatingFailsWhereNoFileCanBe)
{
    YTempFolder folder;
    // Both a path inside folders that do not exist and the folder itself fail with code 257, the
    // stream stays closed, and nothing is created in the folder.
    for (const std::string& path : {folder.File("no/such/folder/file.xml"), folder.GetPath()})
    {
        YFileStream stream;
        ExpectYException(
            [&] { stream.Open(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate); },
            ("File \"" + path + "\" could not be created. Make sure there is no write-protected file already existing.")
                .c_str(),
            257);
        EXPECT_FALSE(stream.IsOpen());
    }
    EXPECT_TRUE(folder.List().empty());
}

TEST(YFileStream, CreateFlagAloneMakesAnEmptyFileOpenForReading)
{
    YTempFolder folder;
    std::string path = folder.File("empty.txt");
    WriteFileBytes(path, ToBytes("gone after close"));
    // FlagCreate without FlagWrite gives an empty stream open for reading on which Write throws.
    // Discard keeps the old text, and a Close on a second such stream replaces the file with an
    // empty one.
    YFileStream stream(Text(path), YFileStream::FlagCreate);
    EXPECT_EQ(stream.GetSize(), 0);
    char byte;
    EXPECT_EQ(stream.Read(&byte, 1), 0);
    ExpectYException([&] { stream.Write("x", 1); },
                     ("Error writing to file \"" + path + "\". Probably disk full.").c_str(), 256);
    stream.Discard();
    EXPECT_EQ(ToText(ReadFileBytes(path)), "gone after close");
    YFileStream again(Text(path), YFileStream::FlagCreate);
    again.Close();
    EXPECT_TRUE(ReadFileBytes(path).empty());
}

TEST(YFileStream, PathsAreNormalised)
{
    YTempFolder folder;
    // HOME is saved, pointed at the folder, and afterwards restored, or unset if it was unset
    // before. The path "~\notes.txt" must resolve to notes.txt in that folder, so both the tilde
    // and the backslash are normalised.
    const char* oldHome = std::getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", folder.GetPath().c_str(), 1);
    {
        YFileStream stream(Text("~\\notes.txt"), YFileStream::FlagWrite | YFileStream::FlagCreate);
        EXPECT_EQ(stream.GetPath(), Text(folder.File("notes.txt")));
        stream.Close();
    }
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_TRUE(FileExists(folder.File("notes.txt")));
}

TEST(YFileStream, ReopeningWithAnEmptyPathUsesTheStoredOne)
{
    YTempFolder folder;
    std::string path = folder.File("again.txt");
    WriteFileBytes(path, ToBytes("abc"));
    YFileStream stream(Text(path), YFileStream::FlagRead);
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    // An empty path reopens the path stored by the earlier open; the size of 3 is that of "abc".
    stream.Open(YString(), YFileStream::FlagRead);
    EXPECT_EQ(stream.GetSize(), 3);
}

TEST(YFileStream, SeekOriginsAndTheEndAtOpen)
{
    YTempFolder folder;
    std::string path = folder.File("seek.bin");
    WriteFileBytes(path, ToBytes("0123456789"));
    YFileStream stream(Text(path), YFileStream::FlagRead | YFileStream::FlagWrite);
    struct Case
    {
        std::int64_t offset;
        int origin;
        std::int64_t position;
    } cases[] = {{4, YSeekStart, 4}, {2, YSeekCurrent, 6}, {-3, YSeekEnd, 7}, {5, 7, 5}};
    for (const Case& c : cases)
    {
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(stream.GetPosition(), c.position) << c.origin;
    }
    // A seek before the start of the file throws code 256.
    ExpectYException([&] { stream.Seek(-20, YSeekStart); }, "Could not perform file seek.", 256);
    stream.Seek(0, YSeekEnd);
    EXPECT_TRUE(stream.IsEndOfStream());
    // Writing 3 bytes at the end leaves the stream at its end and the size at 13. Truncate at
    // position 5 then cuts the file to "01234".
    stream.Write("abc", 3);
    EXPECT_TRUE(stream.IsEndOfStream());
    EXPECT_EQ(stream.GetSize(), 13);
    stream.Seek(5, YSeekStart);
    stream.Truncate();
    EXPECT_EQ(stream.GetSize(), 5);
    stream.Close();
    EXPECT_EQ(ToText(ReadFileBytes(path)), "01234");
}

TEST(YFileStream, AWindowOverAFile)
{
    YTempFolder folder;
    std::string path = folder.File("library.bin");
    Bytes data = MakeSampleBytes(300);
    WriteFileBytes(path, data);
    YFileStream file(Text(path), YFileStream::FlagRead | YFileStream::FlagWrite);
    file.Seek(100, YSeekStart);
    // The window covers bytes 100 to 109 of the file: a Read of 20 yields those 10 bytes and then
    // reports end of stream.
    YSizeStream window(&file, false, true, 100, 10);
    unsigned char buffer[20];
    EXPECT_EQ(window.Read(buffer, 20), 10);
    EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes(data.begin() + 100, data.begin() + 110));
    EXPECT_TRUE(window.IsEndOfStream());
    window.Seek(0, YSeekStart);
    Bytes eleven(11, 'w');
    // An 11-byte write into the 10-byte window throws. Yet the file afterwards holds ten 'w' bytes
    // at offsets 100 to 109 and the original byte at 110, so the ten bytes that fit are written
    // before the refusal.
    ExpectYException([&] { window.Write(eleven.data(), 11); },
                     "The stream cannot be written, because its size is out of range.", 256);
    file.Close();
    Bytes after = ReadFileBytes(path);
    EXPECT_EQ(Bytes(after.begin() + 100, after.begin() + 111),
              (Bytes{'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', 'w', data[110]}));
}

// A save never opens nor replaces anything but a regular file: a device, a FIFO without a reader
// or a link to one is refused at once (opening the FIFO would wait for a reader) and stays what
// it was; no temporary file is left.
TEST(YFileStream, ASaveToADeviceOrFIFOIsRefusedAtOnce)
{
    // The four targets are the device itself, a link to it, a FIFO with no reader, and a link to
    // that FIFO. Each save runs through ThrownOnFIFO, so an open that waits on the FIFO fails
    // after the bound instead of hanging.
    YTempFolder folder;
    const std::string device = folder.File("null-link");
    ASSERT_EQ(symlink("/dev/null", device.c_str()), 0);
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoLink = folder.File("pipe-link");
    ASSERT_EQ(symlink(fifo.c_str(), fifoLink.c_str()), 0);
    for (const std::string& path : {std::string("/dev/null"), device, fifo, fifoLink})
    {
        SCOPED_TRACE(path);
        EXPECT_EQ(ThrownOnFIFO(fifo,
                               [&]
                               {
                                   YFileStream stream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate);
                                   stream.WriteString("discarded");
                                   stream.Close();
                               }),
                  "File \"" + path +
                      "\" cannot be written: it is not a regular file but a FIFO, a device or a socket.");
    }
    // Afterwards the device is still a character device, the link still a link and the FIFO still
    // a FIFO. The folder holds only the three names made here, so no temporary file remains.
    struct stat info;
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    ASSERT_EQ(lstat(device.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"null-link", "pipe", "pipe-link"}));
}

// A save through a link to a file not there yet creates that file, as the shell's ">" does, and
// keeps the link; a link to a link is followed too. A link into a folder that does not exist
// fails and leaves nothing.
TEST(YFileStream, ASaveThroughALinkToAMissingFileCreatesIt)
{
    YTempFolder folder;
    ASSERT_EQ(mkdir(folder.File("elsewhere").c_str(), 0700), 0);
    // Relative link targets resolve against the folder holding the link: second.xml leads to
    // link.xml and then to elsewhere/made.xml, which does not exist yet. lost.xml points into a
    // folder that does not exist.
    ASSERT_EQ(symlink("elsewhere/made.xml", folder.File("link.xml").c_str()), 0);
    ASSERT_EQ(symlink("link.xml", folder.File("second.xml").c_str()), 0);
    ASSERT_EQ(symlink("nowhere/made.xml", folder.File("lost.xml").c_str()), 0);
    {
        YFileStream stream(Text(folder.File("second.xml")), YFileStream::FlagWrite | YFileStream::FlagCreate);
        stream.WriteString("made");
        stream.Close();
    }
    EXPECT_EQ(ToText(ReadFileBytes(folder.File("elsewhere/made.xml"))), "made");
    struct stat info;
    ASSERT_EQ(lstat(folder.File("link.xml").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ExpectYException([&]
                     { YFileStream(Text(folder.File("lost.xml")), YFileStream::FlagWrite | YFileStream::FlagCreate); },
                     ("File \"" + folder.File("lost.xml") +
                      "\" could not be created. Make sure there is no write-protected file already existing.")
                         .c_str(),
                     257);
    // The failed create through lost.xml adds nothing: only the four names made by the test
    // remain.
    EXPECT_EQ(folder.List(), (std::vector<std::string>{"elsewhere", "link.xml", "lost.xml", "second.xml"}));
}

TEST(YFileStream, AWriteProtectedFileIsNotReplaced)
{
    YTempFolder folder;
    const std::string path = folder.File("locked.xml");
    WriteFileBytes(path, ToBytes("previous"));
    // Mode 0444 makes the file read-only, so the writing constructor must throw code 257 and leave
    // both the content and the folder unchanged.
    chmod(path.c_str(), 0444);
    ExpectYException(
        [&] { YFileStream(Text(path), YFileStream::FlagWrite | YFileStream::FlagCreate); },
        ("File \"" + path + "\" could not be created. Make sure there is no write-protected file already existing.")
            .c_str(),
        257);
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"locked.xml"});
}

// Only a regular file opens: a FIFO without a writer (or a link to one) is refused at once
// instead of blocking the reader, and a device such as /dev/zero, which never ends, as well.
TEST(YFileStream, OnlyARegularFileOpens)
{
    YTempFolder folder;
    const std::string fifo = folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string fifoLink = folder.File("pipe-link");
    ASSERT_EQ(symlink(fifo.c_str(), fifoLink.c_str()), 0);
    const std::string file = folder.File("data.bin");
    WriteFileBytes(file, ToBytes("data"));
    // Each of the three paths is tried read-only and read-write, and the expected message says "be
    // read" or "be written" according to the flags. The FIFO has no writer, so an open that waited
    // on it would block without ThrownOnFIFO.
    for (const std::string& path : {fifo, fifoLink, std::string("/dev/zero")})
        for (const int flags : {int(YFileStream::FlagRead), YFileStream::FlagRead | YFileStream::FlagWrite})
        {
            SCOPED_TRACE(path + " " + std::to_string(flags));
            EXPECT_EQ(ThrownOnFIFO(fifo, [&] { YFileStream(Text(path), flags); }),
                      "File \"" + path + "\" cannot " + (flags == YFileStream::FlagRead ? "be read" : "be written") +
                          ": it is not a regular file but a FIFO, a device or a socket.");
        }
    // A regular file still opens and reads its 4 bytes, so the check refuses only files that are
    // not regular.
    YFileStream stream(Text(file), YFileStream::FlagRead);
    char buffer[8];
    EXPECT_EQ(stream.Read(buffer, 8), 4);
}
