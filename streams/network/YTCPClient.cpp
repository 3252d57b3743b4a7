/*
 * Tries each resolved address of the remote in turn on a fresh socket and returns at the first
 * that connects; when all fail it reports the last address tried and its error.
 */
#include "streams/network/YTCPClient.h"

#include "foundation/text/YStringFormatter.h"

#include <cerrno>

void YTCPClient::Connect(std::uint16_t port)
{
    if (port != 0)
        Remote.SetPort(port);
    YString lastHost = Remote.GetName();
    int lastError = 0;
    for (YNetAddress address : Remote.GetAddresses())
    {
        address.SetPort(Remote.GetPort());
        CreateSocket(address.GetFamily());
        if (ConnectSocket(address))
            return;
        // Saved before CloseSocket, which could change errno.
        lastError = errno;
        lastHost = address.ToText();
        CloseSocket();
    }
    throw YException(
        YStringFormatter(YTranslateMessage("Could not connect to a TCP server (host {0}, port {1}, code {2})."))
            << lastHost << static_cast<int>(Remote.GetPort()) << lastError,
        YErrorNetwork);
}
