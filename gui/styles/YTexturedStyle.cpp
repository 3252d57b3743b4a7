/*
 * Paints controls from textured pictures read out of the style definition, after the base style
 * has read the common tables. Each image set holds up to seven states, each a list of pictures
 * chosen by minimal size plus an optional shaped rectangle. ChooseState and GetStateAlpha map the
 * visual-state flags (bit 1 enabled, 2 focused, 4 highlighted, 8 clicked) to one state.
 * LoadStyleDefinition reads every record and then FillTypes, which maps control type numbers to
 * borders, content offsets and the image set that decides colour inversion. PaintBackground
 * dispatches on the control type to the Paint methods. Stretched keeps stretched pictures and is
 * emptied when the definition is read again or a window changes size.
 */
#include "gui/styles/YTexturedStyle.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerClipScope.h"
#include "graphics/drawing/YPen.h"
#include "graphics/drawing/YStyleRectangle.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlFlags.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "gui/standard/YCheckBox.h"
#include "gui/standard/YCollapsableContainer.h"
#include "gui/standard/YControlValue.h"
#include "gui/values/YValue.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>

namespace
{

// ReadImageSet reads position i into States[i], and AlphaNames[i] into Alphas[i]. The state
// constants used by ChooseState and GetStateAlpha index the same arrays.
const char* const StateNames[YTexturedStyle::StateCount] = {"normal",  "focused",   "hl",      "focusedhl",
                                                            "clicked", "clickedhl", "disabled"};
const char* const AlphaNames[YTexturedStyle::StateCount] = {
    "normalalpha", "Focusedalpha", "HLalpha", "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha", "Disabledalpha"};

// Numbers of a style file are untrusted: they are kept within what a screen can use.
int Int(const YXmlItem& item, const char* name, int fallback)
{
    // A missing attribute gives the fallback unchanged. A present one is converted by ToInteger.
    if (!item.FindAttribute(name))
        return fallback;
    int64_t value = item.GetAttributeWithDefault(name, "").ToInteger();
    // The clamp keeps later sums such as 2 * HCorner + 1 inside int. For example, "999999" reads
    // as 65536.
    return static_cast<int>(std::clamp<int64_t>(value, -65536, 65536));
}

double Real(const YXmlItem& item, const char* name, double fallback)
{
    if (!item.FindAttribute(name))
        return fallback;
    double value = item.GetAttributeWithDefault(name, "").ToDouble();
    // Infinite and NaN values give the fallback, so the later clamps always get a number.
    return std::isfinite(value) ? value : fallback;
}

uint8_t Byte(const YXmlItem& item, const char* name, uint8_t fallback)
{
    // The Int result is clamped to a byte: 300 gives 255, -5 gives 0.
    return static_cast<uint8_t>(std::clamp(Int(item, name, fallback), 0, 255));
}

YBitmapFill Fill(const YXmlItem& item, const char* name, YBitmapFill fallback)
{
    YString text = item.GetAttributeWithDefault(name, "");
    // A missing or empty attribute gives the fallback. Any other text goes to ParseBitmapFill.
    return text.IsEmpty() ? fallback : ParseBitmapFill(text);
}

YColor Color(const YXmlItem& item, const char* name, YColor fallback)
{
    YString text = item.GetAttributeWithDefault(name, "");
    // A missing or empty attribute gives the fallback, so a definition can leave a colour to the
    // base state.
    return text.IsEmpty() ? fallback : YColor::FromText(text);
}

YXmlItem* Child(YXmlItem* parent, const char* name)
{
    // A null parent gives null, so look-ups through a missing element end in null, which
    // ReadImageSet reads as an empty element.
    return parent ? parent->FindSubItem(name) : nullptr;
}

uint8_t MaxChannel(YColor color)
{
    // Only the colour channels count; alpha is ignored.
    return std::max({color.R, color.G, color.B});
}

double Fraction(double value)
{
    // NaN fails the comparison and gives 0; other values are clamped into [0, 1].
    if (!(value >= 0))
        return 0;
    return std::min(value, 1.0);
}

// The first picture of the state's normal image, or null.
const YTexturedStyle::Picture* FirstPicture(const YTexturedStyle::ImageSet& set)
{
    const auto& pictures = set.States[YTexturedStyle::Normal].Pictures;
    return pictures.empty() ? nullptr : &pictures.front();
}

// A picture's size; square when the state is a strip of frames.
YVector2DT<int> PictureSize(const YTexturedStyle::ImageSet& set)
{
    const YTexturedStyle::Picture* picture = FirstPicture(set);
    if (!picture)
        return {0, 0};
    int w = picture->Bitmap.GetWidth();
    // With FrameValue set, the bitmap is a vertical strip of square frames, so a 32 x 320 strip
    // gives 32 x 32.
    int h = set.States[YTexturedStyle::Normal].FrameValue ? w : picture->Bitmap.GetHeight();
    return {w, h};
}

YVector2DT<int> StateSize(const YTexturedStyle::ImageSet& set)
{
    const YTexturedStyle::StateImage& state = set.States[YTexturedStyle::Normal];
    // This uses the state's Width and Height, which ReadState raised from its pictures, not a
    // bitmap's own size.
    return {state.Width, state.FrameValue ? state.Width : state.Height};
}

// Opaque white for a text colour of brightness 128 or more, else opaque black; the alpha then
// follows the visual state as the shaded colour's does.
YColor BlackOrWhite(const YColor& plain, const YColor& shaded)
{
    // The weights add up to 65535, so grey 128 gives 128 * 65535 / 65536 = 127 and comes out
    // black. Grey 129 gives 128 and comes out white.
    const int brightness = (19595 * plain.R + 38469 * plain.G + 7471 * plain.B) / 65536;
    const uint8_t level = brightness >= 128 ? 255 : 0;
    // The alpha is the current state's alpha relative to the plain state's. With plain A 200 and
    // shaded A 100, 255 * 100 / 200 gives 127. A plain alpha of 0 takes the shaded alpha as it is,
    // which avoids dividing by zero.
    const int alpha = plain.A > 0 ? std::clamp(255 * shaded.A / plain.A, 0, 255) : shaded.A;
    return YColor(level, level, level, static_cast<uint8_t>(alpha));
}

} // namespace

YTexturedStyle::YTexturedStyle() = default;

YTexturedStyle::~YTexturedStyle() = default;

// --- Style files ---

YVector2DT<int> YTexturedStyle::GetScreenSize()
{
    // The desktop rectangle is inclusive, hence the + 1. Without an owner or a window system the
    // size is 1024 x 748.
    if (YWindows* owner = GetOwner())
        if (YWindowSystem* system = owner->GetWindowSystem())
        {
            YRectT<int> desktop = system->GetDesktopRect(nullptr);
            return {desktop.x2 + 1 - desktop.x1, desktop.y2 + 1 - desktop.y1};
        }
    return {1024, 748};
}

void YTexturedStyle::LoadStyleFile(const YString& name)
{
    // The file is "<name>.ystyle" in the styles folder. A missing file throws YException before
    // any stream is opened; the definition itself is read later, in LoadStyleDefinition.
    YString path = JoinPath(GetStylesFolder(), name + ".ystyle");
    if (!PathExists(path))
        throw YException(YString("Cannot open style file (") + path + ").");
    YFileStream file(path, YFileStream::FlagRead);
    LoadResources(file);
}

// Tries the style named in the settings first, then the "Default" entries of the folder's
// settings.xml that fit the screen, and last the first style file found. The base settings are
// read only after a library is in place.
void YTexturedStyle::LoadSettings(YXmlItem& settings)
{
    const YString folder = GetStylesFolder();
    YString name = settings.GetAttributeWithDefault("Style", "");
    if (!name.IsEmpty())
    {
        try
        {
            // StyleName is set only after the file has loaded, so a failed load keeps the old
            // name.
            LoadStyleFile(name);
            StyleName = name;
            YBaseStyle::LoadSettings(settings);
            return;
        }
        catch (const YException&)
        {
        }
        catch (...)
        {
            ReportSystemException(MakeSystemExceptionText("Load style"));
        }
    }
    try
    {
        YXmlItem document;
        // A missing settings file throws, which sends control to the catch below that takes the
        // first style available.
        if (!document.LoadFromFile(JoinPath(folder, "settings.xml")))
            throw YException("The styles folder has no settings.");
        // A document with an empty name is taken as a wrapper whose first sub-item is the root.
        YXmlItem* root = document.GetName().IsEmpty() ? document.GetSubItemAt(0) : &document;
        const YVector2DT<int> screen = GetScreenSize();
        // Each matching "Default" entry loads its file in turn, so the last entry that fits wins.
        // If none fits, the library loaded before stays as it was, and no exception is raised.
        for (int i = 0; root && i < root->GetSubItemCount(); i++)
        {
            YXmlItem* entry = root->GetSubItemAt(i);
            if (YString::CompareNoCase(entry->GetName(), "Default") != 0)
                continue;
            // The limits are kept as 64-bit values, and a missing limit means any size. On a 1920
            // x 1080 screen an entry with MaxX 1280 is skipped.
            const int64_t maxX =
                entry->FindAttribute("MaxX") ? entry->GetAttributeWithDefault("MaxX", "").ToInteger() : INT_MAX;
            const int64_t maxY =
                entry->FindAttribute("MaxY") ? entry->GetAttributeWithDefault("MaxY", "").ToInteger() : INT_MAX;
            if (screen.x <= maxX && screen.y <= maxY)
            {
                // A named file that does not exist throws YException and lands in the fallback
                // below.
                LoadStyleFile(entry->GetValue());
                StyleName = entry->GetValue();
            }
        }
    }
    catch (const YException&)
    {
        // The fallback takes the sorted style names. When there are none, it scans the folder for
        // ".yrf" files in directory order; the error code turns a missing folder into an empty
        // scan instead of an exception.
        YStringList names;
        GetStyleNames(names);
        if (names.GetCount() == 0)
        {
            std::error_code error;
            for (const auto& file : std::filesystem::directory_iterator(folder.ToStdString(), error))
                if (file.path().extension() == ".yrf")
                {
                    YString found;
                    found.SetUTF8(file.path().stem().string().c_str());
                    names.Add(found);
                }
        }
        // With no style file at all, the translated exception leaves LoadSettings without reading
        // the base settings.
        if (names.GetCount() == 0)
            YThrowTranslated("No styles are available. Please reinstall the software.");
        // The first name's ".ystyle" file is preferred, and its ".yrf" file is used only when that
        // one is missing.
        YString path = JoinPath(folder, names[0] + ".ystyle");
        if (!PathExists(path))
            path = JoinPath(folder, names[0] + ".yrf");
        YFileStream file(path, YFileStream::FlagRead);
        LoadResources(file);
        StyleName = names[0];
    }
    YBaseStyle::LoadSettings(settings);
}

void YTexturedStyle::SaveSettings(YXmlItem& settings)
{
    YBaseStyle::SaveSettings(settings);
    // "Style" is written after the base settings; LoadSettings reads it first.
    settings.SetAttribute("Style", StyleName);
}

// --- Reading the definition ---

void YTexturedStyle::ReadGeometry(YXmlItem& element, const Picture& defaults, Picture& picture)
{
    // Every attribute falls back to the given defaults. ReadState passes the image set's geometry
    // as defaults for the state, and the state's geometry as defaults for each picture, so values
    // flow down from set to state to picture.
    picture.MinWidth = Int(element, "minw", defaults.MinWidth);
    picture.MinHeight = Int(element, "minh", defaults.MinHeight);
    // Negative corners become 0, so the minimal sizes in ReadPicture stay at least 1.
    picture.HCorner = std::max(0, Int(element, "hcorner", defaults.HCorner));
    picture.VCorner = std::max(0, Int(element, "vcorner", defaults.VCorner));
    picture.HFill = Fill(element, "hfill", defaults.HFill);
    picture.VFill = Fill(element, "vfill", defaults.VFill);
    picture.Fill = Fill(element, "fill", defaults.Fill);
    for (int i = 0; i < 4; i++)
    {
        YString digit = YString::FromInteger(i);
        // The attribute names run "changecolortomain0" to "changecolortomain3", one per main
        // colour. A strength of 0 leaves that main colour out of the tint.
        picture.Tint[i] = Byte(element, (YString("changecolortomain") + digit).ToStdString().c_str(), defaults.Tint[i]);
        picture.RectangleTint[i] =
            Byte(element, (YString("changerectcolortomain") + digit).ToStdString().c_str(), defaults.RectangleTint[i]);
    }
    // Any non-zero number turns the flag on.
    picture.ColorizeWithSaturation = Int(element, "colorizewithsaturation", defaults.ColorizeWithSaturation) != 0;
    picture.ColorizeWithBrightness = Int(element, "colorizewithbrightness", defaults.ColorizeWithBrightness) != 0;
}

void YTexturedStyle::ReadStateAttributes(YXmlItem& element, const StateImage& defaults, StateImage& state)
{
    // Sizes are kept to 0..16384, corners to 0..4096 and lines to 0..256, whatever the file holds.
    state.Width = std::clamp(Int(element, "width", defaults.Width), 0, 16384);
    state.Height = std::clamp(Int(element, "height", defaults.Height), 0, 16384);
    state.MinimalSizeByCorners = Int(element, "minimalsizebycorners", defaults.MinimalSizeByCorners) != 0;
    state.CornerSize = std::clamp(Int(element, "cornersize", defaults.CornerSize), 0, 4096);
    state.LineWidth = std::clamp(Int(element, "linewidth", defaults.LineWidth), 0, 256);
    YString op = element.GetAttributeWithDefault("op", "");
    // An empty "op" keeps the default, like a missing one.
    state.Op = op.IsEmpty() ? defaults.Op : ParseColorOp(op);
    state.Alpha = Byte(element, "alpha", defaults.Alpha);
    state.Color = Color(element, "color", defaults.Color);
    state.RectangleColor = Color(element, "rectanglecolor", defaults.RectangleColor);
    state.RectangleBorderX = Int(element, "rectangleborderx", defaults.RectangleBorderX);
    state.RectangleBorderY = Int(element, "rectanglebordery", defaults.RectangleBorderY);
    state.RectangleOffsetX = Int(element, "rectangleofsx", defaults.RectangleOffsetX);
    state.RectangleOffsetY = Int(element, "rectangleofsy", defaults.RectangleOffsetY);
    state.Gradient = std::clamp(Int(element, "gradient", defaults.Gradient), 0, 255);
    // These look-ups test for presence, so an attribute that is present but empty is still handed
    // to its parser, unlike op, fills and colours.
    state.GradientType = element.FindAttribute("gradienttype")
                             ? ParseGradientType(element.GetAttributeWithDefault("gradienttype", ""))
                             : defaults.GradientType;
    state.CornerType = element.FindAttribute("cornertype")
                           ? ParseCornerType(element.GetAttributeWithDefault("cornertype", ""))
                           : defaults.CornerType;
    // The mode is kept as an int. IsStateInverted reads 0 as never inverted, 1 as always, 2 as
    // following the parent, and any other value as following the brightness of the state's colour.
    state.Inversion = element.FindAttribute("inversion")
                          ? static_cast<int>(ParseInversionMode(element.GetAttributeWithDefault("inversion", "")))
                          : defaults.Inversion;
}

void YTexturedStyle::AdjustContrast(YBitmap& bitmap, double contrast, double brightness)
{
    // Palette bitmaps are left as they are.
    if (bitmap.IsPaletteMode())
        return;
    // Each channel v becomes c * (v - 127) / 255 + d + 127, clamped to a byte; alpha is untouched.
    // Contrast 1 with brightness 0 gives c = 255 and keeps v. Contrast 2 turns 200 into 146 + 127
    // = 273, clamped to 255. The ±1000 clamp keeps the product inside int.
    const int c = static_cast<int>(std::trunc(255 * std::clamp(contrast, -1000.0, 1000.0)));
    const int d = static_cast<int>(std::trunc(255 * std::clamp(brightness, -1000.0, 1000.0)));
    auto adjust = [c, d](uint8_t v) { return static_cast<uint8_t>(std::clamp(c * (v - 127) / 255 + d + 127, 0, 255)); };
    for (int y = 0; y < bitmap.GetHeight(); y++)
    {
        YColor* row = bitmap.GetRow(y);
        for (int x = 0; x < bitmap.GetWidth(); x++)
        {
            row[x].R = adjust(row[x].R);
            row[x].G = adjust(row[x].G);
            row[x].B = adjust(row[x].B);
        }
    }
}

void YTexturedStyle::ReadPicture(YXmlItem& element, const Picture& defaults, Picture& picture)
{
    ReadGeometry(element, defaults, picture);
    // The minimum is raised above both corners, so with hcorner 5 and minw 8 MinWidth becomes 11.
    // A picture is then chosen only where both corners and at least one middle pixel fit.
    if (picture.MinWidth <= 2 * picture.HCorner)
        picture.MinWidth = 2 * picture.HCorner + 1;
    if (picture.MinHeight <= 2 * picture.VCorner)
        picture.MinHeight = 2 * picture.VCorner + 1;
    // The picture is loaded unscaled (rescale false); a missing resource gives a 1 x 1 transparent
    // bitmap.
    LoadBitmapResource(picture.Bitmap, element.GetRequiredAttribute("id"), false);
    YBitmap& bitmap = picture.Bitmap;
    // Inversion comes first, so contrast, saturation and tint act on the inverted picture.
    if (IsInvertingColors())
        bitmap.InvertBrightness();
    const double contrast = Real(element, "changecontrast", 1.0);
    const double brightness = Real(element, "changebrightness", 0.0);
    // The thresholds skip the pass for the default values 1 and 0.
    if (std::fabs(contrast - 1) >= 1e-20 || std::fabs(brightness) >= 1e-20)
        AdjustContrast(bitmap, contrast, brightness);
    const double add = Real(element, "changesaturation", 0.0);
    const double multiply = Real(element, "multiplysaturation", 1.0);
    if (std::fabs(add) >= 1e-20 || std::fabs(multiply - 1) >= 1e-20)
        bitmap.AdjustSaturation(static_cast<int32_t>(std::clamp(add, -255.0, 255.0)),
                                static_cast<float>(std::clamp(multiply, 0.0, 255.0)));
    for (int i = 0; i < 4; i++)
    {
        if (picture.Tint[i] == 0)
            continue;
        YColor main = GetEffectiveMainColor(i);
        // The strength scales the main colour's alpha: 255 with A 255 gives 255, and 128 gives
        // 128. The four main colours are applied in order, so a later tint works on the result of
        // an earlier one.
        main.A = static_cast<uint8_t>(picture.Tint[i] * (main.A + 1) / 256);
        bitmap.Colorize(main, picture.ColorizeWithSaturation, picture.ColorizeWithBrightness);
    }
}

void YTexturedStyle::TintColor(YColor& color, int mainIndex, uint8_t strength, bool saturation, bool brightness)
{
    // Blends the colour towards the main colour with weight a = strength * (A + 1) / 256. The hue
    // is always the target's.
    YColor target = GetEffectiveMainColor(mainIndex);
    const int a = strength * (target.A + 1) / 256;
    uint8_t ph, ps, pv, th, ts, tv;
    color.GetHSV(ph, ps, pv);
    target.GetHSV(th, ts, tv);
    // With the flag, the target's saturation is taken as it is; without it, the colour's
    // saturation is scaled by the target's.
    int s = saturation ? ts : (ps + 1) * ts / 256;
    int v = pv;
    if (brightness)
        v = tv >= 128 ? 255 - ((511 - 2 * tv) * (256 - pv) / 256) : (pv + 1) * (2 * tv + 1) / 256;
    YColor tinted = target;
    tinted.SetHSV(th, static_cast<uint8_t>(std::clamp(s, 0, 255)), static_cast<uint8_t>(std::clamp(v, 0, 255)));
    // Only the colour channels blend; the colour's alpha is kept.
    color.R = static_cast<uint8_t>((color.R * (255 - a) + tinted.R * a) / 256);
    color.G = static_cast<uint8_t>((color.G * (255 - a) + tinted.G * a) / 256);
    color.B = static_cast<uint8_t>((color.B * (255 - a) + tinted.B * a) / 256);
}

void YTexturedStyle::ReadState(YXmlItem* element, const StateImage& defaults, StateImage& state)
{
    // Without an element the empty item makes every value come from the defaults, so a state can
    // be read with no element at all.
    YXmlItem empty("state");
    YXmlItem& source = element ? *element : empty;
    ReadStateAttributes(source, defaults, state);
    // Colours are inverted before the tint at the end, so the tint works on the inverted colours,
    // as it does for pictures.
    if (IsInvertingColors())
    {
        state.Color.InvertBrightness();
        state.RectangleColor.InvertBrightness();
    }
    ReadGeometry(source, defaults.Geometry, state.Geometry);
    state.Pictures.clear();
    for (int i = 0; i < source.GetSubItemCount(); i++)
    {
        YXmlItem* child = source.GetSubItemAt(i);
        if (YString::CompareNoCase(child->GetName(), "image") != 0)
            continue;
        state.Pictures.emplace_back();
        // Each picture takes the state's geometry as its defaults.
        ReadPicture(*child, state.Geometry, state.Pictures.back());
    }
    if (!state.Pictures.empty())
    {
        const YBitmap& last = state.Pictures.back().Bitmap;
        // The size is raised to the last picture's bitmap, not the largest one.
        state.Width = std::max(state.Width, last.GetWidth());
        state.Height = std::max(state.Height, last.GetHeight());
        // With corner-based sizing the size is replaced, not raised, by the largest minimum across
        // all pictures. Pictures with minimums 11 x 9 and 21 x 7 give 21 x 9.
        if (state.MinimalSizeByCorners)
        {
            state.Width = state.Pictures.front().MinWidth;
            state.Height = state.Pictures.front().MinHeight;
            for (const Picture& picture : state.Pictures)
            {
                state.Width = std::max(state.Width, picture.MinWidth);
                state.Height = std::max(state.Height, picture.MinHeight);
            }
        }
    }
    // Present tells ChooseState that the state was defined; states not read keep false and fall
    // back.
    state.Present = true;
    for (int i = 0; i < 4; i++)
    {
        if (state.Geometry.Tint[i] != 0)
            TintColor(state.Color, i, state.Geometry.Tint[i], state.Geometry.ColorizeWithSaturation,
                      state.Geometry.ColorizeWithBrightness);
        if (state.Geometry.RectangleTint[i] != 0)
            TintColor(state.RectangleColor, i, state.Geometry.RectangleTint[i], state.Geometry.ColorizeWithSaturation,
                      state.Geometry.ColorizeWithBrightness);
    }
}

// The set's own attributes form a base state, read against the built-in defaults, which every
// state then inherits.
void YTexturedStyle::ReadImageSet(YXmlItem* element, ImageSet& set)
{
    YXmlItem empty("image");
    YXmlItem& source = element ? *element : empty;
    StateImage base;
    ReadStateAttributes(source, StateImage(), base);
    if (IsInvertingColors())
    {
        base.Color.InvertBrightness();
        base.RectangleColor.InvertBrightness();
    }
    ReadGeometry(source, Picture(), base.Geometry);
    // Each state is reset first, so a state missing from the file keeps nothing from an earlier
    // read. The normal state is always read so that it carries the base; the others only when
    // their element exists. Every alpha defaults to 255.
    for (int i = 0; i < StateCount; i++)
    {
        YXmlItem* child = source.FindSubItem(StateNames[i]);
        set.States[i] = StateImage();
        if (i == Normal || child)
            ReadState(child, base, set.States[i]);
        set.Alphas[i] = Byte(source, AlphaNames[i], 255);
    }
    // Borders are kept to 0..4096; offsets and layout borders only to the Int range.
    set.BorderX = std::clamp(Int(source, "borderx", 0), 0, 4096);
    set.BorderY = std::clamp(Int(source, "bordery", 0), 0, 4096);
    set.ContentOffsetX = Int(source, "contentoffsetx", 0);
    set.ContentOffsetY = Int(source, "contentoffsety", 0);
    set.LayoutBorderX = Int(source, "deflayoutborderx", 0);
    set.LayoutBorderY = Int(source, "deflayoutbordery", 0);
    set.InvertClicked = Int(source, "invertclicked", 0) != 0;
}

void YTexturedStyle::ReadFrame(YXmlItem& root, const char* name, FrameImages& frame)
{
    // The frame element may be missing; its "image" child, if any, is the body.
    YXmlItem* element = root.FindSubItem(name);
    YXmlItem empty(name);
    YXmlItem& source = element ? *element : empty;
    ReadImageSet(source.FindSubItem("image"), frame.Image);
    const char* captions[3] = {"smallcaption", "normalcaption", "largecaption"};
    // Caption sizes small, normal and large sit at 0, 1 and 2; PaintFrame and the caption queries
    // index them by caption type minus 1.
    for (int i = 0; i < 3; i++)
    {
        YXmlItem emptyCaption(captions[i]);
        YXmlItem* caption = source.FindSubItem(captions[i]);
        if (!caption)
            caption = &emptyCaption;
        CaptionImages& images = frame.Captions[i];
        ReadImageSet(caption, images.Images);
        const int height =
            static_cast<int>(std::clamp<int64_t>(caption->GetRequiredAttribute("captionheight").ToInteger(), 0, 4096));
        images.CaptionHeight = ScaleY(height);
        images.CaptionImageHeight = ScaleY(std::clamp(Int(*caption, "captionimageheight", height), 0, 4096));
        images.TopBorder = Int(*caption, "topborder", 0);
        images.Font = ParseStdFont(caption->GetAttributeWithDefault("captionfont", ""));
        // A font outside the table becomes Normal, so GetCaptionFont never returns an index that
        // GetStdFont would reject.
        if (static_cast<int>(images.Font) < 0 || static_cast<int>(images.Font) >= FontCount)
            images.Font = YStdFont::Normal;
        images.BackgroundUnderCaption = Int(*caption, "backgroundundercaption", 0) != 0;
        // Painting the high caption, centring the text and black-or-white text default to on; the
        // other switches default to off.
        images.PaintHighCaption = Int(*caption, "painthighcaption", 1) != 0;
        images.CenterText = Int(*caption, "centertext", 1) != 0;
        images.TextColorBW = Int(*caption, "captiontextcolorbw", 1) != 0;
        images.TextOffset = Int(*caption, "captiontextoffset", 0);
        images.ContentTopBorder = Int(*caption, "contenttopborder", 0);
        images.ContentBottomBorder = Int(*caption, "contentbottomborder", 0);
        images.ContentLeftBorder = Int(*caption, "contentleftborder", 0);
        images.ContentRightBorder = Int(*caption, "contentrightborder", 0);
    }
}

void YTexturedStyle::ReadTracker(YXmlItem& root, const char* name, TrackerImages& tracker)
{
    YXmlItem empty(name);
    YXmlItem* element = root.FindSubItem(name);
    YXmlItem& source = element ? *element : empty;
    ReadImageSet(source.FindSubItem("image"), tracker.Image);
    ReadImageSet(source.FindSubItem("selector"), tracker.Selector);
    tracker.SelectorOverlay = Int(source, "selectoroverlay", 0);
    tracker.BorderSize = std::clamp(Int(source, "bordersize", 0), 0, 4096);
    tracker.ValueBorderSize = std::clamp(Int(source, "valuebordersize", 0), 0, 4096);
    tracker.EnableValueButton = Int(source, "enablevaluebutton", 0) != 0;
    tracker.EnablePointer = Int(source, "enablepointer", 0) != 0;
    // The pointer set is read only when enabled.
    if (tracker.EnablePointer)
    {
        tracker.ResizePointerX = Int(source, "resizepointerx", 0) != 0;
        tracker.ResizePointerY = Int(source, "resizepointery", 0) != 0;
        ReadImageSet(source.FindSubItem("pointer"), tracker.Pointer);
    }
    // The value button is read only when enabled. Its width and its first picture's minimum are
    // raised to at least 60 before ScaleX, so a width of 40 becomes ScaleX(60).
    if (tracker.EnableValueButton)
    {
        ReadImageSet(source.FindSubItem("valuebutton"), tracker.ValueButton);
        StateImage& normal = tracker.ValueButton.States[Normal];
        normal.Width = ScaleX(std::max(normal.Width, 60));
        if (!normal.Pictures.empty())
            normal.Pictures.front().MinWidth = ScaleX(std::max(normal.Pictures.front().MinWidth, 60));
    }
}

void YTexturedStyle::ReadKnob(YXmlItem& root, const char* name, KnobImages& knob)
{
    YXmlItem empty(name);
    YXmlItem* element = root.FindSubItem(name);
    YXmlItem& source = element ? *element : empty;
    // Body and selector are read only when their elements exist.
    if (YXmlItem* image = source.FindSubItem("image"))
        ReadImageSet(image, knob.Image);
    if (YXmlItem* selector = source.FindSubItem("selector"))
        ReadImageSet(selector, knob.Selector);
    knob.EnableValueButton = Int(source, "enablevaluebutton", 0) != 0;
    if (knob.EnableValueButton)
        ReadImageSet(source.FindSubItem("valuebutton"), knob.ValueButton);
    // The default base angle is π/4 radians. Angles are kept to ±10 and the selector ratio to ±4.
    knob.BaseAngle = std::clamp(Real(source, "baseangle", 0.7853981633974483), -10.0, 10.0);
    knob.SelectorRatio = std::clamp(Real(source, "selectorratio", 0.5), -4.0, 4.0);
    knob.EnablePointer = Int(source, "enablepointer", 0) != 0;
    knob.EnableMultiImage = Int(source, "enablemultiimage", 0) != 0;
    knob.ValueButtonOffsetX = Int(source, "valuebuttonoffsetx", 0);
    knob.ValueButtonOffsetY = Int(source, "valuebuttonoffsety", 0);
    // With multiple images, every body state points at knob.Value, which PaintKnob sets before
    // painting, so the frame follows the value. Without them the pointer is null and the whole
    // bitmap is drawn.
    for (StateImage& state : knob.Image.States)
        state.FrameValue = knob.EnableMultiImage ? &knob.Value : nullptr;
}

void YTexturedStyle::ReadScrollBar(YXmlItem& root, const char* name, ScrollBarImages& bar)
{
    YXmlItem empty(name);
    YXmlItem* element = root.FindSubItem(name);
    YXmlItem& source = element ? *element : empty;
    ReadImageSet(source.FindSubItem("image"), bar.Image);
    ReadImageSet(source.FindSubItem("locator"), bar.Locator);
    // Without their own dark pictures, the dark variants copy the normal ones.
    if (YXmlItem* dark = source.FindSubItem("imagedark"))
        ReadImageSet(dark, bar.ImageDark);
    else
        bar.ImageDark = bar.Image;
    if (YXmlItem* dark = source.FindSubItem("locatordark"))
        ReadImageSet(dark, bar.LocatorDark);
    else
        bar.LocatorDark = bar.Locator;
    bar.ArrowSize =
        static_cast<int>(std::clamp<int64_t>(source.GetRequiredAttribute("arrowsize").ToInteger(), 0, 4096));
    // The smallest thumb is the height of the locator picture (the width when it is a frame
    // strip).
    bar.MinimalThumb = PictureSize(bar.Locator).y;
}

void YTexturedStyle::RaiseSizes(int type, YVector2DT<int> size)
{
    // Sizes are only ever raised. The type is not checked, so callers pass fixed type numbers.
    DefaultSizes[type].x = std::max(DefaultSizes[type].x, size.x);
    DefaultSizes[type].y = std::max(DefaultSizes[type].y, size.y);
    MinimalSizes[type].x = std::max(MinimalSizes[type].x, size.x);
    MinimalSizes[type].y = std::max(MinimalSizes[type].y, size.y);
}

void YTexturedStyle::LoadStyleDefinition(YWindows* owner)
{
    // The cache is emptied first because its keys point at bitmaps that are about to be read
    // again.
    Stretched.Clear();
    // The base reads the common tables and resize factors first, which ScaleX and ScaleY below
    // depend on.
    YBaseStyle::LoadStyleDefinition(owner);
    YXmlItem& root = GetResourceLibrary().GetIndex();
    ReadFrame(root, "window", Window);
    ReadFrame(root, "panel", Panel);
    RaiseSizes(3, StateSize(Panel.Image));
    ReadFrame(root, "control", Control);
    RaiseSizes(4, StateSize(Control.Image));
    ReadFrame(root, "edit", Edit);
    RaiseSizes(14, StateSize(Edit.Image));
    ReadFrame(root, "menu", Menu);
    RaiseSizes(20, StateSize(Menu.Image));
    ReadImageSet(Child(root.FindSubItem("button"), "image"), Button.Image);
    // The content move is read from the button element, or from the root when that element is
    // missing.
    Button.ContentMoveX = Int(root.FindSubItem("button") ? *root.FindSubItem("button") : root, "contentmovex", 0);
    Button.ContentMoveY = Int(root.FindSubItem("button") ? *root.FindSubItem("button") : root, "contentmovey", 0);
    RaiseSizes(6, StateSize(Button.Image));
    ReadImageSet(Child(root.FindSubItem("captionbutton"), "image"), CaptionButton.Image);
    RaiseSizes(7, StateSize(CaptionButton.Image));
    // Check box and radio button share type 8, so both raise its sizes. The content space defaults
    // to 2 and is clamped to 0..256.
    for (auto [name, record] :
         {std::pair<const char*, CheckImages*>{"radiobutton", &RadioButton}, {"checkbox", &CheckBox}})
    {
        YXmlItem* element = root.FindSubItem(name);
        ReadImageSet(Child(element, "image"), record->Image);
        ReadImageSet(Child(element, "on"), record->On);
        ReadImageSet(Child(element, "off"), record->Off);
        ReadImageSet(Child(element, "grayed"), record->Grayed);
        record->ContentSpace = element ? std::clamp(Int(*element, "contentspace", 2), 0, 256) : 2;
        RaiseSizes(8, StateSize(record->Image));
        RaiseSizes(8, StateSize(record->On));
    }
    ReadTracker(root, "tracker", Tracker);
    ReadTracker(root, "progressbar", ProgressBar);
    // The track and the value button sit side by side: a 100 x 20 track with a 60 x 24 button
    // gives 160 x 24.
    for (auto [type, record] : {std::pair<int, TrackerImages*>{9, &Tracker}, {16, &ProgressBar}})
    {
        YVector2DT<int> track = StateSize(record->Image);
        YVector2DT<int> button = record->EnableValueButton ? StateSize(record->ValueButton) : YVector2DT<int>{0, 0};
        RaiseSizes(type, {track.x + button.x, std::max(track.y, button.y)});
    }
    ReadKnob(root, "rotator", Rotator);
    ReadKnob(root, "knob", Knob);
    for (auto [type, record] : {std::pair<int, KnobImages*>{10, &Rotator}, {11, &Knob}})
    {
        // The whole body fits: a smaller control would cut it off.
        const int body = ScaleY(PictureSize(record->Image).y);
        YVector2DT<int> size = PictureSize(record->ValueButton);
        // The minimal size is set, not raised. The default width is raised by the unscaled value
        // button width, the height by the scaled one.
        MinimalSizes[type] = {std::max(size.x, body), std::max(size.y, body)};
        DefaultSizes[type].x = std::max(DefaultSizes[type].x, size.x);
        DefaultSizes[type].y = std::max(DefaultSizes[type].y, ScaleY(size.y));
    }
    ReadScrollBar(root, "hscrollbar", HScrollBar);
    RaiseSizes(12, StateSize(HScrollBar.Image));
    ReadScrollBar(root, "vscrollbar", VScrollBar);
    RaiseSizes(13, StateSize(VScrollBar.Image));
    // Tab sets (type 19) and menu bars (type 21) take the larger of the bar's and the item's size.
    for (auto [name, type, record] :
         {std::tuple<const char*, int, TabImages*>{"tabset", 19, &TabSet}, {"menubar", 21, &MenuBar}})
    {
        YXmlItem* element = root.FindSubItem(name);
        ReadImageSet(Child(element, "image"), record->Image);
        ReadImageSet(Child(element, "item"), record->Item);
        ReadImageSet(Child(element, "selecteditem"), record->SelectedItem);
        YVector2DT<int> a = StateSize(record->Image), b = StateSize(record->Item);
        RaiseSizes(type, {std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    // Rows, tree lines, splitters and the check icons of list and tree rows.
    YXmlItem emptyCheck("controlcheckbox");
    YXmlItem* check = root.FindSubItem("controlcheckbox");
    if (!check)
        check = &emptyCheck;
    const char* icons[3] = {"iconoff", "iconon", "icongrayed"};
    // Icons are indexed by check state, 0 off, 1 on and 2 greyed, as PaintCheckIcon reads them.
    for (int i = 0; i < 3; i++)
        LoadIconResource(CheckIcons[i], check->GetRequiredAttribute(icons[i]));
    CheckIconAlpha = Byte(*check, "alpha", 255);
    ReadImageSet(Child(root.FindSubItem("listcontrol"), "selector"), ListRows.Selector);
    ReadImageSet(Child(root.FindSubItem("listcontrol"), "selecteditem"), ListRows.SelectedItem);
    ReadImageSet(Child(root.FindSubItem("menu"), "selector"), MenuRows.Selector);
    ReadImageSet(Child(root.FindSubItem("menu"), "selecteditem"), MenuRows.SelectedItem);
    YXmlItem* tree = root.FindSubItem("treecontrol");
    // Both tree settings apply only when the element exists; otherwise the offset is 3.
    InvertTreeLineColor = tree && Int(*tree, "invertlinecolor", 0) != 0;
    ParentCrossOffset = tree ? std::clamp(Int(*tree, "parentcrossoffset", 3), 0, 64) : 3;
    ReadImageSet(Child(root.FindSubItem("splitter"), "vimage"), VerticalSplitter);
    ReadImageSet(Child(root.FindSubItem("splitter"), "himage"), HorizontalSplitter);
    // Types are filled last because they read borders and offsets from every record above.
    FillTypes();
}

void YTexturedStyle::FillTypes()
{
    // All types are reset, so types 0, 1 and 5, which are never set, have a null image set and
    // take the parent's inversion in PrepareControl.
    for (TypeEntry& entry : Types)
        entry = TypeEntry();
    auto set = [this](int type, const ImageSet& values, const ImageSet* pointer, bool layoutBorder)
    {
        Types[type] = {values.BorderX,        values.BorderY,       values.ContentOffsetX,
                       values.ContentOffsetY, values.InvertClicked, pointer};
        // Window and menu are set without layout borders; every other type also sets its default
        // layout border.
        if (layoutBorder)
            DefaultLayoutBorders[type] = {values.LayoutBorderX, values.LayoutBorderY};
    };
    set(2, Window.Image, &Window.Image, false);
    set(3, Panel.Image, &Panel.Image, true);
    for (int type : {4, 17, 18})
        set(type, Control.Image, &Control.Image, true);
    set(6, Button.Image, &Button.Image, true);
    set(7, CaptionButton.Image, &CaptionButton.Image, true);
    set(8, CheckBox.Image, &CheckBox.Image, true);
    // Check boxes move their border and content right by half the mark plus the space: a 16-pixel
    // mark with space 2 gives (16 + 2 + 1) / 2 = 9. The check box's on mark is used for radio
    // buttons too.
    const int shift = (StateSize(CheckBox.On).x + CheckBox.ContentSpace + 1) / 2;
    Types[8].BorderX += shift;
    Types[8].ContentOffsetX += shift;
    set(9, Tracker.Image, Tracker.EnableValueButton ? &Tracker.ValueButton : &Tracker.Image, true);
    set(16, ProgressBar.Image, ProgressBar.EnableValueButton ? &ProgressBar.ValueButton : &ProgressBar.Image, true);
    set(10, Rotator.Image, Rotator.EnableValueButton ? &Rotator.ValueButton : &Rotator.Image, true);
    set(11, Knob.Image, Knob.EnableValueButton ? &Knob.ValueButton : &Knob.Image, true);
    set(12, HScrollBar.Image, &HScrollBar.Image, true);
    set(13, VScrollBar.Image, &VScrollBar.Image, true);
    set(14, Edit.Image, &Edit.Image, true);
    set(15, Edit.Image, &Edit.Image, true);
    set(19, TabSet.Image, &TabSet.SelectedItem, true);
    set(21, MenuBar.Image, &MenuBar.SelectedItem, true);
    set(20, Menu.Image, &Menu.Image, false);
}

YVector2DT<int> YTexturedStyle::GetBorders(int controlType, int)
{
    // The kind is ignored, and a type outside the table has no border.
    if (controlType < 0 || controlType >= ControlTypeCount)
        return {0, 0};
    return {Types[controlType].BorderX, Types[controlType].BorderY};
}

// --- Painting ---

const YTexturedStyle::StateImage& YTexturedStyle::ChooseState(const ImageSet& set, uint8_t flags)
{
    // Priority runs disabled, clicked, focused, highlighted, then normal, and a state not defined
    // falls to the next. Flags 1 | 4 | 8 with no clicked-highlighted state but a clicked one give
    // clicked. A disabled control with no disabled state gets normal and nothing else.
    auto present = [&set](int index) { return set.States[index].Present; };
    if (!(flags & 1))
        return present(Disabled) ? set.States[Disabled] : set.States[Normal];
    if (flags & 8)
    {
        if ((flags & 4) && present(ClickedHighlighted))
            return set.States[ClickedHighlighted];
        if (present(Clicked))
            return set.States[Clicked];
    }
    if (flags & 2)
    {
        if ((flags & 4) && present(FocusedHighlighted))
            return set.States[FocusedHighlighted];
        if (present(Focused))
            return set.States[Focused];
    }
    if ((flags & 4) && present(Highlighted))
        return set.States[Highlighted];
    return set.States[Normal];
}

uint8_t YTexturedStyle::GetStateAlpha(const ImageSet& set, uint8_t flags)
{
    // Unlike ChooseState, this ignores Present, so the alpha of an undefined state is still used;
    // ReadImageSet gives it 255 unless the file says otherwise.
    if (!(flags & 1))
        return set.Alphas[Disabled];
    if (flags & 8)
        return (flags & 4) ? set.Alphas[ClickedHighlighted] : set.Alphas[Clicked];
    static const int byFocusAndHighlight[4] = {Normal, Focused, Highlighted, FocusedHighlighted};
    // The focus and highlight bits form an index: flags 1 | 2 | 4 give 3, focused-highlighted.
    return set.Alphas[byFocusAndHighlight[((flags & 2) ? 1 : 0) | ((flags & 4) ? 2 : 0)]];
}

int YTexturedStyle::GetFrameIndex(int width, int height, double value)
{
    // A strip shorter than its width has one frame.
    if (width <= 0 || height < width)
        return 0;
    const int frames = height / width;
    // The value picks the nearest frame: a 32 x 320 strip has 10 frames, and 0.5 gives floor(9 *
    // 0.5 + 0.5) = 5.
    const int index = static_cast<int>(std::floor((frames - 1) * Fraction(value) + 0.5));
    return std::clamp(index, 0, frames - 1);
}

void YTexturedStyle::PaintStateImage(YDrawer& drawer, const StateImage& state, YRectT<int> rect, uint8_t alpha,
                                     bool fitted)
{
    const int width = rect.x2 - rect.x1 + 1;
    const int height = rect.y2 - rect.y1 + 1;
    if (width <= 0 || height <= 0)
        return;
    // Step 1: the first picture that fits.
    const Picture* picture = nullptr;
    // List order decides: the first picture whose minimum fits is taken, not the largest.
    for (const Picture& candidate : state.Pictures)
        if (candidate.MinWidth <= width && candidate.MinHeight <= height)
        {
            picture = &candidate;
            break;
        }
    // The two alphas multiply: 255 and 255 give 255, and 128 with 255 gives 128.
    const uint8_t pictureAlpha = static_cast<uint8_t>(alpha * (state.Alpha + 1) / 256);
    if (picture && picture->Bitmap.GetWidth() > 0 && picture->Bitmap.GetHeight() > 0)
    {
        const YBitmap& bitmap = picture->Bitmap;
        // Step 2: the source, one square frame of a strip for multi-image knobs.
        YRectT<int> source{0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1};
        // Frames are cut only for unfitted painting of a strip at least as tall as it is wide.
        if (state.FrameValue && !fitted && bitmap.GetHeight() >= bitmap.GetWidth())
        {
            const int side = bitmap.GetWidth();
            const int frame = GetFrameIndex(side, bitmap.GetHeight(), *state.FrameValue);
            source = {0, frame * side, side - 1, frame * side + side - 1};
        }
        const int sw = source.x2 - source.x1 + 1;
        const int sh = source.y2 - source.y1 + 1;
        if (fitted)
        {
            // Fitted painting scales the whole source into the rectangle without corners.
            drawer.BitBltFitted(rect, &bitmap, source, 0, pictureAlpha, state.Op);
        }
        else if (sw == width && sh == height)
        {
            // A picture of exactly the rectangle's size is blitted without stretching.
            drawer.BitBlt(rect, &bitmap, {source.x1, source.y1}, pictureAlpha, state.Op);
        }
        else
        {
            // Corners that the picture cannot hold are cut to half its size.
            YPoint corners{std::min(picture->HCorner, (sw - 1) / 2), std::min(picture->VCorner, (sh - 1) / 2)};
            // A picture 10 wide with hcorner 6 gets corners of (10 - 1) / 2 = 4, and never more
            // than half the target's width.
            corners.x = std::min(corners.x, width / 2);
            corners.y = std::min(corners.y, height / 2);
            // The picture stretched once for its size; blitting it blends the same colours.
            YStretchedPictures::Key key;
            key.Bitmap = &bitmap;
            // The storage pointer tells a bitmap read anew apart from the old one at the same
            // address.
            key.Pixels = bitmap.IsPaletteMode() ? static_cast<const void*>(bitmap.GetIndices()) : bitmap.GetPixels();
            key.Source = source;
            key.Borders = corners;
            key.Centre = picture->Fill;
            key.Across = picture->HFill;
            key.Down = picture->VFill;
            key.Width = width;
            key.Height = height;
            // A copy with an alpha below 255 writes that alpha into stretched pixels only.
            const YBitmap* stretched = state.Op == YColorOp::Copy && pictureAlpha != 255 ? nullptr : Stretched.Get(key);
            if (stretched)
                drawer.BitBlt(rect, stretched, {0, 0}, pictureAlpha, state.Op);
            else
                drawer.PaintBitmapBorders(rect, &bitmap, source, corners, picture->Fill, picture->HFill, picture->VFill,
                                          pictureAlpha, state.Op);
        }
    }
    // Step 6: the shaped rectangle.
    if (state.Color.A == 0 && state.RectangleColor.A == 0)
        return;
    YStyleRectangle box;
    // The border insets the rectangle and the offset shifts it. An inset larger than the rectangle
    // leaves nothing to paint.
    box.Rect = {rect.x1 + state.RectangleBorderX + state.RectangleOffsetX,
                rect.y1 + state.RectangleBorderY + state.RectangleOffsetY,
                rect.x2 - state.RectangleBorderX + state.RectangleOffsetX,
                rect.y2 - state.RectangleBorderY + state.RectangleOffsetY};
    if (box.Rect.x2 < box.Rect.x1 || box.Rect.y2 < box.Rect.y1)
        return;
    // Fill and outline alphas combine with the state alpha by the same rule as the picture's.
    const uint8_t fillAlpha = static_cast<uint8_t>(alpha * (state.Color.A + 1) / 256);
    const uint8_t borderAlpha = static_cast<uint8_t>(alpha * (state.RectangleColor.A + 1) / 256);
    box.FillColor = YColor(state.Color.R, state.Color.G, state.Color.B, fillAlpha);
    box.OutlineColor = YColor(state.RectangleColor.R, state.RectangleColor.G, state.RectangleColor.B, borderAlpha);
    box.SecondFillColor = box.FillColor;
    if (state.Gradient > 0)
    {
        // The second gradient colour moves the largest channel by Gradient towards the middle
        // while keeping the channel ratios. (200, 100, 0) with gradient 50 gives (150, 75, 0).
        // Black has no ratio and becomes grey at the gradient value.
        const int m = MaxChannel(box.FillColor);
        const int target = m >= 128 ? std::max(m - state.Gradient, 0) : std::min(m + state.Gradient, 255);
        if (m > 0)
            box.SecondFillColor = YColor(static_cast<uint8_t>(box.FillColor.R * target / m),
                                         static_cast<uint8_t>(box.FillColor.G * target / m),
                                         static_cast<uint8_t>(box.FillColor.B * target / m), fillAlpha);
        else
            box.SecondFillColor = YColor(static_cast<uint8_t>(target), static_cast<uint8_t>(target),
                                         static_cast<uint8_t>(target), fillAlpha);
    }
    box.CornerSize = state.CornerSize;
    box.LineWidth = state.LineWidth;
    box.CornerType = state.CornerType;
    box.GradientType = state.GradientType;
    // A non-Copy operation applies to both parts. Copy without pictures replaces pixels, alpha
    // included. Copy over pictures blends wherever the alpha is below 255, so the pictures show
    // through.
    if (state.Op != YColorOp::Copy)
    {
        box.FillOperation = box.OutlineOperation = state.Op;
    }
    else if (state.Pictures.empty())
    {
        box.FillOperation = box.OutlineOperation = YColorOp::Copy;
    }
    else
    {
        box.FillOperation = fillAlpha == 255 ? YColorOp::Copy : YColorOp::Alphablend;
        box.OutlineOperation = borderAlpha == 255 ? YColorOp::Copy : YColorOp::Alphablend;
    }
    drawer.PaintStyleRectangle(box);
}

void YTexturedStyle::PaintImageSet(YDrawer& drawer, const ImageSet& set, YRectT<int> rect, uint8_t flags, bool fitted)
{
    PaintStateImage(drawer, ChooseState(set, flags), rect, GetStateAlpha(set, flags), fitted);
}

const YTexturedStyle::FrameImages* YTexturedStyle::GetFrameOf(int controlType) const
{
    // Only frame types have records; for the others PaintFrame paints nothing and the caption
    // queries fall back.
    switch (controlType)
    {
        case 2: return &Window;
        case 3: return &Panel;
        case 4:
        case 17:
        case 18: return &Control;
        case 14:
        case 15: return &Edit;
        case 20: return &Menu;
        default: return nullptr;
    }
}

void YTexturedStyle::PaintFrame(YDrawer& drawer, int controlType, YRectT<int> rect, uint8_t flags, int captionType)
{
    const FrameImages* frame = GetFrameOf(controlType);
    if (!frame)
        return;
    // Caption types 1 to 3 choose small, normal or large; any other value paints the body alone.
    if (captionType < 1 || captionType > 3)
    {
        PaintImageSet(drawer, frame->Image, rect, flags);
        return;
    }
    const CaptionImages& caption = frame->Captions[captionType - 1];
    const int strip = caption.CaptionImageHeight;
    // With the background under the caption, the caption strip and the body split the rectangle,
    // the body starting just below the strip.
    if (caption.BackgroundUnderCaption)
    {
        PaintImageSet(drawer, caption.Images, {rect.x1, rect.y1, rect.x2, rect.y1 + strip - 1}, flags);
        PaintImageSet(drawer, frame->Image, {rect.x1, rect.y1 + strip, rect.x2, rect.y2}, flags);
        return;
    }
    // Otherwise the body fills the whole rectangle and the caption is painted over its top,
    // clipped to the strip.
    PaintImageSet(drawer, frame->Image, rect, flags);
    YDrawerClipScope clip(drawer);
    clip.Set({rect.x1, rect.y1, rect.x2, rect.y1 + strip - 1}, true);
    if (clip.IsEmpty())
        return;
    // A high caption is laid out 257 pixels tall so that its corners stay out of the clipped
    // strip. Otherwise it is exactly the strip.
    const int bottom = caption.PaintHighCaption ? rect.y1 + 256 : rect.y1 + strip - 1;
    PaintImageSet(drawer, caption.Images, {rect.x1, rect.y1, rect.x2, bottom}, flags);
}

void YTexturedStyle::PaintButton(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool captionButton)
{
    PaintImageSet(drawer, captionButton ? CaptionButton.Image : Button.Image, rect, flags);
}

void YTexturedStyle::PaintCheckBox(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int checkState, bool radio)
{
    const CheckImages& record = radio ? RadioButton : CheckBox;
    // The mark is centred in the border plus the on mark's width, with the border on both sides:
    // border 4 and marks 16 wide give left = x1 + (16 + 8 - 16 + 1) / 2 = x1 + 4. It is centred
    // vertically in the rectangle and painted fitted.
    const int x = record.Image.BorderX;
    const int w = StateSize(CheckBox.On).x;
    PaintImageSet(drawer, record.Image, rect, flags);
    const ImageSet& mark = checkState == 2 ? record.Grayed : checkState == 1 ? record.On : record.Off;
    const YVector2DT<int> size = StateSize(mark);
    const int left = rect.x1 + (w + 2 * x - size.x + 1) / 2;
    const int top = rect.y1 + (rect.y2 - rect.y1 + 1 - size.y) / 2;
    PaintImageSet(drawer, mark, {left, top, left + size.x - 1, top + size.y - 1}, flags, true);
}

YTexturedStyle::KnobGeometry YTexturedStyle::GetKnobGeometry(YRectT<int> rect, bool rotator)
{
    const KnobImages& knob = rotator ? Rotator : Knob;
    const int width = rect.x2 - rect.x1 + 1;
    const int height = rect.y2 - rect.y1 + 1;
    KnobGeometry g;
    // Steps 1-2: the body area and the fitted body.
    const YVector2DT<int> body = PictureSize(knob.Image);
    // The body square takes the scaled picture height and is centred vertically. It sits at the
    // left when a value button follows, else in the middle.
    g.Side = ScaleY(body.y);
    g.Top = (height - g.Side) / 2;
    g.Left = knob.EnableValueButton ? 0 : (width - g.Side) / 2;
    g.BodyWidth = body.x;
    g.BodyHeight = body.y;
    if (body.x > 0 && body.y > 0 && g.Side > 0)
    {
        // The body keeps its aspect within the square: 40 x 50 in a side of 60 scales by min(1.5,
        // 1.2) and becomes 48 x 60.
        const double scale = std::min(static_cast<double>(g.Side) / body.x, static_cast<double>(g.Side) / body.y);
        g.BodyWidth = static_cast<int>(body.x * scale);
        g.BodyHeight = static_cast<int>(body.y * scale);
    }
    g.CentreY = (g.Top + g.Top + g.Side - 1) / 2;
    g.CentreX = (g.Left + g.Left + g.Side - 1) / 2;
    return g;
}

YRectT<int> YTexturedStyle::GetKnobBodyRect(YControl* knob)
{
    const int type = knob->GetControlType();
    // Only rotators (10) and knobs (11) have a textured body. Others, and bodies of side 0, use
    // the base rectangle.
    if (type != 10 && type != 11)
        return YBaseStyle::GetKnobBodyRect(knob);
    const YVector2DT<int> size = knob->GetEffectiveSize();
    const KnobGeometry g = GetKnobGeometry({0, 0, size.x - 1, size.y - 1}, type == 10);
    if (g.Side <= 0)
        return YBaseStyle::GetKnobBodyRect(knob);
    // The rectangle spans the full side across and the fitted body height down, centred on the
    // body's centre.
    const int top = g.CentreY - (g.BodyHeight - 1) / 2;
    return {g.Left, top, g.Left + g.Side - 1, top + g.BodyHeight - 1};
}

void YTexturedStyle::PaintKnob(YDrawer& drawer, YRectT<int> rect, uint8_t flags, double value, bool rotator)
{
    KnobImages& knob = rotator ? Rotator : Knob;
    // Value 0 points at BaseAngle - π/2 and value 1 at 3π/2 - BaseAngle. With π/4 the pointer
    // sweeps 270 degrees, from lower left over the top to lower right.
    const double v = Fraction(value);
    const KnobGeometry g = GetKnobGeometry(rect, rotator);
    const int o = g.Side, x0 = g.Left, cx = g.CentreX, cy = g.CentreY, bw = g.BodyWidth, bh = g.BodyHeight;
    // Step 3: the pointer's angle.
    const double angle = (2 * M_PI - 2 * knob.BaseAngle) * v + knob.BaseAngle - M_PI / 2;
    // Step 4: the value picks the frame of a multi-image body.
    knob.Value = v;
    // Step 5: the value button.
    if (knob.EnableValueButton)
    {
        const int c = ScaleY(PictureSize(knob.ValueButton).y);
        // The button is centred on the body's centre plus its offset. It starts on the body's last
        // column, shifted by its offset, and runs to the rectangle's right edge.
        const int top = cy + knob.ValueButtonOffsetY - (c - 1) / 2;
        PaintImageSet(drawer, knob.ValueButton,
                      {rect.x1 + o - 1 + knob.ValueButtonOffsetX, rect.y1 + top, rect.x2, rect.y1 + top + c - 1},
                      flags);
    }
    const int bodyTop = cy - (bh - 1) / 2;
    PaintImageSet(drawer, knob.Image,
                  {rect.x1 + x0, rect.y1 + bodyTop, rect.x1 + x0 + o - 1, rect.y1 + bodyTop + bh - 1}, flags);
    // Step 6: the pointer moves along the circle.
    if (knob.EnablePointer)
    {
        const YVector2DT<int> pointer = PictureSize(knob.Selector);
        // Each offset is truncated, then scaled by the selector ratio and truncated again. With a
        // body 60 wide and high, ratio 0.5 and value 0.5, dx is 0 and dy is trunc(-30 * 0.5) =
        // -15, above the centre.
        const int dx = static_cast<int>(std::trunc(std::trunc(-(bw / 2) * std::cos(angle)) * knob.SelectorRatio));
        const int dy = static_cast<int>(std::trunc(std::trunc(-(bh / 2) * std::sin(angle)) * knob.SelectorRatio));
        const int left = rect.x1 + cx + dx - pointer.x / 2;
        const int top = rect.y1 + cy + dy - pointer.y / 2;
        PaintImageSet(drawer, knob.Selector, {left, top, left + pointer.x - 1, top + pointer.y - 1}, flags);
    }
}

YRectT<int> YTexturedStyle::GetTrackerValueButtonRect(YRectT<int> rect, bool progress, bool valueButton)
{
    const TrackerImages& tracker = progress ? ProgressBar : Tracker;
    const int width = StateSize(tracker.ValueButton).x;
    // The button needs to be enabled, asked for, wider than 0 and given at least 1.3 times its
    // width: a 60-pixel button needs 78. Otherwise the empty rectangle is returned.
    if (!tracker.EnableValueButton || !valueButton || width <= 0 || rect.x2 - rect.x1 + 1 < 1.3 * width)
        return {0, 0, -1, -1};
    return {rect.x2 - width + 1, rect.y1, rect.x2, rect.y2};
}

YVector2DT<int> YTexturedStyle::GetKnobMinimalSize(bool rotator, YVector2DT<int> content)
{
    const KnobImages& knob = rotator ? Rotator : Knob;
    const int f = ScaleY(PictureSize(knob.Image).y);
    const YVector2DT<int> border = GetBorders(rotator ? 10 : 11, 0);
    const int bx = ScaleX(border.x), by = ScaleY(border.y);
    int width = content.x + 2 * bx;
    // With a value button the body stands beside the content; without one the width is at least
    // the body.
    width = knob.EnableValueButton ? width + f : std::max(width, f);
    return {width, std::max(f, content.y + 2 * by)};
}

void YTexturedStyle::GetTrackerTravel(YRectT<int> rect, bool progress, int& start, int& end, bool valueButton)
{
    const TrackerImages& tracker = progress ? ProgressBar : Tracker;
    const YRectT<int> box = GetTrackerValueButtonRect(rect, progress, valueButton);
    if (box.x2 >= box.x1)
        rect.x2 = box.x1 - 1;
    // The travel of the pointer's centre: each end shrinks by the border, half the pointer and the
    // value border. A rectangle 0..199 with border 4, pointer 10 and value border 2 gives 11 to
    // 188.
    start = rect.x1 + tracker.BorderSize;
    end = rect.x2 - tracker.BorderSize;
    if (tracker.EnablePointer)
    {
        const int half = PictureSize(tracker.Pointer).x / 2;
        start += half;
        end -= half;
    }
    start += tracker.ValueBorderSize;
    end -= tracker.ValueBorderSize;
}

namespace
{

// The fraction 0-1 of a value control's value (maximum), 0 without one.
double FractionOf(YControl* control, bool maximum)
{
    auto* valueControl = dynamic_cast<YControlValue*>(control);
    YValue* value = valueControl ? (maximum ? valueControl->GetMaximum() : valueControl->GetValue()) : nullptr;
    return value ? value->Get01() : 0;
}

bool AsksForValueButton(YControl* control)
{
    // Only value controls that allow the value menu ask for a button.
    return dynamic_cast<YControlValue*>(control) && control->GetFlag(YFlagValueMenuAllowed);
}

// One value: its position; two: the interval between them; none: the whole track.
void TrackerFractions(YControl* control, double& start, double& value)
{
    // A progress bar fills from its start to its relative value.
    if (auto* bar = dynamic_cast<YProgressBar*>(control))
    {
        start = 0;
        // The relative value is clamped into [0, 1].
        value = std::clamp(bar->GetRelativeValue(), 0.0, 1.0);
        return;
    }
    auto* valueControl = dynamic_cast<YControlValue*>(control);
    if (!valueControl || !valueControl->GetValue())
        return;
    value = FractionOf(control, false);
    if (valueControl->GetMaximum())
    {
        start = value;
        value = FractionOf(control, true);
    }
    else if (control->GetControlType() == 16)
    {
        start = 0;
    }
}

} // namespace

YRectT<int> YTexturedStyle::GetTrackerValueButtonRect(YControl* tracker)
{
    const YVector2DT<int> size = tracker->GetEffectiveSize();
    return GetTrackerValueButtonRect({0, 0, size.x - 1, size.y - 1}, tracker->GetControlType() == 16,
                                     AsksForValueButton(tracker));
}

double YTexturedStyle::GetTrackerValueAt(YControl* tracker, int x)
{
    const YVector2DT<int> size = tracker->GetEffectiveSize();
    int start = 0;
    // The start of the travel is not needed here and is dropped.
    return GetTrackerValueAt({0, 0, size.x - 1, size.y - 1}, x, start, tracker->GetControlType() == 16,
                             AsksForValueButton(tracker));
}

double YTexturedStyle::GetTrackerValueAt(YRectT<int> rect, int position, int& start, bool progress, bool valueButton)
{
    int end;
    GetTrackerTravel(rect, progress, start, end, valueButton);
    if (end <= start)
        return 0;
    // The result is not clamped: positions before the travel give less than 0 and past it more
    // than 1. With travel 11 to 188, x = 99 gives about 0.497.
    return static_cast<double>(position - start) / (end - start);
}

YTexturedStyle::TrackerGeometry YTexturedStyle::GetTrackerGeometry(YRectT<int> rect, double start, double value,
                                                                   bool progress, bool valueButton)
{
    const TrackerImages& tracker = progress ? ProgressBar : Tracker;
    TrackerGeometry g;
    // Steps 1 and 3: the value button at the right end, the track left of it.
    int p, q;
    // The travel comes first because GetTrackerTravel takes the value button off the original
    // rectangle itself.
    GetTrackerTravel(rect, progress, p, q, valueButton);
    g.Box = GetTrackerValueButtonRect(rect, progress, valueButton);
    if (g.Box.x2 >= g.Box.x1)
        rect.x2 = g.Box.x1 - 1;
    g.Track = {rect.x1 + tracker.BorderSize, rect.y1, rect.x2 - tracker.BorderSize, rect.y2};
    if (g.Track.x2 < g.Track.x1)
        return g;
    // Positions are spread over travel - 1 pixels: 11 to 188 gives 176, so value 0.5 lands at 11 +
    // 88 = 99. A missing start means the track's first pixel, a missing value its last.
    const int travel = std::max(0, q - p - 1);
    // Step 2: positions of the start and of the value.
    g.Start = start == NoValue ? g.Track.x1 : p + static_cast<int>(std::trunc(travel * Fraction(start)));
    g.Value = value == NoValue ? g.Track.x2 : p + static_cast<int>(std::trunc(travel * Fraction(value)));
    g.Pointer = PictureSize(tracker.Pointer);
    const int trackHeight = g.Track.y2 - g.Track.y1 + 1;
    // A shorter pointer is stretched to the track height. With ResizePointerX its width follows:
    // 10 x 16 in a track 24 high becomes 16 x 24.
    if (tracker.EnablePointer && tracker.ResizePointerY && g.Pointer.y > 0 && g.Pointer.y < trackHeight)
    {
        if (tracker.ResizePointerX)
            g.Pointer.x = (trackHeight + g.Pointer.x * trackHeight - 1) / g.Pointer.y;
        g.Pointer.y = trackHeight;
    }
    // Step 4: a band of the track picture's height.
    if (tracker.EnablePointer && !tracker.ResizePointerY)
    {
        // A pointer that is not resized runs over a band of the track picture's height, centred: a
        // track 30 high with a band of 10 moves down by 10.
        const int band = StateSize(tracker.Image).y;
        if (band > 0 && band < trackHeight)
        {
            g.Track.y1 += (trackHeight - band) / 2;
            g.Track.y2 = g.Track.y1 + band - 1;
        }
    }
    if (tracker.EnablePointer && g.Pointer.x > 0 && g.Pointer.y > 0)
    {
        const int top = g.Track.y1 + (g.Track.y2 - g.Track.y1 + 1 - g.Pointer.y) / 2;
        // The value's pointer comes first. The start gets a second one only for intervals, never
        // on progress bars.
        g.Pointers.push_back(
            {g.Value - g.Pointer.x / 2, top, g.Value - g.Pointer.x / 2 + g.Pointer.x - 1, top + g.Pointer.y - 1});
        if (start != NoValue && !progress)
            g.Pointers.push_back(
                {g.Start - g.Pointer.x / 2, top, g.Start - g.Pointer.x / 2 + g.Pointer.x - 1, top + g.Pointer.y - 1});
    }
    return g;
}

YRectT<int> YTexturedStyle::GetTrackerTextRect(YRectT<int> rect, double start, double value, bool progress,
                                               bool valueButton, int textWidth, bool& overPointers)
{
    overPointers = false;
    const TrackerGeometry g = GetTrackerGeometry(rect, start, value, progress, valueButton);
    // A margin of 3 pixels is kept on each side of the text.
    const int margin = 3;
    if (g.Box.x2 >= g.Box.x1)
    {
        if (textWidth + 2 * margin <= g.Box.x2 - g.Box.x1 + 1)
            return g.Box;
        // Too wide for its box: the text reaches out of it over the track, on a plate.
        overPointers = true;
        // The widened text stops at the rectangle's left edge.
        return {std::max(rect.x1, g.Box.x2 - textWidth - 2 * margin), g.Box.y1, g.Box.x2, g.Box.y2};
    }
    // Without pointers the whole rectangle holds the text.
    if (g.Pointers.empty() || g.Track.x2 < g.Track.x1)
        return rect;
    // The stretches of the whole width between the pointers; those beyond the filled part come
    // first (their track is the plain groove), the filled one between two pointers last.
    std::vector<int> edges{rect.x1 - 1};
    std::vector<YRectT<int>> sorted = g.Pointers;
    std::sort(sorted.begin(), sorted.end(), [](const YRectT<int>& a, const YRectT<int>& b) { return a.x1 < b.x1; });
    for (const YRectT<int>& pointer : sorted)
    {
        edges.push_back(pointer.x1);
        edges.push_back(pointer.x2);
    }
    edges.push_back(rect.x2 + 1);
    YRectT<int> best{0, 0, -1, -1};
    int bestRank = -1;
    // Edges come in pairs that bound each gap between pointers. With one pointer the last gap lies
    // past the filled part; with two, the first and the last do.
    for (size_t i = 0; i + 1 < edges.size(); i += 2)
    {
        const YRectT<int> stretch{edges[i] + 1 + margin, rect.y1, edges[i + 1] - 1 - margin, rect.y2};
        const int width = stretch.x2 - stretch.x1 + 1;
        const bool beyondFill = i + 2 == edges.size() || (i == 0 && sorted.size() == 2);
        // Fitting counts 2 and lying beyond the fill counts 1, and ties go to the wider gap. One
        // pointer at 90..99 in 0..199 with text 40 wide gives a left gap of 84 (rank 2) and a
        // right gap of 94 (rank 3), so the text goes right.
        const int rank = (width >= textWidth ? 2 : 0) + (beyondFill ? 1 : 0);
        if (rank > bestRank || (rank == bestRank && width > best.x2 - best.x1 + 1))
        {
            best = stretch;
            bestRank = rank;
        }
    }
    if (bestRank < 2)
    {
        // Nowhere beside the pointers: over them, on the whole width.
        overPointers = true;
        return rect;
    }
    // The text keeps to the end of the track, where it stays put while the pointer moves.
    const int width = textWidth + 2 * margin;
    // A gap at either edge shrinks to the text plus margins at that edge; a gap in between keeps
    // its width. A right gap 103..196 with text 40 wide becomes 151..196.
    if (best.x2 - best.x1 + 1 > width)
    {
        if (best.x1 <= rect.x1 + margin)
            best.x2 = best.x1 + width - 1;
        else if (best.x2 >= rect.x2 - margin)
            best.x1 = best.x2 - width + 1;
    }
    return best;
}

namespace
{

// The width of a value control's text, measured with the drawer.
int TextWidthOf(YControl* control, YDrawer& drawer)
{
    // A control without content has no text width.
    auto* content = dynamic_cast<YControlContent*>(control);
    if (!content)
        return 0;
    YNoUpperCaseScope lower(control);
    return content->GetContent().GetSize(drawer).x;
}

} // namespace

YRectT<int> YTexturedStyle::GetTrackerTextRect(YControl* tracker, YDrawer& drawer, bool& overPointers)
{
    const int type = tracker->GetControlType();
    // Only trackers (9) and progress bars (16) place text between pointers.
    if (type != 9 && type != 16)
        return YBaseStyle::GetTrackerTextRect(tracker, drawer, overPointers);
    const YVector2DT<int> size = tracker->GetEffectiveSize();
    double start = NoValue, value = NoValue;
    TrackerFractions(tracker, start, value);
    return GetTrackerTextRect({0, 0, size.x - 1, size.y - 1}, start, value, type == 16, AsksForValueButton(tracker),
                              TextWidthOf(tracker, drawer), overPointers);
}

void YTexturedStyle::PaintTracker(YDrawer& drawer, YRectT<int> rect, uint8_t flags, double start, double value,
                                  bool progress, bool valueButton, YControl* paintFirst)
{
    const TrackerImages& tracker = progress ? ProgressBar : Tracker;
    const TrackerGeometry g = GetTrackerGeometry(rect, start, value, progress, valueButton);
    // The value button is painted even when no track is left beside it.
    if (g.Box.x2 >= g.Box.x1)
        PaintImageSet(drawer, tracker.ValueButton, g.Box, flags);
    if (g.Track.x2 < g.Track.x1)
    {
        // No track: the content still shows.
        if (tracker.EnablePointer && paintFirst)
            paintFirst->Paint(drawer);
        return;
    }
    const YRectT<int>& track = g.Track;
    const int s = g.Start, x = g.Value;
    // Step 5: the track left and right of the filled part, the filled part between.
    if (tracker.SelectorOverlay)
    {
        // With an overlay, the whole track lies under the selector. Otherwise only the parts
        // outside the fill are painted, each clipped, with the picture at the full track size so
        // that its ends stay in place.
        PaintImageSet(drawer, tracker.Image, track, flags);
    }
    else
    {
        for (YRectT<int> part :
             {YRectT<int>{track.x1, track.y1, s - 1, track.y2}, YRectT<int>{x + 1, track.y1, track.x2, track.y2}})
        {
            if (part.x2 < part.x1)
                continue;
            YDrawerClipScope clip(drawer);
            clip.Set(part, true);
            if (!clip.IsEmpty())
                PaintImageSet(drawer, tracker.Image, track, flags);
        }
    }
    // The fill runs from the start to the value inclusive. An interval whose start lies past its
    // value has no fill.
    if (x >= s)
    {
        YDrawerClipScope clip(drawer);
        clip.Set({s, track.y1, x, track.y2}, true);
        if (!clip.IsEmpty())
            PaintImageSet(drawer, tracker.Selector, track, flags);
    }
    // Step 6: the pointer on the value, and on the start of an interval, over the control's
    // content; a text that fits nowhere beside the pointers goes over them.
    bool over = false;
    // The text position decides the order: beside the pointers, the content is painted first and
    // the pointers cover it; over them, it is painted last.
    if (tracker.EnablePointer && paintFirst)
        GetTrackerTextRect(rect, start, value, progress, valueButton, TextWidthOf(paintFirst, drawer), over);
    if (tracker.EnablePointer && paintFirst && !over)
        paintFirst->Paint(drawer);
    for (const YRectT<int>& pointer : g.Pointers)
        PaintImageSet(drawer, tracker.Pointer, pointer, flags);
    if (tracker.EnablePointer && paintFirst && over)
        paintFirst->Paint(drawer);
}

void YTexturedStyle::PaintScrollBar(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool vertical, int thumbStart,
                                    int thumbEnd, bool dark)
{
    const ScrollBarImages& bar = vertical ? VScrollBar : HScrollBar;
    PaintImageSet(drawer, dark ? bar.ImageDark : bar.Image, rect, flags);
    // An end below the start means no thumb; PaintBackground passes 0 and -1.
    if (thumbEnd < thumbStart)
        return;
    YRectT<int> thumb = vertical ? YRectT<int>{rect.x1, thumbStart, rect.x2, thumbEnd}
                                 : YRectT<int>{thumbStart, rect.y1, thumbEnd, rect.y2};
    PaintImageSet(drawer, dark ? bar.LocatorDark : bar.Locator, thumb, flags);
}

void YTexturedStyle::PaintTab(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool selected, bool menuBar)
{
    const TabImages& tabs = menuBar ? MenuBar : TabSet;
    PaintImageSet(drawer, selected ? tabs.SelectedItem : tabs.Item, rect, flags);
}

YRectT<int> YTexturedStyle::GetCaptionRect(YControl* control)
{
    const FrameImages* frame = GetFrameOf(control->GetControlType());
    const int type = control->GetCaptionType();
    if (!frame || type < 1 || type > 3)
        return {0, 0, -1, -1};
    const CaptionImages& images = frame->Captions[type - 1];
    const YVector2DT<int> size = control->GetEffectiveSize();
    // The border is at least 1. The rectangle is in the control's coordinates, and its bottom
    // follows CaptionHeight.
    const int border = std::max(images.TopBorder, 1);
    return {border + images.ContentLeftBorder, border + images.ContentTopBorder,
            size.x - 1 - border - images.ContentRightBorder,
            images.CaptionHeight - 1 - border - images.ContentBottomBorder};
}

int YTexturedStyle::GetCaptionFont(YControl* control)
{
    const FrameImages* frame = GetFrameOf(control->GetControlType());
    const int type = control->GetCaptionType();
    if (!frame || type < 1 || type > 3)
        return YStyle::GetCaptionFont(control);
    return static_cast<int>(frame->Captions[type - 1].Font);
}

void YTexturedStyle::PaintCaptionButton(YControl* owner, YDrawer& drawer, const YRectT<int>& rect, int slot,
                                        uint8_t visualState)
{
    PaintButton(drawer, rect, visualState, true);
    // The slot content is inset 2 pixels on each side.
    YRectT<int> inside{rect.x1 + 2, rect.y1, rect.x2 - 2, rect.y2};
    if (!inside.IsEmpty())
        GetCaptionSlotContent(owner, slot).Paint(drawer, inside);
}

int YTexturedStyle::GetCaptionHeight(YControl* control)
{
    const FrameImages* frame = GetFrameOf(control->GetControlType());
    const int type = control->GetCaptionType();
    if (!frame || type < 1 || type > 3)
        return GetBorders(control->GetControlType(), 0).y;
    return frame->Captions[type - 1].CaptionHeight;
}

void YTexturedStyle::ReleaseControlData(YControl* control)
{
    YBaseStyle::ReleaseControlData(control);
    // The size record is keyed by the control's address, so it goes with the control.
    std::erase_if(WindowSizes, [control](const auto& entry) { return entry.first == control; });
}

bool YTexturedStyle::PaintBackground(YControl* control, YDrawer& drawer)
{
    const YVector2DT<int> size = control->GetEffectiveSize();
    if (control->IsWindow())
    {
        // The pictures kept for a window's old size would only wait to be pushed out.
        auto known = std::find_if(WindowSizes.begin(), WindowSizes.end(),
                                  [control](const auto& entry) { return entry.first == control; });
        // A window seen for the first time only records its size. A change of size empties the
        // whole cache, not just that window's pictures.
        if (known == WindowSizes.end())
            WindowSizes.emplace_back(control, size);
        else if (known->second != size)
        {
            known->second = size;
            Stretched.Clear();
        }
    }
    const YRectT<int> whole{0, 0, size.x - 1, size.y - 1};
    const uint8_t state = control->GetVisualState();
    const int type = control->GetControlType();
    switch (type)
    {
        case 0:
        // Types 0 and 1, and unknown types, paint nothing; type 5 paints only its caption text.
        case 1: return true;
        case 5: PaintCaptionText(control, drawer, 1 | 8 | 16); return true;
        case 2:
        case 3:
        case 4:
        case 14:
        case 15:
        case 17:
        case 18:
        case 20:
        {
            PaintFrame(drawer, type, whole, state, control->GetCaptionType());
            // A window that can be resized shows a grip in its lower right corner.
            if (type == 2 && control->GetParent() == nullptr &&
                (control->GetFlag(YFlagResizableX) || control->GetFlag(YFlagResizableY)))
            {
                const StateImage& normal = Window.Image.States[Normal];
                // The grip line is one past the line width and at least 2; the triangle is at
                // least that plus 4 and at most the smaller border. Line width 1 with borders 6
                // and 8 gives e = 2 and g = 6. The alpha scales by 180/256, so 255 becomes 180.
                const int e = normal.LineWidth + 1 > 1 ? normal.LineWidth + 1 : 2;
                const int g = std::max(std::min(Window.Image.BorderY, Window.Image.BorderX), e + 4);
                YColor shape = GetColor(control, YStdColor::Shape, state);
                shape.A = static_cast<uint8_t>((shape.A * 180 + 180) / 256);
                drawer.FillTriangle({whole.x2 - g, whole.y2 - e}, {whole.x2 - e, whole.y2 - e},
                                    {whole.x2 - e, whole.y2 - g}, shape, YColorOp::Alphablend);
            }
            const int caption = control->GetCaptionType();
            if (caption >= 1 && caption <= 3)
            {
                const CaptionImages& images = GetFrameOf(type)->Captions[caption - 1];
                YRectT<int> text = GetCaptionTextRect(control);
                // The caption text stops 9 pixels plus the right content border short of the edge.
                // The band starts at 8 plus the left border, and TextOffset shifts it down.
                text.x2 = std::min(text.x2, size.x - 9 - images.ContentRightBorder);
                const YRectT<int> band{8 + images.ContentLeftBorder,
                                       images.TopBorder + images.ContentTopBorder + images.TextOffset, text.x2,
                                       images.CaptionHeight - 1 - images.ContentBottomBorder + images.TextOffset};
                std::optional<YColor> color;
                // The plain text colour chooses black or white, and the current state's text alpha
                // sets the transparency.
                if (images.TextColorBW)
                    color =
                        BlackOrWhite(GetColor(control, YStdColor::Text, 0), GetColor(control, YStdColor::Text, state));
                PaintCaption(control, drawer, band, images.Font, images.CenterText ? (1 | 8 | 16) : (8 | 16),
                             color ? &*color : nullptr);
            }
            return true;
        }
        case 6:
        case 7: PaintButton(drawer, whole, state, type == 7); break;
        case 8:
        {
            auto* box = dynamic_cast<YCheckBox*>(control);
            // The check state is clamped to 0..2. A control counts as a radio button when it has a
            // radio group or the radio flag.
            const int check = box ? std::clamp<int>(box->GetState(), 0, 2) : 0;
            const bool radio = box && (box->GetRadioGroup() || box->GetFlag(YFlagCheckRadioButton));
            YContent* picture = box ? box->GetStateImage(check) : nullptr;
            if (!picture)
            {
                PaintCheckBox(drawer, whole, state, check, radio);
                break;
            }
            // A picture of its own for the state stands where the mark would.
            const CheckImages& record = radio ? RadioButton : CheckBox;
            const int x = record.Image.BorderX;
            PaintImageSet(drawer, record.Image, whole, state);
            // The control's own state picture is painted from the border, at least as wide as the
            // on mark, over the whole height.
            const int w = std::max(picture->GetWidth(drawer), StateSize(CheckBox.On).x);
            picture->Paint(drawer, {x, 0, x + w, whole.y2});
            break;
        }
        case 9:
        case 16:
        {
            double start = NoValue, value = NoValue;
            TrackerFractions(control, start, value);
            PaintTracker(drawer, whole, state, start, value, type == 16, AsksForValueButton(control), control);
            // With a pointer, PaintTracker has already painted the control's content, and false is
            // returned; otherwise the caption text follows below.
            if (GetTrackerImages(type == 16).EnablePointer)
                return false;
            break;
        }
        case 10:
        case 11: PaintKnob(drawer, whole, state, FractionOf(control, false), type == 10); break;
        case 12:
        case 13: PaintScrollBar(drawer, whole, state, type == 13, 0, -1, false); break;
        case 19: PaintImageSet(drawer, TabSet.Image, whole, state); break;
        case 21: PaintImageSet(drawer, MenuBar.Image, whole, state); break;
        default: return true;
    }
    PaintCaptionText(control, drawer, 1 | 8 | 16);
    return true;
}

bool YTexturedStyle::IsStateInverted(const ImageSet& set, uint8_t flags, bool parentInverted)
{
    const StateImage& state = ChooseState(set, flags);
    // The inversion is read from the state the flags choose; any value beyond 2 goes by whether
    // the state's colour has a channel of 128 or more.
    switch (state.Inversion)
    {
        case 0: return false;
        case 1: return true;
        case 2: return parentInverted;
        default: return MaxChannel(state.Color) >= 128;
    }
}

void YTexturedStyle::PrepareControl(YControl* control)
{
    // Controls whose state comes from their parent keep their inversion flag as it is.
    if (control->GetFlag(YFlagStateFromParent))
        return;
    const int type = control->GetControlType();
    YControl* parent = control->GetParent();
    const bool parentInverted = parent && parent->GetFlag(YFlagInvertedColors);
    const ImageSet* set = type >= 0 && type < ControlTypeCount ? Types[type].Images : nullptr;
    // Types with no image set take the parent's inversion.
    control->SetFlag(YFlagInvertedColors,
                     set ? IsStateInverted(*set, control->GetVisualState(), parentInverted) : parentInverted);
}

bool YTexturedStyle::IsTextInverted(YControl* control, uint8_t state)
{
    bool inverted = YBaseStyle::IsTextInverted(control, state);
    const int type = control->GetControlType();
    // A clicked control whose type inverts when clicked flips the base's answer.
    if ((state & 8) && type >= 0 && type < ControlTypeCount && Types[type].InvertClicked)
        inverted = !inverted;
    return inverted;
}

void YTexturedStyle::ComputeRects(YControl* control, YRectT<int>& inner, YRectT<int>& client)
{
    const int type = control->GetControlType();
    YStyle::ComputeRects(control, inner, client);
    if (type == 10 || type == 11)
    {
        const KnobImages& knob = type == 10 ? Rotator : Knob;
        const YVector2DT<int> size = control->GetEffectiveSize();
        const int r = ScaleY(PictureSize(knob.Image).y);
        const int y0 = (size.y - r) / 2;
        const YVector2DT<int> border = GetBorders(type, 0);
        const int bx = ScaleX(border.x), by = ScaleY(border.y);
        // The knob's client area is the body square's height less the borders. With a value button
        // it starts at the body's last column, so the content sits in the button.
        client = {bx + (knob.EnableValueButton ? r - 1 : 0), y0 + by, size.x - bx - 1, y0 + r - by - 1};
        inner = client;
    }
    if ((type == 9 || type == 16) && AsksForValueButton(control))
    {
        const YRectT<int> box = GetTrackerValueButtonRect(control);
        // A tracker that shows a value button puts its content in the button.
        if (box.x2 >= box.x1)
            inner = client = box;
    }
    if (type >= 0 && type < ControlTypeCount)
    {
        // Every type's content offset moves both rectangles, including the check box's mark shift
        // from FillTypes.
        const YPoint offset{Types[type].ContentOffsetX, Types[type].ContentOffsetY};
        inner = inner.Offset(offset);
        client = client.Offset(offset);
    }
}

void YTexturedStyle::PaintListRow(YControl* control, YDrawer& drawer, YRectT<int> rect, uint8_t rowFlags, bool cursor)
{
    const RowImages& rows = control->GetControlType() == 20 ? MenuRows : ListRows;
    uint8_t flags = drawer.GetVisualState();
    // Rows without bit 4 lose the enabled bit, so the disabled state is chosen.
    if (!(rowFlags & 4))
        flags &= static_cast<uint8_t>(~1);
    bool painted = false;
    if (rowFlags & 8)
    {
        PaintImageSet(drawer, rows.SelectedItem, rect, flags);
        painted = true;
    }
    if (cursor)
    {
        PaintImageSet(drawer, rows.Selector, rect, flags);
        painted = true;
    }
    // Whether the selected row or the cursor was painted, the control's inversion follows the
    // selected-item set.
    if (painted)
    {
        YControl* parent = control->GetParent();
        control->SetFlag(YFlagInvertedColors,
                         IsStateInverted(rows.SelectedItem, flags, parent && parent->GetFlag(YFlagInvertedColors)));
    }
}

void YTexturedStyle::PaintMenuBarItem(YDrawer& drawer, YRectT<int> rect, uint8_t flags, bool selected, bool enabled)
{
    // A disabled item loses the enabled bit, so the disabled state is chosen.
    if (!enabled)
        flags &= static_cast<uint8_t>(~1);
    PaintImageSet(drawer, selected ? MenuBar.SelectedItem : MenuBar.Item, rect, flags);
}

void YTexturedStyle::PaintSplitter(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int orientation, bool pressed)
{
    // Pressing sets the clicked bit, and releasing clears it. Orientation 2 takes the vertical
    // splitter.
    flags = pressed ? static_cast<uint8_t>(flags | 8) : static_cast<uint8_t>(flags & ~8);
    PaintImageSet(drawer, orientation == 2 ? VerticalSplitter : HorizontalSplitter, rect, flags);
}

void YTexturedStyle::PaintCheckIcon(YDrawer& drawer, YRectT<int> rect, uint8_t flags, int checkState, YColor shape)
{
    const YAlphaMask& icon = CheckIcons[std::clamp(checkState, 0, 2)];
    if (icon.GetWidth() == 0 || icon.GetHeight() == 0)
        return;
    // The state factors multiply, and a disabled icon starts from the disabled factor. With alpha
    // 255, enabled, and a highlight factor of 0.8, the alpha is 204, then scaled by the shape's
    // own alpha.
    float factor = (flags & 1) ? 1.0f : StateAlphas[0];
    if (flags & 2)
        factor *= StateAlphas[1];
    if (flags & 4)
        factor *= StateAlphas[2];
    if (flags & 8)
        factor *= StateAlphas[3];
    const int alpha = std::min(255, static_cast<int>(CheckIconAlpha * std::max(0.0f, factor)));
    YColor color = shape;
    color.A = static_cast<uint8_t>(alpha * (shape.A + 1) / 256);
    drawer.AlphaMaskFitted(rect, &icon, {0, 0, icon.GetWidth() - 1, icon.GetHeight() - 1}, 0, color,
                           YColorOp::Alphablend);
}

YColor YTexturedStyle::TreeLineColor(YColor line) const
{
    if (!InvertTreeLineColor)
        return line;
    // Light lines turn black and dark ones white, keeping their alpha.
    const int brightness = (19595 * line.R + 38469 * line.G + 7471 * line.B) / 65536;
    return brightness >= 128 ? YColor(0, 0, 0, line.A) : YColor(255, 255, 255, line.A);
}

void YTexturedStyle::PaintTreeExpander(YDrawer& drawer, YRectT<int> rect, bool open, YColor line)
{
    const YColor l = TreeLineColor(line);
    const int brightness = (19595 * l.R + 38469 * l.G + 7471 * l.B) / 65536;
    const YColor sign = brightness >= 128 ? YColor(0, 0, 0, l.A) : YColor(255, 255, 255, l.A);
    const YPoint centre{(rect.x1 + rect.x2) / 2, (rect.y1 + rect.y2) / 2};
    // A box 0..14 gives radius 5 around centre 7; a radius below 1 paints nothing.
    const int radius = (rect.x2 - rect.x1 + 1) / 2 - 2;
    if (radius < 1)
        return;
    // An open node is a ring filled with the contrasting colour. A closed node is filled with the
    // line colour and shows a cross in the contrasting colour, inset by ParentCrossOffset.
    if (open)
    {
        drawer.FillCircle(centre, radius, sign, YColorOp::Alphablend);
        drawer.Circle(centre, radius, l, YColorOp::Alphablend);
        return;
    }
    drawer.FillCircle(centre, radius, l, YColorOp::Alphablend);
    drawer.Circle(centre, radius, l, YColorOp::Alphablend);
    const YPen pen{sign, YColorOp::Alphablend, 1};
    drawer.Line({rect.x1 + ParentCrossOffset, centre.y}, {rect.x2 - ParentCrossOffset, centre.y}, pen);
    drawer.Line({centre.x, rect.y1 + ParentCrossOffset}, {centre.x, rect.y2 - ParentCrossOffset}, pen);
}

void YTexturedStyle::PaintTreeLine(YDrawer& drawer, YVector2DT<int> from, YVector2DT<int> to, YColor line)
{
    drawer.Line(from, to, YPen{TreeLineColor(line), YColorOp::Alphablend, 1});
}

void YTexturedStyle::PaintItemCheckBox(YControl* control, YDrawer& drawer, uint8_t rowFlags, YRectT<int> rect)
{
    const uint8_t state = drawer.GetVisualState();
    // The two low row bits give the check state; PaintCheckIcon clamps a 3 to 2.
    PaintCheckIcon(drawer, rect, state, rowFlags & 3, GetColor(control, YStdColor::Shape, state));
}

void YTexturedStyle::PaintTreeLine(YControl* control, YDrawer& drawer, int x1, int y1, int x2, int y2)
{
    PaintTreeLine(drawer, {x1, y1}, {x2, y2}, GetColor(control, YStdColor::Shape, drawer.GetVisualState()));
}

void YTexturedStyle::PaintTreeExpandBox(YControl* control, YDrawer& drawer, YRectT<int> box, int, int, bool open)
{
    PaintTreeExpander(drawer, box, open, GetColor(control, YStdColor::Shape, drawer.GetVisualState()));
}

void YTexturedStyle::PaintTabItem(YControl*, YDrawer& drawer, YRectT<int> rect, bool selected)
{
    PaintTab(drawer, rect, drawer.GetVisualState(), selected, false);
}
