// YFileSelector: a folder tree beside the list of the chosen folder's files, in a splitter
// ("fileselector"). Choosing a folder lists its files (of the filters' extensions), a double
// click on a file reports it, on a folder opens it in the tree; dropped files select the first
// one. The file and folder dialogs are built around it: they read the selected folder and file
// and listen to its three events.
#pragma once

#include "foundation/text/YStringList.h"
#include "gui/standard/YStatic.h"

#include "gui/lists/YFileFilter.h"

#include <vector>

class YDirectoryTreeControl;
class YFileListBox;
class YSplitter;

class YFileSelector : public YPanel
{
public:
    enum : int
    {
        // The tree and the list show the captions "Directory tree" and "Available files".
        FlagCaptions = 0x01,
        // The tree gets the "create", "rename" and "delete" buttons.
        FlagFolderButtons = 0x02,
        // The list gets the "rename" and "delete" buttons.
        FlagFileButtons = 0x04,
        // The tree shows folder icons.
        FlagFolderIcons = 0x10,
        // The list shows icons ...
        FlagFileIcons = 0x20,
        // ... except when the filters hold a single extension.
        FlagNoIconsForOneType = 0x40,
        // The list alone fills the selector; the tree exists but is hidden.
        FlagNoTree = 0x80,
    };

    // The filters stay the caller's (null: every file); the root folder is created when missing.
    YFileSelector(YControl* parent, const YString& name, const YString& rootPath, const YFileFilterList* filters,
                  int flags);

    YDirectoryTreeControl* GetTree() const { return Tree; }
    YFileListBox* GetFileList() const { return List; }
    YSplitter* GetSplitter() const { return Splitter; }

    // A new root folder, listed at once.
    void SetRootPath(const YString& path, bool showPath);
    // Lists the folder of the tree's selection (the root without one) and selects the named
    // file; a folder that does not exist leaves the list disabled and empty.
    void Refresh(const YString& name = YString());
    // Selects a folder below the root, then the named file in it.
    void SelectFolder(const YString& relativePath, const YString& name = YString());
    // Selects a file by its full path (or a folder).
    void SelectFile(const YString& path);
    void SelectName(const YString& name);
    // Keeps the new filter list and lists again, keeping the selected name.
    void SetFilters(const YFileFilterList* filters);
    void SetMinVisibleRows(int rows);
    // The folder shown in the list and the selected file's full path (empty without a file).
    YString GetFolder() const;
    YString GetSelectedPath() const;
    // The flags it was made with.
    int GetFlags() const { return Flags; }

    uint8_t GetStretchFlags() override { return 3; }
    bool HasHelp() override { return true; }
    void GenerateHelp(YXmlItem& item) override;
    // Dropped files select the folder and the name of the first one.
    bool AcceptFiles(const std::vector<YString>& paths) override;
    void LoadState(YXmlItem& element) override;

    // Posted when the tree's selection changes, when the list is clicked and when a file row is
    // double-clicked; the sender is the selector.
    YNotifyEvent OnDirectoryChange;
    YNotifyEvent OnFileClick;
    YNotifyEvent OnFileOpen;

private:
    void OnTreeSelection(YOnNotifyParams* params);
    void OnListSelection(YOnNotifyParams* params);
    void OnListClick(YOnClickParams* params);
    void OnListDoubleClick(YOnClickParams* params);
    void ApplyFilters();
    void PostSelf(YNotifyEvent& event);

    const YFileFilterList* Filters = nullptr;
    YSplitter* Splitter = nullptr;
    YDirectoryTreeControl* Tree = nullptr;
    YFileListBox* List = nullptr;
    int Flags = 0;
};
