/*
 * Turns path text into absolute paths and resolves the special folders from YLinuxFolders,
 * converting their UTF-8 through FromSystemText. NormalizePath is the hub: ToSystemPath,
 * PathExists and CreatePath go through it, and it calls GetCurrentDirectory, which normalises its
 * own result in turn. Per-user folders are made on demand by EnsureUserFolder, which drops
 * creation errors.
 */
#include "foundation/files/YPathServices.h"

#include "foundation/files/YFile.h"
#include "foundation/files/YFileError.h"
#include "foundation/files/YPath.h"
#include "foundation/native/YLinuxFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace
{

YString FromSystemText(const std::string& text)
{
    YString result;
    result.SetUTF8(text.c_str());
    return result;
}

YString GetHome()
{
    YString home = FromSystemText(YLinuxFolders::GetHomeFolder());
    const int length = home.GetLength();
    // A trailing "/" is dropped as NormalizePath does, but a home of "/" stays as it is.
    if (length > 1 && home[length - 1] == '/')
        home.Delete(length - 1, 1);
    return home;
}

// Creates a per-user folder when missing; a failure leaves it to the first write to report.
YString EnsureUserFolder(const YString& folder)
{
    try
    {
        CreatePath(folder);
    }
    catch (const YException&)
    {
    }
    return folder;
}

YString GetUserData()
{
    return FromSystemText(YLinuxFolders::GetUserDataFolder());
}

YString GetMachineData()
{
    return FromSystemText(YLinuxFolders::GetMachineDataFolder());
}

YString GetXDGUserFolder(YLinuxFolders::UserFolder which)
{
    return FromSystemText(YLinuxFolders::GetUserFolder(which));
}

} // namespace

YString NormalizePath(const YString& path)
{
    if (path.IsEmpty())
        return "/";
    YString result(path);
    result.ReplaceCharacter('\\', "/");
    const int length = result.GetLength();
    if (length > 1 && result[length - 1] == '/')
        result.Delete(length - 1, 1);
    // An absolute path is done here; "\" was already turned into "/", so "\a" counts as absolute
    // too.
    if (result[0] == '/')
        return result;
    // Only "~" and "~/..." name the home; "~name" is an ordinary relative name and joins the
    // current folder.
    if (result[0] == '~' && (result.GetLength() == 1 || result[1] == '/'))
    {
        result.Delete(0, 1);
        const YString home = GetHome();
        return result.IsEmpty() ? home : JoinPath(home, result);
    }
    return JoinPath(GetCurrentDirectory(), result);
}

std::string ToSystemPath(const YString& path)
{
    return NormalizePath(path).ToStdString();
}

bool PathExists(const YString& path)
{
    struct stat info;
    return ::stat(ToSystemPath(path).c_str(), &info) == 0;
}

void CreatePath(const YString& path)
{
    if (path.IsEmpty() || YFile::DirectoryExists(path))
        return;
    const YString full = NormalizePath(path);
    // The search starts at 1 so the root is never made; "/a/b/c" makes "/a" and "/a/b", then
    // "/a/b/c" below.
    for (int slash = full.FindCharacter('/', 1); slash >= 0; slash = full.FindCharacter('/', slash + 1))
        YFile::CreateDir(full.Left(slash));
    YFile::CreateDir(full);
    // Only the final existence decides success; the outcome of each CreateDir is not looked at,
    // and the message names the path as given.
    if (!YFile::DirectoryExists(full))
        YThrowFileError("Could not create path \"{0}\".", path);
}

YString GetSpecialFolderPath(int index)
{
    using YLinuxFolders::UserFolder;
    switch (index)
    {
        case YFolderMachineData: return GetMachineData();
        case YFolderUserData: return EnsureUserFolder(GetUserData());
        case YFolderHome: return GetHome();
        case YFolderDocuments: return GetXDGUserFolder(UserFolder::Documents);
        case YFolderMachineMenu:
        case YFolderMachineMenu + 2: return JoinPath(GetMachineData(), "Menu");
        case YFolderUserMenu:
        case YFolderUserMenu + 2: return EnsureUserFolder(JoinPath(GetUserData(), "Menu"));
        case YFolderDesktop:
        case YFolderDesktop + 1: return GetXDGUserFolder(UserFolder::Desktop);
        case YFolderFonts: return FromSystemText(YLinuxFolders::GetFontsFolder());
        case YFolderDownloads: return GetXDGUserFolder(UserFolder::Downloads);
        case YFolderMusic: return GetXDGUserFolder(UserFolder::Music);
        case YFolderMovies: return GetXDGUserFolder(UserFolder::Videos);
        case YFolderPictures: return GetXDGUserFolder(UserFolder::Pictures);
        case YFolderTemporary: return EnsureUserFolder(JoinPath(GetUserData(), "tmp"));
        case YFolderUserTemporary:
        {
            // Unlike the cases through EnsureUserFolder, a failure to make "!temp" is thrown to
            // the caller.
            const YString folder = JoinPath(GetUserData(), "!temp");
            CreatePath(folder);
            return folder;
        }
        // Indices without a Linux folder (3, 5, 6, 13) and any out of range answer the empty
        // string.
        default: return YString();
    }
}

YString GetCurrentDirectory()
{
    std::vector<char> buffer(256);
    // The buffer doubles on ERANGE (256, 512, 1024 ...) until the path fits; any other error
    // answers "/".
    while (::getcwd(buffer.data(), buffer.size()) == nullptr)
    {
        if (errno != ERANGE)
            return "/";
        buffer.resize(buffer.size() * 2);
    }
    // A folder outside the process's root reads as "(unreachable)/...": no usable path.
    if (buffer[0] != '/')
        return "/";
    return NormalizePath(FromSystemText(buffer.data()));
}
