// The framework's web client: one HTTP/1.0 request per stream (GET with the form fields in the
// query, or POST with them as a form-encoded body), the reply's status line and headers, at most
// the allowed number of redirects, and then the reply body read as an ordinary stream. Request
// lines end with CR LF; reply lines may end with LF or CR LF. Redirects are followed only to the
// same scheme, host and port, so a body never goes anywhere else. A body with an announced
// length must arrive whole. Every wait is bounded by the socket stream's time-outs, and the
// whole request (connection, redirects and body) by the request time-out.
#pragma once

#include "streams/memory/YMemoryStream.h"
#include "streams/network/YTCPClient.h"
#include "streams/xml/YAttribute.h"

#include <vector>

class YHTTPStream : public YTCPClient
{
public:
    enum Method : int
    {
        MethodGet = 0,
        MethodPost = 1,
    };
    // Limits of a reply head.
    static constexpr int MaximumHeaderLineLength = 16384;
    static constexpr int MaximumHeaderCount = 200;
    // The longest a request may take from its connection to the last byte of its body.
    static constexpr int DefaultRequestTimeoutMilliseconds = 30000;

    YHTTPStream() = default;

    // Splits a URL into host, path and port: the text up to "://" is the scheme ("http" when
    // there is none), the host ends at the first "/" (path "/" without one), a ":" after the host
    // gives the port (80 when missing, 0 or no number). IPv6 hosts are written in brackets.
    static void ParseURL(const YString& url, YString& host, YString& path, std::uint16_t& port);
    static void ParseURL(const YString& url, YString& scheme, YString& host, YString& path, std::uint16_t& port);

    // Connects and prepares a GET whose query carries the fields; connection failures throw.
    void OpenGet(const YString& host, const YString& path, const std::vector<YAttribute>* fields, std::uint16_t port);
    // Connects and prepares a form POST of the fields.
    void Open(const YString& host, const YString& path, const std::vector<YAttribute>* fields, std::uint16_t port);
    // Sends the request and reads the reply head, following up to redirectsAllowed redirects to
    // the same host. True when the final status is 200..299. Malformed replies throw (code 513);
    // a redirect elsewhere throws "The server redirected the request to another address, which
    // is not followed." (code 513).
    bool Perform(int redirectsAllowed);

    // The value of a reply header (no case); throws "Requested HTTP header not found." (513).
    YString GetHeader(const YString& name) const;
    // Appends a reply header; returns its index.
    int AddHeader(const YString& name, const YString& value);
    // A header sent after the standard ones; names or values with line breaks throw.
    void AddRequestHeader(const YString& name, const YString& value);

    // Reads the body: up to the announced length, or until the server closed. A body that ends
    // before its announced length throws "The reply of the HTTP server ended before all of its
    // data arrived." (code 513).
    int Read(void* buffer, int count) override;
    // The announced length of the body; 0 when none was announced.
    std::int64_t GetSize() override { return ContentLength; }

    // The request time-out of the requests opened from now on.
    void SetRequestTimeout(int milliseconds) { RequestTimeout = milliseconds; }

    int GetStatus() const { return Status; }
    const YString& GetReason() const { return Reason; }
    const std::vector<YAttribute>& GetReplyHeaders() const { return ReplyHeaders; }
    const YString& GetPath() const { return Path; }

    // Percent-encodes the UTF-8 bytes of a form value: all but 0-9, A-Z, a-z become "%XX".
    static YString EscapeFormValue(const YString& value);
    // Percent-encodes the UTF-8 bytes 0-32 and 127-255 of a request path.
    static YString EscapeURLPath(const YString& path);
    // The fields as name=value pairs joined with "&", names and values escaped.
    static YString EncodeForm(const std::vector<YAttribute>& fields);
    // The path a relative location leads to from the current path.
    static YString CombineURLPath(const YString& path, const YString& location);

private:
    void OpenConnection(const YString& host, const YString& path, std::uint16_t port, int method);
    void SendRequest();
    // One line of the reply head without its line end; false when the server closed first.
    bool ReadHeadLine(YString& line);
    void ReadReplyHead();
    bool FollowRedirect(int redirectsAllowed);

    std::vector<YAttribute> RequestHeaders;
    std::vector<YAttribute> ReplyHeaders;
    YString Host;
    YString Path = "/";
    YString Query;
    std::uint16_t Port = 0;
    YMemoryStream Body;
    std::int64_t ContentLength = 0;
    // Body bytes still to come; -1 when no length was announced.
    std::int64_t Remaining = -1;
    int Status = -1;
    YString Reason;
    int RequestMethod = MethodGet;
    int RequestTimeout = DefaultRequestTimeoutMilliseconds;
};
