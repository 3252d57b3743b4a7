// YSTMLParagraph: the rich-text item that holds text, as runs that each have their own font,
// colour, opacity and inverted-colour flag; a run may carry an inline picture instead of text.
// The paragraph owns its runs and their objects. Its lines are laid out by YSTMLLineIterator.
#pragma once

#include <memory>
#include <vector>

#include "foundation/text/YString.h"
#include "graphics/stml/YSTMLItem.h"
#include "graphics/stml/YSTMLObject.h"

struct YSTMLRun
{
    YSTMLRun() = default;
    // Clones the object; the text is shared.
    YSTMLRun(const YSTMLRun& other);
    YSTMLRun& operator=(const YSTMLRun&) = delete;

    // An inline object (its text is one blank), or null.
    std::unique_ptr<YSTMLObject> Object;
    YString Text;
    // A YStdFont; -1 = the document's default font.
    int32_t Font = -1;
    // A YStdColor; -1 = the document's default colour.
    int32_t Color = -1;
    uint8_t Opacity = 255;
    // Painted as a text-coloured cell with contrasting glyphs.
    bool Inverted = false;
};

// Paragraph flags: bits 0x03 the horizontal alignment (YTextFlags values), 0x04 bottom, 0x08
// centred vertically, 0x10 single line.
class YSTMLParagraph : public YSTMLItem
{
public:
    enum : uint8_t
    {
        AlignLeft = 0,
        AlignCenter = 1,
        AlignRight = 2,
        AlignJustify = 3,
        AlignmentMask = 0x03,
        AlignBottom = 0x04,
        AlignVCenter = 0x08,
        SingleLine = 0x10,
    };

    YSTMLParagraph() = default;
    YSTMLParagraph(const YSTMLParagraph& other);
    YSTMLParagraph& operator=(const YSTMLParagraph&) = delete;

    YSTMLItem* Clone() const override { return new YSTMLParagraph(*this); }
    int32_t Arrange(YSTMLContext& context, int32_t width, int32_t height) override;
    int32_t GetHeightForWidth(YSTMLContext& context, int32_t width, int32_t& usedWidth) override;
    // Single line: the whole line; else the widest word.
    int32_t GetMinimalWidth(YSTMLContext& context) override;
    // The tallest font of the runs.
    int32_t GetMinimalHeight(YSTMLContext& context) override;
    void Paint(YSTMLContext& context, const YRectT<int>& rect, bool inverted) override;
    bool IsMultiLine() const override { return (Flags & SingleLine) == 0; }

    // Appends an empty run and returns it.
    YSTMLRun& AddRun();
    int GetRunCount() const { return static_cast<int>(Runs.size()); }
    YSTMLRun& GetRun(int index) const { return *Runs[static_cast<size_t>(index)]; }
    YSTMLRun& GetLastRun() const { return *Runs.back(); }

    uint8_t Flags = AlignJustify;

private:
    // The line height of the first run's font: the height of an empty paragraph.
    int32_t GetFirstRunHeight(YSTMLContext& context) const;

    std::vector<std::unique_ptr<YSTMLRun>> Runs;
};
