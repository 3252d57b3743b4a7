/*
 * Derives a descriptor's listed name and style flags from an opened FreeType face: the family name
 * plus each style-name word that neither says regular nor repeats a set italic or bold flag.
 */
#include "graphics/fonts/YFontDescriptor.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "foundation/core/YException.h"
#include "foundation/text/YStringList.h"

namespace
{

// True when the style word only repeats what the flags say.
bool IsPlainStyleWord(const YString& word, uint8_t styleFlags)
{
    // These words are dropped whatever the flags are, so style "Regular" leaves the family name
    // alone.
    static const char* const regularWords[] = {"regular", "book", "normal", "roman", "plain"};
    for (const char* regular : regularWords)
    {
        if (word.EqualsNoCase(regular))
            return true;
    }
    // Italic words are dropped only on an italic face: style "Bold Condensed" on a bold face adds
    // just " Condensed".
    if ((styleFlags & YFontDescriptor::StyleItalic) != 0 &&
        (word.EqualsNoCase("italic") || word.EqualsNoCase("oblique")))
        return true;
    return (styleFlags & YFontDescriptor::StyleBold) != 0 && word.EqualsNoCase("bold");
}

YString FromFaceText(const char* text)
{
    YString result;
    if (text != nullptr)
        result.SetUTF8(text);
    return result;
}

} // namespace

YString MakeFontFaceName(const YString& family, const YString& style, uint8_t styleFlags)
{
    YStringList words;
    SplitString(style, ' ', words);
    YString name = family;
    for (int i = 0; i < words.GetCount(); ++i)
    {
        if (IsPlainStyleWord(words[i], styleFlags))
            continue;
        name += " ";
        name += words[i];
    }
    return name;
}

void YFontDescriptor::SetFromFace(const FT_FaceRec_* face)
{
    // A null face yields an empty family and throws before any dereference; Name and StyleFlags
    // change only after every step succeeds.
    const YString family = FromFaceText(face != nullptr ? face->family_name : nullptr);
    if (family.IsEmpty())
        YThrowTranslated("Invalid font family name.");
    uint8_t flags = 0;
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0)
        flags |= StyleItalic;
    if ((face->style_flags & FT_STYLE_FLAG_BOLD) != 0)
        flags |= StyleBold;
    Name = MakeFontFaceName(family, FromFaceText(face->style_name), flags);
    StyleFlags = flags;
}
