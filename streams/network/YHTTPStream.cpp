/*
 * Builds HTTP/1.0 GET and form POST requests, sends them over the inherited socket, parses the
 * reply's status line and headers, and then serves the body through Read. OpenGet or Open connects
 * and resets the request state. Perform sends the head and reads the reply head; on a 3xx it goes
 * through FollowRedirect, which connects again and calls Perform once more. Remaining, set from
 * Content-Length, decides whether Read stops at a byte count or at the server's close.
 */
#include "streams/network/YHTTPStream.h"

#include "foundation/files/YPath.h"
#include "streams/YStreamErrors.h"

#include <algorithm>

namespace
{

bool IsUnreservedFormByte(unsigned char byte)
{
    // Only ASCII letters and digits pass. Every other byte, including '-', '.', '_' and '~', is
    // escaped.
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

void AppendEscapedByte(YString& text, unsigned char byte)
{
    text += '%';
    text += static_cast<unsigned short>(HexDigit(byte >> 4));
    text += static_cast<unsigned short>(HexDigit(byte & 15));
}

// Characters up to code 32 trimmed from both ends.
YString Trimmed(const YString& text)
{
    YString result = text;
    result.Trim();
    return result;
}

bool HasLineBreak(const YString& text)
{
    return text.FindCharacter(10) >= 0 || text.FindCharacter(13) >= 0;
}

// The host as the Host header and a URL write it: IPv6 addresses in brackets.
YString BracketedHost(const YString& host)
{
    // An unbracketed host with a colon, such as "::1", becomes "[::1]". A host that already starts
    // with '[' is left alone.
    if (host.FindCharacter(':') >= 0 && host[0] != '[')
        return "[" + host + "]";
    return host;
}

bool ParseDecimal(const YString& text, std::int64_t& value)
{
    // At most 18 digits are accepted, so the value always fits an int64_t. Signs, spaces and empty
    // text fail.
    if (text.IsEmpty() || text.GetLength() > 18 || !text.IsDigitsOnly())
        return false;
    value = text.ToInteger();
    return true;
}

} // namespace

void YHTTPStream::ParseURL(const YString& url, YString& host, YString& path, std::uint16_t& port)
{
    YString scheme;
    ParseURL(url, scheme, host, path, port);
}

void YHTTPStream::ParseURL(const YString& url, YString& scheme, YString& host, YString& path, std::uint16_t& port)
{
    YString rest = url;
    const int separator = rest.FindNoCase("://");
    scheme = "http";
    if (separator >= 0)
    {
        scheme = rest.Left(separator);
        rest = rest.Mid(separator + 3);
    }
    const int slash = rest.FindCharacter('/');
    if (slash >= 0)
    {
        host = rest.Left(slash);
        path = rest.Mid(slash);
    }
    else
    {
        host = rest;
        path = "/";
    }
    port = 80;
    // The port follows the last ":" behind an IPv6 address's closing bracket.
    const int bracket = host.FindCharacter(']');
    // For "example.com:8080" there is no bracket, so the colon at 11 gives digits "8080" and host
    // "example.com". In "[::1]:8080" the search starts at the bracket. A host that starts with '['
    // but has no ']' keeps its colons.
    const int colon = host.FindCharacter(':', bracket >= 0 ? bracket : 0);
    if (colon >= 0 && (bracket >= 0 || host[0] != '['))
    {
        const YString digits = host.Mid(colon + 1);
        std::int64_t value = 0;
        // A port outside 1..65535, or one that is not all digits, leaves 80, but the ":..." part
        // is still cut from the host.
        if (ParseDecimal(digits, value) && value > 0 && value <= 65535)
            port = static_cast<std::uint16_t>(value);
        host = host.Left(colon);
    }
    host = YNetEntity::StripBrackets(host);
}

YString YHTTPStream::EscapeFormValue(const YString& value)
{
    // Escaping works on the UTF-8 bytes, so "é" becomes two escapes and a space becomes "%20".
    const YCHARBuffer bytes = value.ToUTF8(false);
    YString escaped;
    for (int i = 0; i < bytes.GetSize(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(bytes.GetItems()[i]);
        if (IsUnreservedFormByte(byte))
            escaped += static_cast<unsigned short>(byte);
        else
            AppendEscapedByte(escaped, byte);
    }
    return escaped;
}

YString YHTTPStream::EscapeURLPath(const YString& path)
{
    const YCHARBuffer bytes = path.ToUTF8(false);
    YString escaped;
    for (int i = 0; i < bytes.GetSize(); ++i)
    {
        const unsigned char byte = static_cast<unsigned char>(bytes.GetItems()[i]);
        // Spaces, control bytes and non-ASCII bytes are escaped. '/', '?', '%' and the other
        // printable characters pass as they stand.
        if (byte <= 32 || byte >= 127)
            AppendEscapedByte(escaped, byte);
        else
            escaped += static_cast<unsigned short>(byte);
    }
    return escaped;
}

YString YHTTPStream::EncodeForm(const std::vector<YAttribute>& fields)
{
    YString form;
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            form += "&";
        form += EscapeFormValue(fields[i].Name);
        form += "=";
        form += EscapeFormValue(fields[i].Value);
    }
    return form;
}

YString YHTTPStream::CombineURLPath(const YString& path, const YString& location)
{
    // A location starting with '/' replaces the whole path. Any other location is joined to the
    // directory part of the current path.
    if (!location.IsEmpty() && location[0] == '/')
        return location;
    return JoinPath(GetFilePath(path), location);
}

void YHTTPStream::OpenConnection(const YString& host, const YString& path, std::uint16_t port, int method)
{
    Status = -1;
    RequestMethod = method;
    // The deadline starts before connecting and no redirect restarts it, so it bounds the whole
    // request.
    StartDeadline(RequestTimeout);
    Remote.Resolve(host);
    Connect(port);
    Host = YNetEntity::StripBrackets(host);
    Path = path.IsEmpty() ? YString("/") : path;
    Port = Remote.GetPort();
    // Clearing Body and Query keeps a reused stream from sending the previous form. Request
    // headers added earlier stay.
    Body.Clear();
    Query.Clear();
}

void YHTTPStream::OpenGet(const YString& host, const YString& path, const std::vector<YAttribute>* fields,
                          std::uint16_t port)
{
    OpenConnection(host, path, port, MethodGet);
    if (fields != nullptr)
        Query = EncodeForm(*fields);
}

void YHTTPStream::Open(const YString& host, const YString& path, const std::vector<YAttribute>* fields,
                       std::uint16_t port)
{
    OpenConnection(host, path, port, MethodPost);
    if (fields != nullptr)
        Body.WriteString(EncodeForm(*fields));
}

void YHTTPStream::AddRequestHeader(const YString& name, const YString& value)
{
    // A CR or LF would start a new header line or end the head early, and a colon in the name
    // would split it.
    if (name.IsEmpty() || HasLineBreak(name) || HasLineBreak(value) || name.FindCharacter(':') >= 0)
        YThrowStreamError("Invalid HTTP request header.", YErrorHTTP);
    RequestHeaders.push_back({name, value});
}

void YHTTPStream::SendRequest()
{
    YString head;
    if (RequestMethod == MethodGet)
    {
        head = "GET " + EscapeURLPath(Path);
        if (!Query.IsEmpty())
            head += "?" + Query;
        head += " HTTP/1.0\r\n";
    }
    else
    {
        head = "POST " + EscapeURLPath(Path) + " HTTP/1.0\r\n";
        head += "Content-Type: application/x-www-form-urlencoded\r\n";
        head += "Content-Length: " + YString::FromInteger(Body.GetSize()) + "\r\n";
    }
    head += "Host: " + BracketedHost(Host) + ":" + YString::FromInteger(Port) + "\r\n";
    // Connection: Close lets the server end the body by closing, which Read relies on when no
    // Content-Length is announced.
    head += "Connection: Close\r\n";
    for (const YAttribute& header : RequestHeaders)
        head += header.Name + ": " + header.Value + "\r\n";
    head += "\r\n";
    YStream::WriteString(head);
    if (RequestMethod == MethodPost && Body.GetSize() > 0)
        YSocketStream::Write(Body.GetBuffer().GetItems(), static_cast<int>(Body.GetSize()));
}

bool YHTTPStream::ReadHeadLine(YString& line)
{
    std::string bytes;
    char byte = 0;
    for (;;)
    {
        // Reading one byte at a time consumes nothing after the blank line, so the body stays in
        // the socket for Read.
        const int got = YSocketStream::Read(&byte, 1);
        if (got <= 0)
        {
            // A close after some bytes yields the partial line. A close before any byte yields
            // false.
            if (bytes.empty())
                return false;
            break;
        }
        if (byte == 10)
            break;
        // CR is dropped wherever it appears, so both LF and CR LF end a line.
        if (byte == 13)
            continue;
        if (static_cast<int>(bytes.size()) >= MaximumHeaderLineLength)
            YThrowStreamError("The HTTP reply header is too long.", YErrorHTTP);
        bytes.push_back(byte);
    }
    line = YString::InitCopy(bytes.data(), static_cast<int>(bytes.size()));
    return true;
}

void YHTTPStream::ReadReplyHead()
{
    // The headers of this reply only: a redirect's Location must not answer for the next one.
    ReplyHeaders.clear();
    YString line;
    if (!ReadHeadLine(line))
        YThrowStreamError("Invalid HTTP reply header.", YErrorHTTP);
    const int space = line.FindCharacter(' ');
    std::int64_t status = 0;
    // For "HTTP/1.0 404 Not Found", the space is at 8, "404" is read from 9, and Reason is "Not
    // Found". The length check rejects a code with fewer than three digits, such as "HTTP/1.0 20".
    if (line.IsEmpty() || space < 0 || !ParseDecimal(line.Mid(space + 1, 3), status) ||
        line.Mid(space + 1, 3).GetLength() != 3)
        YThrowStreamError("Invalid HTTP reply header line.", YErrorHTTP);
    Status = static_cast<int>(status);
    Reason = Trimmed(line.Mid(space + 4));
    // These values are reset for each reply, so a redirect's length never applies to the final
    // body. A Remaining of -1 means read until close.
    ContentLength = 0;
    Remaining = -1;

    int count = 0;
    for (;;)
    {
        if (!ReadHeadLine(line))
            YThrowStreamError("YHTTPStream reading HTTP reply header.", YErrorHTTP);
        if (line.IsEmpty())
            break;
        const int colon = line.FindCharacter(':');
        if (colon < 0 || ++count > MaximumHeaderCount)
            YThrowStreamError("YHTTPStream invalid HTTP reply header line.", YErrorHTTP);
        const YString name = Trimmed(line.Left(colon));
        const YString value = Trimmed(line.Mid(colon + 1));
        AddHeader(name, value);
        if (name.EqualsNoCase("Content-length"))
        {
            std::int64_t length = 0;
            if (!ParseDecimal(value, length))
                YThrowStreamError("YHTTPStream invalid HTTP reply header line.", YErrorHTTP);
            ContentLength = length;
            Remaining = length;
        }
    }
    // A stable sort without case keeps same-name headers in arrival order, so GetHeader finds the
    // first one received.
    std::stable_sort(ReplyHeaders.begin(), ReplyHeaders.end(),
                     [](const YAttribute& a, const YAttribute& b)
                     { return YString::CompareNoCase(a.Name, b.Name) < 0; });
}

bool YHTTPStream::Perform(int redirectsAllowed)
{
    if (RequestMethod != MethodGet && RequestMethod != MethodPost)
        return false;
    CheckOpen();
    SendRequest();
    ReadReplyHead();
    // With no redirects left, a 3xx reply is returned as it is and yields false.
    if (redirectsAllowed > 0 && Status >= 300 && Status <= 399)
        return FollowRedirect(redirectsAllowed);
    return Status >= 200 && Status <= 299;
}

bool YHTTPStream::FollowRedirect(int redirectsAllowed)
{
    const YString location = GetHeader("Location");
    YString path;
    // "//host/path" is scheme-relative and gets "http:" put in front before parsing.
    if (location.FindNoCase("://") >= 0 || location.Left(2) == "//")
    {
        YString scheme, host;
        std::uint16_t port = 80;
        ParseURL(location.Left(2) == "//" ? "http:" + location : location, scheme, host, path, port);
        // The request, and a POST's body, go nowhere but to the server they were meant for.
        if (!scheme.EqualsNoCase("http") || !host.EqualsNoCase(Host) || port != Port)
            YThrowStreamError("The server redirected the request to another address, which is not followed.",
                              YErrorHTTP);
    }
    else
    {
        path = CombineURLPath(Path, location);
    }
    Path = path;
    // Clearing Query drops the original GET fields. A query inside the location stays part of the
    // path.
    Query.Clear();
    Connect(Port);
    return Perform(redirectsAllowed - 1);
}

YString YHTTPStream::GetHeader(const YString& name) const
{
    for (const YAttribute& header : ReplyHeaders)
    {
        if (header.Name.EqualsNoCase(name))
            return header.Value;
    }
    YThrowStreamError("Requested HTTP header not found.", YErrorHTTP);
}

int YHTTPStream::AddHeader(const YString& name, const YString& value)
{
    ReplyHeaders.push_back({name, value});
    return static_cast<int>(ReplyHeaders.size()) - 1;
}

int YHTTPStream::Read(void* buffer, int count)
{
    if (count <= 0 || Remaining == 0)
        return 0;
    // With a length announced, the request is capped: Remaining 100 and count 4096 give wanted
    // 100.
    const int wanted = Remaining > 0 ? static_cast<int>(std::min<std::int64_t>(count, Remaining)) : count;
    const int got = YSocketStream::Read(buffer, wanted);
    if (got < 0)
        YThrowStreamError("Could not read the reply of the HTTP server.", YErrorHTTP);
    if (Remaining > 0)
    {
        Remaining -= got;
        // The socket read fills its request unless the peer closes, so a short count here means
        // the body ended early.
        if (got < wanted)
            YThrowStreamError("The reply of the HTTP server ended before all of its data arrived.", YErrorHTTP);
    }
    return got;
}
