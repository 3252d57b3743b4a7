// Arranges four bands (left and right columns, top and bottom rows) and four corner controls
// around the area it receives and passes the middle on. Controls reach it only through their
// "target" attribute in a GUI description (or SetTarget).
#pragma once

#include "foundation/text/YString.h"
#include "gui/layouts/YLayoutClient.h"

class YLayoutCorner : public YLayout
{
public:
    explicit YLayoutCorner(YControl* owner);
    ~YLayoutCorner() override;

    // Reads the required "target": "corner0" to "corner3", "left", "top", "right" or "bottom".
    void LoadItemXML(YControl* control, YXmlItem& element) override;
    // The same by name; throws "Invalid target for corner layout." for any other text.
    void SetTarget(YControl* control, const YString& target, YXmlItem* element);
    void AddControl(YControl*) override {}
    void RemoveControl(YControl* control) override;
    YRectT<int> Arrange(YControl* owner, const YRectT<int>& area) override;
    void ComputeSize(YControl* owner, YLayoutSizes& sizes, SizeComputer& computer) override;
    uint8_t GetStretchFlags() override;

    YControl* GetCorner(int index) const { return Corners[index]; }
    YLayoutClient& GetBand(int index) { return *Bands[index]; }

private:
    struct Measures
    {
        int LeftWidth = 0, RightWidth = 0, TopHeight = 0, BottomHeight = 0;
        int SideHeight = 0, BandWidth = 0;
    };
    Measures Measure(YControl* owner);
    bool IsShown(int corner) const;

    // Left column, right column, top row, bottom row.
    YLayoutClient* Bands[4];
    YControl* Corners[4] = {};
};
