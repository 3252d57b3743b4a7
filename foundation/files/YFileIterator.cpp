/*
 * Filters file names by extension and walks one folder with opendir and readdir. For each entry it
 * sets the folder and link flags before Accept applies the wishes and the filter.
 */
#include "foundation/files/YFileIterator.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace
{

const char* const AccessMessage = "Could not access path \"{0}\" to get file list.";

} // namespace

void YFileTypeFilter::AddType(const YStringList& extensions)
{
    YStringList sorted(extensions);
    // Each list is sorted so that Passes can search it with FindSortedNoCase.
    sorted.Sort();
    Types.push_back(sorted);
}

bool YFileTypeFilter::Passes(const YString& fileName) const
{
    const YString extension = GetFileExtension(fileName);
    for (const YStringList& type : Types)
    {
        // A type with no extensions admits every file name.
        if (type.IsEmpty() || type.FindSortedNoCase(extension) >= 0)
            return true;
    }
    return false;
}

YFileIterator::YFileIterator(const YString& folder, bool wantFolders, bool wantFiles, const YFileTypeFilter* filter)
    : Folder(folder), WantFolders(wantFolders), WantFiles(wantFiles), Filter(filter)
{
    Handle = ::opendir(ToSystemPath(folder).c_str());
    if (Handle == nullptr)
        YThrowFileError(AccessMessage, folder);
}

YFileIterator::~YFileIterator()
{
    ::closedir(static_cast<DIR*>(Handle));
}

bool YFileIterator::Next(YFileEntry& entry)
{
    DIR* folder = static_cast<DIR*>(Handle);
    for (;;)
    {
        // readdir returns null both at the end and on an error, and only errno, cleared first,
        // tells the two apart.
        errno = 0;
        const dirent* item = ::readdir(folder);
        if (item == nullptr)
        {
            if (errno != 0)
                YThrowFileError(AccessMessage, Folder);
            return false;
        }
        if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
            continue;

        entry.Name.SetUTF8(item->d_name);
        entry.IsLink = item->d_type == DT_LNK;
        entry.IsFolder = item->d_type == DT_DIR;
        if (item->d_type == DT_LNK || item->d_type == DT_UNKNOWN)
        {
            // Links count as what they point at; an unknown type is looked up.
            struct stat info;
            // A link is stat'ed by following it, so IsFolder describes its target. An unknown type
            // is first examined without following; if it turns out to be a link, the second call
            // follows it. A broken link makes the call fail, so the entry stays a non-folder link.
            const int flags = item->d_type == DT_UNKNOWN ? AT_SYMLINK_NOFOLLOW : 0;
            if (::fstatat(::dirfd(folder), item->d_name, &info, flags) == 0)
            {
                entry.IsFolder = S_ISDIR(info.st_mode);
                entry.IsLink = entry.IsLink || S_ISLNK(info.st_mode);
                if (S_ISLNK(info.st_mode) && ::fstatat(::dirfd(folder), item->d_name, &info, 0) == 0)
                    entry.IsFolder = S_ISDIR(info.st_mode);
            }
        }
        if (Accept(entry))
            return true;
    }
}

bool YFileIterator::Accept(const YFileEntry& entry) const
{
    // Folders never reach the filter.
    if (entry.IsFolder)
        return WantFolders;
    if (!WantFiles)
        return false;
    return Filter == nullptr || Filter->Passes(entry.Name);
}
