// YDirectoryDialog: the window that chooses a folder: a folder tree below a root with its
// folder buttons (create, rename, delete), an empty area for the caller's controls, and "Ok" and
// "Cancel"; after ok the caller reads GetPath. YDirectoryEdit: a one-line edit of a folder path
// relative to a root, with a search button beside it that chooses the folder in the dialog.
// GUI thread.
#pragma once

#include "gui/controls/YFrameworkControls.h"

#include <functional>
#include <memory>

class YButton;
class YDirectoryTreeControl;
class YEdit;

class YDirectoryDialog : public YWindow
{
public:
    // The window is named "Directory_" + name, which keys its stored window state.
    YDirectoryDialog(const YString& name, const YString& title, const YString& rootPath, bool withButtons = true);

    YDirectoryTreeControl* GetTree() const { return Tree; }
    YContainer* GetCustomContainer() const { return Custom; }
    // The selected folder's full path; the root without a selection.
    YString GetPath() const;

private:
    YDirectoryTreeControl* Tree = nullptr;
    YContainer* Custom = nullptr;
};

// The directory dialog run modally over the owner (tools without a host), on the folder of path
// when it lies below the root; on ok the path receives the chosen folder.
bool YChooseDirectory(YControl* owner, const YString& name, const YString& title, const YString& rootPath,
                      YString& path);
// The directory dialog over the owner without a modal loop, on the folder of path when it lies
// below the root: returns at once (a host's loop goes on); after ok the handler gets the chosen
// folder. Cancel, closing or the owner going first never call it.
void YAskDirectory(YControl* owner, const YString& name, const YString& title, const YString& rootPath,
                   const YString& path, std::function<void(const YString& folder)> chosen);

class YDirectoryEdit : public YContainer
{
public:
    YDirectoryEdit(YControl* parent, const YString& name, const YString& rootPath);

    // Shows a full path relative to the root.
    void SetPath(const YString& fullPath);
    // The text: a path relative to the root.
    YString GetText() const;
    // The root joined with the text.
    YString GetPath() const;
    const YString& GetRootPath() const { return RootPath; }
    YEdit* GetEdit() const { return Edit; }
    YButton* GetSelectButton() const { return Select; }
    // The search button's action: the dialog (named after this control) shows without a modal
    // loop; the folder chosen becomes the text and the edit posts its change; cancel changes
    // nothing, nor does an answer after this edit went.
    void ChooseFolder();

private:
    void OnEditChange(YOnNotifyParams* params);
    void OnSelectClick(YOnClickParams* params);

    YEdit* Edit = nullptr;
    YButton* Select = nullptr;
    YString RootPath;
    // Expires with this edit: a folder chosen later does not reach it.
    std::shared_ptr<int> Alive = std::make_shared<int>(0);
};
