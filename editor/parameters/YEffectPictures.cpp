/*
 * Paints two pictures side by side: on the left the picture of the effect's current model, on the
 * right the one of its amplifier type, each scaled to fit above a caption strip of CaptionHeight
 * rows. Paint reads both enum values at each call and records them in ShownModel and ShownAmp;
 * Refresh compares the current values with those and invalidates only on a difference. Each side
 * keeps its own Scaled cache, so StretchBlt runs again only when the source bitmap or the target
 * size changes.
 */
#include "editor/parameters/YEffectPictures.h"

#include "effect/YKestraneAudioEffectPlugin.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/bitmaps/YBitmap.h"
#include "graphics/content/YContent.h"
#include "graphics/drawing/YDrawer.h"
#include "graphics/drawing/YDrawerToYBitmap.h"
#include "plugin/interface/YPluginParameter.h"

#include <algorithm>

namespace
{
constexpr int CaptionHeight = 22;
constexpr int PictureGap = 8;

// Gives the enum parameter's current value as an index, read through YLoadValue; it does no range
// check, so callers test it against the list counts.
int CurrentIndex(YKestraneAudioEffectPlugin& effect, int parameter)
{
    return YLoadValue(effect.GetParameters()[parameter].AsEnum.Value);
}
} // namespace

YEffectPictures::YEffectPictures(YControl* parent, const YString& name, YKestraneAudioEffectPlugin& effect)
    : YControl(parent, name), Effect(effect)
{
}

void YEffectPictures::GetContentSize(int& w, int& h)
{
    // With Width 150 and PictureGap 8 this asks for 308 by 172: two square pictures, the gap, and
    // one caption strip below.
    w = 2 * Width + PictureGap;
    h = Width + CaptionHeight;
}

int YEffectPictures::GetSmallestHeight()
{
    // Takes away the amount the pictures can shrink (150 - 48 = 102), so a minimal height of 172
    // gives 70.
    return GetMinimalSize().y - (Width - SmallestPicture);
}

void YEffectPictures::PaintPicture(YDrawer& drawer, const YBitmap* picture, Scaled& scaled, const YString& caption,
                                   const YRect& rect)
{
    // The rectangles are inclusive; the picture area stops CaptionHeight rows above the bottom,
    // leaving the strip for the caption.
    const YRect area{rect.x1, rect.y1, rect.x2, rect.y2 - CaptionHeight};
    // With no picture, or an empty one, only the caption is painted.
    if (picture != nullptr && picture->GetWidth() > 0 && picture->GetHeight() > 0)
    {
        const int width = area.x2 - area.x1 + 1, height = area.y2 - area.y1 + 1;
        // Fits the picture while keeping its aspect: 300 by 200 into 150 by 128 gives min(0.5,
        // 0.64) = 0.5, so 150 by 100.
        const double scale = std::min(double(width) / picture->GetWidth(), double(height) / picture->GetHeight());
        // The max keeps at least one pixel on each side when the scale is tiny.
        const YSize size{std::max(1, int(picture->GetWidth() * scale)), std::max(1, int(picture->GetHeight() * scale))};
        // The scaled copy is made again only for another bitmap or another size; otherwise the
        // cached one is drawn.
        if (scaled.Source != picture || !(scaled.Size == size))
        {
            scaled.Source = picture;
            scaled.Size = size;
            scaled.Bitmap.SetSize(size);
            YDrawerToYBitmap scaler(&scaled.Bitmap);
            scaler.SetClipRectangle({0, 0, size.x - 1, size.y - 1});
            scaler.StretchBlt({0, 0, size.x - 1, size.y - 1}, picture,
                              {0, 0, picture->GetWidth() - 1, picture->GetHeight() - 1}, 255, YColorOp::Copy);
        }
        // Centres the scaled picture in the area; in the example above x is offset by 0 and y by
        // (128 - 100) / 2 = 14.
        const int x = area.x1 + (width - size.x) / 2, y = area.y1 + (height - size.y) / 2;
        drawer.BitBlt({x, y, x + size.x - 1, y + size.y - 1}, &scaled.Bitmap, {0, 0}, 255, YColorOp::Alphablend);
    }
    // The caption is painted even when there is no picture.
    YContent(YStringFormatter(caption), 0x19).Paint(drawer, {rect.x1, rect.y2 - CaptionHeight + 1, rect.x2, rect.y2});
}

void YEffectPictures::Paint(YDrawer& drawer)
{
    const YRect client = GetClientRect();
    // Each side gets half of what is left after the gap: a client 308 wide gives (308 - 8) / 2 =
    // 150, and the right side starts at x2 - 150 + 1.
    const int half = (client.x2 - client.x1 + 1 - PictureGap) / 2;
    // The indices painted are stored so that Refresh can tell whether the effect has moved since.
    ShownModel = CurrentIndex(Effect, YKestraneAudioEffectPlugin::Model);
    ShownAmp = CurrentIndex(Effect, YKestraneAudioEffectPlugin::AmpType);
    const YList<YBitmap>& models = Effect.GetModelPictures();
    const YList<YBitmap>& amps = Effect.GetAmpPictures();
    const YStringList& modelNames = Effect.GetModelNames();
    // An index outside the list gives no picture and an empty caption.
    PaintPicture(drawer, ShownModel >= 0 && ShownModel < models.GetCount() ? models[ShownModel] : nullptr, ModelPicture,
                 ShownModel >= 0 && ShownModel < modelNames.GetCount() ? modelNames[ShownModel] : YString(),
                 {client.x1, client.y1, client.x1 + half - 1, client.y2});
    // The amplifier's caption comes from the static name table, and only for the indices 0 to 2.
    PaintPicture(drawer, ShownAmp >= 0 && ShownAmp < amps.GetCount() ? amps[ShownAmp] : nullptr, AmpPicture,
                 ShownAmp >= 0 && ShownAmp < 3 ? YString(YKestraneAudioEffectPlugin::AmpTypeNames[ShownAmp])
                                               : YString(),
                 {client.x2 - half + 1, client.y1, client.x2, client.y2});
}

bool YEffectPictures::Refresh()
{
    // When neither index has changed since the last paint nothing is invalidated and false is
    // answered.
    if (CurrentIndex(Effect, YKestraneAudioEffectPlugin::Model) == ShownModel &&
        CurrentIndex(Effect, YKestraneAudioEffectPlugin::AmpType) == ShownAmp)
        return false;
    Invalidate();
    return true;
}
