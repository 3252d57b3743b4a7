// YEqAutoListenGraph: while the left button is held on empty space of the equalizer's editor
// (with auto-listen on, or Shift held) the equalizer plays one band-pass whose frequency follows
// the mouse across and whose width follows it up (Q 20 at the bottom, 0.05 at the top). It
// sits after the band graph, so presses on bands never reach it. No painting besides the
// frequency and note readout while listening.
#pragma once

#include "gui/graphs/YGraph.h"

class YEqualizerEditor;

class YEqAutoListenGraph : public YGraph
{
public:
    explicit YEqAutoListenGraph(YEqualizerEditor& owner);

    void Paint(YGraphEditor& editor, YDrawer& drawer) override;
    int OnMessage(YGraphEditor& editor, YWindowMessage& message) override;

    bool IsListening() const { return Listening; }
    double GetFrequency() const { return Frequency; }
    double GetWidth() const { return Width; }

private:
    void ListenAt(YGraphEditor& editor, const YSize& point);

    YEqualizerEditor& Owner;
    bool Listening = false;
    double Frequency = 1000; // Hz
    double Width = 0.5;
};
