/*
 * Answers each folder question from the environment at call time, following the XDG rule that
 * relative values are ignored, with the password database and fixed names as fallbacks. Paths are
 * joined through JoinFolder, so a root folder never gets a doubled slash. Only the folder of the
 * loaded binary is cached, in a function-local static. Nothing is created here; IsFolder is the
 * only existence test, and only the machine-wide data folder uses it.
 */
#include "foundation/native/YLinuxFolders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

namespace YLinuxFolders
{

namespace
{

const char* const ProductFolder = "Quorvane";

// The variable's value when it is an absolute path, else empty (XDG ignores relative values).
std::string GetAbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::string();
    return value;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute entries of $XDG_DATA_DIRS, or the default pair when it names none.
std::vector<std::string> GetDataFolders()
{
    std::vector<std::string> folders;
    const char* value = std::getenv("XDG_DATA_DIRS");
    std::string list = value != nullptr ? value : "";
    std::size_t start = 0;
    // Using <= also visits the piece after the last colon. Pieces that are empty or relative are
    // dropped, so "/opt/share/::rel:/usr/share" gives /opt/share and /usr/share.
    while (start <= list.size())
    {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string entry = list.substr(start, end - start);
        // Trailing slashes go, but a lone "/" is kept.
        while (entry.size() > 1 && entry.back() == '/')
            entry.pop_back();
        if (!entry.empty() && entry[0] == '/')
            folders.push_back(entry);
        start = end + 1;
    }
    // The list is never empty, which GetMachineDataFolderFor relies on when it calls front().
    if (folders.empty())
        folders = {"/usr/local/share", "/usr/share"};
    return folders;
}

// The folder of the binary (plug-in or program) that holds this code, or empty. The binary stays
// where it was loaded from, so the folder is resolved once.
std::string GetBinaryFolder()
{
    static const std::string folder = []
    {
        Dl_info info;
        // dladdr on the address of a function in this binary names the file that holds the code,
        // even a shared library rather than the program; realpath then follows links to its real
        // folder.
        if (::dladdr(reinterpret_cast<const void*>(&GetMachineDataFolder), &info) == 0 || info.dli_fname == nullptr)
            return std::string();
        char resolved[PATH_MAX];
        if (::realpath(info.dli_fname, resolved) == nullptr)
            return std::string();
        std::string path(resolved);
        const std::size_t slash = path.rfind('/');
        // A file directly under the root gives "/".
        return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    }();
    return folder;
}

std::string JoinFolder(const std::string& folder, const char* name)
{
    // A folder ending in "/", such as the root, is not given a second one.
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

const char* GetUserDirsKey(UserFolder which)
{
    switch (which)
    {
        case UserFolder::Desktop: return "XDG_DESKTOP_DIR";
        case UserFolder::Documents: return "XDG_DOCUMENTS_DIR";
        case UserFolder::Downloads: return "XDG_DOWNLOAD_DIR";
        case UserFolder::Music: return "XDG_MUSIC_DIR";
        case UserFolder::Videos: return "XDG_VIDEOS_DIR";
        case UserFolder::Pictures: return "XDG_PICTURES_DIR";
    }
    return "";
}

const char* GetDefaultName(UserFolder which)
{
    switch (which)
    {
        case UserFolder::Desktop: return "Desktop";
        case UserFolder::Documents: return "Documents";
        case UserFolder::Downloads: return "Downloads";
        case UserFolder::Music: return "Music";
        case UserFolder::Videos: return "Videos";
        case UserFolder::Pictures: return "Pictures";
    }
    return "";
}

// The value of one key of the user-dirs file: KEY="$HOME/name" or KEY="/absolute"; empty when
// the file or the key is missing or the value is of another form.
std::string ReadUserDirsEntry(const std::string& home, const char* key)
{
    std::string config = GetAbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty())
        config = JoinFolder(home, ".config");
    // A missing file fails the first getline, which gives empty.
    std::ifstream file(JoinFolder(config, "user-dirs.dirs"));
    // Only a line beginning exactly with KEY=" counts, and the first such line decides, even when
    // its value is then refused.
    const std::string prefix = std::string(key) + "=\"";
    std::string line;
    while (std::getline(file, line))
    {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t close = line.find('"', prefix.size());
        if (close == std::string::npos)
            return std::string();
        std::string value = line.substr(prefix.size(), close - prefix.size());
        // Example with home /home/a: XDG_MUSIC_DIR="$HOME/Sound/" becomes /home/a/Sound. A
        // relative value yields empty, so the caller uses the default name.
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        return !value.empty() && value[0] == '/' ? value : std::string();
    }
    return std::string();
}

} // namespace

std::string GetHomeFolder()
{
    std::string home = GetAbsoluteVariable("HOME");
    if (!home.empty())
        return home;
    struct passwd record;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A buffer of 4096 bytes that is too small makes getpwuid_r fail, and that falls back to "/"
    // just like a missing entry or a relative home.
    if (::getpwuid_r(::getuid(), &record, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::string GetUserDataFolder()
{
    std::string data = GetAbsoluteVariable("XDG_DATA_HOME");
    if (data.empty())
        data = JoinFolder(GetHomeFolder(), ".local/share");
    return JoinFolder(data, ProductFolder);
}

std::string GetMachineDataFolder()
{
    return GetMachineDataFolderFor(GetBinaryFolder());
}

std::string GetMachineDataFolderFor(const std::string& binaryFolder)
{
    const std::vector<std::string> folders = GetDataFolders();
    // Search order: each data folder that holds the product folder, then the binary's folder, and
    // only then a path that may not exist.
    for (const std::string& folder : folders)
    {
        const std::string candidate = JoinFolder(folder, ProductFolder);
        if (IsFolder(candidate))
            return candidate;
    }
    if (!binaryFolder.empty())
    {
        const std::string candidate = JoinFolder(binaryFolder, ProductFolder);
        if (IsFolder(candidate))
            return candidate;
    }
    return JoinFolder(folders.front(), ProductFolder);
}

std::string GetUserFolder(UserFolder which)
{
    const std::string home = GetHomeFolder();
    const std::string configured = ReadUserDirsEntry(home, GetUserDirsKey(which));
    if (!configured.empty())
        return configured;
    return JoinFolder(home, GetDefaultName(which));
}

std::string GetFontsFolder()
{
    // A fixed path, not looked up.
    return "/usr/share/fonts";
}

std::vector<std::string> GetVolumeFolders()
{
    std::vector<std::string> folders;
    struct passwd record;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &record, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_name != nullptr)
    {
        folders.push_back(std::string("/media/") + found->pw_name);
        folders.push_back(std::string("/run/media/") + found->pw_name);
    }
    // /mnt is listed even when the user has no password entry, after the two per-user mount
    // folders.
    folders.push_back("/mnt");
    return folders;
}

} // namespace YLinuxFolders
