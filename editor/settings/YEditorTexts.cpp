/*
 * Two helpers for the editor's windows: plain text as content with the flags 24, and a module
 * documentation text looked up by key.
 */
#include "editor/settings/YEditorTexts.h"

#include "graphics/content/YContentData.h"
#include "module/YLibrary.h"
#include "module/YModule.h"

YContent YEditorTextContent(const YString& text)
{
    YContent content("", 24);
    content.Edit().SetText(text);
    return content;
}

YString YEditorDocumentation(const char* key)
{
    YModule* module = YGetModule();
    return module != nullptr ? module->LoadDocumentation(key) : YString();
}
