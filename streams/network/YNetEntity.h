// One end of a network connection: the host name as given and the addresses it resolved to
// (IPv4 and IPv6, in the resolver's order), and the port. Plain data, owned by its stream.
#pragma once

#include "foundation/text/YString.h"

#include <cstdint>
#include <sys/socket.h>
#include <vector>

// One socket address of either family.
struct YNetAddress
{
    sockaddr_storage Storage{};
    socklen_t Length = 0;

    int GetFamily() const { return Storage.ss_family; }
    // The numeric text of the address ("192.168.1.10", "::1").
    YString ToText() const;
    // The address with the port set (host order in, network order stored).
    void SetPort(std::uint16_t port);
};

class YNetEntity
{
public:
    // A numeric address (IPv4 dotted, or IPv6, optionally in brackets) is taken as it stands
    // without asking a name server; any other text is resolved. A name that does not resolve
    // throws 'Could not resolve network name "{0}".' (code 512).
    void Resolve(const YString& host);
    // Takes one address as the only one.
    void SetAddress(const YNetAddress& address);
    void Clear();

    bool IsValid() const { return Valid; }
    const YString& GetName() const { return Name; }
    const std::vector<YNetAddress>& GetAddresses() const { return Addresses; }
    std::uint16_t GetPort() const { return Port; }
    void SetPort(std::uint16_t port) { Port = port; }

    // The host text without the brackets of an IPv6 literal.
    static YString StripBrackets(const YString& host);

private:
    bool Valid = false;
    YString Name;
    std::vector<YNetAddress> Addresses;
    std::uint16_t Port = 0;
};

// The dotted text of an IPv4 address in network byte order, its first byte first.
YString FormatIPv4Address(std::uint32_t address);
// True when the text is NOT a dotted IPv4 address; otherwise the address (network order).
bool ParseIPv4Address(const YString& text, std::uint32_t& address);
// Suspends the calling thread.
void SleepMilliseconds(int milliseconds);
