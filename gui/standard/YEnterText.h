// EnterText: the one-line text prompt of every rename and new-name question. The dialogs area
// installs the prompter that shows it (a modal text-entry dialog); without one every prompt is
// cancelled.
#pragma once

#include "foundation/core/YCharFilter.h"
#include "graphics/content/YContent.h"

#include <functional>

class YControl;

// Shows the prompt with the text; true and the edited text on Ok.
using YTextPrompter = std::function<bool(const YContent& prompt, YString& text, bool cancelButton, YControl* parent,
                                         const YString& caption, const YCharFilter::Interface* filter, bool password)>;

// Installs the prompter (an empty one removes it) and returns the one it replaces. GUI thread.
YTextPrompter SetTextPrompter(YTextPrompter prompter);

// Runs the prompt modally over the parent with the cursor override lifted; on Ok copies the
// edited text into text and returns true, otherwise leaves text as it was.
bool EnterText(const YContent& prompt, YString& text, bool cancelButton, YControl* parent, const YString& caption,
               const YCharFilter::Interface* filter = nullptr, bool password = false);
