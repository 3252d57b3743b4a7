// ABCD morphing: a modal window with a square whose corners stand for the active presets A (top
// left), B (top right), C (bottom left) and D (bottom right) and a handle inside it; wherever the
// handle goes, every automation parameter is set to the bilinear blend of its values in the four
// presets, through the plug-in's parameter interface (the host hears of each change and blocks go
// on meanwhile). The corner values are read once, when the window opens, from the stored presets
// by a scratch plug-in of the same kind, so the live plug-in is never loaded with A-D. Main
// thread only.
#pragma once

#include "gui/controls/YControl.h"

#include <array>
#include <memory>
#include <vector>

class YButton;
class YQuorvaneAudioEffectPlugin;
class YSelector;

// One automation parameter's normalised values in the active presets A, B, C and D.
using YABCDCorner = std::array<double, 4>;

// Reads the corners: the live values for the active slot when it is one of A-D, the stored
// settings (or the initial ones for an empty slot) for the others. Throws when the presets
// cannot be read.
std::vector<YABCDCorner> YReadABCDCorners(YQuorvaneAudioEffectPlugin& plugin);

class YABCDPad;

class YABCDEditor : public YControl
{
public:
    static constexpr int MinimalPadSize = 300;
    // The smallest change that is applied to a parameter.
    static constexpr double ApplyThreshold = 0.00001;

    YABCDEditor(YControl* parent, YQuorvaneAudioEffectPlugin& plugin);
    ~YABCDEditor() override;

    // The handle's position: 0 to 1 from left (A, C) to right (B, D) and from top (A, B) to
    // bottom (C, D).
    double GetX() const { return X; }
    double GetY() const { return Y; }
    // Moves the handle (clamped) and sets the parameters to the blend there.
    void MoveHandle(double x, double y);
    // Sets every parameter that differs from the blend at the handle by more than the threshold.
    void ApplyMorph();
    // The blend of one corner record at (x, y).
    static double Blend(const YABCDCorner& corner, double x, double y);

    const std::vector<YABCDCorner>& GetCorners() const { return Corners; }
    // The parameters' values when the window opened (what Cancel restores).
    const std::vector<double>& GetOpeningValues() const { return Opening; }
    YABCDPad* GetPad() const { return Pad; }
    YButton* GetOkButton() const { return Ok; }
    YButton* GetCancelButton() const { return Cancel; }
    // Sets every parameter back to its value when the window opened.
    void Restore();

private:
    YQuorvaneAudioEffectPlugin& Plugin;
    std::vector<YABCDCorner> Corners;
    std::vector<double> Opening;
    double X = 0.5, Y = 0.5;
    YABCDPad* Pad = nullptr; // owned by the tree
    YButton* Ok = nullptr;
    YButton* Cancel = nullptr;
};

// The square with the corners and the handle.
class YABCDPad : public YControl
{
public:
    YABCDPad(YABCDEditor* editor, const YString& name);
    ~YABCDPad() override;

    void GetContentSize(int& w, int& h) override;
    void Paint(YDrawer& drawer) override;
    bool OnMessage(YWindowMessage& message) override;
    // A drag of the handle is one edit gesture of every parameter it moves.
    void OnOwnMouse(const YWindowMessage& message, bool done) override;
    void OnHidden() override;
    YStdCursor GetCursor(const YSize& point) override;

    // The handle's square and centre in the pad's own coordinates.
    YRect GetHandleRect();
    YSize GetHandleCentre();
    bool IsDragging() const { return Dragging; }

private:
    YABCDEditor& Editor;
    bool Dragging = false;
    YSize Grab{0, 0};
};

namespace YABCDMorph
{
// The morph command: opens the window over the editor and returns at once (no modal loop); its
// Cancel puts every parameter back, its Ok with A-D active offers to move the morphed sound to E
// so that A-D keep theirs (presets: the A-H selector to show it, may be null). Nothing is
// answered once the editor's window went.
void Run(YQuorvaneAudioEffectPlugin& plugin, YControl* editor, YSelector* presets);
} // namespace YABCDMorph
