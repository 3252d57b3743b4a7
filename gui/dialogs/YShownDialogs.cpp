/*
 * Keeps dialogs that are shown without a modal loop alive until they close, and runs each one's
 * answer handler from its close event. Show wraps the dialog in a KeptDialog that listens to the
 * dialog's OnClose and puts it in a file-wide list. A close marks the keeper Closed, deletes the
 * other closed keepers and then answers. The keeper itself is deleted by a later sweep, on the
 * next close or Show. TargetWatch drops an answer once its asker is gone, by watching a no-op
 * handler registered on the asker.
 */
#include "gui/dialogs/YShownDialogs.h"

#include "foundation/events/YEvent.h"
#include "foundation/events/YEventTarget.h"
#include "gui/controls/YControl.h"

#include <algorithm>
#include <vector>

namespace
{

struct KeptDialog;

// Every dialog shown and not yet deleted; GUI thread.
std::vector<std::unique_ptr<KeptDialog>> KeptDialogs;

void DeleteClosedKept(const KeptDialog* keep);

// Hears a dialog's close (delivered after it closed) and answers.
struct KeptDialog : YEventTarget
{
    KeptDialog(std::unique_ptr<YControl> dialog, YControl* owner, YEventTarget* asker, std::function<void(int)> answer)
        : Dialog(std::move(dialog)), Owner(owner), Answer(std::move(answer)), Asker(asker)
    {
        Dialog->OnClose.AddHandler(this, &KeptDialog::OnClose);
    }
    // Handlers are removed before the dialog is reset, so the dialog's destruction cannot reach
    // OnClose on a keeper that is being destroyed.
    ~KeptDialog() override
    {
        RemoveAllHandlers();
        Dialog.reset();
    }

    void OnClose(YOnNotifyParams*)
    {
        // A second close delivery is ignored, so the answer runs at most once.
        if (Closed)
            return;
        Closed = true;
        // An owner that went leaves its owned windows without one: nothing is answered then, nor
        // once the asker went.
        std::function<void(int)> answer = Dialog->GetOwner() == Owner && !Asker.IsGone() ? std::move(Answer) : nullptr;
        Answer = nullptr;
        // The answer and the result are taken into locals before the sweep, and nothing after the
        // answer reads a member.
        const int result = Dialog->GetModalResult();
        // This dialog is deleted later: its close is being delivered now.
        DeleteClosedKept(this);
        if (answer)
            answer(result);
    }

    std::unique_ptr<YControl> Dialog;
    YControl* Owner;
    std::function<void(int)> Answer;
    YShownDialogs::TargetWatch Asker;
    bool Closed = false;
};

// Moves every closed keeper except keep into a local vector, which destroys them on return, and
// erases the emptied slots from the list.
void DeleteClosedKept(const KeptDialog* keep)
{
    std::vector<std::unique_ptr<KeptDialog>> closed;
    for (auto& dialog : KeptDialogs)
        if (dialog && dialog->Closed && dialog.get() != keep)
            closed.push_back(std::move(dialog));
    KeptDialogs.erase(std::remove(KeptDialogs.begin(), KeptDialogs.end(), nullptr), KeptDialogs.end());
}

} // namespace

namespace YShownDialogs
{

YControl* Show(std::unique_ptr<YControl> dialog, YControl* owner, std::function<void(int result)> answer)
{
    return Show(std::move(dialog), owner, nullptr, std::move(answer));
}

YControl* Show(std::unique_ptr<YControl> dialog, YControl* owner, YEventTarget* asker,
               std::function<void(int result)> answer)
{
    // Deletes the dialogs that closed since the last sweep.
    DeleteClosedKept(nullptr);
    if (!dialog)
        return nullptr;
    // The owner's window is kept, and OnClose compares it with the dialog's owner when the dialog
    // closes.
    YControl* window = owner != nullptr ? owner->GetWindow() : nullptr;
    auto shown = std::make_unique<KeptDialog>(std::move(dialog), window, asker, std::move(answer));
    YControl* control = shown->Dialog.get();
    KeptDialogs.push_back(std::move(shown));
    // A modal window over its owner, without a loop: nothing waits for the user.
    control->Show(window);
    return control;
}

TargetWatch::TargetWatch(YEventTarget* target)
{
    if (target == nullptr)
        return;
    Watching = true;
    YEvent<YOnNotifyParams>::Handler handler;
    handler.target = target;
    handler.invoker = [](const YEvent<YOnNotifyParams>::Handler&, YOnNotifyParams*) {};
    Watch.AddHandler(handler);
}

bool TargetWatch::IsGone() const
{
    // A null target never sets Watching, so it never counts as gone.
    return Watching && Watch.GetHandlerCount() == 0;
}

YControl* GetOpenDialog()
{
    // Searches backwards, so the most recently shown open dialog is returned.
    for (auto dialog = KeptDialogs.rbegin(); dialog != KeptDialogs.rend(); ++dialog)
        if (!(*dialog)->Closed && (*dialog)->Dialog->GetFlag(YFlagOpen))
            return (*dialog)->Dialog.get();
    return nullptr;
}

int GetOpenCount()
{
    return static_cast<int>(std::count_if(KeptDialogs.begin(), KeptDialogs.end(),
                                          [](const auto& dialog)
                                          { return !dialog->Closed && dialog->Dialog->GetFlag(YFlagOpen); }));
}

void DeleteAll()
{
    // The answers are emptied so that none runs while the keepers are destroyed at the end of the
    // function. clear makes sure the moved-from list is empty.
    std::vector<std::unique_ptr<KeptDialog>> all = std::move(KeptDialogs);
    KeptDialogs.clear();
    for (auto& dialog : all)
        dialog->Answer = nullptr;
}

} // namespace YShownDialogs
