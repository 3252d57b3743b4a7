/*
 * Builds the folder-choosing window, the two ways to run it, and the path edit that uses it. The
 * constructor puts the optional Ok/Cancel bar and an empty bottom container around the folder
 * tree, which is the client and takes the focus. GetPath reads the tree's selection.
 * YChooseDirectory runs a dialog on the stack modally. YAskDirectory hands ownership to
 * YShownDialogs and reads the path in its result handler through a pointer taken before the move.
 * YDirectoryEdit keeps its text relative to RootPath, joins it back in GetPath, and chooses
 * folders through YAskDirectory.
 */
#include "gui/dialogs/YDirectoryDialog.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/dialogs/YShownDialogs.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/lists/YDirectoryTree.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YOkCancelButtonBar.h"

YDirectoryDialog::YDirectoryDialog(const YString& name, const YString& title, const YString& rootPath, bool withButtons)
    : YWindow(nullptr, "Directory_" + name, title, 1)
{
    if (withButtons)
    {
        YOkCancelButtonBar bar;
        CreateOkCancelButtonBar(bar, this, true);
    }
    Custom = new YContainer(this, "custom");
    (new YLayoutBottom(this))->AddControl(Custom);
    Tree = new YDirectoryTreeControl(this, "tree", rootPath, YDirectoryTreeControl::FlagShowIcons);
    Tree->SetMinimalClientSize({300, 300});
    Tree->AddDirectoryButtons(nullptr, 0);
    SetClientControl(Tree);
    Tree->SetFocus();
}

YString YDirectoryDialog::GetPath() const
{
    // The selection and its path are read while YTreeLockGuard holds this window.
    YTreeLockGuard hold(this, false);
    YDirectoryTreeDynamic* selected = Tree->GetSelected();
    // With nothing selected the root itself is the answer.
    return selected ? Tree->GetPath(selected) : Tree->GetRootPath();
}

bool YChooseDirectory(YControl* owner, const YString& name, const YString& title, const YString& rootPath,
                      YString& path)
{
    YCursorOverrideSuspend suspend;
    YDirectoryDialog dialog(name, title, rootPath);
    // An empty path leaves the tree's own starting selection.
    if (!path.IsEmpty())
        dialog.GetTree()->SelectRelativePath(path, false);
    // Cancel or closing returns false and leaves path as it was.
    if (dialog.ShowModal(owner) != static_cast<int>(YModalValue::Ok))
        return false;
    path = dialog.GetPath();
    return true;
}

void YAskDirectory(YControl* owner, const YString& name, const YString& title, const YString& rootPath,
                   const YString& path, std::function<void(const YString& folder)> chosen)
{
    YCursorOverrideSuspend suspend;
    auto dialog = std::make_unique<YDirectoryDialog>(name, title, rootPath);
    if (!path.IsEmpty())
        dialog->GetTree()->SelectRelativePath(path, false);
    // The dialog moves into YShownDialogs on the next line, so the handler keeps this raw pointer
    // to read the path.
    YDirectoryDialog* shown = dialog.get();
    YShownDialogs::Show(std::move(dialog), owner,
                        [shown, chosen = std::move(chosen)](int result)
                        {
                            // An empty handler is skipped even on Ok.
                            if (result == static_cast<int>(YModalValue::Ok) && chosen)
                                chosen(shown->GetPath());
                        });
}

YDirectoryEdit::YDirectoryEdit(YControl* parent, const YString& name, const YString& rootPath)
    : YContainer(parent, name), RootPath(rootPath)
{
    Edit = new YEdit(this, "path", YString());
    Edit->SetFlag(YFlagNoUpperCase);
    Edit->SetFlag(YFlagUseParentHelp);
    Edit->OnChange.AddHandler(this, &YDirectoryEdit::OnEditChange);
    Select = new YButton(this, "select", YMakeButtonContent(YString(), YStdIcon::Search), this,
                         &YDirectoryEdit::OnSelectClick);
    Select->SetFlag(YFlagUseParentHelp);
    Select->SetLayoutRatio({0, 100});
    Select->SetMinimalClientSize({20, 0});
    (new YLayoutRight(this))->AddControl(Select);
    SetClientControl(Edit);
}

void YDirectoryEdit::SetPath(const YString& fullPath)
{
    // The text shown is the full path made relative to RootPath; GetPath joins the two again.
    Edit->SetText(::GetRelativePath(fullPath, RootPath));
}

YString YDirectoryEdit::GetText() const
{
    return Edit->GetText();
}

YString YDirectoryEdit::GetPath() const
{
    return JoinPath(RootPath, Edit->GetText());
}

void YDirectoryEdit::ChooseFolder()
{
    // The dialog starts on the current joined path. The weak_ptr made from Alive expires with this
    // edit, so an answer that comes later returns before this is touched.
    YAskDirectory(this, GetName(), YTranslateMessage("Select path"), RootPath, GetPath(),
                  [this, alive = std::weak_ptr<int>(Alive)](const YString& folder)
                  {
                      if (alive.expired())
                          return;
                      SetPath(folder);
                      PostOnChange();
                  });
}

void YDirectoryEdit::OnEditChange(YOnNotifyParams*)
{
    // Typing posts the container's change as well, so listeners of YDirectoryEdit see edits made
    // by hand.
    PostOnChange();
}

void YDirectoryEdit::OnSelectClick(YOnClickParams*)
{
    ChooseFolder();
}
