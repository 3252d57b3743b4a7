/*
 * Loads a visual style from a resource library and answers the look-ups controls make for colours,
 * fonts, icons, bitmaps, cursors, metrics and sizes. A library must be installed first through
 * LoadResources or SetResourceLibrary, because GetResourceLibrary throws otherwise. LoadSettings
 * writes a user's settings into the library's index element (the definition), and
 * LoadStyleDefinition then reads that definition into the tables. Every later look-up reads those
 * tables. Resize factors read from the definition scale sizes, metrics, fonts and bitmaps as they
 * are loaded, so they are fixed before anything that uses them. YColorSchemesFile copies a
 * numbered preset's attributes and sub-elements over the definition.
 */
#include "gui/styles/YBaseStyle.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlFlags.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace
{

YString Name(const char* text)
{
    return YString(text);
}

// A missing attribute gives the fallback; a present one is converted as text, so a present but
// non-numeric value does not give the fallback.
int AttributeInt(const YXmlItem& item, const YString& name, int fallback)
{
    if (!item.FindAttribute(name))
        return fallback;
    return static_cast<int>(item.GetAttributeWithDefault(name, "").ToInteger());
}

double AttributeReal(const YXmlItem& item, const YString& name, double fallback)
{
    if (!item.FindAttribute(name))
        return fallback;
    return item.GetAttributeWithDefault(name, "").ToDouble();
}

// The brightest of the three colour channels, ignoring alpha, used as the colour's brightness
// throughout.
uint8_t MaxChannel(YColor color)
{
    return std::max({color.R, color.G, color.B});
}

} // namespace

// Until a definition is loaded, palette entries are opaque white and all sizes, borders and main
// colours are zero.
YBaseStyle::YBaseStyle()
{
    for (int i = 0; i < ColorCount; i++)
    {
        Colors[i] = YColor(255, 255, 255, 255);
        InvertedColors[i] = YColor(255, 255, 255, 255);
    }
    for (auto& size : DefaultSizes)
        size = {0, 0};
    for (auto& size : MinimalSizes)
        size = {0, 0};
    for (auto& border : DefaultLayoutBorders)
        border = {0, 0};
    for (auto& color : MainColors)
        color = YColor(0, 0, 0, 0);
    for (auto& color : EffectiveMainColors)
        color = YColor(0, 0, 0, 0);
}

YBaseStyle::~YBaseStyle() = default;

// Every table look-up goes through this, so a bad enum value throws instead of reading past an
// array.
int YBaseStyle::CheckIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw YException("Index out of range.");
    return index;
}

// --- Resources ---

void YBaseStyle::LoadResources(YStream& stream)
{
    auto library = std::make_unique<YResourceLibrary>();
    library->Load(stream);
    Resources = std::move(library);
}

void YBaseStyle::SetResourceLibrary(std::unique_ptr<YResourceLibrary> library)
{
    Resources = std::move(library);
}

void YBaseStyle::SaveResources(YStream& stream)
{
    GetResourceLibrary().Save(stream);
}

YResourceLibrary& YBaseStyle::GetResourceLibrary()
{
    if (!Resources)
        throw YException("Style resources have not been loaded.");
    return *Resources;
}

// A missing or unreadable resource leaves a transparent 1x1 bitmap rather than throwing. TGA is
// tried first; on failure the stream is rewound so JPEG decoding starts at the beginning.
void YBaseStyle::LoadBitmapResource(YBitmap& bitmap, const YString& name, bool rescale)
{
    YResourceLibrary& library = GetResourceLibrary();
    if (!library.HasResource(name))
    {
        bitmap.SetSize({1, 1});
        bitmap.Fill(YColor(0, 0, 0, 0));
        return;
    }
    YResource& resource = library.GetResource(name);
    try
    {
        bitmap.LoadTGA(resource.GetStream());
    }
    catch (const YException&)
    {
        resource.Rewind();
        try
        {
            bitmap.LoadJPEG(resource.GetStream());
        }
        catch (const YException&)
        {
            bitmap.SetSize({1, 1});
            bitmap.Fill(YColor(0, 0, 0, 0));
            return;
        }
    }
    // Bitmaps shrink for any factor below 1 but grow only from 1.5 upward. For example, factors
    // 1.25/1.25 keep the bitmap's size, while 1.5/1.0 rescale it with ScaleX and ScaleY, never
    // below 1 pixel.
    if (rescale && (std::min(ResizeX, ResizeY) < 1.0 || std::max(ResizeX, ResizeY) + 1e-20 >= 1.5))
        bitmap.Resize({std::max(1, ScaleX(bitmap.GetWidth())), std::max(1, ScaleY(bitmap.GetHeight()))});
}

// Missing or unreadable icons are freed, so their size reads as zero; ReadIcons relies on that for
// its rotation fallback.
void YBaseStyle::LoadIconResource(YAlphaMask& icon, const YString& name)
{
    YResourceLibrary& library = GetResourceLibrary();
    if (!library.HasResource(name))
    {
        icon.Free();
        return;
    }
    try
    {
        icon.Read(library.GetResource(name).GetStream());
    }
    catch (const YException&)
    {
        icon.Free();
    }
}

// --- Settings ---

void YBaseStyle::LoadSettings(YXmlItem& settings)
{
    // The resize factors are always rewritten, defaulting to 1.0, with 12 digits so they survive
    // the text round trip.
    YXmlItem& definition = GetResourceLibrary().GetIndex();
    definition.SetAttribute("ResizeX", YString::FromDouble(AttributeReal(settings, "ResizeX", 1.0), 12));
    definition.SetAttribute("ResizeY", YString::FromDouble(AttributeReal(settings, "ResizeY", 1.0), 12));
    // A scheme index that cannot address a preset counts as none.
    ColorScheme = std::max(0, AttributeInt(settings, "ColorScheme", 0));
    // With SetDefaultColors, the preset named by Style and ColorScheme replaces the colours. Any
    // preset failure is ignored, and the function returns before the user's colour, inversion and
    // upper-case attributes are copied.
    if (AttributeInt(settings, "SetDefaultColors", 0) != 0)
    {
        if (settings.FindAttribute("ColorScheme"))
        {
            try
            {
                if (!Schemes)
                    Schemes = std::make_unique<YColorSchemesFile>();
                Schemes->ApplyScheme(settings.GetAttributeWithDefault("Style", ""), ColorScheme, definition);
            }
            catch (const YException&)
            {
            }
        }
        return;
    }
    // Only MainColor0 to MainColor3 that are present overwrite the definition; absent ones keep
    // the style's own values.
    definition.SetAttributeInt("InvertColors", AttributeInt(settings, "InvertColors", 0));
    definition.SetAttributeInt("EnableUpperCase", AttributeInt(settings, "EnableUpperCase", 1));
    for (int i = 0; i < 4; i++)
    {
        YString name = YString("MainColor") + YString::FromInteger(i);
        if (settings.FindAttribute(name))
            definition.SetAttribute(name, settings.GetAttributeWithDefault(name, ""));
    }
}

void YBaseStyle::SaveSettings(YXmlItem& settings)
{
    // Called only for its throw, so nothing is written when no library is loaded.
    GetResourceLibrary();
    for (int i = 0; i < 4; i++)
        settings.SetAttribute(YString("MainColor") + YString::FromInteger(i), MainColors[i].ToText());
    settings.SetAttributeInt("InvertColors", InvertColors ? 1 : 0);
    settings.SetAttributeInt("EnableUpperCase", EnableUpperCase ? 1 : 0);
    settings.SetAttribute("ResizeX", YString::FromDouble(ResizeX, 12));
    settings.SetAttribute("ResizeY", YString::FromDouble(ResizeY, 12));
    // Zero is left out, matching LoadSettings, where a missing attribute reads as scheme 0.
    if (ColorScheme != 0)
        settings.SetAttributeInt("ColorScheme", ColorScheme);
}

// An explicitly set folder wins. Otherwise the machine-wide data folder is used if it exists, and
// the user's data folder if not.
YString YBaseStyle::GetStylesFolder() const
{
    if (!StylesFolder.IsEmpty())
        return StylesFolder;
    YString machine = JoinPath(GetSpecialFolderPath(YFolderMachineData), "YTexturedStyles");
    if (PathExists(machine))
        return machine;
    return JoinPath(GetSpecialFolderPath(YFolderUserData), "YTexturedStyles");
}

void YBaseStyle::GetStyleNames(YStringList& names) const
{
    // A folder that cannot be opened leaves names unchanged and reports nothing. Entries whose
    // type cannot be read are skipped, as are non-.ystyle files.
    std::error_code error;
    std::filesystem::directory_iterator it(GetStylesFolder().ToStdString(), error);
    if (error)
        return;
    for (const auto& entry : it)
    {
        if (!entry.is_regular_file(error) || entry.path().extension() != ".ystyle")
            continue;
        YString name;
        name.SetUTF8(entry.path().stem().string().c_str());
        // The file name without its extension is the style's name, kept in case-insensitive order.
        names.InsertSortedNoCase(name);
    }
}

// --- Definition ---

void YBaseStyle::SetResizeFactors(double x, double y)
{
    ResizeX = x;
    ResizeY = y;
}

// Factors within 0.01 of 1 leave values exact; otherwise the product is truncated toward zero. For
// example, Scale(7, 1.5) gives trunc(10.5) = 10, and Scale(7, 1.005) gives 7.
int YBaseStyle::Scale(int value, double factor)
{
    if (std::fabs(factor - 1.0) < 0.01)
        return value;
    return static_cast<int>(std::trunc(value * factor));
}

int YBaseStyle::ScaleX(int size)
{
    return Scale(size, ResizeX);
}

int YBaseStyle::ScaleY(int size)
{
    return Scale(size, ResizeY);
}

// The order matters: the main colours must be set before ReadPalette derives the palette from
// them, and the resize factors must be clamped before sizes, metrics, icons, bitmaps and fonts are
// scaled.
void YBaseStyle::LoadStyleDefinition(YWindows* owner)
{
    Owner = owner;
    YXmlItem& definition = GetResourceLibrary().GetIndex();
    InvertColors = AttributeInt(definition, "InvertColors", 0) != 0;
    EnableUpperCase = AttributeInt(definition, "EnableUpperCase", 1) != 0;
    for (int i = 0; i < 4; i++)
    {
        MainColors[i] = YColor::FromText(
            definition.GetAttributeWithDefault(YString("MainColor") + YString::FromInteger(i), "FFFFFFFF"));
        EffectiveMainColors[i] = MainColors[i];
        // Only the effective copies are inverted; MainColors keep the stored values that
        // SaveSettings writes back.
        if (InvertColors)
            EffectiveMainColors[i].InvertBrightness();
    }
    ResizeX = AttributeReal(definition, "ResizeX", 1.0);
    ResizeY = AttributeReal(definition, "ResizeY", 1.0);
    // Factors outside what a screen can use would only overflow the sizes.
    ResizeX = std::isfinite(ResizeX) ? std::clamp(ResizeX, 0.25, 8.0) : 1.0;
    ResizeY = std::isfinite(ResizeY) ? std::clamp(ResizeY, 0.25, 8.0) : 1.0;
    ReadSizes(definition);
    ReadMetrics(definition);
    ReadIcons(definition);
    bool invertBitmaps = AttributeInt(definition, "invertbitmaps", 0) != 0;
    for (int i = 0; i < BitmapCount; i++)
    {
        LoadBitmapResource(Bitmaps[i], YString("bitmap") + Name(BitmapNames[i]), true);
        if (invertBitmaps)
            Bitmaps[i].InvertRGB();
    }
    ReadFonts(definition);
    ReadCursors();
    ReadPalette(definition);
    YXmlItem* rendering = definition.GetOrAddSubItem("contentrendering");
    for (int t = 0; t < ControlTypeCount; t++)
    {
        YXmlItem* item = rendering->GetOrAddSubItem(ControlTypeNames[t]);
        // Only the low byte is kept, so 300 becomes 44; control types without a value get 100.
        TextShadowAlphas[t] = static_cast<uint8_t>(AttributeInt(*item, "textshadowalpha", 100) & 0xFF);
    }
}

void YBaseStyle::ReadSizes(YXmlItem& definition)
{
    // The first three control types get no sizes or borders; sizes are read only from type 3
    // upward.
    YXmlItem* defaults = definition.GetRequiredSubItem("defaultcontrolsizes");
    YXmlItem* minimal = definition.GetRequiredSubItem("minimalcontrolsizes");
    for (int t = 0; t < 3; t++)
    {
        DefaultSizes[t] = MinimalSizes[t] = DefaultLayoutBorders[t] = {0, 0};
    }
    const int dx = AttributeInt(*defaults, "x", 12), dy = AttributeInt(*defaults, "y", 12);
    const int mx = AttributeInt(*minimal, "x", 12), my = AttributeInt(*minimal, "y", 12);
    // Sizes beyond any screen are cut so later sums cannot overflow.
    auto limit = [](int value) { return std::clamp(value, 0, 16384); };
    for (int t = 3; t < ControlTypeCount; t++)
    {
        YString name(ControlTypeNames[t]);
        MinimalSizes[t].x = limit(AttributeInt(*minimal, name + "x", dx));
        MinimalSizes[t].y = limit(AttributeInt(*minimal, name + "y", dy));
        // A missing default falls back to the larger of the minimal element's x and this type's
        // minimum. Only default sizes are scaled, so with minimum 20, mx 12 and ResizeX 0.5 the
        // default becomes 10. GetDefaultSize later takes the larger of the two again.
        DefaultSizes[t].x = ScaleX(limit(AttributeInt(*defaults, name + "x", std::max(mx, MinimalSizes[t].x))));
        DefaultSizes[t].y = ScaleY(limit(AttributeInt(*defaults, name + "y", std::max(my, MinimalSizes[t].y))));
    }
}

void YBaseStyle::ReadMetrics(YXmlItem& definition)
{
    // Every metric is bounded first, then only the listed ones are scaled: the first list
    // horizontally, the second vertically.
    for (int i = 0; i < MetricCount; i++)
        Metrics[i] = std::clamp(AttributeInt(definition, MetricNames[i], 0), -16384, 16384);
    for (YStdMetric m : {YStdMetric::XSpaceInYContent, YStdMetric::XBorderInYContent, YStdMetric::MaxStdIconSizeX,
                         YStdMetric::MaxStdBitmapSizeX, YStdMetric::VSplitterSize, YStdMetric::WindowBorderSizeX})
        Metrics[static_cast<int>(m)] = ScaleX(Metrics[static_cast<int>(m)]);
    for (YStdMetric m : {YStdMetric::MaxStdIconSizeY, YStdMetric::MaxStdBitmapSizeY, YStdMetric::HSplitterSize})
        Metrics[static_cast<int>(m)] = ScaleY(Metrics[static_cast<int>(m)]);
}

void YBaseStyle::ReadIcons(YXmlItem& definition)
{
    // Searches for the largest declared icon size not above the scaled base. With base 10 and
    // ResizeY 1.5, sizes 15 down to 2 are tried, and the first with an IconSize attribute loads
    // every icon with that prefix. If none is declared, the icons keep what they held.
    const int base = std::clamp(AttributeInt(definition, "IconSizeBase", 10), 0, 256);
    const int largest = std::max(base, ScaleY(base));
    for (int n = largest; n >= 2; n--)
    {
        YString size = YString::FromInteger(n);
        if (!definition.FindAttribute(YString("IconSize") + size))
            continue;
        for (int i = 0; i < IconCount; i++)
            LoadIconResource(Icons[i], YString("icon") + size + "_" + Name(IconNames[i]));
        break;
    }
    // Entry 38, when empty, is filled with entry 37 turned clockwise.
    YAlphaMask& rotated = Icons[38];
    if (rotated.GetWidth() == 0 || rotated.GetHeight() == 0)
        Icons[37].RotateClockwise(rotated);
}

void YBaseStyle::ReadFonts(YXmlItem& definition)
{
    YXmlItem* fonts = definition.GetRequiredSubItem("fonts");
    for (int i = 0; i < FontCount; i++)
        ReadFont(*fonts, i);
}

void YBaseStyle::ReadFont(YXmlItem& fonts, int index)
{
    double factor = 1.0;
    YXmlItem* element = nullptr;
    // Index 7 reads large4 if present; otherwise it reads large3 with every size tripled.
    if (index == 7)
    {
        element = fonts.FindSubItem("large4");
        if (!element)
        {
            element = fonts.GetRequiredSubItem("large3");
            factor = 3.0;
        }
    }
    else
    {
        element = fonts.GetRequiredSubItem(FontNames[index]);
    }
    double height = 12.0, width = 0.0;
    // A face element without a height keeps the sizes read so far. A width below 1 or not a number
    // takes the height, and both are bounded to 0..512 before scaling. For example, height 10, no
    // width and factor 3 give 30 by 30 before scaling.
    auto readSize = [&](const YXmlItem& item)
    {
        if (!item.FindAttribute("height"))
            return;
        height = AttributeReal(item, "height", 12.0) * factor;
        width = AttributeReal(item, "width", 0.0) * factor;
        if (!(width >= 1))
            width = height;
        height = std::isfinite(height) ? std::clamp(height, 0.0, 512.0) : 12.0;
        width = std::isfinite(width) ? std::clamp(width, 0.0, 512.0) : height;
        width = ScaleX(static_cast<int>(std::trunc(width)));
        height = ScaleY(static_cast<int>(std::trunc(height)));
    };
    readSize(*element);
    YFont& font = Fonts[index];
    const bool bold = AttributeInt(*element, "bold", 0) != 0;
    const bool italic = AttributeInt(*element, "italic", 0) != 0;
    bool loaded = false;
    // Faces the system has, in document order.
    for (int i = 0; i < element->GetSubItemCount() && !loaded; i++)
    {
        YXmlItem* face = element->GetSubItemAt(i);
        YString name = face->GetAttributeWithDefault("name", "");
        if (YString::CompareNoCase(face->GetName(), "face") != 0 || name.IsEmpty())
            continue;
        try
        {
            font.LoadSystemFont(name, AttributeInt(*face, "bold", 0) != 0, AttributeInt(*face, "italic", 0) != 0, true);
            readSize(*face);
            loaded = true;
        }
        catch (const YException&)
        {
        }
    }
    // The style's own font file.
    YString id = element->GetAttributeWithDefault("id", "");
    if (!loaded && !id.IsEmpty() && GetResourceLibrary().HasResource(id))
    {
        try
        {
            YMemoryStream& bytes = GetResourceLibrary().GetResource(id).GetMemoryStream();
            font.LoadFromMemory(bytes.GetBuffer().GetData(), static_cast<int32_t>(bytes.GetSize()));
            // A font read from the library has no bold or italic faces of its own, so the styles
            // are synthesised.
            font.SetSyntheticStyle(bold, italic);
            loaded = true;
        }
        catch (const YException&)
        {
        }
    }
    if (!loaded)
    {
        // The fixed family names are a last resort; if none loads, the font stays unloaded and
        // GetStdFont returns null for it.
        for (const char* name : {"DejaVu Sans", "Arial", "Liberation Sans"})
        {
            try
            {
                font.LoadSystemFont(name, bold, italic, true);
                loaded = true;
                break;
            }
            catch (const YException&)
            {
            }
        }
    }
    if (!loaded)
        return;
    font.CharacterSpacing = static_cast<float>(AttributeReal(*element, "spacebetweenchars", 0.0));
    font.VerticalShift = std::clamp(AttributeInt(*element, "verticalshift", 0), -64, 64);
    font.VerticalSpace = std::clamp(AttributeInt(*element, "verticalspace", 0), -64, 64);
    // A size the font rejects is retried 10% smaller (20, 18, 16.2 and so on) until one is
    // accepted or the height drops below 1.
    for (double h = height; h >= 1; h *= 0.9)
    {
        try
        {
            font.SetSize(h, width);
            break;
        }
        catch (const YException&)
        {
        }
    }
}

void YBaseStyle::ReadCursors()
{
    YResourceLibrary& library = GetResourceLibrary();
    for (int i = 0; i < CursorCount; i++)
    {
        // Every cursor must exist as a TGA resource named by its cursor name; a failure here
        // propagates out of LoadStyleDefinition.
        YResource& resource = library.GetResource(YString("cursor") + Name(CursorNames[i]));
        YXmlItem* entry = resource.GetIndexElement();
        auto image = std::make_unique<YBitmap>();
        image->LoadTGA(resource.GetStream());
        // A hot spot outside the picture would point the click elsewhere.
        int x = std::clamp(AttributeInt(*entry, "hotx", 0), 0, image->GetWidth() - 1);
        int y = std::clamp(AttributeInt(*entry, "hoty", 0), 0, image->GetHeight() - 1);
        Cursors[i].SetImage(std::move(image));
        Cursors[i].HotSpotX = static_cast<int16_t>(x);
        Cursors[i].HotSpotY = static_cast<int16_t>(y);
    }
}

// A bright colour (brightest channel at least 128) is the normal text colour with its contrasting
// colour as the inverted one; a dark colour swaps the two roles.
void YBaseStyle::DerivePalette(YColor mainColor2, YColor& normal, YColor& inverted)
{
    YColor contrasting = mainColor2;
    contrasting.MakeContrasting();
    if (MaxChannel(mainColor2) >= 128)
    {
        normal = mainColor2;
        inverted = contrasting;
    }
    else
    {
        normal = contrasting;
        inverted = mainColor2;
    }
}

void YBaseStyle::ReadPalette(YXmlItem& definition)
{
    YColor normal, inverted;
    DerivePalette(EffectiveMainColors[2], normal, inverted);
    // Entries 0 and 1 come from the third effective main colour; the rest come from the colors
    // element.
    Colors[0] = Colors[1] = normal;
    InvertedColors[0] = InvertedColors[1] = inverted;
    const uint8_t value = MaxChannel(Colors[0]);
    YXmlItem* colors = definition.GetOrAddSubItem("colors");
    // Each colour keeps its stored hue and saturation, but its brightness becomes that of
    // Colors[0]; the inverted variant gets brightness 128 and the same alpha.
    for (int i = 2; i < ColorCount; i++)
    {
        YColor color = YColor::FromText(colors->GetAttributeWithDefault(ColorNames[i], "000000"));
        uint8_t h, s, v;
        color.GetHSV(h, s, v);
        Colors[i] = color;
        Colors[i].SetHSV(h, s, value);
        InvertedColors[i] = color;
        InvertedColors[i].SetHSV(h, s, 128);
        InvertedColors[i].A = Colors[i].A;
    }
    // These four multipliers are applied by GetStdColorOf according to the visual state bits; a
    // missing one is 1.0 and leaves alpha unchanged.
    const char* names[4] = {"disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha"};
    for (int i = 0; i < 4; i++)
        StateAlphas[i] = static_cast<float>(AttributeReal(*colors, names[i], 1.0));
}

// --- Look-ups ---

YAlphaMask* YBaseStyle::GetStdIcon(YStdIcon icon, const YPaintedControl*, uint8_t)
{
    return &Icons[CheckIndex(static_cast<int>(icon), IconCount)];
}

YBitmap* YBaseStyle::GetStdBitmap(YStdBitmap bitmap, const YPaintedControl*, uint8_t)
{
    return &Bitmaps[CheckIndex(static_cast<int>(bitmap), BitmapCount)];
}

YFont* YBaseStyle::GetStdFont(YStdFont font, const YPaintedControl*, uint8_t)
{
    // Fonts that failed to load give null, so callers must check.
    YFont& chosen = Fonts[CheckIndex(static_cast<int>(font), FontCount)];
    return chosen.IsLoaded() ? &chosen : nullptr;
}

YCursor* YBaseStyle::GetStdCursor(YStdCursor cursor)
{
    return &Cursors[CheckIndex(static_cast<int>(cursor), CursorCount)];
}

YColor YBaseStyle::GetPaletteColor(YStdColor color, bool inverted) const
{
    int index = CheckIndex(static_cast<int>(color), ColorCount);
    return inverted ? InvertedColors[index] : Colors[index];
}

YColor YBaseStyle::GetStdColor(YStdColor color, const YPaintedControl*, uint8_t)
{
    return Colors[CheckIndex(static_cast<int>(color), ColorCount)];
}

YColor YBaseStyle::GetStdColorOf(YStdColor color, YControl* control, uint8_t state)
{
    int index = CheckIndex(static_cast<int>(color), ColorCount);
    // Without a control there is no state adjustment, only the normal colour.
    if (!control)
        return Colors[index];
    YColor result = IsTextInverted(control, state) ? InvertedColors[index] : Colors[index];
    // Bit 0 clear multiplies alpha by the first factor, and bits 1, 2 and 3 multiply by the others
    // in turn. For example, alpha 200 with state 0 and a first factor of 0.5 gives 100. The result
    // is held to 0..255.
    float factor = (state & 1) ? 1.0f : StateAlphas[0];
    if (state & 2)
        factor *= StateAlphas[1];
    if (state & 4)
        factor *= StateAlphas[2];
    if (state & 8)
        factor *= StateAlphas[3];
    result.A = static_cast<uint8_t>(std::clamp(result.A * factor, 0.0f, 255.0f));
    return result;
}

// Scales the colour so its brightest channel equals that of Colors[1], keeping the channels'
// ratios and alpha. For example, (100, 50, 0) against 200 gives (200, 100, 0); black becomes grey
// at the target level.
YColor YBaseStyle::AdaptColorToStyle(YColor color, const YPaintedControl*, uint8_t)
{
    YColor result = color;
    const int target = MaxChannel(Colors[1]);
    const int m = MaxChannel(color);
    result.R = static_cast<uint8_t>(m > 0 ? color.R * target / m : target);
    result.G = static_cast<uint8_t>(m > 0 ? color.G * target / m : target);
    result.B = static_cast<uint8_t>(m > 0 ? color.B * target / m : target);
    return result;
}

int YBaseStyle::GetStdMetric(YStdMetric metric)
{
    return Metrics[CheckIndex(static_cast<int>(metric), MetricCount)];
}

uint8_t YBaseStyle::GetTextShadowAlpha(const YPaintedControl* control)
{
    if (!control)
        return 255;
    int type = static_cast<int>(control->GetControlType());
    // Types outside the table, like a missing control, get a fully opaque shadow.
    return type >= 0 && type < ControlTypeCount ? TextShadowAlphas[type] : 255;
}

bool YBaseStyle::IsTextInverted(YControl* control, uint8_t)
{
    // Text counts as inverted when exactly one of the two flags is set; both set cancel out.
    return control->GetFlag(YFlagInvertedColors) != control->GetFlag(YFlagSelectionInverted);
}

// --- YStyle faces ---

YColor YBaseStyle::GetColor(YControl* control, YStdColor color, uint8_t visualState)
{
    return GetStdColorOf(color, control, visualState);
}

YFont* YBaseStyle::GetFont(YControl* control, YStdFont font)
{
    // An unknown font id falls back to the normal font instead of throwing as GetStdFont would.
    if (static_cast<int>(font) < 0 || static_cast<int>(font) >= FontCount)
        font = YStdFont::Normal;
    YFont* chosen = GetStdFont(font, nullptr, 0);
    // The font folds letters as it looks glyphs up, so its glyphs serve both cases.
    if (chosen)
        chosen->UpperCase = EnableUpperCase && !(control && control->GetFlag(YFlagNoUpperCase));
    return chosen;
}

YAlphaMask* YBaseStyle::GetIcon(YControl*, YStdIcon icon, uint8_t visualState)
{
    return GetStdIcon(icon, nullptr, visualState);
}

YBitmap* YBaseStyle::GetBitmap(YControl*, YStdBitmap bitmap, uint8_t visualState)
{
    return GetStdBitmap(bitmap, nullptr, visualState);
}

YColor YBaseStyle::AdaptColor(YControl* control, YColor color, uint8_t visualState)
{
    YColor result = AdaptColorToStyle(color, nullptr, visualState);
    // Inverted text uses a fixed brightness of 128, matching the inverted palette entries from
    // ReadPalette.
    if (control && IsTextInverted(control, visualState))
    {
        const int m = MaxChannel(color);
        result.R = static_cast<uint8_t>(m > 0 ? color.R * 128 / m : 128);
        result.G = static_cast<uint8_t>(m > 0 ? color.G * 128 / m : 128);
        result.B = static_cast<uint8_t>(m > 0 ? color.B * 128 / m : 128);
    }
    return result;
}

uint8_t YBaseStyle::GetTextShadowAlpha(YControl* control)
{
    int type = control ? control->GetControlType() : -1;
    return type >= 0 && type < ControlTypeCount ? TextShadowAlphas[type] : 255;
}

YVector2DT<int> YBaseStyle::GetDefaultSize(YControl* control)
{
    int t = control->GetControlType();
    if (t < 0 || t >= ControlTypeCount)
        return {0, 0};
    // The minimum acts as a floor because default sizes are scaled and minimal ones are not.
    return {std::max(DefaultSizes[t].x, MinimalSizes[t].x), std::max(DefaultSizes[t].y, MinimalSizes[t].y)};
}

YVector2DT<int> YBaseStyle::GetLayoutBorder(YControl* control)
{
    int t = control->GetControlType();
    return t >= 0 && t < ControlTypeCount ? DefaultLayoutBorders[t] : YVector2DT<int>{0, 0};
}

YVector2DT<int> YBaseStyle::GetMinimalClientSize(YControl* control)
{
    int t = control->GetControlType();
    if (t < 0 || t >= ControlTypeCount)
        return {0, 0};
    YVector2DT<int> border = GetBorders(t, 0);
    // The minimum minus a border on each side, never negative. For example, minimum 20 with border
    // 6 leaves 8.
    return {std::max(0, MinimalSizes[t].x - 2 * border.x), std::max(0, MinimalSizes[t].y - 2 * border.y)};
}

int YBaseStyle::GetFrameBorder(YControl* control)
{
    int t = control->GetControlType();
    if (t < 0 || t >= ControlTypeCount)
        return 0;
    return GetBorders(t, 0).x;
}

// --- Colour schemes ---

void YColorSchemesFile::ApplyScheme(const YString& styleName, int index, YXmlItem& definition)
{
    YXmlItem presets;
    // Presets are read from the user's data folder, in a file named after the style.
    YString path =
        JoinPath(GetSpecialFolderPath(YFolderUserData), YString("StyleSettings_") + styleName + "presets.xml");
    if (index < 0 || !presets.LoadFromFile(path))
        throw YException("Preset hasn't been found.");
    // A loaded document with an unnamed top item keeps its real root as the first child.
    YXmlItem* root = presets.GetName().IsEmpty() ? presets.GetSubItemAt(0) : &presets;
    YXmlItem* found = nullptr;
    int seen = 0;
    // Only "preset" children are counted, so index 1 picks the second preset even if other
    // elements come between.
    for (int i = 0; root && i < root->GetSubItemCount() && !found; i++)
        if (YString::CompareNoCase(root->GetSubItemAt(i)->GetName(), "preset") == 0 && seen++ == index)
            found = root->GetSubItemAt(i);
    if (!found)
        throw YException("Preset hasn't been found.");
    // Preset attributes overwrite same-named definition attributes; the preset's children are then
    // copied into the definition as well.
    for (int i = 0; i < found->GetAttributeCount(); i++)
        definition.SetAttribute(found->GetAttributes()[i]->Name, found->GetAttributes()[i]->Value);
    definition.CopySubItems(*found, &definition, 1);
}
