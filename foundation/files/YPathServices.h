// Path services that every file operation goes through: turning a path text ("/" or "\"
// separators, a leading "~", or relative to the current folder) into an absolute path,
// existence tests, folder chains, and the special folders where the product keeps its data.
// They keep no state; HOME, the XDG variables and the current folder are read at each call.
#pragma once

#include "foundation/text/YString.h"

#include <string>

// Indices of GetSpecialFolderPath (0 to 20). Folders the platform lacks answer "".
enum YSpecialFolder : int
{
    YFolderMachineData = 0, // machine-wide product data (never created)
    YFolderUserData = 1,    // the user's product data
    YFolderHome = 2,
    YFolderSharedDocuments = 3, // none on Linux
    YFolderDocuments = 4,
    YFolderApplications = 5,  // none on Linux
    YFolderSystemLibrary = 6, // none on Linux
    YFolderMachineMenu = 7,   // 9 is the same folder
    YFolderUserMenu = 8,      // 10 is the same folder
    YFolderDesktop = 11,      // 12 is the same folder
    YFolderSystem = 13,       // none on Linux
    YFolderFonts = 14,
    YFolderDownloads = 15,
    YFolderMusic = 16,
    YFolderMovies = 17,
    YFolderPictures = 18,
    YFolderTemporary = 19,     // the user's temporary folder ("tmp" in the user's data)
    YFolderUserTemporary = 20, // "!temp" in the user's data
};

// The absolute form: "" gives "/"; "\" becomes "/"; one trailing "/" is dropped; "~" and
// "~/..." start at HOME; any other relative path starts at the current folder.
YString NormalizePath(const YString& path);
// The normalised path in UTF-8, for system calls.
std::string ToSystemPath(const YString& path);
// True when a file or folder exists at the path (links followed).
bool PathExists(const YString& path);
// Creates the folder and every missing folder above it (0755 under the umask); throws
// "Could not create path "{0}"." when one cannot be made.
void CreatePath(const YString& path);
// The special folder of the index (YSpecialFolder). The user's data, menu and temporary
// folders are created when missing (a failure is passed on only for index 20); machine-wide
// and system folders are never created.
YString GetSpecialFolderPath(int index);
// The process's current folder, normalised.
YString GetCurrentDirectory();
