// YAudioImageGraph: a multi-channel sample buffer shown as a picture in a graph editor. The
// waveform of the visible part is rendered once into a bitmap of the graph area's size when the
// view or the area changes; painting only stretches that bitmap. The buffer stays its owner's and
// must not change while shown; the picture is the graph's own bitmap or one its owner hands in.
#pragma once

#include "graphics/bitmaps/YAudioWaveform.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/graphs/YGraph.h"

#include <cstdint>

class YAudioBuffer;

class YAudioImageGraph : public YGraph
{
public:
    // Flag bit of the orientation: time along Y and the value along X.
    static constexpr int Vertical = 5;

    // A bitmap to draw into: the holder's own (copied when Copy is set) or another one.
    struct ImageHolder
    {
        YBitmap Bitmap;
        YBitmap* Use = nullptr;
        bool Copy = false;
    };

    YAudioImageGraph();

    // Shows the buffer (null: none); the next paint renders the picture anew.
    void SetBuffer(const YAudioBuffer* buffer, ImageHolder* holder = nullptr);
    // Renders the picture of the visible frames and values.
    void UpdateTransform(YGraphEditor& editor) override;
    // Renders first when the graph area's size changed, then stretches the picture over it.
    void Paint(YGraphEditor& editor, YDrawer& drawer) override;

    const YBitmap* GetImage() const { return Current; }
    bool HasOutsideImage() const { return OutsideImage; }
    // The frames and value window of the last rendering.
    int32_t GetFirstFrame() const { return FirstFrame; }
    int32_t GetLastFrame() const { return LastFrame; }
    float GetLowValue() const { return Low; }
    float GetHighValue() const { return High; }

    uint8_t Alpha = 200;
    YWaveformTransform ValueScale = YWaveformTransform::Linear;

private:
    void Render(YGraphEditor& editor);

    const YAudioBuffer* Buffer = nullptr;
    YBitmap Image;
    YBitmap* Current = &Image;
    bool OutsideImage = false;
    int32_t FirstFrame = 0, LastFrame = 0;
    float Low = 0, High = 0;
};
