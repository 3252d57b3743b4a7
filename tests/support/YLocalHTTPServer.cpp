/*
 * Starts the Python test server as a child process whose standard output is a pipe, takes the port
 * from the first line it prints, and kills and reaps it when the object goes. The server's folder
 * joins the two sides: SetReply and SetFile write files there that the server answers from, and
 * Requests reads back the log it writes there, one request per line. Head and body are found by
 * searching the line's text, not by a full JSON parser.
 */
#include "tests/support/YLocalHTTPServer.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

// The JSON string starting at the quote at position; escapes \uXXXX (latin-1 range), \n, \r,
// \t, \" and \\ decoded.
std::string ReadJSONString(const std::string& line, std::size_t& position)
{
    std::string text;
    // Steps past the opening quote; the step after the loop passes the closing one, so position
    // ends just after the string.
    ++position;
    while (position < line.size() && line[position] != '"')
    {
        char c = line[position++];
        if (c != '\\')
        {
            text += c;
            continue;
        }
        const char escape = line[position++];
        switch (escape)
        {
            case 'n': text += '\n'; break;
            case 'r': text += '\r'; break;
            case 't': text += '\t'; break;
            case 'u':
            {
                const unsigned value = static_cast<unsigned>(std::stoul(line.substr(position, 4), nullptr, 16));
                position += 4;
                text += static_cast<char>(value);
                break;
            }
            default: text += escape; break;
        }
    }
    ++position;
    return text;
}

} // namespace

YLocalHTTPServer::YLocalHTTPServer(int family) : Family(family)
{
    int output[2];
    if (::pipe(output) != 0)
        return;
    const std::string script = std::string(YK_SOURCE_DIR) + "/tests/support/YHTTPTestServer.py";
    const std::string familyText = std::to_string(family);
    const std::string python = "/usr/bin/python3";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the pipe's write end, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::vector<char*> arguments = {const_cast<char*>(python.c_str()), const_cast<char*>(script.c_str()),
                                    const_cast<char*>(Folder.GetPath().c_str()), const_cast<char*>(familyText.c_str()),
                                    nullptr};
    const int spawned = posix_spawn(&Process, python.c_str(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0)
    {
        Process = -1;
        ::close(output[0]);
        return;
    }
    // The server prints its port once it listens; it ends without a port when it cannot bind.
    std::string line;
    char c;
    // Reads byte by byte up to the first newline, so nothing after the port line is taken; an
    // empty line leaves Port at 0 and Started false.
    while (::read(output[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(output[0]);
    Port = line.empty() ? 0 : std::atoi(line.c_str());
}

YLocalHTTPServer::~YLocalHTTPServer()
{
    // Process stays -1 when the pipe or the spawn failed; waitpid reaps the killed child.
    if (Process > 0)
    {
        ::kill(Process, SIGKILL);
        int status = 0;
        ::waitpid(Process, &status, 0);
    }
}

std::string YLocalHTTPServer::URL(const std::string& path) const
{
    const std::string host = Family == 6 ? "[::1]" : "127.0.0.1";
    return "http://" + host + ":" + std::to_string(Port) + path;
}

void YLocalHTTPServer::SetReply(const std::string& command, const std::string& bytes) const
{
    Folder.WriteFile(command + ".reply", bytes);
}

void YLocalHTTPServer::SetFile(const std::string& name, const std::string& bytes) const
{
    Folder.WriteFile(name, bytes);
}

std::vector<YLocalHTTPServer::Request> YLocalHTTPServer::Requests() const
{
    std::vector<Request> requests;
    std::ifstream log(Folder.Native("requests.log"), std::ios::binary);
    std::string line;
    while (std::getline(log, line))
    {
        Request request;
        std::size_t position = line.find("\"head\": ");
        if (position == std::string::npos)
            continue;
        // Eight is the length of the key and its separator, "head" with quotes, colon and space,
        // leaving position on the value's opening quote.
        position += 8;
        request.Head = ReadJSONString(line, position);
        // The search for the body starts where the head ended.
        position = line.find("\"body\": ", position);
        if (position != std::string::npos)
        {
            position += 8;
            request.Body = ReadJSONString(line, position);
        }
        requests.push_back(request);
    }
    return requests;
}
