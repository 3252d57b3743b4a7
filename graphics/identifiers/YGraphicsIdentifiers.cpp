/*
 * Defines the name tables of the graphics enumerations and parses text into enumeration values by
 * looking it up in them. Each table lists its names so that a name's position is its enumeration
 * value. Find builds one YIdentifierTable per table on its first use and returns the position.
 * Parse turns a position beyond the table into 0, while ParseOrThrow throws a YException instead.
 * GetStdIconName goes the other way, from an icon value to the name at its position.
 */
#include "graphics/identifiers/YGraphicsIdentifiers.h"

#include "foundation/core/YException.h"
#include "foundation/containers/YIdentifierTable.h"
#include "foundation/text/YStringFormatter.h"

// Position i names YStdIcon value i: "eye" at 25 is YStdIcon::Eye. The declared size YStdIconCount
// fixes the table at 145 entries, so any entry beyond that does not compile.
const char* const YStdIconNames[YStdIconCount] = {
    "left",
    "right",
    "up",
    "down",
    "leftthick",
    "rightthick",
    "upthick",
    "downthick",
    "leftthin",
    "rightthin",
    "upthin",
    "downthin",
    "righttriangle",
    "lefttriangle",
    "uptriangle",
    "downtriangle",
    "add",
    "delete",
    "replace",
    "moveup",
    "movedown",
    "duplicate",
    "merge",
    "report",
    "list",
    "eye",
    "rotate",
    "plus",
    "minus",
    "mul",
    "div",
    "close",
    "maximize",
    "unmaximize",
    "minimize",
    "fullscreen",
    "help",
    "collapse",
    "collapseh",
    "load",
    "save",
    "saveas",
    "deletefile",
    "download",
    "upload",
    "export",
    "import",
    "directory",
    "directoryup",
    "ok",
    "cancel",
    "default",
    "enable",
    "pencil",
    "selector",
    "eraser",
    "hand",
    "aim",
    "arrow",
    "undo",
    "redo",
    "snaphorizontal",
    "snapvertical",
    "grid",
    "fadeout",
    "fadein",
    "lock",
    "unlock",
    "clipboard",
    "clipboardcopy",
    "clipboardpaste",
    "play",
    "mute",
    "pause",
    "record",
    "start",
    "stop",
    "repeat",
    "rewindleft",
    "rewindright",
    "nextsong",
    "prevsong",
    "input",
    "sidechain",
    "output",
    "invertphase",
    "eject",
    "panic",
    "sound",
    "zoomin",
    "zoomout",
    "zoomdefault",
    "parallel",
    "serial",
    "swap",
    "feedback",
    "bullet1",
    "bullet2",
    "bullet3",
    "checkboxoff",
    "checkboxon",
    "checkboxgrayed",
    "www",
    "mail",
    "message",
    "phone",
    "video",
    "audio",
    "midi",
    "facebook",
    "twitter",
    "youtube",
    "thumbup",
    "thumbdown",
    "starfull",
    "starempty",
    "heartfull",
    "heartempty",
    "presets",
    "randomize",
    "process",
    "settings",
    "menu",
    "reset",
    "analyse",
    "normalize",
    "search",
    "dragndrop",
    "keyboard",
    "tap",
    "style",
    "eq",
    "graph",
    "clock",
    "layout",
    "morphing",
    "network",
    "link",
    "bypass",
    "user",
    "signal",
    "pin",
    "paperclip",
    "bell",
    "book",
};

// Eight names to a row, 22 in all: "captionbutton" at 7 is YControlType::CaptionButton.
const char* const YControlTypeNames[YControlTypeCount] = {
    "empty",       "nobackground", "window",      "panel",  "control",    "static",     "button", "captionbutton",
    "checkbox",    "tracker",      "rotator",     "knob",   "hscrollbar", "vscrollbar", "edit",   "switcher",
    "progressbar", "listbox",      "treecontrol", "tabset", "menu",       "menubar",
};

// "none" at 0 is also what an unknown or empty text parses to.
const char* const YCaptionTypeNames[YCaptionTypeCount] = {
    "none",
    "small",
    "normal",
    "large",
};

// "none" at 0 doubles as the result for unknown text, so a bad name reads as YModalValue::None.
const char* const YModalValueNames[YModalValueCount] = {
    "none", "ok", "cancel", "yes", "no",
};

// "grayed" at 2 is YCheckBoxState::Grayed.
const char* const YCheckBoxStateNames[YCheckBoxStateCount] = {
    "off",
    "on",
    "grayed",
};

// Capitalised words: "Center" at 1 is YVerticalObjectLayout::Center.
const char* const YVerticalObjectLayoutNames[YVerticalObjectLayoutCount] = {
    "Top",
    "Center",
    "Bottom",
};

// "Right" at 2 is YHorizontalObjectLayout::Right.
const char* const YHorizontalObjectLayoutNames[YHorizontalObjectLayoutCount] = {
    "Left",
    "Center",
    "Right",
};

// Four names to a row, 26 in all: "maxstdiconsizex" at 18 is YStdMetric::MaxStdIconSizeX.
const char* const YStdMetricNames[YStdMetricCount] = {
    "xspaceinycontent",         "yspaceinycontent",        "xborderinycontent",     "yborderinycontent",
    "deflayoutspace",           "defgridlayoutspace",      "scrollerlayoutspace",   "labelspace",
    "defaultlistboxitemheight", "listboxitemcheckboxsize", "defaulttreeitemheight", "treeitemcheckboxsize",
    "tabsetleftsize",           "tabsetrightsize",         "tabsetoverlapsize",     "menubarleftsize",
    "menubarrightsize",         "menubaroverlapsize",      "maxstdiconsizex",       "maxstdiconsizey",
    "maxstdbitmapsizex",        "maxstdbitmapsizey",       "hsplittersize",         "vsplittersize",
    "windowbordersizex",        "windowbordersizey",
};

// "hollow" at 13 is the last YStdCursor value.
const char* const YStdCursorNames[YStdCursorCount] = {
    "arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
    "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow",
};

// "large4" at 7 is YStdFont::Large4.
const char* const YStdFontNames[YStdFontCount] = {
    "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4",
};

// "exclamation" at 4 is YStdBitmap::Exclamation.
const char* const YStdBitmapNames[YStdBitmapCount] = {
    "yes", "no", "notice", "question", "exclamation",
};

// "blue" at 4 is YStdColor::Blue.
const char* const YStdColorNames[YStdColorCount] = {
    "text", "shape", "red", "green", "blue",
};

namespace
{

// Name tables in value order.
const char* const ColorOpNames[] = {
    "None",
    "Alphablend",
    "Modulate",
    "Copy",
    "Overlay",
    "Color",
    "Invert",
    "Add",
    "Subtract",
    "Lighten",
    "Darken",
    "Difference",
    "IncContrast",
    "DecContrast",
    "LightenByContrast",
    "DarkenByContrast",
    "AddAndOverflow",
};

// "Disabled" at 4 is YBitmapFill::Disabled.
const char* const BitmapFillNames[] = {
    "Stretch", "HPattern", "VPattern", "Pattern", "Disabled",
};

// Entries 3 and 7 fill the alignment values that have no enumerator, so every other name sits at
// its YAlignment value: "left,top" at 5 is horizontal 1 plus vertical 1 shifted by 2. Text equal
// to either filler parses to 3 or 7.
const char* const AlignmentNames[] = {
    "center,center", "left,center", "right,center",  "yyy",         "center,top",   "left,top",
    "right,top",     "xxx",         "center,bottom", "left,bottom", "right,bottom",
};

// "Horizontal" at 4 starts the second group of four, in the same order as YGradientType.
const char* const GradientTypeNames[] = {
    "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
    "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted",
};

// "Triangle exterior" at 3 is YCornerType::TriangleExterior.
const char* const CornerTypeNames[] = {
    "Round",
    "Round exterior",
    "Triangle",
    "Triangle exterior",
};

// "By the parent" at 2 is YInversionMode::ByParent; these names hold spaces, unlike the
// enumerators.
const char* const InversionModeNames[] = {
    "Not inverted",
    "Inverted",
    "By the parent",
    "Automatic",
};
// The position of the text in the name table, or the table's size when it is not there. Each
// table's index is built on its first lookup.
template <const auto& Names>
int Find(const YString& text)
{
    // The count comes from the array itself, so each table sizes its own index.
    constexpr int count = static_cast<int>(sizeof(Names) / sizeof(Names[0]));
    // One function-local static per name table, built once.
    static YIdentifierTable<count> table(Names);
    return table.Find(text);
}

// 0 for an empty text or a name not in the table.
template <class E, const auto& Names>
E Parse(const YString& text)
{
    // An empty text gives 0 without a lookup.
    if (text.GetLength() == 0)
        return static_cast<E>(0);
    const int index = Find<Names>(text);
    constexpr int count = static_cast<int>(sizeof(Names) / sizeof(Names[0]));
    // A position at or past the table's size means no match and becomes 0, the same value as the
    // table's first name.
    return static_cast<E>(index < count ? index : 0);
}

// Throws for a name not in the table.
template <class E, const auto& Names>
E ParseOrThrow(const YString& text, const char* pattern)
{
    // An empty text gives 0 and never throws.
    if (text.GetLength() == 0)
        return static_cast<E>(0);
    const int index = Find<Names>(text);
    constexpr int count = static_cast<int>(sizeof(Names) / sizeof(Names[0]));
    // The text is streamed into a formatter built from the pattern to make the exception message.
    if (index >= count)
        throw YException("", (YStringFormatter(pattern) << text).GetResult(), 0);
    return static_cast<E>(index);
}

} // namespace

YColorOp ParseColorOp(const YString& text)
{
    // Throws for a non-empty name outside ColorOpNames.
    return ParseOrThrow<YColorOp, ColorOpNames>(text, "Invalid YColorOp identifier to parse ({0}).");
}

YBitmapFill ParseBitmapFill(const YString& text)
{
    return ParseOrThrow<YBitmapFill, BitmapFillNames>(text, "Invalid YBitmapFill identifier to parse ({0}).");
}

YAlignment ParseAlignment(const YString& text)
{
    // Can return 3 or 7 for the filler entries of AlignmentNames.
    return ParseOrThrow<YAlignment, AlignmentNames>(text, "Invalid YAlignment identifier to parse ({0}).");
}

YHorizontalObjectLayout ParseHorizontalObjectLayout(const YString& text)
{
    // An unknown name gives Left.
    return Parse<YHorizontalObjectLayout, YHorizontalObjectLayoutNames>(text);
}

YVerticalObjectLayout ParseVerticalObjectLayout(const YString& text)
{
    return Parse<YVerticalObjectLayout, YVerticalObjectLayoutNames>(text);
}

YControlType ParseControlType(const YString& text)
{
    return Parse<YControlType, YControlTypeNames>(text);
}

YCaptionType ParseCaptionType(const YString& text)
{
    return Parse<YCaptionType, YCaptionTypeNames>(text);
}

YModalValue ParseModalValue(const YString& text)
{
    return Parse<YModalValue, YModalValueNames>(text);
}

YCheckBoxState ParseCheckBoxState(const YString& text)
{
    return Parse<YCheckBoxState, YCheckBoxStateNames>(text);
}

YStdMetric ParseStdMetric(const YString& text)
{
    return Parse<YStdMetric, YStdMetricNames>(text);
}

YStdCursor ParseStdCursor(const YString& text)
{
    return Parse<YStdCursor, YStdCursorNames>(text);
}

YStdFont ParseStdFont(const YString& text)
{
    return Parse<YStdFont, YStdFontNames>(text);
}

YStdIcon ParseStdIcon(const YString& text)
{
    // For any name in YStdIconNames, GetStdIconName(ParseStdIcon(name)) gives back that table
    // entry.
    return Parse<YStdIcon, YStdIconNames>(text);
}

YString GetStdIconName(YStdIcon icon)
{
    constexpr int count = YStdIconCount;
    const int index = static_cast<int>(icon);
    // Both bounds are checked, so a negative value or YStdIcon(145) gives an empty YString.
    return index >= 0 && index < count ? YString(YStdIconNames[index]) : YString();
}

YStdBitmap ParseStdBitmap(const YString& text)
{
    return Parse<YStdBitmap, YStdBitmapNames>(text);
}

YStdColor ParseStdColor(const YString& text)
{
    return Parse<YStdColor, YStdColorNames>(text);
}

YGradientType ParseGradientType(const YString& text)
{
    return Parse<YGradientType, GradientTypeNames>(text);
}

YCornerType ParseCornerType(const YString& text)
{
    return Parse<YCornerType, CornerTypeNames>(text);
}

YInversionMode ParseInversionMode(const YString& text)
{
    // An unknown name gives NotInverted.
    return Parse<YInversionMode, InversionModeNames>(text);
}
