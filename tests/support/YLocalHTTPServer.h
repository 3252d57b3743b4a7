// A local HTTP server for the network tests (YHTTPTestServer.py under Python's http.server) on
// the loopback address of IPv4 or IPv6 and a free port. It records every request in its folder
// and answers from files there; the object stops the server when it goes.
#pragma once

#include "tests/foundation/files/YTestFolder.h"

#include <string>
#include <sys/types.h>
#include <vector>

class YLocalHTTPServer
{
public:
    struct Request
    {
        std::string Head; // request line and headers as sent, line ends included
        std::string Body;
    };

    // family 4 or 6. Started() is false when the server could not start (no Python, no IPv6).
    explicit YLocalHTTPServer(int family = 4);
    ~YLocalHTTPServer();
    YLocalHTTPServer(const YLocalHTTPServer&) = delete;
    YLocalHTTPServer& operator=(const YLocalHTTPServer&) = delete;

    bool Started() const { return Port > 0; }
    int GetPort() const { return Port; }
    // "http://127.0.0.1:port" or "http://[::1]:port" followed by the path.
    std::string URL(const std::string& path) const;
    // The bytes the server sends for the exchange command ("receive.reply", "send.reply").
    void SetReply(const std::string& command, const std::string& bytes) const;
    // Writes a file of the server's folder (such as the contact note's "note.check").
    void SetFile(const std::string& name, const std::string& bytes) const;
    // The requests recorded so far, in order.
    std::vector<Request> Requests() const;

private:
    YTestFolder Folder{"yk-http"};
    int Family;
    pid_t Process = -1;
    int Port = 0;
};
