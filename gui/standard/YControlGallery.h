// A window that shows one of each standard control, for pictures of a style and for measuring
// repaints.
#pragma once

#include "gui/controls/YFrameworkControls.h"

#include <memory>

class YControlGallery : public YWindow
{
public:
    // rows × 10 controls in a grid, cycling through the families; rows = 0 gives the showcase.
    explicit YControlGallery(int rows = 0);
    ~YControlGallery() override;

private:
    // The values the controls edit.
    int32_t Numbers[64] = {};
    uint8_t Checks[64] = {};
    int32_t Group = 1;
};
