// The folder tree: YDirectoryTreeDynamic is a folder node that lists its sub-folders from the
// disk only when its children are first looked at and forgets them when it is closed, so that
// memory follows the open branches and a reopened folder shows what is there now.
// YDirectoryTreeControl ("directorytree") is the tree control over such nodes below a root
// folder; it finds and selects folders by path and keeps its root folder in its window state.
// A folder may hold ".dirsettings", an XML document whose root element's "font" names the
// standard font of its row, and ".directoryicon", its picture; both are read with the icons.
#pragma once

#include "graphics/bitmaps/YBitmap.h"
#include "graphics/colors/YColor.h"
#include "gui/lists/YTreeControlT.h"

#include <memory>
#include <vector>

class YMenu;

class YDirectoryTreeDynamic : public YTreeItemLinks<YDirectoryTreeDynamic>
{
public:
    enum : uint8_t
    {
        ListingListed = 0x01,
        ListingProbed = 0x02,
        ListingNoSubFolders = 0x04,
    };

    // A closed node with a check box; the root gets the folder it stands for.
    explicit YDirectoryTreeDynamic(const YString& name, const YString& rootPath = YString());

    // The folder's path: the root's path joined with the names on the way.
    YString GetPath() const;
    // Lists the sub-folders (names beginning with "." left out, sorted ignoring case), then with
    // ListFiles the files the same way; a folder that cannot be read ends the listing with what
    // was found. A file's node is never listed.
    void LoadChildren();
    // No sub-folders: from the listing, else from a probe of the folder made once.
    bool IsLeaf();
    // Each access lists the folder first when it has not been listed.
    int GetChildCount();
    YDirectoryTreeDynamic* GetChild(int index);
    bool HasChildren() { return !IsLeaf(); }
    bool AreChildrenListed() const { return (Listing & ListingListed) != 0; }
    // Opening only sets the flag; closing also forgets the children, so that the next access
    // reads the folder again.
    void SetOpen(bool open);
    // Forgets the children and the listing state.
    void ForgetChildren();
    uint8_t GetListingState() const { return Listing; }

    YString GetIdentity() const { return Name; }
    // The name with the folder's icon (when loaded) in its colour (when set).
    YContent GetRowContent() const;

    YString Name;
    YString RootPath;
    std::shared_ptr<YBitmap> Icon;
    // Alpha 0: the style's text colour.
    YColor Color{0, 0, 0, 0};
    // Listed children look for their ".directoryicon" pictures and ".dirsettings".
    bool LoadIcons = false;
    // Listed children include the folder's files.
    bool ListFiles = false;
    // A file's node (with ListFiles): never listed, no expand box.
    bool IsFile = false;
    // The row's standard font from ".dirsettings", -1 for the tree's font.
    int Font = -1;

private:
    uint8_t Listing = 0;
};

class YDirectoryTreeControl : public YTreeControlT<YDirectoryTreeDynamic>
{
public:
    enum : int
    {
        // Folders show their icons and the fonts of their ".dirsettings"; rows are at least 18
        // pixels high.
        FlagShowIcons = 1,
        // The files of each folder are listed after its sub-folders.
        FlagListFiles = 2,
    };

    YDirectoryTreeControl(YControl* parent, const YString& name, const YString& rootPath = YString(), int flags = 0);
    ~YDirectoryTreeControl() override;

    // The tree's keys, then "showicons" and "path" (the root folder).
    void LoadXML(YXmlItem& element) override;
    // The tree's state with "RootPath"; a stored root folder replaces the root before the state
    // is loaded.
    bool StoreState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    YContent GetItemContent(YDirectoryTreeDynamic* node) override;

    // Replaces the root by an open node of the folder (nothing for an empty path).
    void SetRootPath(const YString& path);
    const YString& GetRootPath() const { return RootPath; }
    YString GetPath(YDirectoryTreeDynamic* node) const { return node ? node->GetPath() : YString(); }
    // The node's path relative to the root folder ("" for the root).
    YString GetRelativePath(YDirectoryTreeDynamic* node) const;
    // Follows "/"-separated names from the root, listing each folder on the way; null at a miss,
    // or with deepest the last node reached.
    YDirectoryTreeDynamic* FindNodeByRelativePath(const YString& path, bool deepest = false);
    int FindChildIndexByName(YDirectoryTreeDynamic* node, const YString& name) { return FindChildByText(node, name); }
    // Opens the way to the folder of a full path, scrolls it into view and selects it.
    void SelectRelativePath(const YString& fullPath, bool notify);
    // Reads a folder again: its check and open state cleared, its children listed anew.
    void ReloadItem(YDirectoryTreeDynamic* node);
    void SetRootCaption(const YContent& caption) { RootCaption = caption; }

    // Puts the "create", "rename" and "delete" buttons of the given control type (0: plain
    // buttons) into the layout, or into a new bottom layout of the tree. A tree rooted at "/" also gets a column
    // of place buttons (the root, home, documents, desktop, downloads, music, video and
    // pictures folders) and a "Drives" button with a menu of the mounted volumes.
    void AddDirectoryButtons(YLayout* bottom, int controlType);
    // A new root; the root row shows the path (with showPath, unless it is "/") or "Root". With
    // notify the tree posts its OnChange and its selection event.
    void SetRootPath(const YString& path, bool notify, bool showPath);
    // The folders of the place buttons, in their order.
    const std::vector<YString>& GetPlacePaths() const { return PlacePaths; }
    // A place button's action: that folder becomes the root.
    void OnPlace(YOnClickParams* params);
    // Lists the mounted volumes in a menu; the chosen one becomes the root.
    void OnDrives(YOnClickParams* params = nullptr);
    YMenu* GetDrivesMenu() const { return DrivesMenu.get(); }
    // Asks for a name and creates that folder in the selected one (the root without a
    // selection), then selects it; an existing name or a name that is no single folder name is
    // refused with an error window.
    void OnCreate(YOnClickParams* params = nullptr);
    // Asks for a new name of the selected folder and renames it; an existing name is refused
    // with an error window and the old name stays.
    void OnRename(YOnClickParams* params = nullptr);
    // After one question deletes the selected folder with everything in it.
    void OnDelete(YOnClickParams* params = nullptr);
    // Why a node's folder may not be renamed or deleted, or empty text: the tree's root, the
    // file system's root and the home folder never; a delete also not when the folder's real
    // place lies outside the root's (a folder reached through a link). A node that is itself a
    // link may go: only the link is removed.
    YString GetChangeRefusal(YDirectoryTreeDynamic* node, bool deleting) const;

protected:
    void PrepareLoadState() override { ReloadItem(Root); }

private:
    void OnDriveChosen(YOnNotifyParams* params);
    // The answers of the prompts, which show without a modal loop.
    void CreateFolder(const YString& text);
    void RenameFolder(const YString& old, const YString& text);
    void DeleteFolder(const YString& path);

    YString RootPath;
    YContent RootCaption;
    bool ShowIcons = false;
    bool ListFiles = false;
    std::vector<YString> PlacePaths;
    std::vector<YControl*> PlaceButtons;
    std::vector<YString> DrivePaths;
    std::unique_ptr<YMenu> DrivesMenu;
    // Expires with this tree: an answer that comes later does nothing.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);
};
