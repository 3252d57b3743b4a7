// A socket stream that connects to a server: the remote end is resolved first, then each of
// its addresses is tried in the resolver's order until one connects.
#pragma once

#include "streams/network/YSocketStream.h"

class YTCPClient : public YSocketStream
{
public:
    YTCPClient() = default;

    // Resolves the host into the remote end (YNetEntity::Resolve).
    void SetRemote(const YString& host) { Remote.Resolve(host); }
    // Connects to the remote end; a non-zero port replaces the stored one. When no address
    // connects: 'Could not connect to a TCP server (host {0}, port {1}, code {2}).' with the
    // last address tried and its system error number (code 512).
    void Connect(std::uint16_t port);

    YNetEntity& GetRemote() { return Remote; }

protected:
    YNetEntity Remote;
};
