/*
 * Passes clipboard text to an installed provider when there is one, and otherwise keeps it in a
 * process-wide string shared by SetText and GetText.
 */
#include "gui/standard/YClipboard.h"

namespace
{

YClipboard::Provider* Installed = nullptr;

YString& Local()
{
    static YString text;
    return text;
}

} // namespace

void YClipboard::SetProvider(Provider* provider)
{
    Installed = provider;
}

void YClipboard::SetText(const YString& text)
{
    if (Installed)
        Installed->SetText(text);
    else
        Local() = text;
}

YString YClipboard::GetText()
{
    return Installed ? Installed->GetText() : Local();
}
