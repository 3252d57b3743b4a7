// YFileListBox: the list box of a folder's entries ("filelistbox"): its sub-folders, then its
// files of the chosen extensions, each row a YFileListBoxItem that shows the entry's text with
// its icon. Rows are named by their file names in lookups and in the stored view state.
#pragma once

#include "foundation/text/YStringList.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/lists/YListBoxT.h"

#include <memory>

class YFileListBoxItem : public YListBoxItemBaseWithFeatures
{
public:
    // A row of the folder's entry: a folder (or, with icons shown, an entry named like a folder
    // beside it) takes the ".directoryicon" picture of that folder or of the nearest folder above.
    YFileListBoxItem(const YString& folder, bool iconsShown, const YString& text, const YString& fileName,
                     bool isFolder);

    YString GetIdentity() const { return FileName; }
    // The text with the icon; the standard folder icon for a folder without one.
    YContent GetRowContent() const;
    bool IsFolder() const { return Folder; }
    bool HasIcon() const { return Icon != nullptr; }

    // What the row shows, and the entry's name in its folder.
    YString Text;
    YString FileName;

private:
    bool Folder = false;
    std::shared_ptr<YBitmap> Icon;
};

class YFileListBox : public YListBoxT<YFileListBoxItem>
{
public:
    YFileListBox(YControl* parent, const YString& name);

    // The template's keys, then "path", "extensions" (separated by ";") and "showicons".
    void LoadXML(YXmlItem& element) override;

    // Lists the folder again: sub-folders, then the files that pass the extensions (all files
    // without any), each group sorted ignoring case; names beginning with "." are left out. A
    // folder that cannot be read leaves the list empty. The selected name stays selected.
    void SetFolder(const YString& folder);
    void Refresh();
    const YString& GetFolder() const { return Folder; }
    // Extensions without "."; with exactly one, rows show the file names without it.
    void SetExtensions(const YStringList& extensions);
    void SetShowIcons(bool on) { ShowIcons = on; }

    // The current entry (null without rows), and its name when it is a file.
    YFileListBoxItem* GetSelectedItem() const;
    YString GetSelectedFileName() const;
    // The first row whose file name equals the name ignoring case and accents; -1 when none.
    int FindItemByName(const YString& name) const { return FindItemByText(name); }
    // Makes the named entry the only selected row; nothing for an unknown name.
    void SelectByName(const YString& name, bool notify);
    // Makes the row the only selected one, also in a multi-selection list.
    void SelectItem(int index, bool notify) { SelectOnly(index, notify); }
    // Sub-folders are listed before the files (on by default).
    void SetShowFolders(bool on) { ShowFolders = on; }
    // The folder joined with the selected file's name; empty without a selected file.
    YString GetSelectedPath() const;
    // Empties the list.
    void ClearRows();

    // Puts the "rename" and "delete" buttons of the given control type (0: plain buttons) into
    // the layout, or into a new bottom layout of the list.
    void AddFileButtons(YLayout* bottom, int controlType);
    // Asks for a new name of the selected entry and renames it on disk (with a single extension
    // the extension is kept); the renamed row is selected. Failures show an error window.
    void OnRename(YOnClickParams* params = nullptr);
    // After one question deletes the selected file, or folder with everything in it.
    void OnDelete(YOnClickParams* params = nullptr);

private:
    // The answers of the prompts, which show without a modal loop.
    void RenameEntry(const YString& path, bool folder, const YString& text);
    void DeleteEntry(const YString& path, const YString& name, bool folder);

    YString Folder;
    YStringList Extensions;
    bool ShowIcons = false;
    bool ShowFolders = true;
    // Expires with this list: an answer that comes later does nothing.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);
};
