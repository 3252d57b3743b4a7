// The texts of the editor's windows: a plain text as a control's content, and a documentation
// text by its key. Main thread only.
#pragma once

#include "graphics/content/YContent.h"
#include "foundation/text/YString.h"

// The text as content, in the flags of the windows' labels and captions.
YContent YEditorTextContent(const YString& text);
// The running module's documentation text of the key; empty without a module.
YString YEditorDocumentation(const char* key);
