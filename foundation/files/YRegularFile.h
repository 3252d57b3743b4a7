// Opening a file that a user or a stored document names so that it can never block: only a
// regular file opens. A FIFO would wait for a writer and a device may never end, so both
// are refused, as are sockets and folders, at once and without waiting.
#pragma once

#include <string>

// Opens path with the access mode (O_RDONLY, O_WRONLY or O_RDWR) and O_CLOEXEC, links followed.
// Returns the descriptor (blocking as usual from then on), or -1 with errno set: EISDIR for a
// folder, ENODEV for a FIFO, a device or a socket (never opened in a way that waits), else the
// system's error.
int YOpenRegularFile(const std::string& path, int accessMode);

// The message pattern ("{0}" the file) for a file that exists and is no regular file, when it was
// to be read (or written: reading false).
const char* YNoRegularFileMessage(bool reading);
