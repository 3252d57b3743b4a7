/*
 * Reads and writes one XML configuration file whose root is always named "Configuration".
 * ReadDocument resets the caller's root before every read and sorts the outcome into missing, read
 * or unreadable. Load turns that outcome into a yes or no, and Modify stops when the file is
 * unreadable, so its contents are never replaced by an empty document. Modify holds the lock file
 * beside the document from before the read until after the save, so callers that both go through
 * Modify run their read, change and save one after the other.
 */
#include "plugin/config/YConfigurationDocument.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFileLock.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "foundation/text/YStringFormatter.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{

const char* const RootName = "Configuration";

// The lock file's lock, held for the object's life. Waits a few seconds for another process to
// finish its change, then gives up with a YException.
class YConfigurationLockFile
{
public:
    // Acquire gets 5000 ms; any result other than Held throws, so the constructor never returns
    // without the lock.
    explicit YConfigurationLockFile(const YString& path)
    {
        if (Lock.Acquire(path, TimeoutMilliseconds) != YFileLock::Result::Held)
            throw YException(YStringFormatter(YTranslateMessage("Could not lock the configuration file \"{0}\"."))
                                 << path,
                             YErrorStreamOpen);
    }

private:
    static constexpr int TimeoutMilliseconds = 5000;

    YFileLock Lock;
};

enum class ReadResult
{
    Missing, // no file or an empty one: an empty document
    Read,
    Unreadable,
};

ReadResult ReadDocument(const YString& path, YXmlItem& root)
{
    // The root is emptied and named before anything is read, so every return, the early ones too,
    // leaves at least an empty "Configuration" root.
    root.RemoveAllAttributes();
    root.RemoveAllSubItems();
    root.SetValue(YString());
    root.SetName(RootName);
    struct stat status;
    // stat separates a path that is not there (ENOENT, or ENOTDIR when a folder on the way is a
    // file) from one that exists but cannot be examined; only the first counts as missing.
    if (stat(ToSystemPath(path).c_str(), &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Unreadable;
    // A regular file of zero bytes is a new, empty document, not a parse failure.
    if (S_ISREG(status.st_mode) && status.st_size == 0)
        return ReadResult::Missing;
    try
    {
        // The strict reader: the whole document or nothing, so a cut-off file is never taken for a
        // complete one.
        YFileStream file(path, YFileStream::FlagRead);
        root.LoadFromCompressedStream(file);
        return ReadResult::Read;
    }
    catch (const YException&)
    {
        // A load that threw may have filled part of the tree, so the reset is repeated before
        // answering Unreadable.
        root.RemoveAllAttributes();
        root.RemoveAllSubItems();
        root.SetValue(YString());
        root.SetName(RootName);
        return ReadResult::Unreadable;
    }
}

} // namespace

YConfigurationDocument::YConfigurationDocument(const YString& path) : Path(path) {}

YString YConfigurationDocument::GetLockPath() const
{
    YString lockPath = Path;
    lockPath += ".lock";
    return lockPath;
}

bool YConfigurationDocument::Load(YXmlItem& root) const
{
    return ReadDocument(Path, root) != ReadResult::Unreadable;
}

void YConfigurationDocument::Save(YXmlItem& root) const
{
    root.SetName(RootName);
    CreatePath(GetFilePath(Path));
    root.SaveToFile(Path, false, "utf-8");
}

void YConfigurationDocument::Modify(const std::function<void(YXmlItem& root)>& change) const
{
    // The folder is made before the lock, so the lock file beside the document can be created in
    // it.
    CreatePath(GetFilePath(Path));
    YConfigurationLockFile lock(GetLockPath());
    YXmlItem root(RootName);
    if (ReadDocument(Path, root) == ReadResult::Unreadable)
        throw YException(YStringFormatter(YTranslateMessage(
                             "The configuration file \"{0}\" could not be read, so it was left unchanged."))
                             << Path,
                         YErrorStreamData);
    // change sees the current document, or an empty root when the file is missing; Save writes it
    // while the lock is still held, and the lock is released when it goes out of scope, also when
    // change or Save throws.
    change(root);
    Save(root);
}

bool YConfigurationDocument::ReadAttribute(const YString& key, YString& value) const
{
    YXmlItem root(RootName);
    // The result of Load is not checked: an unreadable file leaves an empty root, so the attribute
    // is not found and the answer is false.
    Load(root);
    const YAttribute* attribute = root.FindAttribute(key);
    if (attribute == nullptr)
        return false;
    value = attribute->Value;
    return true;
}
