// The file system's operations as static functions: single files and folders, folder listings,
// renames, copies, deletion of folder trees, program starts, web addresses and mail. Every
// path goes through NormalizePath (so "\" separators, "~" and relative paths work); failures
// throw YException with the paths as the caller gave them. No state, no locks: threads that
// work on the same files coordinate themselves.
#pragma once

#include "foundation/files/YFileIterator.h"

#include <cstdint>
#include <functional>

struct YDateTime;

class YFile
{
public:
    // Single objects

    // True when the path names an existing folder (links followed).
    static bool DirectoryExists(const YString& path);
    // Creates one folder (0755 under the umask) in an existing parent; nothing when it exists.
    // Failure throws "Could not create path "{0}".".
    static void CreateDir(const YString& path);
    // Sets the permission bits; a missing file is ignored; a refusal throws
    // "Cannot change file attributes for "{0}".".
    static void SetAttributes(const YString& path, int permissions);
    // Deletes a file, a link or an empty folder; failure throws "Could not delete file "{0}".".
    static void Delete(const YString& path);
    // Removes an empty folder; failure throws "Could not remove directory "{0}".".
    static void RemoveDirectory(const YString& path);
    // The size of a readable file in bytes; -1 when it cannot be opened or is no file.
    static std::int64_t GetSize(const YString& path);
    // Fills the requested times (each may be null) in universal time; failure throws
    // "Cannot retrieve file time of  "{0}".".
    static void GetFileTime(const YString& path, YDateTime* creation, YDateTime* modification, YDateTime* access);

    // Listings

    // Appends the folders and/or files found at path: full paths when base is empty, else paths
    // relative to base. A flat listing sorts the whole list ignoring case; a recursive one keeps
    // the order found, each folder before its contents (linked folders are listed, not entered).
    // A file path adds the file itself when files are wanted and it passes the filter. A folder
    // that cannot be read is skipped.
    static void GetFileList(bool wantFolders, bool wantFiles, const YString& base, const YString& path, bool recurse,
                            YStringList& list, const YFileTypeFilter* filter = nullptr,
                            YFolderCallback* callback = nullptr);
    // The worker of GetFileList for one folder; results are prefix joined with the names.
    static void GetFileListRecursed(bool wantFolders, bool wantFiles, const YString& folder, const YString& prefix,
                                    bool recurse, YStringList& list, const YFileTypeFilter* filter,
                                    YFolderCallback* callback);
    // Appends the full paths of the mounted volumes the user sees, sorted.
    static void GetVolumeList(YStringList& list);
    // Finds the icon of a folder: the ".directoryicon" file of the folder or of the nearest
    // folder above it that load accepts (load throws YException to pass one by). False when
    // there is none.
    static bool GetDirectoryIcon(const YString& folder, const std::function<void(const YString& iconFile)>& load);

    // Changes

    // Renames or moves a file or folder; nothing when both texts are equal. An existing target
    // is never replaced. Failure throws "Could not rename file "{0}" to "{1}" (code {2}).".
    static void Rename(const YString& from, const YString& to);
    // Copies a file; the destination is replaced only once the copy is complete (0644 under the
    // umask for a new file). Failures throw the file stream's open messages (code 257), a read
    // or write failure "Could not read required data from stream." or 'Could not write to file
    // "{0}".' (code 256).
    static void CopyFile(const YString& from, const YString& to);
    // Deletes a folder with everything in it, the folder itself last; links are removed, never
    // followed. The first failure throws the message of Delete or RemoveDirectory.
    static void DeleteDirectory(const YString& path);

    // Programs, web addresses and mail

    // Starts a program with the arguments in the working folder (when not empty); a folder is
    // opened in the desktop's file manager. Returns 0, or the wait status of the finished
    // program when waiting. A program that cannot be started throws
    // "Could not execute file "{0}".".
    static int Execute(const YString& program, const YStringList* arguments, const YString& workingFolder, bool wait);
    // The path of the program that Execute would start for a name without "/": the first
    // executable regular file of that name in the folders of PATH; empty when there is none.
    // Runs no shell.
    static YString FindProgram(const YString& name);
    // Opens a web address or a file in the desktop's default application; a path beginning
    // with "/" becomes a "file://" address. Empty text does nothing; failures are ignored.
    static void OpenURL(const YString& text);
    // Opens the mail program on a new message to the address, with the subject when not empty.
    // Never throws.
    static void ExecuteMail(const YString& address, const YString& subject);

    // The "mailto:" address of ExecuteMail: address and subject percent-encoded as UTF-8.
    static YString MakeMailURL(const YString& address, const YString& subject);
};

// Copies a file, or a folder with all its sub-folders and files (links are copied as links).
// A folder that cannot be read stops the copy with "Could not access path "{0}" to get file
// list."; copying a folder into itself throws "Could not copy folder "{0}" into itself.".
void CopyFileOrFolder(const YString& source, const YString& target);
