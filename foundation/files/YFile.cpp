/*
 * Implements the file operations over POSIX calls, with errors raised through YThrowFileError
 * using the caller's own path texts. Listings, recursive deletion and recursive copying read
 * folders through YFileIterator, and they read a whole folder before changing anything under it.
 * GetFileList hands its work to GetFileListRecursed, which recurses into folders that are not
 * links. Program starts, desktop opening and mail go through YProcessStart, and PercentEncode
 * builds their addresses.
 */
#include "foundation/files/YFile.h"

#include "foundation/files/YRegularFile.h"

#include "foundation/files/YFileError.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/files/YSafeSave.h"
#include "foundation/time/YDateTime.h"
#include "foundation/native/YLinuxFolders.h"
#include "foundation/native/YProcessStart.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace
{

const char* const DeleteMessage = "Could not delete file \"{0}\".";
const char* const ExecuteMessage = "Could not execute file \"{0}\".";

// One folder's entries, every one of them; a folder that cannot be read throws.
std::vector<YFileEntry> ReadFolder(const YString& folder)
{
    std::vector<YFileEntry> entries;
    YFileIterator iterator(folder, true, true, nullptr);
    YFileEntry entry;
    while (iterator.Next(entry))
        entries.push_back(entry);
    return entries;
}

bool IsLink(const std::string& path)
{
    // lstat does not follow the link, so a link to a folder is reported as a link.
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The universal date and time of a file time.
YDateTime ToDateTime(const timespec& time)
{
    constexpr std::int64_t SecondsPerDay = 86400;
    std::int64_t days = time.tv_sec / SecondsPerDay;
    std::int64_t seconds = time.tv_sec % SecondsPerDay;
    // Division truncates toward zero, so a negative remainder is moved into the previous day. For
    // example, tv_sec -1 gives days 0 and seconds -1, which become day -1 at 86399 seconds, that
    // is 23:59:59.
    if (seconds < 0)
    {
        seconds += SecondsPerDay;
        --days;
    }
    YDateTime result;
    // Days are counted from the day number that DayNumberOfYear gives for 1970, and sub-second
    // parts are dropped.
    result.date = YDate::FromDayNumber(YDate::DayNumberOfYear(1970) + days);
    result.hour = static_cast<std::uint8_t>(seconds / 3600);
    result.minute = static_cast<std::uint8_t>(seconds / 60 % 60);
    result.second = static_cast<std::uint8_t>(seconds % 60);
    result.microseconds = 0;
    return result;
}

// Percent-encodes the UTF-8 form of the text; letters, digits, "-._~" and the characters of
// keep stay as they are.
YString PercentEncode(const YString& text, const char* keep)
{
    const std::string bytes = text.ToStdString();
    std::string encoded;
    for (const char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // Each byte is judged alone, so a multibyte character becomes several escapes. For
        // example, "a b" becomes "a%20b", because the space byte 0x20 splits into the nibbles 2
        // and 0.
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') ||
                           (byte != 0 && std::string_view("-._~").find(c) != std::string_view::npos) ||
                           (byte != 0 && std::string_view(keep).find(c) != std::string_view::npos);
        if (plain)
        {
            encoded += c;
        }
        else
        {
            encoded += '%';
            encoded += HexDigit(byte >> 4);
            encoded += HexDigit(byte & 15);
        }
    }
    return YString::InitCopy(encoded.c_str());
}

} // namespace

bool YFile::DirectoryExists(const YString& path)
{
    struct stat info;
    return ::stat(ToSystemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void YFile::CreateDir(const YString& path)
{
    if (DirectoryExists(path))
        return;
    const YString full = NormalizePath(path);
    // Only one level is created: when the parent is missing, mkdir is skipped and the call throws.
    if (DirectoryExists(GetFilePath(full)))
    {
        // EEXIST followed by a folder that now exists covers another process creating it between
        // the check and mkdir.
        if (::mkdir(full.ToStdString().c_str(), 0755) == 0 || (errno == EEXIST && DirectoryExists(full)))
            return;
    }
    YThrowFileError("Could not create path \"{0}\".", path);
}

void YFile::SetAttributes(const YString& path, int permissions)
{
    // The mask keeps the permission, setuid, setgid and sticky bits, so 0100644 becomes 0644.
    // ENOENT returns without an error.
    if (::chmod(ToSystemPath(path).c_str(), static_cast<mode_t>(permissions & 07777)) == 0 || errno == ENOENT)
        return;
    YThrowFileError("Cannot change file attributes for \"{0}\".", path);
}

void YFile::Delete(const YString& path)
{
    const std::string full = ToSystemPath(path);
    if (::unlink(full.c_str()) == 0)
        return;
    // On Linux, unlink of a folder fails with EISDIR, and the call then falls through to rmdir, so
    // an empty folder is removed too.
    if (errno == EISDIR && ::rmdir(full.c_str()) == 0)
        return;
    YThrowFileError(DeleteMessage, path);
}

void YFile::RemoveDirectory(const YString& path)
{
    if (::rmdir(ToSystemPath(path).c_str()) != 0)
        YThrowFileError("Could not remove directory \"{0}\".", path);
}

std::int64_t YFile::GetSize(const YString& path)
{
    // A FIFO is never opened: that would wait for a writer.
    const int descriptor = YOpenRegularFile(ToSystemPath(path), O_RDONLY);
    if (descriptor < 0)
        return -1;
    struct stat info;
    const bool isFile = ::fstat(descriptor, &info) == 0;
    ::close(descriptor);
    return isFile ? static_cast<std::int64_t>(info.st_size) : -1;
}

void YFile::GetFileTime(const YString& path, YDateTime* creation, YDateTime* modification, YDateTime* access)
{
    struct statx info;
    // STATX_BTIME is only requested; the kernel clears it in stx_mask when the file system cannot
    // supply it, which is why creation checks the mask.
    const unsigned int mask = STATX_MTIME | STATX_ATIME | STATX_BTIME | STATX_CTIME;
    if (::statx(AT_FDCWD, ToSystemPath(path).c_str(), 0, mask, &info) != 0)
        YThrowFileError("Cannot retrieve file time of  \"{0}\".", path);
    const auto toTimespec = [](const statx_timestamp& time) { return timespec{time.tv_sec, time.tv_nsec}; };
    if (creation != nullptr)
    {
        // File systems without a birth time report the last status change instead.
        const bool hasBirth = (info.stx_mask & STATX_BTIME) != 0;
        *creation = ToDateTime(toTimespec(hasBirth ? info.stx_btime : info.stx_ctime));
    }
    if (modification != nullptr)
        *modification = ToDateTime(toTimespec(info.stx_mtime));
    if (access != nullptr)
        *access = ToDateTime(toTimespec(info.stx_atime));
}

void YFile::GetFileList(bool wantFolders, bool wantFiles, const YString& base, const YString& path, bool recurse,
                        YStringList& list, const YFileTypeFilter* filter, YFolderCallback* callback)
{
    const YString full = NormalizePath(path);
    // An empty base keeps full paths; otherwise each result starts with full taken relative to the
    // normalised base.
    const YString prefix = base.IsEmpty() ? full : GetRelativePath(full, NormalizePath(base));
    if (DirectoryExists(full))
    {
        GetFileListRecursed(wantFolders, wantFiles, full, prefix, recurse, list, filter, callback);
        // Only a flat listing is sorted, so a recursive listing keeps each folder ahead of its
        // contents.
        if (!recurse)
            list.Sort();
        return;
    }
    // A path that is not a folder adds itself once, and only if it exists, files are wanted and
    // the filter passes its name.
    if (PathExists(full) && wantFiles && (filter == nullptr || filter->Passes(GetFileName(full))))
        list.Add(prefix);
}

void YFile::GetFileListRecursed(bool wantFolders, bool wantFiles, const YString& folder, const YString& prefix,
                                bool recurse, YStringList& list, const YFileTypeFilter* filter,
                                YFolderCallback* callback)
{
    // The callback vetoes a folder before it is opened, which also stops descent below that
    // folder.
    if (callback != nullptr && !callback->AcceptFolder(folder))
        return;
    try
    {
        // Folders are read when recursing even if they are not wanted, so descent still finds
        // them. Files arrive only when wanted and already past the filter, which is why
        // non-folders are added without a check.
        YFileIterator iterator(folder, wantFolders || recurse, wantFiles, filter);
        YFileEntry entry;
        while (iterator.Next(entry))
        {
            const YString item = JoinPath(prefix, entry.Name);
            if (!entry.IsFolder)
            {
                list.Add(item);
                continue;
            }
            if (wantFolders)
                list.Add(item);
            // Linked folders are not entered, so a link back to an ancestor cannot recurse without
            // end.
            if (recurse && !entry.IsLink)
                GetFileListRecursed(wantFolders, wantFiles, JoinPath(folder, entry.Name), item, recurse, list, filter,
                                    callback);
        }
    }
    catch (const YException&)
    {
        // An unreadable folder adds nothing more; the listing of its parent goes on.
    }
    catch (...)
    {
        // Any other exception is reported instead of passed on, and the entries already added stay
        // in the list.
        ReportSystemException(MakeSystemExceptionText("YFile::GetFileListRecursed"));
    }
}

void YFile::GetVolumeList(YStringList& list)
{
    YStringList volumes;
    // Each existing volume folder contributes its direct sub-folders as full paths. The merged set
    // is sorted once and only then appended, so the earlier contents of list stay ahead.
    for (const std::string& place : YLinuxFolders::GetVolumeFolders())
    {
        YString folder;
        folder.SetUTF8(place.c_str());
        if (DirectoryExists(folder))
            GetFileListRecursed(true, false, folder, folder, false, volumes, nullptr, nullptr);
    }
    volumes.Sort();
    for (const YString& volume : volumes)
        list.Add(volume);
}

bool YFile::GetDirectoryIcon(const YString& folder, const std::function<void(const YString& iconFile)>& load)
{
    if (!DirectoryExists(folder))
        return false;
    // Walks upward with GetFilePath and stops on reaching "/", so the root folder's own icon is
    // not examined.
    for (YString current = NormalizePath(folder); current != "/"; current = GetFilePath(current))
    {
        const YString icon = JoinPath(current, ".directoryicon");
        if (!PathExists(icon))
            continue;
        try
        {
            // A YException from load means the icon was refused, and the search goes on one folder
            // up.
            load(icon);
            return true;
        }
        catch (const YException&)
        {
        }
    }
    return false;
}

void YFile::Rename(const YString& from, const YString& to)
{
    if (from == to)
        return;
    const std::string source = ToSystemPath(from);
    const std::string target = ToSystemPath(to);
    // Different texts can convert to one system path, and that case is also treated as done.
    if (source == target)
        return;
    // The target is never replaced: an existing object of that name makes the rename fail.
    int result = ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    // EINVAL or ENOSYS means RENAME_NOREPLACE is not supported. The fallback then checks the
    // target with lstat, so a dangling link counts as existing, and sets EEXIST itself before it
    // would use plain rename.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS))
    {
        struct stat info;
        if (::lstat(target.c_str(), &info) == 0)
            errno = EEXIST;
        else
            result = ::rename(source.c_str(), target.c_str());
    }
    if (result != 0)
        YThrowFileError("Could not rename file \"{0}\" to \"{1}\" (code {2}).", from, to,
                        YString::FromInteger(static_cast<std::int16_t>(errno)));
}

void YFile::CopyFile(const YString& from, const YString& to)
{
    const int source = YOpenRegularFile(ToSystemPath(from), O_RDONLY);
    // A folder source is reported as a stream data failure, ENODEV as a non-regular file, and any
    // other error as an open failure with YErrorStreamOpen.
    if (source < 0 && errno == EISDIR)
        throw YException("Could not read required data from stream.", YErrorStreamData);
    if (source < 0)
        YThrowFileError(errno == ENODEV ? YNoRegularFileMessage(true)
                                        : "File \"{0}\" could not be open. Make sure it exists.",
                        from, YErrorStreamOpen);
    // Closes the source on every exit, including exceptions thrown by YSafeSave's writes and
    // commit.
    struct SourceCloser
    {
        int Descriptor;
        ~SourceCloser() { ::close(Descriptor); }
    } closer{source};

    // An exception before Commit means Commit is never reached, so only a complete copy is
    // committed.
    YSafeSave target(to);
    char block[4096];
    for (;;)
    {
        // Copies in 4096-byte blocks until read returns 0. EINTR retries the read, and any other
        // read error throws.
        const ssize_t count = ::read(source, block, sizeof block);
        if (count == 0)
            break;
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            throw YException("Could not read required data from stream.", YErrorStreamData);
        }
        target.Write(block, count);
    }
    target.Commit();
}

void YFile::DeleteDirectory(const YString& path)
{
    // A link to a folder is removed as a link, so the contents of its target are left alone.
    if (IsLink(ToSystemPath(path)))
    {
        Delete(path);
        return;
    }
    // The folder is listed completely before anything is deleted. Sub-folders are emptied
    // depth-first and the folder itself is removed last, so the first failure stops the work with
    // part of the tree already gone.
    for (const YFileEntry& entry : ReadFolder(path))
    {
        const YString item = JoinPath(NormalizePath(path), entry.Name);
        if (entry.IsFolder && !entry.IsLink)
            DeleteDirectory(item);
        else
            Delete(item);
    }
    RemoveDirectory(path);
}

int YFile::Execute(const YString& program, const YStringList* arguments, const YString& workingFolder, bool wait)
{
    // A folder is handed to the desktop instead of being run, and the call returns status 0.
    if (DirectoryExists(program))
    {
        if (!YProcessStart::OpenWithDesktop(ToSystemPath(program)))
            YThrowFileError(ExecuteMessage, program);
        return 0;
    }
    std::vector<std::string> texts;
    if (arguments != nullptr)
    {
        for (const YString& argument : *arguments)
            texts.push_back(argument.ToStdString());
    }
    const std::string folder = workingFolder.IsEmpty() ? std::string() : ToSystemPath(workingFolder);
    int status = 0;
    if (!YProcessStart::Start(program.ToStdString(), texts, folder, wait, status))
        YThrowFileError(ExecuteMessage, program);
    return status;
}

YString YFile::FindProgram(const YString& name)
{
    const std::string program = name.ToStdString();
    const char* variable = ::getenv("PATH");
    // A name containing "/" is not looked up in PATH and gives empty text, as do an empty name and
    // an unset PATH.
    if (program.empty() || program.find('/') != std::string::npos || variable == nullptr)
        return YString();
    const std::string folders = variable;
    // The condition start <= size lets a trailing colon produce a final empty entry. For example,
    // "/usr/bin::/bin:" searches /usr/bin, ., /bin and . in that order.
    for (std::size_t start = 0; start <= folders.size();)
    {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry is the current folder, as the shell takes it.
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + program;
        struct stat status
        {
        };
        // The candidate must be a regular file (stat follows links) that this process may execute,
        // and the first match wins.
        if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
        {
            YString found;
            found.SetUTF8(candidate.c_str());
            return found;
        }
        start = end + 1;
    }
    return YString();
}

void YFile::OpenURL(const YString& text)
{
    if (text.IsEmpty())
        return;
    const YString address = text[0] == '/' ? "file://" + PercentEncode(text, "/") : text;
    YProcessStart::OpenWithDesktop(address.ToStdString());
}

void YFile::ExecuteMail(const YString& address, const YString& subject)
{
    try
    {
        YProcessStart::ComposeMail(MakeMailURL(address, subject).ToStdString());
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YFile::ExecuteMail"));
    }
}

YString YFile::MakeMailURL(const YString& address, const YString& subject)
{
    // "@" stays literal in the address. The subject keeps only unreserved characters, so "Hi
    // there" gives "?subject=Hi%20there".
    YString url = "mailto:" + PercentEncode(address, "@");
    if (!subject.IsEmpty())
        url += "?subject=" + PercentEncode(subject, "");
    return url;
}

void CopyFileOrFolder(const YString& source, const YString& target)
{
    // A top-level link to a folder counts as a folder here, because DirectoryExists follows links.
    if (!YFile::DirectoryExists(source))
    {
        YFile::CopyFile(source, target);
        return;
    }
    const YString from = NormalizePath(source);
    const YString to = NormalizePath(target);
    // Rejects copying a folder onto itself or below itself. The character after the shared prefix
    // must be "/", so copying /a/b to /a/bc is allowed but copying it to /a/b/c is not. When from
    // is "/", every longer target counts as inside it.
    if (to == from || (to.GetLength() > from.GetLength() && to.Left(from.GetLength()) == from &&
                       (from == "/" || to[from.GetLength()] == '/')))
        YThrowFileError("Could not copy folder \"{0}\" into itself.", source);

    // Reading the entries before CreatePath means an unreadable source throws before anything is
    // created.
    const std::vector<YFileEntry> entries = ReadFolder(from);
    CreatePath(to);
    for (const YFileEntry& entry : entries)
    {
        const YString item = JoinPath(from, entry.Name);
        const YString copy = JoinPath(to, entry.Name);
        if (!entry.IsLink)
        {
            CopyFileOrFolder(item, copy);
            continue;
        }
        std::vector<char> link(4096);
        const ssize_t length = ::readlink(item.ToStdString().c_str(), link.data(), link.size());
        // The link text is copied verbatim, so relative links stay relative. A readlink result
        // that fills the whole buffer may be cut short and is treated as a failure, as is a failed
        // symlink, for example when copy already exists.
        if (length < 0 || static_cast<std::size_t>(length) >= link.size() ||
            ::symlink(std::string(link.data(), static_cast<std::size_t>(length)).c_str(), copy.ToStdString().c_str()) !=
                0)
            YThrowFileError("File \"{0}\" could not be created. Make sure there is no write-protected file already "
                            "existing.",
                            copy, YErrorStreamOpen);
    }
}
