/*
 * Tests a stdio-backed file stream and a console stream over FILE handles. The file tests work in
 * a temporary folder and check disk contents through whole-file helpers. The numeric open modes
 * they pass show mode 6 creating a file and mode 1 reading it. They cover write-then-read, opening
 * failures, replacement of the old file only on Close, truncation and seek origins. The console
 * tests build temporary input and output files so reads and writes are checked without a terminal.
 */
#include "YStreamTestSupport.h"

#include "streams/files/YConsoleStream.h"
#include "streams/files/YStdFileStream.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace
{

// Builds a YString from UTF-8 text, the form in which the stream takes its path.
YString Text(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

} // namespace

TEST(YStdFileStream, WriteThenReadBack)
{
    YTempFolder folder;
    std::string path = folder.File("std.bin");
    Bytes data = MakeSampleBytes(5000);
    {
        YStdFileStream out(Text(path), 6);
        out.Write(data.data(), 5000);
        EXPECT_EQ(out.GetSize(), 5000);
        // Close is what puts the data at the path; a later test shows that an unclosed created
        // file never replaces the old one.
        out.Close();
    }
    EXPECT_EQ(ReadFileBytes(path), data);
    YStdFileStream in(Text(path), 1);
    EXPECT_TRUE(in.IsOpen());
    EXPECT_EQ(in.GetSize(), 5000);
    Bytes back(6000);
    EXPECT_EQ(in.Read(back.data(), 6000), 5000);
    EXPECT_TRUE(in.IsEndOfStream());
    EXPECT_EQ(in.Read(back.data(), 10), 0);
    // The stream opened with mode 1 refuses writes with the disk-full message and code 256.
    ExpectYException([&] { in.Write("x", 1); }, ("Error writing to file \"" + path + "\". Probably disk full.").c_str(),
                     256);
}

TEST(YStdFileStream, OpeningFailures)
{
    YTempFolder folder;
    std::string missing = folder.File("missing");
    YStdFileStream stream;
    ExpectYException([&] { stream.Open(Text(missing), 1); },
                     ("File \"" + missing + "\" could not be open. Make sure it exists.").c_str(), 257);
    // A folder path fails with the same message as a missing file.
    ExpectYException([&] { stream.Open(Text(folder.GetPath()), 1); },
                     ("File \"" + folder.GetPath() + "\" could not be open. Make sure it exists.").c_str(), 257);
    ExpectYException([&] { stream.Open(Text(missing), 0); },
                     ("File \"" + missing + "\" could not be open. Make sure it exists.").c_str(), 257);
    // Creating a file inside folders that do not exist gets the separate could-not-be-created
    // message.
    std::string nowhere = folder.File("no/folder/file");
    ExpectYException(
        [&] { stream.Open(Text(nowhere), 6); },
        ("File \"" + nowhere + "\" could not be created. Make sure there is no write-protected file already existing.")
            .c_str(),
        257);
    EXPECT_FALSE(stream.IsOpen());
    char byte;
    // After the failed opens the stream stays unopened, and reads give code 258.
    ExpectYException([&] { stream.Read(&byte, 1); }, "File stream is not initialized.", 258);
}

TEST(YStdFileStream, CreatingReplacesOnlyOnClose)
{
    YTempFolder folder;
    std::string path = folder.File("doc.txt");
    WriteFileBytes(path, ToBytes("previous"));
    {
        YStdFileStream stream(Text(path), 6);
        // The stream is destroyed without Close, so "dropped" never reaches the path.
        stream.WriteString("dropped");
    }
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    YStdFileStream stream(Text(path), 6);
    stream.WriteString("kept");
    stream.Close();
    EXPECT_EQ(ToText(ReadFileBytes(path)), "kept");
    // Only the target name is left in the folder, so no other file remains beside it.
    EXPECT_EQ(folder.List(), std::vector<std::string>{"doc.txt"});
}

TEST(YStdFileStream, AWriteFailureSeenOnlyWhenClosingKeepsThePreviousFile)
{
    YTempFolder folder;
    std::string path = folder.File("buffered.bin");
    WriteFileBytes(path, ToBytes("previous"));
    YStdFileStream stream(Text(path), 6);
    // SIGXFSZ is ignored so that exceeding the file-size limit makes the write fail instead of
    // ending the process; the handler and the limit are both restored below.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit lowered = old;
    // Lowers the soft file-size limit to 100 bytes, below the 500 bytes written next.
    lowered.rlim_cur = 100;
    setrlimit(RLIMIT_FSIZE, &lowered);
    Bytes data = MakeSampleBytes(500);
    stream.Write(data.data(), 500); // buffered: the failure shows when the buffer is written
    ExpectYException([&] { stream.Close(); },
                     ("File \"" + path + "\" could not be saved. The previous file was kept.").c_str(), 256);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ToText(ReadFileBytes(path)), "previous");
    EXPECT_EQ(folder.List(), std::vector<std::string>{"buffered.bin"});
}

TEST(YStdFileStream, TruncateCutsAndLeavesTheStreamReadable)
{
    YTempFolder folder;
    std::string path = folder.File("cut.txt");
    YStdFileStream stream(Text(path), 6);
    stream.WriteString("0123456789");
    stream.Seek(4, YSeekStart);
    // Cutting at position 4 leaves "0123" on disk and keeps the position at 4.
    stream.Truncate();
    EXPECT_EQ(ToText(ReadFileBytes(path)), "0123");
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetPosition(), 4);
    stream.Seek(0, YSeekStart);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 4);
    EXPECT_STREQ(buffer, "0123");
    // After truncation the stream still reads, while a further write throws.
    EXPECT_THROW(stream.Write("x", 1), YException);
}

TEST(YStdFileStream, SeekPassesTheOriginThrough)
{
    YTempFolder folder;
    std::string path = folder.File("s.txt");
    WriteFileBytes(path, ToBytes("0123456789"));
    YStdFileStream stream(Text(path), 3);
    // From the end of the 10-byte file this gives 10-2=8, and then 8-3=5 from the current
    // position.
    stream.Seek(-2, YSeekEnd);
    EXPECT_EQ(stream.GetPosition(), 8);
    stream.Seek(-3, YSeekCurrent);
    EXPECT_EQ(stream.GetPosition(), 5);
    // Origin 7 is passed through and fails with the seek message and code 256.
    ExpectYException([&] { stream.Seek(0, 7); }, "Could not perform file seek.", 256);
}

namespace
{

// A console over a temporary input file and a temporary output file.
struct Console
{
    // Fills a temporary input file and rewinds it so the stream reads from its start; output goes
    // to a second temporary file.
    explicit Console(const std::string& input)
    {
        In = tmpfile();
        Out = tmpfile();
        fwrite(input.data(), 1, input.size(), In);
        rewind(In);
        Stream = std::make_unique<YConsoleStream>(In, Out);
    }
    ~Console()
    {
        // The stream is released before the handles are closed, because the console does not close
        // handles it was given.
        Stream.reset();
        fclose(In);
        fclose(Out);
    }
    std::string Output()
    {
        // Flushes so everything the stream wrote is in the file before it is rewound and read back
        // in full.
        fflush(Out);
        rewind(Out);
        std::string text;
        char buffer[256];
        for (size_t got; (got = fread(buffer, 1, sizeof buffer, Out)) > 0;)
            text.append(buffer, got);
        return text;
    }

    FILE* In;
    FILE* Out;
    std::unique_ptr<YConsoleStream> Stream;
};

} // namespace

TEST(YConsoleStream, ReadLineDropsTheLineEnd)
{
    Console console("abc\r\nlonger line\nlast");
    char buffer[8];
    // An 8-byte buffer holds 7 characters and the terminator. "abc" ends at its CR LF, "longer
    // line" splits into "longer " (continues) and "line", and "last" completes without a line
    // feed. After that the end status leaves an empty buffer.
    EXPECT_EQ(console.Stream->ReadLine(buffer, 8), YLineComplete);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(console.Stream->ReadLine(buffer, 8), YLineContinues);
    EXPECT_STREQ(buffer, "longer ");
    EXPECT_EQ(console.Stream->ReadLine(buffer, 8), YLineComplete);
    EXPECT_STREQ(buffer, "line");
    EXPECT_EQ(console.Stream->ReadLine(buffer, 8), YLineComplete);
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(console.Stream->ReadLine(buffer, 8), YLineAtEnd);
    EXPECT_STREQ(buffer, "");
}

TEST(YConsoleStream, ReadTextLineJoinsLongLines)
{
    // A 700-character line must come back whole from one ReadTextLine call.
    std::string line(700, 'k');
    Console console(line + "\nnext\n");
    YString text;
    EXPECT_TRUE(console.Stream->ReadTextLine(text));
    EXPECT_EQ(text.GetLength(), 700);
    EXPECT_TRUE(console.Stream->ReadTextLine(text));
    EXPECT_EQ(text, YString("next"));
    EXPECT_FALSE(console.Stream->ReadTextLine(text));
}

TEST(YConsoleStream, WritesTextInUTF8AndReadsBytes)
{
    Console console("xyz");
    YString text("caf");
    // Appends code unit 0xE9, which the console writes as the two UTF-8 bytes C3 A9 before the
    // line feed.
    text += static_cast<unsigned short>(0xE9);
    console.Stream->WriteLine(text);
    console.Stream->WriteString("ok");
    console.Stream->Write("!", 1);
    EXPECT_EQ(console.Output(), "caf\xC3\xA9\nok!");
    char buffer[8] = {};
    // Reads come from the input file, whatever was written to the output file.
    EXPECT_EQ(console.Stream->Read(buffer, 8), 3);
    EXPECT_STREQ(buffer, "xyz");
}

TEST(YConsoleStream, NeverClosesItsHandles)
{
    FILE* in = tmpfile();
    FILE* out = tmpfile();
    {
        YConsoleStream console(in, out);
        console.Close();
        EXPECT_FALSE(console.IsOpen());
    }
    // Writing to out after the console was closed and destroyed shows it left the handle open.
    EXPECT_GE(fputs("still open", out), 0); // a closed handle would be a use after free here
    fclose(in);
    fclose(out);
    // The default console is open from construction.
    YConsoleStream standard;
    EXPECT_TRUE(standard.IsOpen());
}
