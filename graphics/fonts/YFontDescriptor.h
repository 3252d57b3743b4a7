// YFontDescriptor: the identity of a font file: its path, the family name (extended by the
// words of an unusual style) and the italic and bold flags. A plain value; the system font
// list owns its descriptors, and YFont is a descriptor with a loaded face.
#pragma once

#include <cstdint>

#include "foundation/core/YObject.h"
#include "foundation/text/YString.h"

struct FT_FaceRec_;

class YFontDescriptor : public YObject
{
public:
    // Bits of the style flags.
    enum : uint8_t
    {
        StyleItalic = 0x01,
        StyleBold = 0x02,
    };

    YFontDescriptor() = default;
    YFontDescriptor(const YString& path, const YString& name, uint8_t styleFlags)
        : Path(path), Name(name), StyleFlags(styleFlags)
    {
    }

    // Takes the name and the style flags of an opened face. The name is the family name,
    // followed by the words of the style name that the flags do not already say ("Condensed",
    // "Light"): "Regular", "Book", "Normal", "Roman" and "Plain" never extend it, "Italic" and
    // "Oblique" not on an italic face, "Bold" not on a bold one. Throws "Invalid font family
    // name." for a face without a family name; the descriptor is then unchanged.
    virtual void SetFromFace(const FT_FaceRec_* face);

    bool IsItalic() const { return (StyleFlags & StyleItalic) != 0; }
    bool IsBold() const { return (StyleFlags & StyleBold) != 0; }
    void SetItalic(bool italic) { StyleFlags = italic ? (StyleFlags | StyleItalic) : (StyleFlags & ~StyleItalic); }
    void SetBold(bool bold) { StyleFlags = bold ? (StyleFlags | StyleBold) : (StyleFlags & ~StyleBold); }

    // The font file's full path; empty for a font not opened from a file.
    YString Path;
    YString Name;
    uint8_t StyleFlags = 0;
};

// The name a face is listed under (see SetFromFace), from its family name, its style name and
// its style flags.
YString MakeFontFaceName(const YString& family, const YString& style, uint8_t styleFlags);
