// YEffectPictures: the rotary speaker effect's pictures beside its meters: the picture of the
// cabinet model in use over its name, and beside it the amplifier type's over its name. It
// reads the effect's values at every paint, so it follows the parameters; the plug-in timer
// repaints it when they changed. Owned by the control tree; main thread only.
#pragma once

#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YControl.h"

class YKestraneAudioEffectPlugin;

class YEffectPictures : public YControl
{
public:
    YEffectPictures(YControl* parent, const YString& name, YKestraneAudioEffectPlugin& effect);

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    // Repaints when the model or the amplifier type changed since the last paint; answers whether.
    bool Refresh();

    // The height with the pictures at their smallest, for a panel that has less room.
    int GetSmallestHeight();

    static constexpr int Width = 150;
    static constexpr int SmallestPicture = 48;

private:
    // A picture scaled to the size it is shown at, made again when the picture or the size change.
    struct Scaled
    {
        const YBitmap* Source = nullptr;
        YSize Size{0, 0};
        YBitmap Bitmap;
    };

    // The picture in a rectangle, scaled to fit, with its caption below.
    void PaintPicture(YDrawer& drawer, const YBitmap* picture, Scaled& scaled, const YString& caption,
                      const YRect& rect);

    YKestraneAudioEffectPlugin& Effect;
    int ShownModel = -1, ShownAmp = -1;
    Scaled ModelPicture, AmpPicture;
};
