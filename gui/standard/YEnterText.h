// EnterText: the one-line text prompt of every rename and new-name question. The dialogs area
// installs the prompter that shows it (a modal text-entry dialog) and the asker that shows it
// without a modal loop; without one every prompt is cancelled.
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

// Shows the prompt without a modal loop and returns at once; on Ok the handler gets the edited text.
using YTextAsker = std::function<void(const YContent& prompt, const YString& text, bool cancelButton, YControl* parent,
                                      const YString& caption, const YCharFilter::Interface* filter, bool password,
                                      std::function<void(const YString& text)> entered)>;

// Installs the asker (an empty one removes it) and returns the one it replaces. GUI thread.
YTextAsker SetTextAsker(YTextAsker asker);

// The prompt over the parent without a modal loop (a host's loop goes on): returns at once, the
// handler getting the edited text once the user chose Ok; Cancel, closing or the parent going
// never call it.
void AskText(const YContent& prompt, const YString& text, bool cancelButton, YControl* parent, const YString& caption,
             const YCharFilter::Interface* filter, bool password, std::function<void(const YString& text)> entered);
