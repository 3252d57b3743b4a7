// A signal that ends the network waits of the socket streams it is given to, from any thread:
// their waits (connect, send, receive) wake at once and throw "The network request has been
// cancelled." (code 512). Once raised it stays raised. Shared between the thread that waits and
// the ones that may cancel, so that neither outlives the other's use of it.
#pragma once

class YNetworkCancel
{
public:
    // Throws "Could not create TCP socket." (code 512) when the system has no descriptor left.
    YNetworkCancel();
    ~YNetworkCancel();
    YNetworkCancel(const YNetworkCancel&) = delete;
    YNetworkCancel& operator=(const YNetworkCancel&) = delete;

    // Any thread, any number of times.
    void Cancel();
    bool IsCancelled() const;
    // Readable once cancelled; for poll.
    int GetDescriptor() const { return Descriptor; }

private:
    int Descriptor = -1;
};
