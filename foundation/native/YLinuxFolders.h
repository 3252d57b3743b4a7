// Where the product's folders are on Linux: the XDG base and user folders stand in for the
// macOS Library, Documents and Desktop folders. Paths are UTF-8 texts; nothing here creates a
// folder. The environment is read at each call (tests point the XDG variables elsewhere).
#pragma once

#include <string>
#include <vector>

namespace YLinuxFolders
{

// The user folders that the XDG user-dirs file can move.
enum class UserFolder
{
    Desktop,
    Documents,
    Downloads,
    Music,
    Videos,
    Pictures
};

// $HOME, else the home folder of the password database, else "/".
std::string GetHomeFolder();
// The user's data folder: $XDG_DATA_HOME/Quorvane (default ~/.local/share/Quorvane).
std::string GetUserDataFolder();
// The machine-wide data folder, which a user-level install can also provide: the first
// $XDG_DATA_DIRS entry that holds a Quorvane folder, else a Quorvane folder beside the binary
// that holds this library, else the first $XDG_DATA_DIRS entry (default /usr/local/share)
// with /Quorvane.
std::string GetMachineDataFolder();
// The same for the binary in binaryFolder (a host asking where a plug-in it loaded looks).
std::string GetMachineDataFolderFor(const std::string& binaryFolder);
// The XDG user folder from $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config), else
// ~/Desktop, ~/Documents, ~/Downloads, ~/Music, ~/Videos or ~/Pictures.
std::string GetUserFolder(UserFolder which);
// The system's font folder.
std::string GetFontsFolder();
// The folders under which removable and mounted volumes appear for this user.
std::vector<std::string> GetVolumeFolders();

} // namespace YLinuxFolders
