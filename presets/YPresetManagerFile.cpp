// The preset file of YPresetManagerBase: where it lies, reading it again when another instance
// changed it, and replacing it without ever losing the presets of a file that did not read.
#include "presets/YPresetManagerBase.h"

#include "presets/YPresetFileNotice.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFileError.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"

namespace
{

// The element as compact UTF-8 XML.
std::string GetCompactText(const YXmlItem& element)
{
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    return std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize()));
}

} // namespace

YPresetManagerBase::FileLockScope::FileLockScope(YPresetManagerBase& manager) : Manager(manager)
{
    if (Manager.FileLockDepth == 0)
        Manager.FileLock.Acquire(Manager.FilePath, FileLockTimeoutMilliseconds);
    ++Manager.FileLockDepth;
}

YPresetManagerBase::FileLockScope::~FileLockScope()
{
    if (--Manager.FileLockDepth == 0)
        Manager.FileLock.Release();
}

YString YPresetManagerBase::GetFileName() const
{
    return Identifier + "presets.xml";
}

YString YPresetManagerBase::GetFilePath() const
{
    if (Identifier.IsEmpty())
        YThrowTranslated("The preset manager has no identifier.");
    const YModule* module = YGetModule();
    if (module == nullptr)
        YThrowTranslated("The preset file cannot be found because the library is not initialised.");
    return module->GetDataPath_File_User(GetFileName(), false);
}

void YPresetManagerBase::LoadXML()
{
    FilePath = GetFilePath();
    const YPresetFileStamp current = YPresetFileStamp::Read(FilePath);
    // Something that is no regular file stamps as no file: it is never opened (a FIFO would wait
    // for a writer), and nothing is saved over it.
    if (!current.Exists && IsPresetFileOfOtherKind(FilePath))
    {
        FileUnreadable = true;
        StampValid = false;
        return;
    }
    if (StampValid && current == Stamp)
        return;
    if (!current.Exists)
    {
        // Nothing on disk to lose: the tree stays as it is and the next save creates the file.
        Stamp = current;
        StampValid = true;
        FileUnreadable = false;
        return;
    }
    ReadFile(current);
    if (FileUnreadable)
        return;
    // Presets stored unpacked (by an earlier version, or by hand) are packed and written back.
    if (CompressPresets(Tree) > 0)
    {
        try
        {
            FileLockScope lock(*this);
            if (YPresetFileStamp::Read(FilePath) == Stamp)
                WriteLocked();
        }
        catch (const YException&)
        {
        }
    }
}

void YPresetManagerBase::ReadFile(const YPresetFileStamp& stamp)
{
    YXmlItem loaded(Identifier + "presets");
    bool read = false;
    try
    {
        // The strict reader: a document cut short (by a full disk, a broken copy) fails instead
        // of giving the presets before the cut.
        YFileStream file(FilePath, YFileStream::FlagRead);
        loaded.LoadFromCompressedStream(file);
        read = true;
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YPresetManagerT::LoadXML"));
    }
    if (!read && stamp.Size > 0)
    {
        // The tree stays as it was, and the file is kept from every save until it reads.
        FileUnreadable = true;
        StampValid = false;
        return;
    }
    // An empty file holds no presets: the tree stays and the next save fills the file.
    if (read)
    {
        // A current preset without a name is known by its place, which the other instance's
        // change may have given to another preset: it is looked up again by its content.
        const YXmlItem* current = IsPlacePath(CurrentRecord->ID) ? FindPreset(Tree, CurrentRecord->ID) : nullptr;
        const YString folder = current != nullptr ? GetFolderPath(*current) : YString();
        const std::string content = current != nullptr ? GetCompactText(*current) : std::string();
        Tree.TakeContent(loaded);
        ++TreeGeneration;
        if (current != nullptr)
            FindNamelessPresetAgain(folder, content);
    }
    Stamp = stamp;
    StampValid = true;
    FileUnreadable = false;
}

void YPresetManagerBase::SaveXML()
{
    if (FilePath.IsEmpty())
        FilePath = GetFilePath();
    RequireReadableFile();
    FileLockScope lock(*this);
    const YPresetFileStamp current = YPresetFileStamp::Read(FilePath);
    if (current.Exists && !(StampValid && current == Stamp))
        YThrowFileError("The preset file \"{0}\" was changed by another program since it was read. Please try again.",
                        FilePath);
    WriteLocked();
}

bool YPresetManagerBase::ChangePresets(const std::function<bool(YXmlItem& root)>& change)
{
    FilePath = GetFilePath();
    FileLockScope lock(*this);
    LoadXML();
    RequireReadableFile();
    // A current preset addressed by its place in the flat order keeps its address, which the
    // change may shift.
    YXmlItem* current = IsPlacePath(CurrentRecord->ID) ? FindPreset(Tree, CurrentRecord->ID) : nullptr;
    if (!change(Tree))
        return false;
    if (current != nullptr)
        KeepCurrentPresetAddress(current);
    try
    {
        WriteLocked();
    }
    catch (...)
    {
        // The next LoadXML reads the file again, so the tree shows what was saved.
        StampValid = false;
        throw;
    }
    return true;
}

void YPresetManagerBase::FindNamelessPresetAgain(const YString& folder, const std::string& content)
{
    YPresetList all;
    CollectPresets(Tree, all, false);
    for (const YXmlItem* preset : all)
    {
        if (preset->GetAttributeWithDefault("name", YString()).IsEmpty() && GetFolderPath(*preset) == folder &&
            GetCompactText(*preset) == content)
        {
            CurrentRecord->ID = GetPresetPath(*preset);
            return;
        }
    }
    CurrentRecord->ID.Clear();
    CurrentRecord->Name.Clear();
}

bool YPresetManagerBase::IsPlacePath(const YString& path)
{
    return path.GetLength() > 1 && path[0] == '~' && path.Mid(1).IsDigitsOnly();
}

void YPresetManagerBase::KeepCurrentPresetAddress(const YXmlItem* current)
{
    YPresetList all;
    CollectPresets(Tree, all, false);
    if (all.IndexOf(const_cast<YXmlItem*>(current)) >= 0)
    {
        CurrentRecord->ID = GetPresetPath(*current);
    }
    else
    {
        // The preset left the tree: its old place now holds another one.
        CurrentRecord->ID.Clear();
        CurrentRecord->Name.Clear();
    }
}

void YPresetManagerBase::WriteLocked()
{
    CompressPresets(Tree);
    Tree.SaveToFile(FilePath, false, "utf-8");
    UpdateFileStamp();
}

void YPresetManagerBase::UpdateFileStamp()
{
    Stamp = YPresetFileStamp::Read(FilePath);
    StampValid = Stamp.Exists;
}

YString YPresetManagerBase::GetUnreadableFileMessage() const
{
    if (!FileUnreadable)
        return YString();
    YString message =
        IsPresetFileOfOtherKind(FilePath)
            ? YTranslateMessage("The preset file \"{0}\" is not a regular file but a FIFO, a device, a socket or a "
                                "folder, so no presets can be read from it. It is left as it is and nothing is saved "
                                "over it. Remove it and open the presets again.")
            : YTranslateMessage("The preset file \"{0}\" could not be read (it is damaged, too large or "
                                "nested too deeply), so its presets cannot be shown. It is left as it is "
                                "and nothing is saved over it. Repair or remove the file and open the presets "
                                "again.");
    message.ReplaceNoCase("{0}", FilePath);
    return message;
}

void YPresetManagerBase::RequireReadableFile() const
{
    if (FileUnreadable)
        YThrowFileError("The preset file \"{0}\" could not be read, so it was left as it is and nothing was saved. "
                        "Repair or remove the file and try again.",
                        FilePath);
}
