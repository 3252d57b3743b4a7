// YSignalGeneratorViewer: a control that draws one period of a signal generator's wave as a
// filled curve around a centre line and, with a phase bound to it, lets the user drag, scroll or
// double-click that phase (-1 .. 1). The generator and the phase stay their owner's; the owner
// handles the change event to apply the phase.
#pragma once

#include "foundation/containers/YArray.h"
#include "graphics/drawing/YDrawer.h"
#include "gui/controls/YControl.h"

class YSignalGenerator;

class YSignalGeneratorViewer : public YControl
{
public:
    YSignalGeneratorViewer(YControl* parent, const YString& name, YSignalGenerator* generator);

    void GetContentSize(int& w, int& h) override;
    uint8_t GetStretchFlags() override { return 3; }
    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;
    YStdCursor GetCursor(const YSize& point) override;

    bool IsDragging() const { return Dragging; }
    const YPointFArray& GetPoints() const { return Points; }

    // The edited phase; without it the viewer only displays.
    double* Phase = nullptr;
    // Fired with the viewer after every phase change.
    YNotifyEvent ChangeEvent;

private:
    void Notify();

    YSignalGenerator* Generator;
    YSize Anchor{0, 0};
    YPointFArray Points;
    bool Dragging = false;
};
