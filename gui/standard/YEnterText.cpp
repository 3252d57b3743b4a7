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

} // namespace

YTextPrompter SetTextPrompter(YTextPrompter prompter)
{
    return std::exchange(InstalledTextPrompter(), std::move(prompter));
}

bool EnterText(const YContent& prompt, YString& text, bool cancelButton, YControl* parent, const YString& caption,
               const YCharFilter::Interface* filter, bool password)
{
    const YTextPrompter& prompter = InstalledTextPrompter();
    if (!prompter)
        return false;
    YCursorOverrideSuspend suspend;
    YString edited = text;
    if (!prompter(prompt, edited, cancelButton, parent, caption, filter, password))
        return false;
    text = edited;
    return true;
}
