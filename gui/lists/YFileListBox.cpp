#include "gui/lists/YFileListBox.h"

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
    for (Loader load : {&YBitmap::LoadPNG, &YBitmap::LoadJPEG, &YBitmap::LoadTGA})
    {
        try
        {
            YFileStream stream(path, YFileStream::FlagRead | YFileStream::FlagRegularFile);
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
    if (!isFolder && !iconsShown)
        return;
    auto icon = std::make_shared<YBitmap>();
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
    const YString keep = selected ? selected->FileName : YString();
    CreateItemList();
    Items->Clear();
    YStringList folders;
    YStringList files;
    if (!Folder.IsEmpty() && YFile::DirectoryExists(Folder))
    {
        YFile::GetFileList(true, false, Folder, Folder, false, folders);
        YFile::GetFileList(false, true, Folder, Folder, false, files);
    }
    for (const YString& name : folders)
        if (!name.IsEmpty() && name[0] != '.')
            Items->Append(new YFileListBoxItem(Folder, ShowIcons, name, name, true));
    const bool oneType = Extensions.GetCount() == 1;
    for (const YString& name : files)
    {
        if (name.IsEmpty() || name[0] == '.')
            continue;
        if (Extensions.GetCount() > 0 && Extensions.FindNoCase(GetFileExtension(name)) < 0)
            continue;
        Items->Append(
            new YFileListBoxItem(Folder, ShowIcons, oneType ? GetFileNameWithoutExtension(name) : name, name, false));
    }
    Current = 0;
    Anchor = 0;
    FirstVisible = 0;
    Actualise();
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
    return item && !item->IsFolder() ? item->FileName : YString();
}

void YFileListBox::SelectByName(const YString& name, bool notify)
{
    YTreeLockGuard hold(this, true);
    const int index = FindItemByName(name);
    if (index >= 0)
        SelectOnly(index, notify);
}
