/*
 * Keeps one installed prompter and one installed asker as function-local statics and forwards
 * EnterText and AskText to them. Each call first checks for an installed function, so with none
 * EnterText returns false and AskText does nothing. Both lift the cursor override while they call
 * the installed function.
 */
#include "gui/standard/YEnterText.h"

#include "gui/controls/YCursorOverrideSuspend.h"

#include <utility>

namespace
{

YTextPrompter& InstalledTextPrompter()
{
    static YTextPrompter prompter;
    return prompter;
}

YTextAsker& InstalledTextAsker()
{
    static YTextAsker asker;
    return asker;
}

} // namespace

YTextPrompter SetTextPrompter(YTextPrompter prompter)
{
    // std::exchange stores the new function and returns the previous one, so a caller can put the
    // old one back later.
    return std::exchange(InstalledTextPrompter(), std::move(prompter));
}

bool EnterText(const YContent& prompt, YString& text, bool cancelButton, YControl* parent, const YString& caption,
               const YCharFilter::Interface* filter, bool password)
{
    const YTextPrompter& prompter = InstalledTextPrompter();
    if (!prompter)
        return false;
    YCursorOverrideSuspend suspend;
    // The prompter edits a copy, so text stays untouched when it returns false.
    YString edited = text;
    if (!prompter(prompt, edited, cancelButton, parent, caption, filter, password))
        return false;
    text = edited;
    return true;
}

YTextAsker SetTextAsker(YTextAsker asker)
{
    return std::exchange(InstalledTextAsker(), std::move(asker));
}

void AskText(const YContent& prompt, const YString& text, bool cancelButton, YControl* parent, const YString& caption,
             const YCharFilter::Interface* filter, bool password, std::function<void(const YString& text)> entered)
{
    const YTextAsker& asker = InstalledTextAsker();
    if (!asker)
        return;
    // The suspend object lives only until the asker returns, not until the user answers the
    // prompt.
    YCursorOverrideSuspend suspend;
    asker(prompt, text, cancelButton, parent, caption, filter, password, std::move(entered));
}
