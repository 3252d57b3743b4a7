// The TCP client and the HTTP/1.0 stream against a local Python server on the loopback address.
#include "YStreamTestSupport.h"

#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/network/YHTTPStream.h"
#include "streams/network/YNetworkCancel.h"
#include "tests/support/YLocalHTTPServer.h"
#include "tests/support/YRunUntil.h"

#include <cstring>
#include <memory>
#include <thread>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The process's host name, replaced for the test program: a name no resolver knows, and a count
// of the calls, so that a client that asks for its own host name is caught.
namespace
{
int HostNameCalls = 0;
}

extern "C" int gethostname(char* name, size_t length)
{
    ++HostNameCalls;
    const char unresolvable[] = "host-without-address.invalid";
    if (length < sizeof unresolvable)
        return -1;
    std::memcpy(name, unresolvable, sizeof unresolvable);
    return 0;
}

namespace
{

YString Text(const std::string& utf8)
{
    YString text;
    text.SetUTF8(utf8.c_str());
    return text;
}

std::string Utf8(const YString& text)
{
    return text.ToStdString();
}

// The whole body of a performed stream.
std::string ReadBody(YHTTPStream& stream)
{
    YMemoryStream body;
    YStream::CopyStream(stream, body);
    for (;;)
    {
        char piece[4096];
        const int got = stream.Read(piece, sizeof piece);
        if (got <= 0)
            break;
        body.Write(piece, got);
    }
    return ToText(MemoryContents(body));
}

struct Target
{
    YString Host;
    YString Path;
    std::uint16_t Port = 0;
};

Target Split(const std::string& url)
{
    Target target;
    YHTTPStream::ParseURL(Text(url), target.Host, target.Path, target.Port);
    return target;
}

class YHTTPStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Server.Started())
            GTEST_SKIP() << "The local HTTP server could not start.";
    }

    // Opens a stream on the server's path (GET, or POST with post set) and performs it.
    bool Request(YHTTPStream& stream, const std::string& path, const std::vector<YAttribute>* fields, bool post,
                 int redirects = 1)
    {
        const Target target = Split(Server.URL(path));
        if (post)
            stream.Open(target.Host, target.Path, fields, target.Port);
        else
            stream.OpenGet(target.Host, target.Path, fields, target.Port);
        return stream.Perform(redirects);
    }

    YLocalHTTPServer Server;
};

TEST(YHTTPStreamParseTest, SplitsURLs)
{
    struct Case
    {
        const char* URL;
        const char* Scheme;
        const char* Host;
        const char* Path;
        int Port;
    } cases[] = {
        {"http://example.org:8080/a/b.php?x=1", "http", "example.org", "/a/b.php?x=1", 8080},
        {"HTTP://example.org/x", "HTTP", "example.org", "/x", 80},
        {"example.org:0/x", "http", "example.org", "/x", 80},
        {"example.org:abc/x", "http", "example.org", "/x", 80},
        {"http://example.org", "http", "example.org", "/", 80},
        {"http://[::1]:8081/p", "http", "::1", "/p", 8081},
        {"http://[::1]/p", "http", "::1", "/p", 80},
    };
    for (const Case& c : cases)
    {
        YString scheme, host, path;
        std::uint16_t port = 0;
        YHTTPStream::ParseURL(c.URL, scheme, host, path, port);
        EXPECT_EQ(Utf8(scheme), c.Scheme) << c.URL;
        EXPECT_EQ(Utf8(host), c.Host) << c.URL;
        EXPECT_EQ(Utf8(path), c.Path) << c.URL;
        EXPECT_EQ(port, c.Port) << c.URL;
    }
}

TEST(YHTTPStreamParseTest, EscapesFormValuesAsUTF8AndPathsByByte)
{
    EXPECT_EQ(Utf8(YHTTPStream::EscapeFormValue(Text("x y"))), "x%20y");
    EXPECT_EQ(Utf8(YHTTPStream::EscapeFormValue(Text("\xC3\xA9"))), "%C3%A9");
    EXPECT_EQ(Utf8(YHTTPStream::EscapeFormValue(Text("\xC5\xA0&=+%"))), "%C5%A0%26%3D%2B%25");
    EXPECT_EQ(Utf8(YHTTPStream::EscapeURLPath(Text("/a b/\xC3\xA9?q"))), "/a%20b/%C3%A9?q");
    EXPECT_EQ(Utf8(YHTTPStream::EscapeURLPath(Text("/a\r\nX: y"))), "/a%0D%0AX:%20y");
    EXPECT_EQ(Utf8(YHTTPStream::CombineURLPath("/a/b.php", "next.php")), "/a/next.php");
    EXPECT_EQ(Utf8(YHTTPStream::CombineURLPath("/a/b/c.php", "../d.php")), "/a/d.php");
    EXPECT_EQ(Utf8(YHTTPStream::CombineURLPath("/a/b.php", "/root.php")), "/root.php");
}

TEST(YNetEntityTest, NumericAddressesNeedNoResolver)
{
    YNetEntity entity;
    entity.Resolve("10.0.0.1");
    ASSERT_EQ(entity.GetAddresses().size(), 1u);
    EXPECT_EQ(Utf8(entity.GetAddresses()[0].ToText()), "10.0.0.1");
    entity.Resolve("[::1]");
    ASSERT_EQ(entity.GetAddresses().size(), 1u);
    EXPECT_EQ(entity.GetAddresses()[0].GetFamily(), AF_INET6);
    EXPECT_EQ(Utf8(entity.GetAddresses()[0].ToText()), "::1");

    std::uint32_t address = 0;
    EXPECT_FALSE(ParseIPv4Address("192.168.1.10", address));
    EXPECT_EQ(Utf8(FormatIPv4Address(address)), "192.168.1.10");
    EXPECT_TRUE(ParseIPv4Address("not.an.address", address));
}

TEST(YNetEntityTest, AnEmptyNameDoesNotResolve)
{
    // Names are not tried here: the tests reach no name server.
    YNetEntity entity;
    ExpectYException([&] { entity.Resolve(""); }, "Could not resolve network name \"\".", YErrorNetwork);
}

TEST(YSocketStreamTest, UnopenedStreamsAndMissingServices)
{
    YSocketStream stream;
    char byte;
    ExpectYException([&] { stream.Read(&byte, 1); }, "The network socket stream has not been initialized.",
                     YErrorNetwork);
    ExpectYException([&] { stream.Write("x", 1); }, "Could not write to socket stream.", YErrorNetwork);
    ExpectYException([&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented.",
                     YErrorNotImplemented);
}

TEST(YSocketStreamTest, ConnectingToAClosedPortFails)
{
    // A port that was free a moment ago and has no listener now.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    ::close(probe);

    YTCPClient client;
    client.SetRemote("127.0.0.1");
    const std::string expected = "Could not connect to a TCP server (host 127.0.0.1, port " + std::to_string(port) +
                                 ", code " + std::to_string(ECONNREFUSED) + ").";
    ExpectYException([&] { client.Connect(static_cast<std::uint16_t>(port)); }, expected.c_str(), YErrorNetwork);
}

TEST_F(YHTTPStreamTest, GetSendsEscapedQueryWithCRLFLines)
{
    YHTTPStream stream;
    const std::vector<YAttribute> fields = {{"a", "1"}, {"b", "x y"}, {"c", Text("\xC5\xA0\xC3\xA9")}};
    ASSERT_TRUE(Request(stream, "/echo dir/x", &fields, false));
    EXPECT_EQ(stream.GetStatus(), 200);
    const std::string body = ReadBody(stream);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0].Head;
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /echo%20dir/x?a=1&b=x%20y&c=%C5%A0%C3%A9 HTTP/1.0");
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(Server.GetPort()) + "\r\n"), std::string::npos);
    EXPECT_NE(head.find("\r\nConnection: Close\r\n"), std::string::npos);
    // Every line ends with CR LF: no line feed without its carriage return.
    for (std::size_t i = head.find('\n'); i != std::string::npos; i = head.find('\n', i + 1))
        EXPECT_EQ(head[i - 1], '\r') << "at " << i;
    EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n");
    // The reply body is what the server saw, read up to its announced length.
    EXPECT_EQ(body, head);
    EXPECT_EQ(stream.GetSize(), static_cast<std::int64_t>(head.size()));
}

TEST_F(YHTTPStreamTest, RequestsNeverAskForTheLocalHostName)
{
    // A machine whose own name does not resolve still reaches the server.
    HostNameCalls = 0;
    YHTTPStream stream;
    ASSERT_TRUE(Request(stream, "/echo", nullptr, true));
    ReadBody(stream);
    EXPECT_EQ(HostNameCalls, 0);
}

TEST_F(YHTTPStreamTest, PostSendsAFormEncodedBody)
{
    YHTTPStream stream;
    const std::vector<YAttribute> fields = {{"a", "1"}, {"b", Text("x \xC5\xA0")}, {"c", "&="}};
    ASSERT_TRUE(Request(stream, "/echo", &fields, true));
    ReadBody(stream);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body, "a=1&b=x%20%C5%A0&c=%26%3D");
    EXPECT_NE(requests[0].Head.find("POST /echo HTTP/1.0\r\n"), std::string::npos);
    EXPECT_NE(requests[0].Head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_NE(requests[0].Head.find("\r\nContent-Length: 25\r\n"), std::string::npos);
}

TEST_F(YHTTPStreamTest, AnMD5FieldMatchesHashlib)
{
    YHTTPStream stream;
    const YString text = "The quick brown fox jumps over the lazy dog";
    const std::vector<YAttribute> fields = {{"text", text}, {"md5", YMD5Stream::HashText(text)}};
    ASSERT_TRUE(Request(stream, "/md5", &fields, true));
    EXPECT_EQ(ReadBody(stream), "OK");
}

TEST_F(YHTTPStreamTest, HeadersAreTrimmedSortedAndFoundWithoutCase)
{
    YHTTPStream stream;
    ASSERT_TRUE(Request(stream, "/headers", nullptr, false));
    EXPECT_EQ(Utf8(stream.GetHeader("x-spaced")), "inner  value");
    EXPECT_EQ(stream.GetSize(), 12);
    EXPECT_EQ(Utf8(stream.GetReason()), "OK");
    ASSERT_EQ(stream.GetReplyHeaders().size(), 2u);
    EXPECT_EQ(Utf8(stream.GetReplyHeaders()[0].Name), "content-length");
    EXPECT_EQ(ReadBody(stream), "hello world!");
    ExpectYException([&] { stream.GetHeader("Location"); }, "Requested HTTP header not found.", YErrorHTTP);
}

TEST_F(YHTTPStreamTest, ABodyWithoutLengthEndsWhenTheServerCloses)
{
    YHTTPStream stream;
    ASSERT_TRUE(Request(stream, "/nolength", nullptr, false));
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_EQ(ReadBody(stream), "until the server closes");
}

TEST_F(YHTTPStreamTest, AStatusOutside200IsNoException)
{
    YHTTPStream stream;
    EXPECT_FALSE(Request(stream, "/notfound", nullptr, false));
    EXPECT_EQ(stream.GetStatus(), 404);
}

TEST_F(YHTTPStreamTest, RedirectsToTheSameHostAreFollowedWithTheBody)
{
    YHTTPStream stream;
    const std::vector<YAttribute> fields = {{"k", "v"}};
    ASSERT_TRUE(Request(stream, "/a/b.php", &fields, true));
    EXPECT_EQ(stream.GetStatus(), 200);
    ReadBody(stream);
    auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].Head.find("POST /a/next.php HTTP/1.0\r\n"), std::string::npos);
    EXPECT_EQ(requests[1].Body, "k=v");

    YHTTPStream absolute;
    ASSERT_TRUE(Request(absolute, "/absolute", nullptr, false));
    EXPECT_EQ(Server.Requests().size(), 4u);

    // Without redirects allowed the redirect is the answer.
    YHTTPStream none;
    EXPECT_FALSE(Request(none, "/a/b.php", nullptr, false, 0));
    EXPECT_EQ(none.GetStatus(), 302);
}

TEST_F(YHTTPStreamTest, RedirectsElsewhereAreRefused)
{
    for (const char* path : {"/elsewhere", "/otherport", "/secure"})
    {
        YHTTPStream stream;
        const std::vector<YAttribute> fields = {{"secret", "1"}};
        ExpectYException([&] { Request(stream, path, &fields, true); },
                         "The server redirected the request to another address, which is not followed.", YErrorHTTP);
    }
    // Only the three first requests reached any server.
    EXPECT_EQ(Server.Requests().size(), 3u);
}

TEST_F(YHTTPStreamTest, AShortBodyIsAnError)
{
    YHTTPStream stream;
    ASSERT_TRUE(Request(stream, "/short", nullptr, false));
    char buffer[100];
    ExpectYException([&] { stream.Read(buffer, sizeof buffer); },
                     "The reply of the HTTP server ended before all of its data arrived.", YErrorHTTP);
}

TEST_F(YHTTPStreamTest, AReplyEndingInsideTheHeadIsAnError)
{
    YHTTPStream stream;
    ExpectYException([&] { Request(stream, "/statusonly", nullptr, false); }, "YHTTPStream reading HTTP reply header.",
                     YErrorHTTP);
}

TEST_F(YHTTPStreamTest, ASilentServerTimesOut)
{
    // The server never sends: the wait ends by the receive time-out, whatever the machine's load.
    YHTTPStream silent;
    silent.SetReceiveTimeout(200);
    ExpectYException([&] { Request(silent, "/silent", nullptr, false); }, "The network connection timed out.",
                     YErrorNetwork);

    // A stall in the body is not taken as its end.
    YHTTPStream slow;
    slow.SetReceiveTimeout(200);
    ASSERT_TRUE(Request(slow, "/slow", nullptr, false));
    char buffer[10];
    ExpectYException([&] { slow.Read(buffer, sizeof buffer); }, "The network connection timed out.", YErrorNetwork);
}

// Each redirect's reply brings its own Location: the chain is followed to its end, and the
// headers are those of the last reply.
TEST_F(YHTTPStreamTest, AChainOfRedirectsIsFollowedToItsEnd)
{
    YHTTPStream stream;
    ASSERT_TRUE(Request(stream, "/chain/4", nullptr, false, 4));
    EXPECT_EQ(stream.GetStatus(), 200);
    EXPECT_EQ(ReadBody(stream), "end of the chain");
    ExpectYException([&] { stream.GetHeader("Location"); }, "Requested HTTP header not found.", YErrorHTTP);
    ExpectYException([&] { stream.GetHeader("X-Step"); }, "Requested HTTP header not found.", YErrorHTTP);
    const auto requests = Server.Requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_NE(requests[4].Head.find("GET /chain/0 HTTP/1.0\r\n"), std::string::npos);

    // Allowed one redirect fewer, the last redirect is the answer.
    YHTTPStream shorter;
    EXPECT_FALSE(Request(shorter, "/chain/4", nullptr, false, 3));
    EXPECT_EQ(shorter.GetStatus(), 302);
    EXPECT_EQ(Utf8(shorter.GetHeader("Location")), "/chain/0");
    EXPECT_EQ(Utf8(shorter.GetHeader("X-Step")), "1");
}

// A server that stalls before its reply, in the middle of its head or of its body, with waits
// that alone would hold the client for an hour, is left when the request's time runs out.
TEST_F(YHTTPStreamTest, EveryRequestEndsByItsDeadline)
{
    for (const char* path : {"/silent", "/halfhead", "/slow"})
    {
        YHTTPStream stream;
        stream.SetReceiveTimeout(3600000);
        stream.SetRequestTimeout(200);
        ExpectYException(
            [&]
            {
                Request(stream, path, nullptr, false);
                char buffer[10];
                stream.Read(buffer, sizeof buffer);
            },
            "The network request took longer than its time limit.", YErrorNetwork);
    }
}

// A cancel signal raised on another thread ends a request that waits for a stalled server at once,
// at any of its waits (the time-outs alone would hold it for an hour), and a stream whose signal
// was raised before the request never waits.
TEST_F(YHTTPStreamTest, ACancelSignalEndsEveryWaitAtOnce)
{
    for (const char* path : {"/silent", "/halfhead", "/slow"})
    {
        const std::size_t before = Server.Requests().size();
        auto cancel = std::make_shared<YNetworkCancel>();
        EXPECT_FALSE(cancel->IsCancelled());
        YString message;
        std::thread client(
            [&]
            {
                YHTTPStream stream;
                stream.SetReceiveTimeout(3600000);
                stream.SetRequestTimeout(3600000);
                stream.SetCancel(cancel);
                try
                {
                    Request(stream, path, nullptr, false);
                    char buffer[10];
                    stream.Read(buffer, sizeof buffer);
                }
                catch (const YException& error)
                {
                    message = error.GetMessage();
                }
            });
        // The server has the request and holds it: the client waits in a read.
        YWaitFor([&] { return Server.Requests().size() != before; },
                 std::string("the server has the request of ") + path);
        cancel->Cancel();
        client.join();
        EXPECT_TRUE(cancel->IsCancelled());
        EXPECT_EQ(Utf8(message), "The network request has been cancelled.") << path;
    }

    auto raised = std::make_shared<YNetworkCancel>();
    raised->Cancel();
    raised->Cancel();
    YHTTPStream stream;
    stream.SetCancel(raised);
    const std::size_t before = Server.Requests().size();
    ExpectYException([&] { Request(stream, "/echo", nullptr, false); }, "The network request has been cancelled.",
                     YErrorNetwork);
    EXPECT_EQ(Server.Requests().size(), before);
}

TEST(YHTTPStreamIPv6Test, RequestsReachAnIPv6Server)
{
    YLocalHTTPServer server(6);
    if (!server.Started())
        GTEST_SKIP() << "No IPv6 loopback address.";
    YHTTPStream stream;
    const Target target = Split(server.URL("/echo"));
    EXPECT_EQ(Utf8(target.Host), "::1");
    stream.OpenGet(target.Host, target.Path, nullptr, target.Port);
    ASSERT_TRUE(stream.Perform(1));
    const std::string body = ReadBody(stream);
    EXPECT_NE(body.find("\r\nHost: [::1]:" + std::to_string(server.GetPort()) + "\r\n"), std::string::npos);
}

} // namespace
