// The textured style: a skin of pictures read from a style file ("ystyle" in the folder
// "YTexturedStyles"). Its index document says, per kind of control and visual state, which
// pictures paint the control, how they are cut (nine-slice corners, fills), tinted and
// overlaid with a shaped rectangle. The painting calls below serve the framework's background
// painting and the standard controls, which paint their parts through them.
#pragma once

#include "gui/styles/YBaseStyle.h"
#include "gui/styles/YStretchedPictures.h"

#include <utility>
#include <vector>

class YTexturedStyle : public YBaseStyle
{
public:
    // One picture of a state with its cut.
    struct Picture
    {
        int MinWidth = 0;
        int MinHeight = 0;
        int HCorner = 0;
        int VCorner = 0;
        YBitmapFill HFill = YBitmapFill::Stretch;
        YBitmapFill VFill = YBitmapFill::Stretch;
        YBitmapFill Fill = YBitmapFill::Stretch;
        uint8_t Tint[4] = {};
        uint8_t RectangleTint[4] = {};
        bool ColorizeWithSaturation = true;
        bool ColorizeWithBrightness = true;
        YBitmap Bitmap;
    };

    // What paints one visual state.
    struct StateImage
    {
        int Width = 0;
        int Height = 0;
        bool MinimalSizeByCorners = false;
        int CornerSize = 0;
        int LineWidth = 1;
        YColorOp Op = YColorOp::Alphablend;
        uint8_t Alpha = 255;
        YColor Color{0, 0, 0, 0};
        YColor RectangleColor{0, 0, 0, 0};
        int RectangleBorderX = 0;
        int RectangleBorderY = 0;
        int RectangleOffsetX = 0;
        int RectangleOffsetY = 0;
        int Gradient = 16;
        YGradientType GradientType = YGradientType::VerticalDouble;
        YCornerType CornerType = YCornerType::Round;
        int Inversion = 3;
        bool Present = false;
        std::vector<Picture> Pictures;
        // Multi-image knobs: the value that picks the frame of a vertical strip.
        const double* FrameValue = nullptr;
        Picture Geometry; // the defaults of the state's pictures
    };

    enum StateIndex
    {
        Normal,
        Focused,
        Highlighted,
        FocusedHighlighted,
        Clicked,
        ClickedHighlighted,
        Disabled,
        StateCount
    };

    // One part of a control in every visual state.
    struct ImageSet
    {
        StateImage States[StateCount];
        uint8_t Alphas[StateCount] = {255, 255, 255, 255, 255, 255, 255};
        int BorderX = 0;
        int BorderY = 0;
        int ContentOffsetX = 0;
        int ContentOffsetY = 0;
        int LayoutBorderX = 0;
        int LayoutBorderY = 0;
        bool InvertClicked = false;
    };

    struct CaptionImages
    {
        ImageSet Images;
        int CaptionHeight = 0;
        int CaptionImageHeight = 0;
        int TopBorder = 0;
        YStdFont Font = YStdFont::Normal;
        bool BackgroundUnderCaption = false;
        bool PaintHighCaption = true;
        bool CenterText = true;
        // The text in opaque white or black, whichever is nearer to the text colour.
        bool TextColorBW = true;
        int TextOffset = 0;
        // What the caption's content (text and buttons) keeps free of the caption strip.
        int ContentTopBorder = 0;
        int ContentBottomBorder = 0;
        int ContentLeftBorder = 0;
        int ContentRightBorder = 0;
    };
    struct FrameImages
    {
        ImageSet Image;
        CaptionImages Captions[3]; // small, normal, large
    };
    struct ButtonImages
    {
        ImageSet Image;
        int ContentMoveX = 0;
        int ContentMoveY = 0;
    };
    struct CheckImages
    {
        ImageSet Image, On, Off, Grayed;
        int ContentSpace = 2;
    };
    struct TrackerImages
    {
        ImageSet Image, Selector, ValueButton, Pointer;
        int SelectorOverlay = 0;
        int BorderSize = 0;
        int ValueBorderSize = 0;
        bool EnableValueButton = false;
        bool EnablePointer = false;
        bool ResizePointerX = false;
        bool ResizePointerY = false;
    };
    struct KnobImages
    {
        ImageSet Image, Selector, ValueButton;
        double BaseAngle = 0.7853981633974483;
        double SelectorRatio = 0.5;
        bool EnableValueButton = false;
        bool EnablePointer = false;
        bool EnableMultiImage = false;
        int ValueButtonOffsetX = 0;
        int ValueButtonOffsetY = 0;
        double Value = 0;
    };
    struct ScrollBarImages
    {
        ImageSet Image, Locator, ImageDark, LocatorDark;
        int ArrowSize = 0;
        int MinimalThumb = 0;
    };
    struct TabImages
    {
        ImageSet Image, Item, SelectedItem;
    };
    struct RowImages
    {
        ImageSet Selector, SelectedItem;
    };
    struct TypeEntry
    {
        int BorderX = 0;
        int BorderY = 0;
        int ContentOffsetX = 0;
        int ContentOffsetY = 0;
        bool InvertClicked = false;
        const ImageSet* Images = nullptr;
    };

    // The no-value marker of tracker fractions.
    static constexpr double NoValue = 1.7e308;

    YTexturedStyle();
    ~YTexturedStyle() override;

    // --- Style files ---
    // Chooses the style file by "Style", else by "settings.xml" and the screen size, else the
    // first file of the folder; then the base style reads the same settings.
    void LoadSettings(YXmlItem& settings) override;
    void SaveSettings(YXmlItem& settings) override;
    void LoadStyleDefinition(YWindows* owner) override;
    const YString& GetStyleName() const { return StyleName; }
    // Loads the named style file of the styles folder into the resource library.
    void LoadStyleFile(const YString& name);

    // --- Painting calls ---
    // The state that paints the flags (1 enabled, 2 focused, 4 highlighted, 8 clicked), and its alpha.
    static const StateImage& ChooseState(const ImageSet& set, uint8_t flags);
    static uint8_t GetStateAlpha(const ImageSet& set, uint8_t flags);
    // One state image into the rectangle: the first picture that fits, nine-slice or fitted,
    // then its shaped rectangle.
    void PaintStateImage(YDrawer& drawer, const StateImage& state, YRectT<int> rect, uint8_t alpha, bool fitted);
    void PaintImageSet(YDrawer& drawer, const ImageSet& set, YRectT<int> rect, uint8_t flags, bool fitted = false);
    // A frame of a window, panel, control, edit or menu type with its caption strip.
    void PaintFrame(YDrawer& drawer, int controlType, YRectT<int> rect, uint8_t flags, int captionType);
    void PaintButton(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool captionButton);
    // checkState: 0 off, 1 on, 2 grayed.
    void PaintCheckBox(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int checkState, bool radio);
    void PaintKnob(YDrawer& drawer, YRectT<int> rect, uint8_t flags, double value, bool rotator);
    // start and value are fractions 0-1 or NoValue; valueButton: the tracker asks for its value
    // button, which the style paints at the right end when there is room.
    // paintFirst: a control whose own painting runs before the pointer is painted over it.
    void PaintTracker(YDrawer& drawer, YRectT<int> rect, uint8_t flags, double start, double value, bool progress,
                      bool valueButton = false, YControl* paintFirst = nullptr);
    // The thumb runs from thumbStart to thumbEnd along the bar.
    void PaintScrollBar(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool vertical, int thumbStart, int thumbEnd,
                        bool dark);
    void PaintTab(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool selected, bool menuBar);
    // A row of a list box or menu (row flags: 4 enabled, 8 selected; cursor: the cursor row);
    // the control's text inversion follows the selected-item state when a row was painted.
    void PaintListRow(YControl* control, YDrawer& drawer, YRectT<int> rect, uint8_t rowFlags, bool cursor) override;
    // The style's faces for list and tree rows and tabs: check icons, expanders, lines and tab
    // pictures in the control's shape colour.
    void PaintItemCheckBox(YControl* control, YDrawer& drawer, uint8_t rowFlags, YRectT<int> rect) override;
    void PaintTreeLine(YControl* control, YDrawer& drawer, int x1, int y1, int x2, int y2) override;
    void PaintTreeExpandBox(YControl* control, YDrawer& drawer, YRectT<int> box, int cx, int cy, bool open) override;
    void PaintTabItem(YControl* control, YDrawer& drawer, YRectT<int> rect, bool selected) override;
    void PaintMenuBarItem(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool selected, bool enabled);
    // Orientation 2 is a vertical bar; the control's overload stays the base style's.
    using YStyle::PaintSplitter;
    void PaintSplitter(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int orientation, bool pressed);
    // The check icon of a list or tree row (0 off, 1 on, 2 grayed) in the shape colour.
    void PaintCheckIcon(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int checkState, YColor shape);
    // The tree's expander circle (open: plain; closed: with a plus) and its connecting lines.
    void PaintTreeExpander(YDrawer& drawer, YRectT<int> rect, bool open, YColor line);
    void PaintTreeLine(YDrawer& drawer, YVector2DT<int> from, YVector2DT<int> to, YColor line);
    bool PaintBackground(YControl* control, YDrawer& drawer) override;
    void ReleaseControlData(YControl* control) override;
    int GetCaptionHeight(YControl* control) override;
    YRectT<int> GetCaptionRect(YControl* control) override;
    int GetCaptionFont(YControl* control) override;
    void PaintCaptionButton(YControl* owner, YDrawer& drawer, const YRectT<int>& rect, int slot,
                            uint8_t visualState) override;
    // Before painting: the control's inverted-colours flag from its type's state image.
    void PrepareControl(YControl* control) override;
    // Whether text over the state that paints the flags is drawn inverted (parent: the flag of
    // the control below).
    YColor TreeLineColor(YColor line) const;
    static bool IsStateInverted(const ImageSet& set, uint8_t flags, bool parentInverted);
    bool IsTextInverted(YControl* control, uint8_t state) override;
    // Knobs and rotators keep their content beside or over the body; every type's rectangles
    // move by its content offset.
    void ComputeRects(YControl* control, YRectT<int>& inner, YRectT<int>& client) override;

    // --- Geometry ---
    // The value-button box at the right end of a tracker's rectangle; empty ({0, 0, -1, -1})
    // without one or when the rectangle is narrower than 1.3 value buttons.
    YRectT<int> GetTrackerValueButtonRect(YRectT<int> rect, bool progress, bool valueButton);
    // The travel range [p, q] of a tracker or progress bar in the rectangle.
    void GetTrackerTravel(YRectT<int> rect, bool progress, int& start, int& end, bool valueButton = false);
    // The travel start and the fraction 0-1 at a position; 0 when the travel is empty.
    double GetTrackerValueAt(YRectT<int> rect, int position, int& start, bool progress = false,
                             bool valueButton = false);
    // The parts of a tracker or progress bar in a rectangle: the value box (empty without one),
    // the track band, the start and value positions, the pointer size and the pointers' boxes.
    struct TrackerGeometry
    {
        YRectT<int> Box{0, 0, -1, -1};
        YRectT<int> Track{0, 0, -1, -1};
        int Start = 0;
        int Value = 0;
        YVector2DT<int> Pointer{0, 0};
        std::vector<YRectT<int>> Pointers;
    };
    TrackerGeometry GetTrackerGeometry(YRectT<int> rect, double start, double value, bool progress, bool valueButton);
    // Where a value text textWidth wide goes: the value box, else the widest stretch beside the
    // pointers that holds it (those over the plain track first), at the track's end; else the
    // whole rectangle, and overPointers tells that the text is painted over the pointers.
    YRectT<int> GetTrackerTextRect(YRectT<int> rect, double start, double value, bool progress, bool valueButton,
                                   int textWidth, bool& overPointers);
    YRectT<int> GetTrackerTextRect(YControl* tracker, YDrawer& drawer, bool& overPointers) override;
    // The same for a tracker control, with its value-button wish.
    YRectT<int> GetTrackerValueButtonRect(YControl* tracker) override;
    double GetTrackerValueAt(YControl* tracker, int x) override;
    // Where a knob's body goes in a rectangle: the body area's left and top, its side, the centre
    // and the body picture fitted into the area.
    struct KnobGeometry
    {
        int Left = 0;
        int Top = 0;
        int Side = 0;
        int CentreX = 0;
        int CentreY = 0;
        int BodyWidth = 0;
        int BodyHeight = 0;
    };
    KnobGeometry GetKnobGeometry(YRectT<int> rect, bool rotator);
    YRectT<int> GetKnobBodyRect(YControl* knob) override;
    // A knob's or rotator's minimal size around a content size.
    YVector2DT<int> GetKnobMinimalSize(bool rotator, YVector2DT<int> content);
    // The frame of a vertical strip of square frames for a value 0-1, within the strip.
    static int GetFrameIndex(int width, int height, double value);
    YVector2DT<int> GetBorders(int controlType, int kind) override;
    const TypeEntry& GetTypeEntry(int controlType) const { return Types[CheckIndex(controlType, ControlTypeCount)]; }
    const KnobImages& GetKnobImages(bool rotator) const { return rotator ? Rotator : Knob; }
    const TrackerImages& GetTrackerImages(bool progress) const { return progress ? ProgressBar : Tracker; }
    const ButtonImages& GetButtonImages() const { return Button; }

    // Picture adjustments: each byte v becomes c x (v - 127) / 255 + d + 127 with
    // c = trunc(255 x contrast), d = trunc(255 x brightness), clamped; alpha kept.
    static void AdjustContrast(YBitmap& bitmap, double contrast, double brightness);
    // The pictures kept stretched to the sizes they were painted at.
    YStretchedPictures& GetStretchedPictures() { return Stretched; }

protected:
    // The screen size that picks the style in "settings.xml".
    virtual YVector2DT<int> GetScreenSize();

private:
    void ReadImageSet(YXmlItem* element, ImageSet& set);
    void ReadState(YXmlItem* element, const StateImage& defaults, StateImage& state);
    void ReadGeometry(YXmlItem& element, const Picture& defaults, Picture& picture);
    void ReadStateAttributes(YXmlItem& element, const StateImage& defaults, StateImage& state);
    void ReadPicture(YXmlItem& element, const Picture& defaults, Picture& picture);
    void ReadFrame(YXmlItem& root, const char* name, FrameImages& frame);
    void ReadTracker(YXmlItem& root, const char* name, TrackerImages& tracker);
    void ReadKnob(YXmlItem& root, const char* name, KnobImages& knob);
    void ReadScrollBar(YXmlItem& root, const char* name, ScrollBarImages& bar);
    void RaiseSizes(int type, YVector2DT<int> size);
    void FillTypes();
    void TintColor(YColor& color, int mainIndex, uint8_t strength, bool saturation, bool brightness);
    const FrameImages* GetFrameOf(int controlType) const;

    YString StyleName;
    FrameImages Window, Panel, Control, Edit, Menu;
    ButtonImages Button, CaptionButton;
    CheckImages RadioButton, CheckBox;
    TrackerImages Tracker, ProgressBar;
    KnobImages Rotator, Knob;
    ScrollBarImages HScrollBar, VScrollBar;
    TabImages TabSet, MenuBar;
    RowImages ListRows, MenuRows;
    ImageSet VerticalSplitter, HorizontalSplitter;
    YAlphaMask CheckIcons[3]; // off, on, grayed
    uint8_t CheckIconAlpha = 255;
    bool InvertTreeLineColor = false;
    int ParentCrossOffset = 3;
    TypeEntry Types[ControlTypeCount];
    YStretchedPictures Stretched; // the nine-slice pictures at the sizes painted
    // The windows' sizes at their last paint: a window painted at another size drops the pictures.
    std::vector<std::pair<const YControl*, YVector2DT<int>>> WindowSizes;
};
