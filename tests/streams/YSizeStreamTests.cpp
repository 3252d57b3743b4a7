/*
 * Tests a window stream that exposes a fixed-length slice of an inner stream. Reads and writes are
 * clipped to the window, seeks are translated by the window's start, and the inner stream is
 * deleted with the window only when ownership is passed. Most tests use the Window fixture, whose
 * inner memory stream is already positioned at the window's start, so an inner position reads as
 * 100 plus the window position.
 */
#include "YStreamTestSupport.h"

#include "streams/memory/YMemoryStream.h"
#include "streams/memory/YSizeStream.h"

namespace
{

// A memory stream of 200 sample bytes placed at the window's start (offset 100).
struct Window
{
    Window(bool seekable = true) : Data(MakeSampleBytes(200))
    {
        Inner.Write(Data.data(), 200);
        // Moves the inner stream to offset 100, where the window begins, before the window is
        // built over it.
        Inner.Seek(100, YSeekStart);
        // The tests show the arguments after the inner stream as: not owned, seekable as given,
        // start 100 and length 10.
        Stream = std::make_unique<YSizeStream>(&Inner, false, seekable, 100, 10);
    }

    Bytes Data;
    YMemoryStream Inner;
    std::unique_ptr<YSizeStream> Stream;
};

} // namespace

TEST(YSizeStream, ReadingStopsAtTheWindowsEnd)
{
    Window w;
    unsigned char buffer[20];
    // A 20-byte request is cut to the 10 bytes between window start 100 and window end 110.
    EXPECT_EQ(w.Stream->Read(buffer, 20), 10);
    EXPECT_EQ(Bytes(buffer, buffer + 10), Bytes(w.Data.begin() + 100, w.Data.begin() + 110));
    EXPECT_TRUE(w.Stream->IsEndOfStream());
    EXPECT_EQ(w.Stream->GetPosition(), 10);
    EXPECT_EQ(w.Stream->GetSize(), 10);
    EXPECT_EQ(w.Stream->Read(buffer, 20), 0);
    EXPECT_EQ(w.Stream->GetSubStream(), &w.Inner);
}

TEST(YSizeStream, WritingPastTheEndWritesWhatFitsThenThrows)
{
    Window w;
    Bytes bytes(11, 'w');
    // Eleven bytes go into a 10-byte window: the first 10 reach inner offsets 100 to 109, and only
    // the overflow raises code 256.
    ExpectYException([&] { w.Stream->Write(bytes.data(), 11); },
                     "The stream cannot be written, because its size is out of range.", 256);
    EXPECT_EQ(w.Stream->GetPosition(), 10);
    EXPECT_EQ(w.Inner.GetPosition(), 110);
    unsigned char check[12];
    // Reads inner bytes 99 to 110 so that both neighbours of the window can be checked as
    // unchanged.
    w.Inner.Seek(99, YSeekStart);
    w.Inner.Read(check, 12);
    EXPECT_EQ(check[0], w.Data[99]);
    EXPECT_EQ(Bytes(check + 1, check + 11), Bytes(10, 'w'));
    EXPECT_EQ(check[11], w.Data[110]);
}

TEST(YSizeStream, SeekIsRelativeToTheWindow)
{
    Window w;
    struct Case
    {
        std::int64_t offset;
        int origin;
        std::int64_t position;
    } cases[] = {
        {3, YSeekStart, 3}, {2, YSeekCurrent, 5}, {-1, YSeekEnd, 9}, {50, YSeekStart, 10}, {-50, YSeekCurrent, 0}};
    for (const Case& c : cases)
    {
        w.Stream->Seek(c.offset, c.origin);
        EXPECT_EQ(w.Stream->GetPosition(), c.position);
        EXPECT_EQ(w.Inner.GetPosition(), 100 + c.position);
    }
    unsigned char byte;
    w.Stream->Seek(4, YSeekStart);
    ASSERT_EQ(w.Stream->Read(&byte, 1), 1);
    EXPECT_EQ(byte, w.Data[104]);
    // Origin 9 is none of the three known origins, so it fails with code 2.
    ExpectYException([&] { w.Stream->Seek(0, 9); }, "Invalid seek origin.", 2);
}

TEST(YSizeStream, AWindowThatIsNotSeekableRefusesEverySeek)
{
    Window w(false);
    // Even the invalid origin 9 gets the seek-forbidden error, so refusing the seek comes before
    // checking the origin.
    for (int origin : {0, 1, 2, 9})
        ExpectYException([&] { w.Stream->Seek(0, origin); }, "Seeking operation is forbidden for the size-stream.",
                         256);
}

TEST(YSizeStream, OwnedInnerStreamsGoWithTheWindow)
{
    struct Tracked : YMemoryStream
    {
        explicit Tracked(std::vector<std::string>& log, const char* name) : Log(log), Name(name) {}
        ~Tracked() override { Log.push_back(Name); }
        std::vector<std::string>& Log;
        std::string Name;
    };
    std::vector<std::string> log;
    {
        YSizeStream window(new Tracked(log, "inner"), true, true, 0, 0);
        EXPECT_TRUE(window.IsOpen());
    }
    EXPECT_EQ(log, std::vector<std::string>{"inner"});
    log.clear();
    {
        // The log order shows the file stream passed by unique_ptr is destroyed before the
        // decompressor passed by raw pointer.
        YLargeResourceLibraryStream window(std::make_unique<Tracked>(log, "file"), new Tracked(log, "decompressor"),
                                           true, 0, 0);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"file", "decompressor"}));
}

TEST(YSizeStream, WithoutAnInnerStreamItIsClosed)
{
    // With a null inner stream the window reports itself closed, and reads throw code 258.
    YSizeStream window(nullptr, false, true, 0, 5);
    EXPECT_FALSE(window.IsOpen());
    char byte;
    ExpectYException([&] { window.Read(&byte, 1); }, "The size-stream has no inner stream.", 258);
}
