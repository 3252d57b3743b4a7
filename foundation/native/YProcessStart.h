// Starting programs on Linux without a shell: posix_spawnp with an argument vector that is
// complete before the child exists. Children that are not waited for are reaped later, so
// they never linger as zombies. Texts are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace YProcessStart
{

// Starts the program (searched along PATH when it holds no "/") with the arguments, in the
// folder when it is not empty. When wait is set, waits for the program to end and stores its
// wait status in status (0 when it ended with exit code 0); otherwise stores 0 at once.
// False when the program could not be started (missing, not executable, folder unusable).
bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder, bool wait,
           int& status);
// Opens a web address, a "file://" address or a path in the desktop's default application
// (xdg-open) without waiting; false when it could not be started.
bool OpenWithDesktop(const std::string& target);
// Opens the mail program (xdg-email) on a "mailto:" address without waiting.
bool ComposeMail(const std::string& mailtoAddress);

} // namespace YProcessStart
