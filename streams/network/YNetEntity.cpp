/*
 * Turns host text into socket addresses through getaddrinfo and keeps them in YNetEntity. Helpers
 * print addresses, set their port, convert IPv4 text and sleep. Resolve marks the entity valid
 * only after at least one IPv4 or IPv6 address was stored.
 */
#include "streams/network/YNetEntity.h"

#include "streams/YStreamErrors.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <time.h>

YString YNetAddress::ToText() const
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    if (Storage.ss_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in*>(&Storage)->sin_addr;
    else if (Storage.ss_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6*>(&Storage)->sin6_addr;
    // Families other than IPv4 and IPv6, or a failed conversion, give empty text.
    if (raw == nullptr || inet_ntop(Storage.ss_family, raw, text, sizeof text) == nullptr)
        return YString();
    return YString::InitCopy(text);
}

void YNetAddress::SetPort(std::uint16_t port)
{
    if (Storage.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in*>(&Storage)->sin_port = htons(port);
    else if (Storage.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&Storage)->sin6_port = htons(port);
}

YString YNetEntity::StripBrackets(const YString& host)
{
    // Both brackets are needed: "[::1]" gives "::1", while "[::1" stays as it is.
    if (host.GetLength() >= 2 && host[0] == '[' && host[host.GetLength() - 1] == ']')
        return host.Mid(1, host.GetLength() - 2);
    return host;
}

void YNetEntity::Resolve(const YString& host)
{
    const YString bare = StripBrackets(host);
    const std::string text = bare.ToStdString();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // Numeric addresses first, so that they never reach a name server.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    // When the numeric parse fails, a full lookup follows that also asks for the canonical name.
    if (text.empty() || getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0)
    {
        found = nullptr;
        hints.ai_flags = AI_CANONNAME;
        // c_str would cut a name with an embedded NUL short, so such a name is refused.
        if (text.empty() || text.find('\0') != std::string::npos ||
            getaddrinfo(text.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            YThrowStreamError("Could not resolve network name \"{0}\".", bare, YErrorNetwork);
    }
    Addresses.clear();
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next)
    {
        if ((entry->ai_family != AF_INET && entry->ai_family != AF_INET6) ||
            entry->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        YNetAddress address;
        std::memcpy(&address.Storage, entry->ai_addr, entry->ai_addrlen);
        address.Length = entry->ai_addrlen;
        Addresses.push_back(address);
    }
    // The canonical name comes from the first entry when present, and otherwise the name as given
    // is used.
    Name = found->ai_canonname != nullptr ? YString::InitCopy(found->ai_canonname) : bare;
    freeaddrinfo(found);
    if (Addresses.empty())
        YThrowStreamError("Could not resolve network name \"{0}\".", bare, YErrorNetwork);
    Valid = true;
}

void YNetEntity::SetAddress(const YNetAddress& address)
{
    Addresses.assign(1, address);
    Name = address.ToText();
    Valid = true;
}

void YNetEntity::Clear()
{
    Valid = false;
    Name.Clear();
    Addresses.clear();
    Port = 0;
}

YString FormatIPv4Address(std::uint32_t address)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&address);
    return YString::Printf("%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
}

bool ParseIPv4Address(const YString& text, std::uint32_t& address)
{
    in_addr parsed{};
    // inet_pton returns 1 on success. In that case this function sets the address and returns
    // false. Otherwise it returns true and leaves the address unchanged.
    if (inet_pton(AF_INET, text.ToStdString().c_str(), &parsed) != 1)
        return true;
    address = parsed.s_addr;
    return false;
}

void SleepMilliseconds(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    timespec wait{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep stores the time left in wait, so an interrupted sleep resumes with only the rest.
    // A call for 1500 ms starts as 1 s plus 500000000 ns.
    while (nanosleep(&wait, &wait) != 0)
    {
    }
}
