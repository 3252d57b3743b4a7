/*
 * Performs TCP connects, writes and reads on a descriptor and bounds every wait with poll. Wait
 * combines the per-call time-out, the optional request deadline from StartDeadline and the cancel
 * descriptor. ConnectSocket, Write and Read all wait through it before each system call.
 */
#include "streams/network/YSocketStream.h"

#include "streams/YStreamErrors.h"
#include "streams/network/YNetworkCancel.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Waits for the events on the socket, or for the cancel descriptor (-1: none) to become
// readable, which throws; false when the time ran out.
bool WaitFor(int socket, short events, int cancel, int milliseconds)
{
    pollfd entries[2] = {{socket, events, 0}, {cancel, POLLIN, 0}};
    for (;;)
    {
        // The cancel entry is checked first, so a cancel wins when both entries are ready.
        const int ready = poll(entries, cancel >= 0 ? 2 : 1, milliseconds);
        if (ready > 0 && cancel >= 0 && entries[1].revents != 0)
            YThrowStreamError("The network request has been cancelled.", YErrorNetwork);
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        // EINTR restarts poll with the whole time-out again.
        if (errno != EINTR)
            return true; // the call that follows reports the error
    }
}

void SetNonBlocking(int socket, bool on)
{
    const int flags = fcntl(socket, F_GETFL, 0);
    if (flags >= 0)
        fcntl(socket, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK);
}

} // namespace

void YSocketStream::StartDeadline(int milliseconds)
{
    HasDeadline = true;
    // A negative time counts as 0, so the next Wait throws at once.
    Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
}

bool YSocketStream::Wait(short events, int milliseconds) const
{
    const int cancel = Cancel ? Cancel->GetDescriptor() : -1;
    if (!HasDeadline)
        return WaitFor(Socket, events, cancel, milliseconds);
    // Rounding up keeps 0.3 ms left from counting as 0 and throwing early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
        YThrowStreamError("The network request took longer than its time limit.", YErrorNetwork);
    // When the deadline comes before the call's own time-out, running out throws the time-limit
    // error instead of returning false. With 2000 ms left and a 5000 ms time-out, it waits 2000 ms
    // and then throws.
    if (left < milliseconds)
    {
        if (WaitFor(Socket, events, cancel, static_cast<int>(left)))
            return true;
        YThrowStreamError("The network request took longer than its time limit.", YErrorNetwork);
    }
    return WaitFor(Socket, events, cancel, milliseconds);
}

YSocketStream::~YSocketStream()
{
    CloseSocket();
}

void YSocketStream::CreateSocket(int family)
{
    // Closing first means that calling this again replaces the old descriptor instead of keeping
    // both open.
    CloseSocket();
    Socket = socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (Socket < 0)
        YThrowStreamError("Could not create TCP socket.", YErrorNetwork);
}

void YSocketStream::CheckOpen() const
{
    if (Socket < 0)
        YThrowStreamError("The network socket stream has not been initialized.", YErrorNetwork);
}

void YSocketStream::CloseSocket()
{
    if (Socket >= 0)
    {
        close(Socket);
        Socket = -1;
    }
}

bool YSocketStream::ConnectSocket(const YNetAddress& address)
{
    // Non-blocking mode sends the connect wait through Wait, so it obeys ConnectTimeout, the
    // deadline and cancel.
    SetNonBlocking(Socket, true);
    int result = connect(Socket, reinterpret_cast<const sockaddr*>(&address.Storage), address.Length);
    if (result != 0 && (errno == EINPROGRESS || errno == EINTR))
    {
        if (!Wait(POLLOUT, ConnectTimeout))
        {
            errno = ETIMEDOUT;
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // SO_ERROR holds the outcome of the pending connect. It is copied to errno so that callers
        // can report it.
        if (getsockopt(Socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            return false;
        if (error != 0)
        {
            errno = error;
            return false;
        }
        result = 0;
    }
    if (result != 0)
        return false;
    SetNonBlocking(Socket, false);
    return true;
}

void YSocketStream::Write(const void* bytes, int count)
{
    if (Socket < 0)
        YThrowStreamError("Could not write to socket stream.", YErrorNetwork);
    const char* next = static_cast<const char*>(bytes);
    int sent = 0;
    while (sent < count)
    {
        // A send time-out ends the loop, and the check after the loop throws.
        if (!Wait(POLLOUT, SendTimeout))
            break;
        // No SIGPIPE: a peer that went away is an error of this call, not the end of the process.
        const ssize_t done = send(Socket, next + sent, static_cast<size_t>(count - sent), MSG_NOSIGNAL);
        if (done > 0)
        {
            sent += static_cast<int>(done);
            continue;
        }
        if (done < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A socket that closes or fails with nothing sent gets its own message. After some bytes
        // have gone, it falls through to the partial-send error.
        if (sent == 0)
            YThrowStreamError("All data were not sent before target disconnected.", YErrorNetwork);
        break;
    }
    if (sent < count)
        YThrowStreamError("Not all data have been sent.", YErrorNetwork);
}

int YSocketStream::Read(void* buffer, int count)
{
    CheckOpen();
    if (count <= 0)
        return 0;
    char* next = static_cast<char*>(buffer);
    int received = 0;
    // Read keeps going until count bytes have arrived. It returns fewer only when the peer closes,
    // and it returns -1 on an error before any byte.
    while (received < count)
    {
        if (!Wait(POLLIN, ReceiveTimeout))
            YThrowStreamError("The network connection timed out.", YErrorNetwork);
        const ssize_t got = recv(Socket, next + received, static_cast<size_t>(count - received), 0);
        if (got > 0)
        {
            received += static_cast<int>(got);
            continue;
        }
        if (got == 0)
            return received;
        if (errno == EINTR || errno == EAGAIN)
            continue;
        return received > 0 ? received : -1;
    }
    return received;
}
