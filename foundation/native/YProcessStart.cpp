#include "foundation/native/YProcessStart.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace YProcessStart
{

namespace
{

// Children started without waiting, reaped when they have ended. Guarded by ChildrenLock.
std::mutex ChildrenLock;
std::vector<pid_t> Children;

// Collects the exit of every child that has ended since the last call.
void ReapEndedChildren()
{
    const std::lock_guard<std::mutex> guard(ChildrenLock);
    std::erase_if(Children,
                  [](pid_t child)
                  {
                      int status = 0;
                      const pid_t result = ::waitpid(child, &status, WNOHANG);
                      return result == child || (result < 0 && errno == ECHILD);
                  });
}

void RememberChild(pid_t child)
{
    const std::lock_guard<std::mutex> guard(ChildrenLock);
    Children.push_back(child);
}

// File actions and attributes of every child: the working folder, no inherited descriptors
// beyond the standard three, default signal handling and an empty signal mask.
class SpawnSetup
{
public:
    explicit SpawnSetup(const std::string& folder)
    {
        ::posix_spawn_file_actions_init(&Actions);
        ::posix_spawnattr_init(&Attributes);
        if (!folder.empty())
            ::posix_spawn_file_actions_addchdir_np(&Actions, folder.c_str());
        ::posix_spawn_file_actions_addclosefrom_np(&Actions, 3);
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGCHLD);
        ::posix_spawnattr_setsigmask(&Attributes, &none);
        ::posix_spawnattr_setsigdefault(&Attributes, &defaults);
        ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~SpawnSetup()
    {
        ::posix_spawnattr_destroy(&Attributes);
        ::posix_spawn_file_actions_destroy(&Actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t Actions;
    posix_spawnattr_t Attributes;
};

} // namespace

bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder, bool wait,
           int& status)
{
    status = 0;
    ReapEndedChildren();

    // The whole argument vector exists before the spawn; the child only reads it.
    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> vector;
    vector.reserve(texts.size() + 1);
    for (std::string& text : texts)
        vector.push_back(text.data());
    vector.push_back(nullptr);

    SpawnSetup setup(folder);
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), &setup.Actions, &setup.Attributes, vector.data(), environ) != 0)
        return false;
    if (!wait)
    {
        RememberChild(child);
        return true;
    }
    int result = 0;
    while (::waitpid(child, &result, 0) < 0)
    {
        if (errno != EINTR)
            return true;
    }
    status = result;
    return true;
}

bool OpenWithDesktop(const std::string& target)
{
    int status = 0;
    return Start("xdg-open", {target}, std::string(), false, status);
}

bool ComposeMail(const std::string& mailtoAddress)
{
    int status = 0;
    return Start("xdg-email", {mailtoAddress}, std::string(), false, status);
}

} // namespace YProcessStart
