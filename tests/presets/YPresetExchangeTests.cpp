// The online preset exchange against a local Python HTTP server: what is sent, what is merged,
// and a preset file that stays byte for byte as it was whenever the exchange fails.
#include "tests/presets/YPresetTestSupport.h"

#include "streams/memory/YMemoryStream.h"
#include "tests/support/YLocalHTTPServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A manager whose progress display cancels at the given advance (0: never).
class YExchangeTestManager : public YTestPresetManager
{
public:
    // CancelAt names the AdvanceProgress call that throws. Advances starts at 0 and is raised
    // before the comparison, so the first value compared is 1 and a CancelAt of 0 never matches.
    int CancelAt = 0;
    int Advances = 0;
    // Collects the text of BeginProgress and SetProgressMessage in call order, so a test can check
    // the first message the exchange shows.
    std::vector<std::string> Messages;
    // Set by EndProgress. The failure tests require it, which shows that the progress display is
    // closed even when the exchange throws.
    bool Ended = false;

protected:
    void BeginProgress(YControl*, const YString& message, int) override { Messages.push_back(Utf8(message)); }
    void SetProgressMessage(const YString& message) override { Messages.push_back(Utf8(message)); }
    // Throws the translated cancellation message at the chosen call. This lets a test stop the
    // exchange at any numbered step.
    void AdvanceProgress() override
    {
        if (++Advances == CancelAt)
            YThrowTranslated("Processing has been cancelled.");
    }
    void EndProgress() override { Ended = true; }
};

// The HTTP reply of a receive: the tree as hexadecimal text of its zlib stream (or of the plain
// XML text).
std::string ReceiveReply(const std::string& tree, bool compressed = true)
{
    YXmlItem element;
    // The tree is parsed and then written out again, so the server sends a well-formed stream in
    // the encoding the test asks for.
    ParseXml(element, tree);
    YMemoryStream bytes;
    if (compressed)
        element.SaveCompressedToStream(bytes, "utf-8");
    else
        element.SaveToStream(bytes, true, "utf-8");
    // The body is the hex text with a newline after it, and Content-Length counts that newline:
    // hex "AB" gives the body "AB\n" and a length of 3.
    const std::string hex = Utf8(bytes.ReadHexText(true)) + "\n";
    return "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(hex.size()) + "\r\n\r\n" + hex;
}

std::string TextReply(const std::string& body, int status = 200)
{
    // The reason phrase is fixed and the status can be chosen. This serves the malformed receive
    // replies and the replies to a send.
    return "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

// The tree that a "send" request carries in its "data" field.
void DecodeSentTree(const std::string& body, YXmlItem& tree)
{
    const std::string prefix = "id=YTestSynth&cmd=send&data=";
    // The send body must begin with exactly these fields in this order. Because ASSERT_EQ returns
    // from this void helper, a mismatch leaves the tree empty.
    ASSERT_EQ(body.substr(0, prefix.size()), prefix);
    YMemoryStream bytes;
    bytes.WriteHexText(Text(body.substr(prefix.size())));
    // Writing the hex leaves the stream at its end, so it is rewound before the compressed tree is
    // read back.
    bytes.Seek(0, YSeekStart);
    tree.LoadFromCompressedStream(bytes);
}

class YPresetExchangeTest : public YPresetTest
{
protected:
    // Exchanging works on the same synth and preset file as the fixture's Manager. Tests then use
    // Manager to read back what the exchange wrote.
    YPresetExchangeTest() { Exchanging.Attach(&Synth, "YTestSynth"); }

    void SetUp() override
    {
        // Skipping in SetUp stops the test body from running, so a machine without a working local
        // server reports skipped tests, not failures.
        if (!Server.Started())
            GTEST_SKIP() << "The local HTTP server could not start.";
    }

    int Exchange()
    {
        // The tests below show that the result is the number of received presets that were added
        // to the file.
        return YPresetManagerBase::PerformOnlineExchange(Exchanging, Text(Server.URL("/yonlinepresetexchange.php")),
                                                         nullptr);
    }

    // Runs the exchange, expects the message, and the preset file unchanged.
    void ExpectFailureLeavesTheFile(const std::string& message)
    {
        // The file is compared as raw bytes, so even a rewrite with the same presets would count
        // as a change.
        const std::string before = ReadPresetFile();
        EXPECT_EQ(ThrownMessage([&] { Exchange(); }), message);
        EXPECT_EQ(ReadPresetFile(), before);
        EXPECT_TRUE(Exchanging.Ended);
    }

    std::string Attribute(const std::string& path, const char* name)
    {
        // Reloading first makes the answer reflect the file on disk. The result is "-" when the
        // preset lacks the attribute and "missing" when no preset has that path; paths join folder
        // and preset with "~".
        Manager.LoadXML();
        YXmlItem* preset = YPresetManagerBase::FindPreset(Manager.GetPresetTree(), Text(path));
        return preset != nullptr ? Utf8(preset->GetAttributeWithDefault(name, "-")) : "missing";
    }

    YLocalHTTPServer Server;
    YExchangeTestManager Exchanging;
};

// Three own presets, one of them in the Bass folder, and none with an ExchangeIndex, so all of
// them count as never offered.
const char* const LocalFile = R"(<YTestSynthpresets>
  <preset name="Warm" Level="1"/>
  <preset name="Init preset" Level="2"/>
  <Directory Name="Bass"><preset name="Deep" Level="3"/></Directory>
</YTestSynthpresets>)";

} // namespace

TEST_F(YPresetExchangeTest, ReceivesNewNamesSendsOwnPresetsAndMovesTheIndex)
{
    WritePresetFile(LocalFile);
    // The server offers "warm", which differs from the own "Warm" only in case, and "Deep" in
    // Bass, which already exists. The indices run from 4 to 8.
    Server.SetReply("receive", ReceiveReply(R"(<presets>
      <preset name="warm" ExchangeIndex="5" Level="50"/>
      <preset name="Bright" ExchangeIndex="6" Level="60"/>
      <Directory Name="Bass"><preset name="Deep" ExchangeIndex="7" Level="70"/>
        <preset name="Sub" ExchangeIndex="8" Level="80"/></Directory>
      <Directory Name="Pads"><preset name="Air" ExchangeIndex="4" Level="40"/></Directory>
    </presets>)"));
    Server.SetReply("send", TextReply("ok\r\n"));

    // Three presets are new: Bright, Bass~Sub and Pads~Air. "warm" and Bass~Deep are not added.
    EXPECT_EQ(Exchange(), 3);

    const auto requests = Server.Requests();
    // The first request is the receive and the second is the send of the own presets.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Body, "id=YTestSynth&cmd=receive");
    EXPECT_NE(requests[0].Head.find("POST /yonlinepresetexchange.php HTTP/1.0\r\n"), std::string::npos);
    // Only the own presets that were never offered and are not named like stock presets.
    YXmlItem sent;
    DecodeSentTree(requests[1].Body, sent);
    YPresetList offered;
    YPresetManagerBase::CollectPresets(sent, offered, false);
    EXPECT_EQ(Names(offered), "Warm|Deep");

    // Merged: new names only, marked with the next index; own presets marked "0".
    Manager.LoadXML();
    // The highest received index was 8, so the watermark becomes 8 + 1 = 9, and every newly merged
    // preset carries that value.
    EXPECT_EQ(Utf8(Manager.GetPresetTree().GetAttributeWithDefault("ExchangeIndex", "")), "9");
    EXPECT_FALSE(Manager.GetPresetTree().GetAttributeWithDefault("LastOnlineExchange", "").IsEmpty());
    EXPECT_EQ(Attribute("Bright", "ExchangeIndex"), "9");
    EXPECT_EQ(Attribute("Bass~Sub", "ExchangeIndex"), "9");
    EXPECT_EQ(Attribute("Pads~Air", "ExchangeIndex"), "9");
    // Own presets are marked 0 once the exchange is done. That is why the next run offers nothing.
    EXPECT_EQ(Attribute("Warm", "ExchangeIndex"), "0");
    EXPECT_EQ(Attribute("Init preset", "ExchangeIndex"), "0");
    EXPECT_EQ(Attribute("Bass~Deep", "ExchangeIndex"), "0");
    YPresetList all;
    YPresetManagerBase::CollectPresets(Manager.GetPresetTree(), all, false);
    // Merged presets follow the existing ones where they belong: Bright at the top level, Sub
    // after Deep in Bass, and Air in the new Pads folder.
    EXPECT_EQ(Names(all), "Warm|Init preset|Bright|Deep|Sub|Air");
    int status = 0;
    RunCommand("xmllint --noout '" + PresetFile() + "' 2>&1", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Exchanging.Messages.front(), "Searching for internet connection for online preset exchange");

    // The next run offers nothing and takes only what is new to the file.
    Server.SetReply("receive", ReceiveReply(R"(<presets><preset name="Bright" ExchangeIndex="6"/>
      <preset name="Later" ExchangeIndex="9" Level="90"/></presets>)",
                                            false));
    // This reply is sent uncompressed. Bright already exists, so only Later is added, and its
    // index 9 moves the watermark to 10.
    EXPECT_EQ(Exchange(), 1);
    // Only one more request is made, a receive: every own preset now carries 0, so nothing is
    // sent.
    EXPECT_EQ(Server.Requests().size(), 3u);
    EXPECT_EQ(Attribute("Later", "ExchangeIndex"), "10");
}

TEST_F(YPresetExchangeTest, TheWatermarkNeverMovesBackwards)
{
    // The file starts with a watermark of 20 and one own preset that is already marked as offered.
    WritePresetFile(
        R"(<YTestSynthpresets ExchangeIndex="20"><preset name="Mine" Level="1" ExchangeIndex="0"/></YTestSynthpresets>)");
    Server.SetReply("receive", ReceiveReply(R"(<presets><preset name="Old" ExchangeIndex="3"/>
      <preset name="NoIndex" Level="2"/></presets>)"));
    // Neither received preset is added: one has index 3 and the other has no index at all.
    EXPECT_EQ(Exchange(), 0);
    Manager.LoadXML();
    // The watermark stays at 20 instead of falling to 3 + 1 = 4.
    EXPECT_EQ(Utf8(Manager.GetPresetTree().GetAttributeWithDefault("ExchangeIndex", "")), "20");
    // The only own preset is marked 0, so there is no send request.
    EXPECT_EQ(Server.Requests().size(), 1u);
}

TEST_F(YPresetExchangeTest, FailuresLeaveThePresetFileByteForByte)
{
    WritePresetFile(LocalFile);
    // The failing replies are: none at all, an empty body, a body that is not hex, hex that does
    // not make a readable tree, an empty tree, a nameless preset and a folder without Name. The
    // last two report their own messages.
    struct Case
    {
        std::string Reply;
        const char* Message;
    } cases[] = {
        {"", "Could not access the preset exchange server."}, // no reply prepared: status 500
        {TextReply("", 200), "Could not access the preset exchange server."},
        {TextReply("this is not hexadecimal text", 200), "Could not access the preset exchange server."},
        {TextReply("3C3F786D6C", 200), "Could not access the preset exchange server."},
        {ReceiveReply("<presets/>"), "Could not access the preset exchange server."},
        {ReceiveReply("<presets><preset Level=\"1\" ExchangeIndex=\"9\"/></presets>"),
         "The preset exchange server sent a preset without a name."},
        {ReceiveReply("<presets><Directory><preset name=\"x\" ExchangeIndex=\"9\"/></Directory></presets>"),
         "Could not find required attribute (Name)."},
    };
    for (const Case& c : cases)
    {
        // An empty Reply keeps whatever receive reply was set before. For the first case that
        // means no reply has been set yet.
        if (!c.Reply.empty())
            Server.SetReply("receive", c.Reply);
        ExpectFailureLeavesTheFile(c.Message);
    }
    // A send that the server does not accept.
    Server.SetReply("receive", ReceiveReply("<presets><preset name=\"New\" ExchangeIndex=\"1\"/></presets>"));
    // The receive succeeds and the own presets are still unmarked, so a send follows. The server
    // refuses it, and the file must stay untouched even at this late step.
    Server.SetReply("send", TextReply("FAILED"));
    ExpectFailureLeavesTheFile("Could not access the preset exchange server.");
}

TEST_F(YPresetExchangeTest, AServerThatIsDownLeavesTheFile)
{
    WritePresetFile(LocalFile);
    // Binding to port 0 on loopback makes the system pick a free port. Closing the socket then
    // leaves nothing listening there, so the exchange meets a refused connection.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/yonlinepresetexchange.php";
    const std::string before = ReadPresetFile();
    EXPECT_EQ(ThrownMessage([&] { YPresetManagerBase::PerformOnlineExchange(Exchanging, Text(url), nullptr); }),
              "Could not access the preset exchange server.");
    EXPECT_EQ(ReadPresetFile(), before);
}

TEST_F(YPresetExchangeTest, AnUnreadablePresetFileIsNeverReplaced)
{
    // The file is cut off inside an attribute value, so it cannot be parsed.
    Root.WriteFile("user/Quorvane/YTestSynthpresets.xml",
                   "<?xml version=\"1.0\"?>\n<YTestSynthpresets><preset name=\"cut");
    Server.SetReply("receive", ReceiveReply("<presets><preset name=\"New\" ExchangeIndex=\"1\"/></presets>"));
    const std::string before = ReadPresetFile();
    // The file's readability is checked before the server is contacted, so no request is ever
    // made.
    EXPECT_NE(ThrownMessage([&] { Exchange(); }).find("could not be read"), std::string::npos);
    EXPECT_EQ(ReadPresetFile(), before);
    EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(YPresetExchangeTest, ACancelAfterTheReceiveStopsWithoutWriting)
{
    WritePresetFile(LocalFile);
    Server.SetReply("receive", ReceiveReply("<presets><preset name=\"New\" ExchangeIndex=\"1\"/></presets>"));
    Server.SetReply("send", TextReply("OK"));
    // The first advance comes inside the receive, where a cancel means no connection.
    Exchanging.CancelAt = 1;
    ExpectFailureLeavesTheFile("Could not access the preset exchange server.");
    for (int step = 2; step <= 5; ++step)
    {
        // Advances keeps counting across runs, so it is reset for each step number to point at the
        // right call.
        Exchanging.Advances = 0;
        Exchanging.CancelAt = step;
        ExpectFailureLeavesTheFile("Processing has been cancelled.");
    }
}

TEST_F(YPresetExchangeTest, AFirstExchangeWithoutAFileCreatesIt)
{
    // There is no preset file yet. The received index is 0, so the new watermark is 0 + 1 = 1.
    Server.SetReply("receive",
                    ReceiveReply("<presets><preset name=\"New\" ExchangeIndex=\"0\" Level=\"4\"/></presets>"));
    EXPECT_EQ(Exchange(), 1);
    // Only the receive is made, since a new file holds no own presets to send.
    EXPECT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Attribute("New", "ExchangeIndex"), "1");
    // Stepping forward loads the only preset, New, with its Level of 4.
    ASSERT_TRUE(Manager.LoadNextPreset(nullptr, 1));
    EXPECT_EQ(Synth.Level, 4);
}
