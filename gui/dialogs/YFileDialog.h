// YFileDialog: the window that chooses a file to load or a file name to save to: a path
// line, a file selector (folder tree beside the file list), in save mode a file-name line, a
// filter button when filters are given, an empty area for the caller's controls, and "ok" and
// "cancel". YAskFile shows it without a modal loop over a copy of the filters; a caller of its
// own builds it over a filter list it owns and after ok joins GetDirectory with GetFileName. Its
// state (folder, filter, name) is kept per dialog name after an ok. GUI thread.
#pragma once

#include "gui/controls/YControl.h"
#include "gui/dialogs/YFileFilter.h"

#include <functional>
#include <memory>

class YButton;
class YContainer;
class YEdit;
class YFileSelector;
class YMenu;

class YFileDialog : public YControl
{
public:
    // Every user of the dialog passes these selector flags (folder and file buttons and icons).
    static constexpr int DefaultSelectorFlags = 118;

    // The control is named "File_" + name; filters stay the caller's (null or empty: every file).
    YFileDialog(const YString& name, bool save, const YString& title, const YFileFilterList* filters,
                const YString& rootPath, int selectorFlags = DefaultSelectorFlags);
    ~YFileDialog() override;

    // Save mode: the typed name with the current filter's single extension ("" for an empty
    // name). Open mode: the selected file's name, "" without one.
    YString GetFileName() const;
    // The folder the selector shows (full path).
    YString GetDirectory() const;
    // The directory joined with the file name.
    YString GetPath() const;

    // Goes to a folder relative to the root; a folder that is not there shows the error box and
    // leaves the dialog where it was. True when it went.
    bool GoToDirectory(const YString& relativePath);
    // Makes the filter at the index current and lists by it; ignored outside the list.
    void SetCurrentFilter(int index);
    int GetCurrentFilterIndex() const { return CurrentIndex; }
    // The ok check: finishes, asks to rewrite an existing file, or asks for a file.
    void CheckOkAndFinish();

    YFileSelector* GetSelector() const { return Selector; }
    YEdit* GetPathEdit() const { return PathEdit; }
    YEdit* GetFileNameEdit() const { return FileNameEdit; }
    YButton* GetFilterButton() const { return FilterButton; }
    YButton* GetOkButton() const { return OkButton; }
    YContainer* GetCustomContainer() const { return Custom; }
    YMenu* GetFilterMenu() const { return FilterMenu.get(); }
    // Opens the menu of the filters (two or more) without a modal loop; the chosen one applies
    // when the menu closes.
    void ChooseFilter();
    // The dialog lists by its own copy of the filters from now on (the caller's may go).
    void KeepOwnFilters();

    bool HasHelp() override { return true; }
    void GenerateHelp(YXmlItem& item) override;
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

private:
    void ApplyFilter();
    void UpdatePathLine();
    void ShowSelectedName();
    void Finish(int result);
    void OnPathEnter(YOnNotifyParams* params);
    void OnDirectoryChange(YOnNotifyParams* params);
    void OnFileClick(YOnNotifyParams* params);
    void OnFileOpen(YOnNotifyParams* params);
    void OnOkClick(YOnClickParams* params);
    void OnFilterClick(YOnClickParams* params);
    void OnFilterMenuClose(YOnNotifyParams* params);

    YEdit* PathEdit = nullptr;
    YFileSelector* Selector = nullptr;
    YEdit* FileNameEdit = nullptr;
    YButton* FilterButton = nullptr;
    YContainer* Custom = nullptr;
    YButton* OkButton = nullptr;
    std::unique_ptr<YMenu> FilterMenu;
    const YFileFilterList* Filters = nullptr;
    YFileFilterList OwnFilters;
    // One copy of the current filter: what the selector lists by.
    YFileFilterList CurrentFilterList;
    int CurrentIndex = 0;
    // Names by the current filter alone.
    YFileDialogNaming Naming;
    bool Save = false;
    // The path line's state is stored with the dialog's once the user went somewhere.
    bool StorePath = true;
    bool StoreSelector = true;
};

// The file dialog run modally over the owner (tools without a host); on ok the path receives the
// chosen file's full path. The root is where the folder tree starts ("/" for the whole file system).
bool YChooseFile(YControl* owner, const YString& name, bool save, const YString& title, const YFileFilterList* filters,
                 const YString& rootPath, YString& path);
// The file dialog over the owner without a modal loop: returns at once (a host's loop goes on),
// the dialog blocking only the owner's window; after ok the handler gets the chosen file's full
// path. Cancel, closing or the owner going first never call it. The filters are copied.
void YAskFile(YControl* owner, const YString& name, bool save, const YString& title, const YFileFilterList* filters,
              const YString& rootPath, std::function<void(const YString& path)> chosen);
