// YSTML: a rich-text document, the parsed form of an STML markup text. It is the top container
// of the items (paragraphs, block objects, table rows) and holds the picture table for the
// markup's registered pictures. While markup is parsed it keeps the builder's state: the font,
// colour and opacity stacks, the open rows and the user tag sets. Its owner (usually a content
// record) measures and paints it; the document owns its items and tag sets, not the pictures.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "streams/xml/YMLParser.h"
#include "graphics/stml/YSTMLContainer.h"

class YBitmap;
class YDrawer;
class YSTMLObject;
class YSTMLParagraph;
class YSTMLTableRow;

// One tag recorded in a user tag set.
struct YSTMLTagRecord
{
    YString Name;
    std::vector<YAttribute> Attributes;
    bool Closing = false;
};

// A user tag: the tags it stands for, replayed where the markup names it.
struct YSTMLTagSet
{
    YString Name;
    std::vector<YSTMLTagRecord> Tags;
};

class YSTML : public YSTMLContainer
{
public:
    using AttributeList = YMLParser::AttributeList;

    // Tag sets replay tag sets at most this deep, and one parse replays at most so many tags.
    static constexpr int MaxReplayDepth = 4;
    static constexpr int MaxReplayedTags = 1 << 16;
    // Rows opened inside this many open rows are ignored, their cells with them (their text goes
    // to the innermost cell still open). Measuring autosize cells costs twice as much for every
    // level of rows inside them.
    static constexpr int MaxRowDepth = 8;
    static constexpr int PictureSlots = 64;

    YSTML();
    // Parses the markup (see SetText).
    explicit YSTML(const YString& markup, bool singleLine = false);
    // The items (cloned), the picture table and the single-line setting; no tag sets.
    YSTML(const YSTML& other);
    YSTML& operator=(const YSTML&) = delete;
    ~YSTML() override;

    YSTMLItem* Clone() const override { return new YSTML(*this); }

    // Resets the builder and parses the markup into the document, after the items it already
    // holds. Malformed markup throws YException; what was built before the error stays.
    void SetText(const YString& markup);
    // New paragraphs are single-line.
    void SetSingleLine(bool singleLine) { SingleLine = singleLine; }
    bool IsSingleLine() const { return SingleLine; }

    // Document operations. font: a YStdFont, -1 taken as 0. Painting arranges the document in
    // the rectangle first; a fully transparent colour paints in the style's text colour.
    using YSTMLContainer::GetHeightForWidth;
    using YSTMLContainer::GetMinimalWidth;
    using YSTMLContainer::Paint;
    void Paint(YDrawer& drawer, const YRectT<int>& rect, bool inverted, int32_t font, const YColor& color);
    int32_t GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font);
    // The narrowest width at which the document is no higher than the height; the natural
    // width when no narrower width fits.
    int32_t GetWidthForHeight(YDrawer& drawer, int32_t height, int32_t font);
    // The height with unlimited width.
    int32_t GetNaturalHeight(YDrawer& drawer, int32_t font);
    int32_t GetMinimalWidth(YDrawer& drawer, int32_t font);

    // Picture table. The picture stays the caller's and must outlive the document and its
    // copies; false when the table is full.
    bool AddImage(int32_t identifier, YBitmap* bitmap);
    YBitmap* FindImage(int32_t identifier) const;

    // The builder's handlers of the markup parser; tag sets replay through ProcessTag.
    virtual void ProcessTag(const YString& name, const AttributeList& attributes, bool closing);
    virtual void ProcessText(const YString& text);

    int GetTagSetCount() const { return static_cast<int>(TagSets.size()); }

private:
    class Parser;
    struct PictureSlot
    {
        int32_t Identifier = -1;
        YBitmap* Bitmap = nullptr;
    };

    YSTMLContext MakeContext(YDrawer& drawer, int32_t font, const YColor& color);
    void ResetParser();

    // Style state.
    void PushFont(int32_t font);
    void PushColor(int32_t color);
    void PushAlpha(uint8_t alpha);
    template <class T>
    void Pop(std::vector<T>& stack);
    // A style tag opened or closed.
    void StyleChanged();
    void ApplyStyle();
    void StartRun();
    void NewParagraph(const AttributeList& attributes);
    void AddInlineObject(YSTMLObject* object);
    void AddBlock(YSTMLItem* item);

    // Tags.
    void OpenRow(YSTMLTableRow* row);
    void CloseRow();
    void TagListItem(const AttributeList& attributes);
    void ReplayTagSets(const YString& name, bool closing);

    std::array<PictureSlot, PictureSlots> Pictures;
    bool SingleLine = false;

    // Builder state, valid while markup is parsed.
    std::vector<int32_t> FontStack;
    std::vector<int32_t> ColorStack;
    std::vector<uint8_t> AlphaStack;
    int32_t InvertDepth = 0;
    YSTMLContainer* CurrentContainer = nullptr;
    YSTMLParagraph* CurrentParagraph = nullptr;
    std::vector<YSTMLTableRow*> RowStack;
    // Rows ignored beyond MaxRowDepth that are still open.
    int32_t IgnoredRows = 0;
    uint8_t ParagraphAlignment = 3;
    std::vector<std::unique_ptr<YSTMLTagSet>> TagSets;
    YSTMLTagSet* DefinedTagSet = nullptr;
    int32_t ReplayDepth = 0;
    int32_t ReplayedTags = 0;
};
