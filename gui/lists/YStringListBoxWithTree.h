// YStringListBoxWithTree: a chooser of one entry out of many names that carry a folder path. The
// names are split into folder parts and a leaf name; the folders are a tree on the left, the
// leaves of the selected folder a list on the right ("tree" and "list" in the splitter). Without
// any folder one plain list ("listsingle") shows everything. Each entry carries a value that the
// caller gets back for the chosen row. YStringListBoxWithTreeWindow is the chooser as a window
// with Ok and Cancel; Ok stays disabled while no row is chosen.
#pragma once

#include "foundation/text/YStringList.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/lists/YStringListBox.h"
#include "gui/lists/YTreeControl.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class YSplitter;

class YStringListBoxWithTree : public YContainer
{
public:
    struct Entry
    {
        YTreeControlItem* Folder = nullptr;
        YString Name;
        int64_t Value = 0;
    };

    // The root folder is captioned with the text.
    YStringListBoxWithTree(YControl* parent, const YString& name, const YString& rootCaption);
    ~YStringListBoxWithTree() override;

    // Shows the splitter with tree and list while folders exist, else the single list; then
    // refills the rows.
    void ComputeRects() override;
    // Fills the rows with the entries of the tree's selected folder.
    void Actualise() override;

    // Adds an entry from its name split into parts: the last part is the name, the others the
    // folders on the way (made as needed, matched ignoring case and accents).
    void AddEntry(YStringList& parts, int64_t value);
    // Splits the text at every separator (exactly; empty parts between two separators kept, a
    // separator at the end adds none).
    void AddEntry(const YString& text, const YString& separator, int64_t value);
    // Selects the first entry of the value: its folder in the tree, its name in the lists.
    // Throws "Unknown item to set." for a value no entry has.
    void SetSelectedByValue(int64_t value);
    // The value of the chosen row; false when no row is chosen.
    bool GetSelectedValue(int64_t& value) const;

    int GetFolderCount() const { return FolderCount; }
    int GetEntryCount() const { return static_cast<int>(Entries.size()); }
    const Entry& GetEntry(int index) const { return *Entries[static_cast<size_t>(index)]; }
    YTreeControl* GetTree() const { return Tree; }
    YStringListBox* GetList() const { return List; }
    YStringListBox* GetSingleList() const { return SingleList; }
    YSplitter* GetSplitter() const { return Splitter; }
    // The list the user sees now.
    YStringListBox* GetShownList() const;

protected:
    void OnTreeSelection(YOnNotifyParams* params);

private:
    YTreeControlItem* FindFolder(const YString& path) const;
    void InsertFolder(const YString& path, YTreeControlItem* item);

    YSplitter* Splitter = nullptr;
    YTreeControl* Tree = nullptr;
    YStringListBox* List = nullptr;
    YStringListBox* SingleList = nullptr;
    YList<YStringListBoxItem> Rows;
    std::vector<std::unique_ptr<Entry>> Entries;
    // Folder items by path, in 32 buckets by the path's hash, each sorted ignoring case.
    std::vector<std::pair<YString, YTreeControlItem*>> Folders[32];
    int32_t FolderCount = 0;
};

class YStringListBoxWithTreeWindow : public YStringListBoxWithTree
{
public:
    YStringListBoxWithTreeWindow(const YString& name, const YString& title, const YString& rootCaption);

    void Actualise() override;
    // Runs the window modally; true with the chosen entry's value after Ok with a chosen row.
    bool Choose(YControl* owner, int64_t& value);
    // Shows the window over the owner without a modal loop and returns at once (a host's loop
    // goes on); after Ok with a chosen row the handler gets its value. Cancel, closing or the
    // owner going first never call it.
    static void Ask(std::unique_ptr<YStringListBoxWithTreeWindow> window, YControl* owner,
                    std::function<void(int64_t value)> chosen);
    YControl* GetOkButton() const { return OkButton; }

private:
    void OnRowDoubleClick(YOnClickParams* params);
    void OnRowSelection(YOnNotifyParams* params);
    void UpdateOkButton();

    YControl* OkButton = nullptr;
};
