/*
 * Lists a folder's entries as rows, finds each row's picture, and renames or deletes entries after
 * a prompt without a modal loop. Refresh reads the folder through YFile, drops names beginning
 * with "." and files outside Extensions, appends YFileListBoxItem rows and selects the previous
 * file name again. SetExtensions only stores the filter that the next Refresh uses. Prompt answers
 * come back through lambdas guarded by the Alive weak pointer. RenameEntry and DeleteEntry then
 * check that the list still shows the same folder before they touch the disk. Changing methods
 * hold YTreeLockGuard with true, reading ones with false.
 */
#include "gui/lists/YFileListBox.h"

#include "foundation/core/YCharFilter.h"
#include "foundation/text/YStringFormatter.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEnterText.h"

#include "foundation/files/YFile.h"
#include "foundation/files/YPath.h"
#include "graphics/content/YContentData.h"
#include "streams/files/YFileStream.h"

namespace
{

// Reads a picture file of any of the readable kinds; throws when none reads it.
void LoadFileListIcon(YBitmap& bitmap, const YString& path)
{
    using Loader = void (YBitmap::*)(YStream&);
    // Each loader gets a freshly opened stream, so each attempt starts at the beginning of the
    // file. The first loader that does not throw wins.
    for (Loader load : {&YBitmap::LoadPNG, &YBitmap::LoadJPEG, &YBitmap::LoadTGA})
    {
        try
        {
            YFileStream stream(path, YFileStream::FlagRead);
            (bitmap.*load)(stream);
            return;
        }
        catch (const YException&)
        {
        }
    }
    throw YException("The picture could not be read.");
}

} // namespace

YFileListBoxItem::YFileListBoxItem(const YString& folder, bool iconsShown, const YString& text, const YString& fileName,
                                   bool isFolder)
    : Text(text), FileName(fileName), Folder(isFolder)
{
    // Files look for an icon only when icons are shown; folder rows always look for theirs.
    if (!isFolder && !iconsShown)
        return;
    auto icon = std::make_shared<YBitmap>();
    // The icon is kept only if the lookup reports success and the bitmap has a nonzero size.
    // Otherwise Icon stays null, and a folder falls back to the standard folder icon in
    // GetRowContent.
    if (YFile::GetDirectoryIcon(JoinPath(folder, text), [&](const YString& file) { LoadFileListIcon(*icon, file); }) &&
        icon->GetWidth() > 0 && icon->GetHeight() > 0)
        Icon = icon;
}

YContent YFileListBoxItem::GetRowContent() const
{
    YContent content;
    YContentData& data = content.Edit();
    data.SetText(Text);
    data.TextFlags = static_cast<uint8_t>(YTextVCenter | YTextSingleLine);
    data.Alignment = YAlignment::LeftCenter;
    if (Icon)
    {
        // The content keeps a shared reference in OwnedPicture next to the raw pointer given to
        // SetBitmap.
        data.OwnedPicture = Icon;
        data.SetBitmap(Icon.get());
    }
    else if (Folder)
        data.SetStdIcon(YStdIcon::Directory);
    return content;
}

YFileListBox::YFileListBox(YControl* parent, const YString& name) : YListBoxT<YFileListBoxItem>(parent, name) {}

void YFileListBox::LoadXML(YXmlItem& element)
{
    YListBoxT<YFileListBoxItem>::LoadXML(element);
    int value = 0;
    // The "path" key is read last because SetFolder lists the folder at once. Reading it after
    // "showicons" and "extensions" lets that first listing use them.
    if (ReadXmlInt(element, "showicons", value))
        ShowIcons = value != 0;
    if (element.FindAttribute("extensions"))
    {
        YStringList extensions;
        SplitString(element.GetAttributeWithDefault("extensions", ""), ';', extensions);
        SetExtensions(extensions);
    }
    if (element.FindAttribute("path"))
        SetFolder(element.GetAttributeWithDefault("path", ""));
}

void YFileListBox::SetExtensions(const YStringList& extensions)
{
    YTreeLockGuard hold(this, true);
    // Empty parts are dropped, so "png;;jpg" stores two extensions.
    Extensions.Clear();
    for (const YString& extension : extensions)
        if (!extension.IsEmpty())
            Extensions.Add(extension);
}

void YFileListBox::SetFolder(const YString& folder)
{
    YTreeLockGuard hold(this, true);
    Folder = folder;
    Refresh();
}

void YFileListBox::Refresh()
{
    YTreeLockGuard hold(this, true);
    const YFileListBoxItem* selected = GetSelectedItem();
    // The selected name is captured before the rows are replaced, so it can be selected again at
    // the end.
    const YString keep = selected ? selected->FileName : YString();
    CreateItemList();
    Items->Clear();
    YStringList folders;
    YStringList files;
    // An empty or missing folder leaves both name lists empty, so the list ends with no rows.
    if (!Folder.IsEmpty() && YFile::DirectoryExists(Folder))
    {
        YFile::GetFileList(true, false, Folder, Folder, false, folders);
        YFile::GetFileList(false, true, Folder, Folder, false, files);
    }
    // With ShowFolders off, no folder rows are made at all.
    for (const YString& name : folders)
        if (ShowFolders && !name.IsEmpty() && name[0] != '.')
            Items->Append(new YFileListBoxItem(Folder, ShowIcons, name, name, true));
    // With exactly one extension, the row text drops it while FileName keeps it. With {"txt"},
    // "notes.txt" shows as "notes", but lookups and paths still use "notes.txt".
    const bool oneType = Extensions.GetCount() == 1;
    for (const YString& name : files)
    {
        if (name.IsEmpty() || name[0] == '.')
            continue;
        // The extension is compared ignoring case; with no extensions every file passes.
        if (Extensions.GetCount() > 0 && Extensions.FindNoCase(GetFileExtension(name)) < 0)
            continue;
        Items->Append(
            new YFileListBoxItem(Folder, ShowIcons, oneType ? GetFileNameWithoutExtension(name) : name, name, false));
    }
    // The cursor, anchor and scroll position go back to the top, because old indices may lie
    // beyond the new row count.
    Current = 0;
    Anchor = 0;
    FirstVisible = 0;
    Actualise();
    // A name no longer listed selects nothing, and false posts no selection event.
    SelectByName(keep, false);
}

YFileListBoxItem* YFileListBox::GetSelectedItem() const
{
    return GetItem(Current);
}

YString YFileListBox::GetSelectedFileName() const
{
    YTreeLockGuard hold(this, false);
    const YFileListBoxItem* item = GetItem(Current);
    // A folder row yields an empty name, so callers see no file selected.
    return item && !item->IsFolder() ? item->FileName : YString();
}

void YFileListBox::SelectByName(const YString& name, bool notify)
{
    YTreeLockGuard hold(this, true);
    const int index = FindItemByName(name);
    if (index >= 0)
        SelectOnly(index, notify);
}

YString YFileListBox::GetSelectedPath() const
{
    YTreeLockGuard hold(this, false);
    const YString name = GetSelectedFileName();
    return name.IsEmpty() ? YString() : JoinPath(Folder, name);
}

void YFileListBox::ClearRows()
{
    YTreeLockGuard hold(this, true);
    // Empties the rows with the same reset as Refresh, but without reading the disk; Folder is
    // kept.
    CreateItemList();
    Items->Clear();
    Current = 0;
    Anchor = 0;
    FirstVisible = 0;
    Actualise();
}

// --- File operations ---

void YFileListBox::AddFileButtons(YLayout* bottom, int controlType)
{
    YTreeLockGuard hold(this, true);
    // Without a layout, a bottom layout is created under the list itself.
    if (!bottom)
        bottom = new YLayoutBottom(this);
    auto* rename = new YButton(this, "rename", YPlainText(YTranslateMessage("Rename"), 25));
    rename->ClickEvent.AddHandler(this, &YFileListBox::OnRename);
    // Control type 0 leaves the button's default type.
    if (controlType != 0)
        rename->SetControlType(controlType);
    bottom->AddControl(rename);
    auto* remove = new YButton(this, "delete", YPlainText(YTranslateMessage("Delete"), 25));
    remove->ClickEvent.AddHandler(this, &YFileListBox::OnDelete);
    if (controlType != 0)
        remove->SetControlType(controlType);
    bottom->AddControl(remove);
}

void YFileListBox::OnRename(YOnClickParams*)
{
    YFileListBoxItem* item = GetSelectedItem();
    if (!item)
        return;
    // The path and the folder flag are captured now, because the selection may change before the
    // answer arrives.
    const YString path = JoinPath(Folder, item->FileName);
    const bool folder = item->IsFolder();
    const YString prompt =
        YStringFormatter(YTranslateMessage(folder ? "Rename directory \"{0}\" to" : "Rename file \"{0}\" to"))
        << item->Text;
    // Asked without a modal loop: the entry is named by its path.
    AskText(YPlainText(prompt, 24), item->Text, true, this, YString(), &YCharFilter::AllFilter, false,
            [this, path, folder, alive = std::weak_ptr<int>(Alive)](const YString& text)
            {
                // The weak pointer expires when the list and its Alive member go away, so a late
                // answer never reaches a destroyed list.
                if (!alive.expired())
                    RenameEntry(path, folder, text);
            });
}

void YFileListBox::RenameEntry(const YString& path, bool folder, const YString& text)
{
    YTreeLockGuard hold(this, true);
    // The list may show another folder by now.
    if (JoinPath(Folder, GetFileName(path)) != path)
        return;
    try
    {
        YString name = text;
        name.Trim();
        // The trimmed name must be a single entry name: not empty, no "/", and neither "." nor
        // "..".
        if (name.IsEmpty() || name.Find("/") >= 0 || name == "." || name == "..")
            throw YException(YStringFormatter(YTranslateMessage("\"{0}\" is not a file name.")) << name);
        // The single extension is appended because the row showed the name without it. Typing
        // "report" with {"txt"} renames to "report.txt".
        if (!folder && Extensions.GetCount() == 1)
            name = name + "." + Extensions[0];
        // The new name stays in the entry's own folder.
        YFile::Rename(path, JoinPath(GetFilePath(path), name));
        Refresh();
        SelectByName(name, false);
        Actualise();
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}

void YFileListBox::OnDelete(YOnClickParams*)
{
    YFileListBoxItem* item = GetSelectedItem();
    if (!item)
        return;
    // The file name is captured so that DeleteEntry can match the row later.
    const YString name = item->FileName;
    const YString path = JoinPath(Folder, name);
    const bool folder = item->IsFolder();
    const YString question =
        YStringFormatter(YTranslateMessage(folder ? "Are you sure you want to delete directory \"{0}\" and all "
                                                    "subdirectories?"
                                                  : "Are you sure you want to delete file \"{0}\"?"))
        << item->Text;
    AskYesNoDialog(question, this, false, YString(),
                   [this, path, name, folder, alive = std::weak_ptr<int>(Alive)](bool yes)
                   {
                       if (yes && !alive.expired())
                           DeleteEntry(path, name, folder);
                   });
}

void YFileListBox::DeleteEntry(const YString& path, const YString& name, bool folder)
{
    YTreeLockGuard hold(this, true);
    // Only the entry asked about, in the folder the list still shows.
    if (JoinPath(Folder, GetFileName(path)) != path)
        return;
    try
    {
        // A folder goes with its whole content, as the question warned.
        if (folder)
            YFile::DeleteDirectory(path);
        else
            YFile::Delete(path);
        // The rows may have been listed anew while the question showed.
        if (YFileListBoxItem* now = GetSelectedItem(); now && now->FileName == name)
            RemoveItem(now);
        Actualise();
    }
    catch (const YException& error)
    {
        // A failed delete leaves the rows as they were and shows the message.
        ShowErrorDialog(error.GetMessage(), this, YString());
    }
}
