// A stream over one blocking TCP socket of either address family. Every wait is bounded: a
// connect by the connect time-out, a read by the receive time-out (a silent peer throws, it
// never reads as the end of the data), a write by the send time-out, and each of them as well
// by the deadline when one is set (a peer that sends a byte now and then cannot hold the stream
// longer), and a cancel signal given to the stream ends any of them at once from another thread.
// Reads deliver what arrived until the count is complete or the peer closed. One thread at a time.
#pragma once

#include "streams/YStream.h"
#include "streams/network/YNetEntity.h"

#include <chrono>
#include <memory>

class YNetworkCancel;

class YSocketStream : public YStream
{
public:
    static constexpr int DefaultReceiveTimeoutMilliseconds = 5000;
    static constexpr int DefaultSendTimeoutMilliseconds = 5000;
    static constexpr int DefaultConnectTimeoutMilliseconds = 10000;

    YSocketStream() = default;
    // Closes the socket.
    ~YSocketStream() override;
    YSocketStream(const YSocketStream&) = delete;
    YSocketStream& operator=(const YSocketStream&) = delete;

    // A new socket of the family (AF_INET or AF_INET6); a socket held before is closed first.
    // Failure throws "Could not create TCP socket." (code 512).
    void CreateSocket(int family);
    // Throws "The network socket stream has not been initialized." (code 512) without a socket.
    void CheckOpen() const;
    void CloseSocket();
    bool HasSocket() const { return Socket >= 0; }

    // Sends all bytes or throws: "Could not write to socket stream." without a socket, "All data
    // were not sent before target disconnected." when nothing went out, "Not all data have been
    // sent." when the peer stopped taking them (code 512).
    void Write(const void* bytes, int count) override;
    // Reads until count bytes arrived or the peer closed; returns the bytes received (0 after
    // the peer closed, -1 on an error before any byte). A peer that sends nothing for the
    // receive time-out throws "The network connection timed out." (code 512).
    int Read(void* buffer, int count) override;

    void SetReceiveTimeout(int milliseconds) { ReceiveTimeout = milliseconds; }
    void SetSendTimeout(int milliseconds) { SendTimeout = milliseconds; }
    void SetConnectTimeout(int milliseconds) { ConnectTimeout = milliseconds; }
    int GetReceiveTimeout() const { return ReceiveTimeout; }
    // From now on every wait ends at the latest after the milliseconds; a wait that the deadline
    // ends throws "The network request took longer than its time limit." (code 512).
    void StartDeadline(int milliseconds);
    void ClearDeadline() { HasDeadline = false; }
    // From now on every wait also ends when the signal is raised, and throws "The network request
    // has been cancelled." (code 512); so does a wait that starts after it was raised. Null: none.
    void SetCancel(std::shared_ptr<YNetworkCancel> cancel) { Cancel = std::move(cancel); }

protected:
    // Connects the socket (made for the address's family) within the connect time-out; false
    // with errno set when that failed.
    bool ConnectSocket(const YNetAddress& address);
    // Waits up to the milliseconds, or to the deadline when that comes first (which throws), or
    // until the cancel signal (which throws); false when the milliseconds ran out.
    bool Wait(short events, int milliseconds) const;

    int Socket = -1;
    int ReceiveTimeout = DefaultReceiveTimeoutMilliseconds;
    int SendTimeout = DefaultSendTimeoutMilliseconds;
    int ConnectTimeout = DefaultConnectTimeoutMilliseconds;
    bool HasDeadline = false;
    std::chrono::steady_clock::time_point Deadline;
    std::shared_ptr<YNetworkCancel> Cancel;
};
