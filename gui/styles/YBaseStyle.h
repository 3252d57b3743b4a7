// The base of every concrete style: owns the loaded style file (a resource library whose index is
// the style definition), reads the definition's common part into tables (palette, fonts, icons,
// bitmaps, cursors, metrics, sizes by control type) and answers the size, colour and metric
// questions from them. Painting is left to the concrete style.
#pragma once

#include "foundation/text/YStringList.h"
#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/bitmaps/YCursor.h"
#include "graphics/drawing/YDrawerStyle.h"
#include "graphics/fonts/YFont.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YStyle.h"
#include "gui/styles/YColorSchemes.h"
#include "streams/resources/YResourceLibrary.h"

#include <memory>

class YStream;
class YWindows;
class YXmlItem;

class YBaseStyle : public YStyle, public YDrawerStyle
{
public:
    static constexpr int ControlTypeCount = YControlTypeCount;
    static constexpr int ColorCount = YStdColorCount;
    static constexpr int FontCount = YStdFontCount;
    static constexpr int CursorCount = YStdCursorCount;
    static constexpr int IconCount = YStdIconCount;
    static constexpr int BitmapCount = YStdBitmapCount;
    static constexpr int MetricCount = YStdMetricCount;

    // Names in table order, as the definition spells them.
    static constexpr const char* const* ControlTypeNames = YControlTypeNames;
    static constexpr const char* const* ColorNames = YStdColorNames;
    static constexpr const char* const* FontNames = YStdFontNames;
    static constexpr const char* const* CursorNames = YStdCursorNames;
    static constexpr const char* const* IconNames = YStdIconNames;
    static constexpr const char* const* BitmapNames = YStdBitmapNames;
    static constexpr const char* const* MetricNames = YStdMetricNames;

    YBaseStyle();
    ~YBaseStyle() override;

    // --- Resources ---
    // Replaces the library by one read from the stream; on failure the old one stays.
    void LoadResources(YStream& stream);
    void SetResourceLibrary(std::unique_ptr<YResourceLibrary> library);
    void SaveResources(YStream& stream);
    // Throws "Style resources have not been loaded." without a library.
    YResourceLibrary& GetResourceLibrary();
    bool HasResources() const { return Resources != nullptr; }

    // --- Settings and definition ---
    void LoadSettings(YXmlItem& settings) override;
    void SaveSettings(YXmlItem& settings) override;
    void LoadStyleDefinition(YWindows* owner) override;
    // Where colour schemes come from; the style keeps a file-based source until one is given.
    void SetColorSchemes(std::unique_ptr<YColorSchemes> schemes) { Schemes = std::move(schemes); }

    // The folder of the style files: the override, else "YTexturedStyles" in the machine-wide
    // data folder, else in the user's data folder.
    YString GetStylesFolder() const;
    void SetStylesFolder(const YString& folder) { StylesFolder = folder; }
    // The style files' names without extension, sorted ignoring case.
    void GetStyleNames(YStringList& names) const;

    // --- Look-ups (an index outside its table throws "Index out of range.") ---
    YAlphaMask* GetStdIcon(YStdIcon icon, const YPaintedControl* control, uint8_t state) override;
    YBitmap* GetStdBitmap(YStdBitmap bitmap, const YPaintedControl* control, uint8_t state) override;
    YFont* GetStdFont(YStdFont font, const YPaintedControl* control, uint8_t state) override;
    YColor GetStdColor(YStdColor color, const YPaintedControl* control, uint8_t state) override;
    YColor AdaptColorToStyle(YColor color, const YPaintedControl* control, uint8_t state) override;
    int GetStdMetric(YStdMetric metric) override;
    uint8_t GetTextShadowAlpha(const YPaintedControl* control) override;
    YCursor* GetStdCursor(YStdCursor cursor);
    int ScaleX(int size) override;
    int ScaleY(int size) override;

    // The colour of a control: its inversion decides the table, its state the alpha.
    YColor GetStdColorOf(YStdColor color, YControl* control, uint8_t state);

    // --- YStyle faces the control framework calls ---
    int GetMetric(YStdMetric metric) override { return GetStdMetric(metric); }
    YColor GetColor(YControl* control, YStdColor color, uint8_t visualState) override;
    YFont* GetFont(YControl* control, YStdFont font) override;
    YAlphaMask* GetIcon(YControl* control, YStdIcon icon, uint8_t visualState) override;
    YBitmap* GetBitmap(YControl* control, YStdBitmap bitmap, uint8_t visualState) override;
    YColor AdaptColor(YControl* control, YColor color, uint8_t visualState) override;
    uint8_t GetTextShadowAlpha(YControl* control) override;
    YVector2DT<int> GetDefaultSize(YControl* control) override;
    YVector2DT<int> GetLayoutBorder(YControl* control) override;
    YVector2DT<int> GetMinimalClientSize(YControl* control) override;
    int GetFrameBorder(YControl* control) override;
    // The concrete style places check marks within its borders.
    int GetCheckMarkSpace(YControl*) override { return 0; }

    // True when the control paints with the inverted palette.
    virtual bool IsTextInverted(YControl* control, uint8_t state);
    // The border of a control type (kind 0 outer, 1 inner).
    virtual YVector2DT<int> GetBorders(int controlType, int kind) = 0;

    // --- Tables, for the concrete style and tests ---
    YColor GetMainColor(int index) const { return MainColors[CheckIndex(index, 4)]; }
    YColor GetEffectiveMainColor(int index) const { return EffectiveMainColors[CheckIndex(index, 4)]; }
    YColor GetPaletteColor(YStdColor color, bool inverted) const;
    YVector2DT<int> GetMinimalSize(int controlType) const
    {
        return MinimalSizes[CheckIndex(controlType, ControlTypeCount)];
    }
    YVector2DT<int> GetDefaultSizeOfType(int controlType) const
    {
        return DefaultSizes[CheckIndex(controlType, ControlTypeCount)];
    }
    bool IsInvertingColors() const { return InvertColors; }
    int GetColorScheme() const { return ColorScheme; }
    double GetResizeX() const { return ResizeX; }
    double GetResizeY() const { return ResizeY; }
    void SetResizeFactors(double x, double y);

    // The palette from main colour 2: text and shape colours for normal and inverted painting.
    static void DerivePalette(YColor mainColor2, YColor& normal, YColor& inverted);
    // trunc(value x factor), the value itself when the factor is within 0.01 of 1.
    static int Scale(int value, double factor);
    // An index into a table of count entries; throws "Index out of range." otherwise.
    static int CheckIndex(int index, int count);

    // Reads a picture resource as TGA, else JPEG; a missing one gives 1 x 1 transparent. With
    // rescale, pictures follow resize factors below 1 or from 1.5 on.
    void LoadBitmapResource(YBitmap& bitmap, const YString& name, bool rescale);
    // Reads an icon mask; a missing or damaged one leaves the icon empty.
    void LoadIconResource(YAlphaMask& icon, const YString& name);

protected:
    YWindows* GetOwner() const { return Owner; }
    YVector2DT<int> DefaultLayoutBorders[ControlTypeCount];
    YVector2DT<int> DefaultSizes[ControlTypeCount];
    YVector2DT<int> MinimalSizes[ControlTypeCount];
    float StateAlphas[4] = {1, 1, 1, 1}; // disabled, focused, highlighted, clicked

private:
    void ReadSizes(YXmlItem& definition);
    void ReadMetrics(YXmlItem& definition);
    void ReadIcons(YXmlItem& definition);
    void ReadFonts(YXmlItem& definition);
    void ReadFont(YXmlItem& fonts, int index);
    void ReadCursors();
    void ReadPalette(YXmlItem& definition);

    YCursor Cursors[CursorCount];
    YFont Fonts[FontCount];
    YAlphaMask Icons[IconCount];
    YBitmap Bitmaps[BitmapCount];
    YColor Colors[ColorCount];
    YColor InvertedColors[ColorCount];
    int Metrics[MetricCount] = {};
    std::unique_ptr<YResourceLibrary> Resources;
    bool InvertColors = false;
    bool EnableUpperCase = true;
    YColor EffectiveMainColors[4];
    YColor MainColors[4];
    double ResizeX = 1.0;
    double ResizeY = 1.0;
    int ColorScheme = 0;
    uint8_t TextShadowAlphas[ControlTypeCount] = {};
    YString StylesFolder;
    YWindows* Owner = nullptr;
    std::unique_ptr<YColorSchemes> Schemes;
};
