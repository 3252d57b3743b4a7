// The enumerations of the graphics and GUI layer that skins, styles, control descriptions and
// rich text name by words, and their parsers. A value is the position of its name in the
// enumeration's name table; names are matched whole, without regard to ASCII case.
#pragma once

#include <cstdint>

#include "foundation/text/YString.h"
#include "graphics/colors/YColor.h"

// How a picture fills a larger area.
enum class YBitmapFill : int32_t
{
    Stretch = 0,
    HPattern = 1,
    VPattern = 2,
    Pattern = 3,
    Disabled = 4,
};

// Placement inside a rectangle: bits 0-1 horizontal (0 centre, 1 left, 2 right), bits 2-3
// vertical (0 centre, 1 top, 2 bottom); 3 and 7 stand for no placement.
enum class YAlignment : int32_t
{
    CenterCenter = 0,
    LeftCenter = 1,
    RightCenter = 2,
    CenterTop = 4,
    LeftTop = 5,
    RightTop = 6,
    CenterBottom = 8,
    LeftBottom = 9,
    RightBottom = 10,
};

// Horizontal placement of a rich-text object.
enum class YHorizontalObjectLayout : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

// Vertical placement of a rich-text object or table cell.
enum class YVerticalObjectLayout : int32_t
{
    Top = 0,
    Center = 1,
    Bottom = 2,
};

// The kind of a control as a skin names it.
enum class YControlType : int32_t
{
    Empty = 0,
    NoBackground = 1,
    Window = 2,
    Panel = 3,
    Control = 4,
    Static = 5,
    Button = 6,
    CaptionButton = 7,
    CheckBox = 8,
    Tracker = 9,
    Rotator = 10,
    Knob = 11,
    HScrollBar = 12,
    VScrollBar = 13,
    Edit = 14,
    Switcher = 15,
    ProgressBar = 16,
    ListBox = 17,
    TreeControl = 18,
    TabSet = 19,
    Menu = 20,
    MenuBar = 21,
};

// The caption size of a control.
enum class YCaptionType : int32_t
{
    None = 0,
    Small = 1,
    Normal = 2,
    Large = 3,
};

// The result a button gives its modal window.
enum class YModalValue : int32_t
{
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 3,
    No = 4,
};

// The state of a check box.
enum class YCheckBoxState : int32_t
{
    Off = 0,
    On = 1,
    Grayed = 2,
};

// The metrics a style reports to the drawer.
enum class YStdMetric : int32_t
{
    XSpaceInYContent = 0,
    YSpaceInYContent = 1,
    XBorderInYContent = 2,
    YBorderInYContent = 3,
    DefLayoutSpace = 4,
    DefGridLayoutSpace = 5,
    ScrollerLayoutSpace = 6,
    LabelSpace = 7,
    DefaultListBoxItemHeight = 8,
    ListBoxItemCheckBoxSize = 9,
    DefaultTreeItemHeight = 10,
    TreeItemCheckBoxSize = 11,
    TabSetLeftSize = 12,
    TabSetRightSize = 13,
    TabSetOverlapSize = 14,
    MenuBarLeftSize = 15,
    MenuBarRightSize = 16,
    MenuBarOverlapSize = 17,
    MaxStdIconSizeX = 18,
    MaxStdIconSizeY = 19,
    MaxStdBitmapSizeX = 20,
    MaxStdBitmapSizeY = 21,
    HSplitterSize = 22,
    VSplitterSize = 23,
    WindowBorderSizeX = 24,
    WindowBorderSizeY = 25,
};

// The standard mouse cursors.
enum class YStdCursor : int32_t
{
    Arrow = 0,
    Wait = 1,
    Cross = 2,
    IBeam = 3,
    Link = 4,
    No = 5,
    Pen = 6,
    Eraser = 7,
    Selection = 8,
    Move = 9,
    Size = 10,
    ArrowUD = 11,
    ArrowLR = 12,
    Hollow = 13,
};

// The standard fonts of a style.
enum class YStdFont : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    Small = 3,
    Large1 = 4,
    Large2 = 5,
    Large3 = 6,
    Large4 = 7,
};

// The standard icons of a style.
enum class YStdIcon : int32_t
{
    Left = 0,
    Right = 1,
    Up = 2,
    Down = 3,
    LeftThick = 4,
    RightThick = 5,
    UpThick = 6,
    DownThick = 7,
    LeftThin = 8,
    RightThin = 9,
    UpThin = 10,
    DownThin = 11,
    RightTriangle = 12,
    LeftTriangle = 13,
    UpTriangle = 14,
    DownTriangle = 15,
    Add = 16,
    Delete = 17,
    Replace = 18,
    MoveUp = 19,
    MoveDown = 20,
    Duplicate = 21,
    Merge = 22,
    Report = 23,
    List = 24,
    Eye = 25,
    Rotate = 26,
    Plus = 27,
    Minus = 28,
    Mul = 29,
    Div = 30,
    Close = 31,
    Maximize = 32,
    Unmaximize = 33,
    Minimize = 34,
    FullScreen = 35,
    Help = 36,
    Collapse = 37,
    CollapseH = 38,
    Load = 39,
    Save = 40,
    SaveAs = 41,
    DeleteFile = 42,
    Download = 43,
    Upload = 44,
    Export = 45,
    Import = 46,
    Directory = 47,
    DirectoryUp = 48,
    Ok = 49,
    Cancel = 50,
    Default = 51,
    Enable = 52,
    Pencil = 53,
    Selector = 54,
    Eraser = 55,
    Hand = 56,
    Aim = 57,
    Arrow = 58,
    Undo = 59,
    Redo = 60,
    SnapHorizontal = 61,
    SnapVertical = 62,
    Grid = 63,
    FadeOut = 64,
    FadeIn = 65,
    Lock = 66,
    Unlock = 67,
    Clipboard = 68,
    ClipboardCopy = 69,
    ClipboardPaste = 70,
    Play = 71,
    Mute = 72,
    Pause = 73,
    Record = 74,
    Start = 75,
    Stop = 76,
    Repeat = 77,
    RewindLeft = 78,
    RewindRight = 79,
    NextSong = 80,
    PrevSong = 81,
    Input = 82,
    SideChain = 83,
    Output = 84,
    InvertPhase = 85,
    Eject = 86,
    Panic = 87,
    Sound = 88,
    ZoomIn = 89,
    ZoomOut = 90,
    ZoomDefault = 91,
    Parallel = 92,
    Serial = 93,
    Swap = 94,
    Feedback = 95,
    Bullet1 = 96,
    Bullet2 = 97,
    Bullet3 = 98,
    CheckBoxOff = 99,
    CheckBoxOn = 100,
    CheckBoxGrayed = 101,
    Www = 102,
    Mail = 103,
    Message = 104,
    Phone = 105,
    Video = 106,
    Audio = 107,
    Midi = 108,
    Facebook = 109,
    Twitter = 110,
    YouTube = 111,
    ThumbUp = 112,
    ThumbDown = 113,
    StarFull = 114,
    StarEmpty = 115,
    HeartFull = 116,
    HeartEmpty = 117,
    Presets = 118,
    Randomize = 119,
    Process = 120,
    Settings = 121,
    Menu = 122,
    Reset = 123,
    Analyse = 124,
    Normalize = 125,
    Search = 126,
    DragNDrop = 127,
    Keyboard = 128,
    Tap = 129,
    Style = 130,
    Eq = 131,
    Graph = 132,
    Clock = 133,
    Layout = 134,
    Morphing = 135,
    Network = 136,
    Link = 137,
    Bypass = 138,
    User = 139,
    Signal = 140,
    Pin = 141,
    PaperClip = 142,
    Bell = 143,
    Book = 144,
};

// The standard pictures of message boxes.
enum class YStdBitmap : int32_t
{
    Yes = 0,
    No = 1,
    Notice = 2,
    Question = 3,
    Exclamation = 4,
};

// The named colours of rich-text fonts.
enum class YStdColor : int32_t
{
    Text = 0,
    Shape = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
};

// The direction and shape of a style rectangle's gradient.
enum class YGradientType : int32_t
{
    Vertical = 0,
    VerticalInverted = 1,
    VerticalDouble = 2,
    VerticalDoubleInverted = 3,
    Horizontal = 4,
    HorizontalInverted = 5,
    HorizontalDouble = 6,
    HorizontalDoubleInverted = 7,
};

// The corners of a style rectangle.
enum class YCornerType : int32_t
{
    Round = 0,
    RoundExterior = 1,
    Triangle = 2,
    TriangleExterior = 3,
};

// When a style rectangle is painted inverted.
enum class YInversionMode : int32_t
{
    NotInverted = 0,
    Inverted = 1,
    ByParent = 2,
    Automatic = 3,
};

// The names the parsers below read, in enumeration order: the words of skins, styles and control
// descriptions, and what the GUI shows and stores.
inline constexpr int YControlTypeCount = 22;
extern const char* const YControlTypeNames[YControlTypeCount];
inline constexpr int YCaptionTypeCount = 4;
extern const char* const YCaptionTypeNames[YCaptionTypeCount];
inline constexpr int YModalValueCount = 5;
extern const char* const YModalValueNames[YModalValueCount];
inline constexpr int YCheckBoxStateCount = 3;
extern const char* const YCheckBoxStateNames[YCheckBoxStateCount];
inline constexpr int YVerticalObjectLayoutCount = 3;
extern const char* const YVerticalObjectLayoutNames[YVerticalObjectLayoutCount];
inline constexpr int YHorizontalObjectLayoutCount = 3;
extern const char* const YHorizontalObjectLayoutNames[YHorizontalObjectLayoutCount];

// An empty text gives 0. A name not in the table gives 0, except for YColorOp, YBitmapFill and
// YAlignment, which throw YException "Invalid <enumeration> identifier to parse (<text>).".
YColorOp ParseColorOp(const YString& text);
YBitmapFill ParseBitmapFill(const YString& text);
YAlignment ParseAlignment(const YString& text);
YHorizontalObjectLayout ParseHorizontalObjectLayout(const YString& text);
YVerticalObjectLayout ParseVerticalObjectLayout(const YString& text);
YControlType ParseControlType(const YString& text);
YCaptionType ParseCaptionType(const YString& text);
YModalValue ParseModalValue(const YString& text);
YCheckBoxState ParseCheckBoxState(const YString& text);
YStdMetric ParseStdMetric(const YString& text);
YStdCursor ParseStdCursor(const YString& text);
YStdFont ParseStdFont(const YString& text);
// The standard icons' names in YStdIcon order: the words of XML and markup and the names of the
// style files' icon pictures.
inline constexpr int YStdIconCount = 145;
extern const char* const YStdIconNames[YStdIconCount];
YStdIcon ParseStdIcon(const YString& text);
// The name ParseStdIcon reads; "" for an index outside the table.
YString GetStdIconName(YStdIcon icon);
YStdBitmap ParseStdBitmap(const YString& text);
YStdColor ParseStdColor(const YString& text);

// The standard metrics', cursors', fonts', bitmaps' and colours' names in enumeration order: the
// words the parsers above read and the keys of a style definition.
inline constexpr int YStdMetricCount = 26;
extern const char* const YStdMetricNames[YStdMetricCount];
inline constexpr int YStdCursorCount = 14;
extern const char* const YStdCursorNames[YStdCursorCount];
inline constexpr int YStdFontCount = 8;
extern const char* const YStdFontNames[YStdFontCount];
inline constexpr int YStdBitmapCount = 5;
extern const char* const YStdBitmapNames[YStdBitmapCount];
inline constexpr int YStdColorCount = 5;
extern const char* const YStdColorNames[YStdColorCount];

YGradientType ParseGradientType(const YString& text);
YCornerType ParseCornerType(const YString& text);
YInversionMode ParseInversionMode(const YString& text);
