// Draws the small picture that the effect shows beside a rotor model's name: the front of the
// cabinet (box, lid, louvre grilles, plinth or bass port) on a transparent ground, antialiased.
#pragma once

class YBitmap;

class YCabinetPicture
{
public:
    static constexpr int Width = 80;
    static constexpr int Height = 120;

    // Fills the picture with the cabinet of model 0, 1 or 2 (the order of YKestraneModels).
    static void Draw(int model, YBitmap& picture);
};
