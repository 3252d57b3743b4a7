/*
 * Builds content handles from text and reads their shared record. The constructors write the
 * initial text and flags through Edit, GetText prefers the text call-back, and GetImage passes the
 * handle itself to the picture lookup.
 */
#include "graphics/content/YContent.h"

#include "foundation/text/YStringFormatter.h"

YContent::YContent(const YStringFormatter& text, int flags)
{
    SetInitialText(text.GetResult(), flags);
}

YContent::YContent(const char* text, int flags)
{
    SetInitialText(YString(text), flags);
}

void YContent::SetInitialText(const YString& text, int flags)
{
    YContentData& data = Edit();
    data.SetText(text);
    data.TextFlags = static_cast<uint8_t>(flags);
}

YString YContent::GetText() const
{
    const YContentData& data = GetData();
    if (data.TextCallback == nullptr)
        return data.Text;
    YString text;
    data.TextCallback(text, *this);
    return text;
}

YBaseBitmap* YContent::GetImage(YDrawer& drawer) const
{
    return GetData().GetPicture(*this, drawer);
}
