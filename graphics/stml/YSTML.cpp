/*
 * Builds an STML document tree from markup and answers paint and measuring queries on it. SetText
 * resets the builder state and runs a YMLParser whose handlers call ProcessTag and ProcessText.
 * These keep stacks for font, colour and opacity, a count of open invert tags, the current
 * container and paragraph, and a stack of open table rows, and they add paragraphs, styled runs,
 * inline images, rows, cells and blocks to whichever container is current. Tags recorded between
 * tagset tags are replayed when a tag bears the set's name. Paint and the measuring calls build a
 * YSTMLContext and defer to YSTMLContainer, and a small hashed table maps identifiers to bitmaps.
 */
#include "graphics/stml/YSTML.h"

#include <algorithm>

#include "graphics/drawing/YDrawer.h"
#include "graphics/stml/YSTMLObjects.h"
#include "graphics/stml/YSTMLParagraph.h"
#include "graphics/stml/YSTMLTable.h"

namespace
{

bool Is(const YString& name, const char* tag)
{
    // Tag and attribute names match without regard to case, so "B" and "b" are the same tag.
    return YString::CompareNoCase(name, YString(tag)) == 0;
}

int64_t Integer(const YString& value)
{
    return value.ToInteger(10);
}

uint8_t HexByte(const YString& value)
{
    // The hexadecimal value is cut to a byte, keeping only its low eight bits: "1FF" gives 0xFF.
    return static_cast<uint8_t>(value.ToInteger(16));
}

// The index of the name in the list, or -1.
int IndexOf(const YString& name, std::initializer_list<const char*> names)
{
    int index = 0;
    for (const char* candidate : names)
    {
        if (Is(name, candidate))
            return index;
        index++;
    }
    return -1;
}

int32_t HorizontalPlacement(const YString& value)
{
    // An unknown word gives -1, raised here to 0, so anything other than Center or Right places at
    // Left (or Top).
    return std::max(0, IndexOf(value, {"Left", "Center", "Right"}));
}

int32_t VerticalPlacement(const YString& value)
{
    return std::max(0, IndexOf(value, {"Top", "Center", "Bottom"}));
}

// Up to four characters, one byte each, the first in the lowest byte.
int32_t FourCharacterCode(const YString& value)
{
    // The mask keeps a character's sign bits out of the higher bytes; e.g. "ab" gives 0x61 | 0x62
    // << 8 = 0x6261, and characters past the fourth are dropped.
    uint32_t code = 0;
    for (int i = 0; i < std::min(value.GetLength(), 4); i++)
        code |= static_cast<uint32_t>(value[i] & 0xFF) << (8 * i);
    return static_cast<int32_t>(code);
}

// Attribute groups: each reads what it knows and answers whether it did.

bool ReadItem(YSTMLItem& item, const YAttribute& attribute)
{
    // Any nonzero integer inverts, and a value of 0 turns inversion off.
    if (Is(attribute.Name, "invert"))
        item.Invert = Integer(attribute.Value) != 0;
    else if (Is(attribute.Name, "fillalpha"))
        item.FillOpacity = HexByte(attribute.Value);
    else if (Is(attribute.Name, "fill"))
        item.FillColor = YColor::FromText(attribute.Value);
    else
        return false;
    return true;
}

void ReadParagraph(YSTMLParagraph& paragraph, const YSTML::AttributeList& attributes)
{
    for (const YAttribute* attribute : attributes)
    {
        if (Is(attribute->Name, "singleline"))
        {
            // An explicit 0 clears the flag that NewParagraph may have set from the document's
            // SingleLine, so the attribute overrides the document's mode either way.
            if (Integer(attribute->Value) != 0)
                paragraph.Flags |= YSTMLParagraph::SingleLine;
            else
                paragraph.Flags &= static_cast<uint8_t>(~YSTMLParagraph::SingleLine);
        }
        else
        {
            // The item group's answer is unused, so unknown names are ignored.
            ReadItem(paragraph, *attribute);
        }
    }
}

bool ReadObject(YSTMLObject& object, const YAttribute& attribute)
{
    if (Is(attribute.Name, "width"))
        object.Width = YSTMLSize::Parse(attribute.Value);
    else if (Is(attribute.Name, "height"))
        object.Height = YSTMLSize::Parse(attribute.Value);
    else if (Is(attribute.Name, "align"))
        object.HorizontalPlacement = HorizontalPlacement(attribute.Value);
    else if (Is(attribute.Name, "valign"))
        object.VerticalPlacement = VerticalPlacement(attribute.Value);
    else
        return false;
    return true;
}

YSTMLImage* MakeImage(const YSTML::AttributeList& attributes)
{
    auto image = std::make_unique<YSTMLImage>();
    for (const YAttribute* attribute : attributes)
    {
        // Size and placement come first. Of the rest, the last id, number, icon or bitmap
        // attribute decides the kind and value, and unknown names are ignored.
        if (ReadObject(*image, *attribute))
            continue;
        if (Is(attribute->Name, "id"))
        {
            image->Kind = YSTMLImage::Registered;
            image->Value = FourCharacterCode(attribute->Value);
        }
        else if (Is(attribute->Name, "number"))
        {
            image->Kind = YSTMLImage::Registered;
            image->Value = static_cast<int32_t>(Integer(attribute->Value));
        }
        else if (Is(attribute->Name, "icon"))
        {
            image->Kind = YSTMLImage::StdIcon;
            image->Value = static_cast<int32_t>(ParseStdIcon(attribute->Value));
        }
        else if (Is(attribute->Name, "bitmap"))
        {
            image->Kind = YSTMLImage::StdBitmap;
            image->Value = static_cast<int32_t>(ParseStdBitmap(attribute->Value));
        }
    }
    // The caller takes ownership of the raw pointer; here it goes straight to AddInlineObject.
    return image.release();
}

YSTMLLine* MakeLine(const YSTML::AttributeList& attributes)
{
    auto line = std::make_unique<YSTMLLine>();
    for (const YAttribute* attribute : attributes)
    {
        if (ReadObject(*line, *attribute))
            continue;
        // Attributes that neither ReadObject nor this list knows are ignored.
        if (Is(attribute->Name, "size"))
            line->Thickness = static_cast<int32_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "color"))
            line->Color = static_cast<int32_t>(ParseStdColor(attribute->Value));
        else if (Is(attribute->Name, "alpha"))
            line->Opacity = static_cast<uint8_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "hspace"))
            line->HorizontalSpace = static_cast<int32_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "vspace"))
            line->VerticalSpace = static_cast<int32_t>(Integer(attribute->Value));
    }
    return line.release();
}

YSTMLRectangle* MakeRectangle(const YSTML::AttributeList& attributes)
{
    auto rectangle = std::make_unique<YSTMLRectangle>();
    for (const YAttribute* attribute : attributes)
    {
        if (ReadObject(*rectangle, *attribute))
            continue;
        if (Is(attribute->Name, "color"))
            rectangle->Color = YColor::FromText(attribute->Value);
        else if (Is(attribute->Name, "bordercolor"))
            rectangle->BorderColor = YColor::FromText(attribute->Value);
    }
    return rectangle.release();
}

YSTMLIndicator* MakeIndicator(const YSTML::AttributeList& attributes)
{
    auto indicator = std::make_unique<YSTMLIndicator>();
    for (const YAttribute* attribute : attributes)
    {
        if (ReadObject(*indicator, *attribute))
            continue;
        if (Is(attribute->Name, "color"))
            indicator->Color = YColor::FromText(attribute->Value);
        else if (Is(attribute->Name, "bordercolor"))
            indicator->BorderColor = YColor::FromText(attribute->Value);
        else if (Is(attribute->Name, "value"))
            indicator->Value = attribute->Value.ToDouble();
        else if (Is(attribute->Name, "min"))
            indicator->Minimum = attribute->Value.ToDouble();
        else if (Is(attribute->Name, "max"))
            indicator->Maximum = attribute->Value.ToDouble();
        else if (Is(attribute->Name, "middle"))
            indicator->Middle = attribute->Value.ToDouble();
    }
    return indicator.release();
}

YSTMLTableCell* MakeCell(const YSTML::AttributeList& attributes)
{
    auto cell = std::make_unique<YSTMLTableCell>();
    for (const YAttribute* attribute : attributes)
    {
        // Cells skip ReadObject, so they read width and valign themselves and take no height or
        // align. Names not listed here fall through to the item group (invert, fill, fillalpha).
        if (Is(attribute->Name, "width"))
            cell->Width = YSTMLSize::Parse(attribute->Value);
        else if (Is(attribute->Name, "valign"))
            cell->VerticalPlacement = VerticalPlacement(attribute->Value);
        else if (Is(attribute->Name, "padding"))
            cell->Padding = static_cast<int16_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "border"))
            cell->Border = static_cast<int16_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "autosize"))
            cell->Autosize = static_cast<uint8_t>(Integer(attribute->Value)) != 0;
        else if (Is(attribute->Name, "borderalpha"))
            cell->BorderOpacity = HexByte(attribute->Value);
        else
            ReadItem(*cell, *attribute);
    }
    return cell.release();
}

YSTMLTableRow* MakeRow(const YSTML::AttributeList& attributes)
{
    auto row = std::make_unique<YSTMLTableRow>();
    for (const YAttribute* attribute : attributes)
    {
        if (Is(attribute->Name, "height"))
            row->Height = YSTMLSize::Parse(attribute->Value);
        else if (Is(attribute->Name, "padding"))
            row->Padding = static_cast<int16_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "border"))
            row->Border = static_cast<int16_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "cellspaces"))
            row->CellSpaces = static_cast<int16_t>(Integer(attribute->Value));
        else if (Is(attribute->Name, "borderalpha"))
            row->BorderOpacity = HexByte(attribute->Value);
    }
    return row.release();
}

YString ValueOf(const YSTML::AttributeList& attributes, const char* name, const YString& fallback)
{
    // The last matching attribute wins; with none, the fallback is returned.
    YString value = fallback;
    for (const YAttribute* attribute : attributes)
        if (Is(attribute->Name, name))
            value = attribute->Value;
    return value;
}

} // namespace

// The markup parser's handlers, forwarded to the document's builder.
class YSTML::Parser : public YMLParser
{
public:
    explicit Parser(YSTML& document) : Document(document) {}
    bool OnTag(const YString& name, AttributeList& attributes, bool closing) override
    {
        Document.ProcessTag(name, attributes, closing);
        return false;
    }
    bool OnText(const YString& text) override
    {
        Document.ProcessText(text);
        return false;
    }

private:
    YSTML& Document;
};

YSTML::YSTML()
{
    // Even a document with no markup needs builder state, so that later tags and text have a
    // container to go to.
    ResetParser();
}

YSTML::YSTML(const YString& markup, bool singleLine) : SingleLine(singleLine)
{
    // SetText resets the builder state itself before parsing.
    SetText(markup);
}

// The content, the picture table and the mode are copied, but the builder state is not:
// ResetParser points CurrentContainer at this copy rather than at the source.
YSTML::YSTML(const YSTML& other) : YSTMLContainer(other), Pictures(other.Pictures), SingleLine(other.SingleLine)
{
    ResetParser();
}

YSTML::~YSTML() = default;

void YSTML::ResetParser()
{
    // Each style stack starts with one base entry that Pop never removes: -1 for font and colour,
    // and 255 for alpha.
    FontStack.assign(1, -1);
    ColorStack.assign(1, -1);
    AlphaStack.assign(1, 255);
    InvertDepth = 0;
    // Content goes to the document itself until a row or a cell takes over.
    CurrentContainer = this;
    CurrentParagraph = nullptr;
    RowStack.clear();
    IgnoredRows = 0;
    ParagraphAlignment = YSTMLParagraph::AlignJustify;
    // Tag sets last for one parse, so SetText drops any defined by earlier markup.
    TagSets.clear();
    DefinedTagSet = nullptr;
    ReplayDepth = 0;
    ReplayedTags = 0;
}

void YSTML::SetText(const YString& markup)
{
    ResetParser();
    YMLParseContext context(markup);
    Parser parser(*this);
    parser.Parse(context);
}

// Text and style

void YSTML::ProcessText(const YString& text)
{
    // CurrentContainer is null between a row's cells (after tr or after /td), and text that
    // arrives there is dropped.
    if (CurrentContainer == nullptr)
        return;
    if (CurrentParagraph == nullptr)
        NewParagraph(AttributeList());
    YSTMLRun& run = CurrentParagraph->GetLastRun();
    YString added = text;
    // Blanks that open a paragraph take no room.
    if (CurrentParagraph->GetRunCount() == 1 && run.Text.IsEmpty())
        added.TrimLeft();
    if (!added.IsEmpty())
        run.Text += added;
}

void YSTML::PushFont(int32_t font)
{
    FontStack.push_back(font);
    StyleChanged();
}

void YSTML::PushColor(int32_t color)
{
    ColorStack.push_back(color);
    StyleChanged();
}

void YSTML::PushAlpha(uint8_t alpha)
{
    AlphaStack.push_back(alpha);
    StyleChanged();
}

template <class T>
void YSTML::Pop(std::vector<T>& stack)
{
    // The first entry stays, whatever tag pushed the top.
    if (stack.size() > 1)
        stack.pop_back();
    // StyleChanged runs even when nothing was popped, which restyles the run to the unchanged top.
    StyleChanged();
}

void YSTML::StyleChanged()
{
    // With no container, only the stacks change; the style reaches the next run that NewParagraph
    // or StartRun opens, since both read the stack tops.
    if (CurrentContainer != nullptr)
        StartRun();
}

void YSTML::ApplyStyle()
{
    // Requires a current paragraph. Any open ci tag inverts, since InvertDepth counts how many are
    // nested.
    YSTMLRun& run = CurrentParagraph->GetLastRun();
    run.Font = FontStack.back();
    run.Color = ColorStack.back();
    run.Opacity = AlphaStack.back();
    run.Inverted = InvertDepth > 0;
}

void YSTML::StartRun()
{
    // NewParagraph already applies the style to its first run.
    if (CurrentParagraph == nullptr)
    {
        NewParagraph(AttributeList());
        return;
    }
    // An empty last run is restyled in place instead of followed by another, so style tags back to
    // back leave no empty runs.
    if (!CurrentParagraph->GetLastRun().Text.IsEmpty())
        CurrentParagraph->AddRun();
    ApplyStyle();
}

void YSTML::NewParagraph(const AttributeList& attributes)
{
    auto paragraph = std::make_unique<YSTMLParagraph>();
    // The paragraph starts from the alignment of the last alignment tag plus the document's
    // single-line mode, and its own attributes may then change the single-line flag.
    paragraph->Flags = ParagraphAlignment;
    if (SingleLine)
        paragraph->Flags |= YSTMLParagraph::SingleLine;
    ReadParagraph(*paragraph, attributes);
    paragraph->AddRun();
    CurrentParagraph = paragraph.get();
    // Requires a current container; the paragraph becomes both the current one and the container's
    // newest item.
    CurrentContainer->AddItem(paragraph.release());
    ApplyStyle();
}

void YSTML::AddInlineObject(YSTMLObject* object)
{
    // The object gets a run of its own. StartRun first closes off any text, the run takes one
    // space as its text, and the second StartRun therefore opens a fresh run, so the text that
    // follows does not join the object's run.
    std::unique_ptr<YSTMLObject> owned(object);
    StartRun();
    YSTMLRun& run = CurrentParagraph->GetLastRun();
    run.Text = YString(" ");
    run.Object = std::move(owned);
    StartRun();
}

void YSTML::AddBlock(YSTMLItem* item)
{
    CurrentContainer->AddItem(item);
    // Clearing the paragraph makes the next text open a new paragraph after the block.
    CurrentParagraph = nullptr;
}

// Tags

void YSTML::OpenRow(YSTMLTableRow* row)
{
    // The row joins the current container before taking over. Until a td opens a cell there is no
    // container, so text and blocks in between are dropped.
    CurrentContainer->AddItem(row);
    RowStack.push_back(row);
    CurrentContainer = nullptr;
    CurrentParagraph = nullptr;
}

void YSTML::CloseRow()
{
    // The close of a row that was refused at MaxRowDepth only undoes that count, which keeps opens
    // and closes paired.
    if (IgnoredRows > 0)
    {
        IgnoredRows--;
        return;
    }
    // A stray close with no open row is ignored.
    if (RowStack.empty())
        return;
    RowStack.pop_back();
    if (RowStack.empty())
    {
        CurrentContainer = this;
    }
    else
    {
        YSTMLTableRow* top = RowStack.back();
        // Back in the outer row, content resumes in its last cell; for a list item that is the
        // text cell. With no cell there is no container.
        CurrentContainer = top->GetCellCount() > 0 ? top->GetCell(top->GetCellCount() - 1) : nullptr;
    }
    CurrentParagraph = nullptr;
}

void YSTML::TagListItem(const AttributeList& attributes)
{
    // A size of 1 or 2 picks its own bullet icon, and any other value the third; the default is 2.
    const int64_t size = Integer(ValueOf(attributes, "size", "2"));
    auto row = std::make_unique<YSTMLTableRow>();
    // The bullet cell.
    auto bullet = std::make_unique<YSTMLTableCell>();
    bullet->Autosize = true;
    // 1 is Center in VerticalPlacement's list.
    bullet->VerticalPlacement = 1;
    auto image = std::make_unique<YSTMLImage>();
    image->Kind = YSTMLImage::StdIcon;
    image->Value = static_cast<int32_t>(size == 1   ? YStdIcon::Bullet1
                                        : size == 2 ? YStdIcon::Bullet2
                                                    : YStdIcon::Bullet3);
    bullet->AddItem(image.release());
    row->AddCell(bullet.release());
    // The text cell.
    auto text = std::make_unique<YSTMLTableCell>();
    YSTMLTableCell* cell = text.get();
    row->AddCell(text.release());
    OpenRow(row.release());
    // OpenRow clears the container, so it is set here: a list item's text goes straight into its
    // second cell with no td.
    CurrentContainer = cell;
}

void YSTML::ReplayTagSets(const YString& name, bool closing)
{
    // Caps the nesting of sets that use each other's names, including a set that uses its own. A
    // name that no set has does nothing.
    if (ReplayDepth >= MaxReplayDepth)
        return;
    ReplayDepth++;
    // Indexes, not iterators: the lists stay as they are while replaying, but the records are
    // copied before they are handed on.
    for (size_t set = 0; set < TagSets.size(); set++)
    {
        if (YString::CompareNoCase(TagSets[set]->Name, name) != 0)
            continue;
        const std::vector<YSTMLTagRecord> tags = TagSets[set]->Tags;
        const int count = static_cast<int>(tags.size());
        for (int i = 0; i < count; i++)
        {
            // A close replays the set's opening tags in reverse order as closes, skipping the
            // recorded closes, so that the close unwinds what the open did; e.g. a set of b then
            // cred closes as /cred then /b.
            const YSTMLTagRecord& tag = tags[static_cast<size_t>(closing ? count - 1 - i : i)];
            if (closing && tag.Closing)
                continue;
            // ReplayedTags is reset only by ResetParser, so it caps all the replayed tags of one
            // parse; once past the cap, each further tag breaks off its set at once.
            if (++ReplayedTags > MaxReplayedTags)
                break;
            AttributeList attributes;
            for (const YAttribute& attribute : tag.Attributes)
                attributes.Append(new YAttribute(attribute));
            ProcessTag(tag.Name, attributes, closing || tag.Closing);
        }
    }
    ReplayDepth--;
}

void YSTML::ProcessTag(const YString& name, const AttributeList& attributes, bool closing)
{
    // Tag set definitions come before everything else.
    if (Is(name, "tagset"))
    {
        if (closing)
        {
            // A tagset tag met while recording is not recorded: its close ends the recording, and
            // its open starts a new set.
            DefinedTagSet = nullptr;
        }
        else
        {
            TagSets.push_back(std::make_unique<YSTMLTagSet>());
            DefinedTagSet = TagSets.back().get();
            DefinedTagSet->Name = ValueOf(attributes, "name", YString());
        }
        return;
    }
    if (DefinedTagSet != nullptr)
    {
        // While a set is being defined, every other tag, open or close, is stored with a copy of
        // its attributes instead of being applied. Text is not recorded and still goes to the
        // document.
        YSTMLTagRecord record;
        record.Name = name;
        for (const YAttribute* attribute : attributes)
            record.Attributes.push_back(*attribute);
        record.Closing = closing;
        DefinedTagSet->Tags.push_back(std::move(record));
        return;
    }

    // Fonts and colours.
    const int font = IndexOf(name, {"normal", "b", "i", "s", "l1", "l2", "l3", "l4"});
    // The index doubles as the font number pushed; e.g. "b" pushes 1 and "l4" pushes 7.
    if (font >= 0)
    {
        if (closing)
            Pop(FontStack);
        else
            PushFont(font);
        return;
    }
    // "cd" the text colour, then red, green and blue (the shape colour has no tag).
    const int color = IndexOf(name, {"cd", "cred", "cgreen", "cblue"});
    // cd pushes 0, and the others skip 1, so cred pushes 2, cgreen 3 and cblue 4.
    if (color >= 0)
    {
        if (closing)
            Pop(ColorStack);
        else
            PushColor(color == 0 ? 0 : color + 1);
        return;
    }
    if (Is(name, "ci"))
    {
        // A close without an open takes the count below zero, and no text shows inverted until
        // enough opens bring it back above zero.
        InvertDepth += closing ? -1 : 1;
        StyleChanged();
        return;
    }
    // The value is decimal and is cut to a byte; the default is 255.
    if (Is(name, "alpha"))
    {
        if (closing)
            Pop(AlphaStack);
        else
            PushAlpha(static_cast<uint8_t>(Integer(ValueOf(attributes, "value", "255"))));
        return;
    }

    // Paragraphs.
    const int alignment = IndexOf(name, {"left", "center", "right", "justify"});
    if (alignment >= 0 || Is(name, "p"))
    {
        if (closing)
        {
            // Closing any of these only ends the paragraph, so the next text starts a new
            // paragraph with the same alignment.
            CurrentParagraph = nullptr;
            return;
        }
        // The index is stored as the alignment and holds for every later paragraph; p keeps
        // whichever alignment was set last.
        if (alignment >= 0)
            ParagraphAlignment = static_cast<uint8_t>(alignment);
        if (CurrentContainer != nullptr)
            NewParagraph(attributes);
        return;
    }
    const int header = IndexOf(name, {"header1", "header2"});
    if (header >= 0)
    {
        if (closing)
            Pop(FontStack);
        // An open breaks only when a paragraph is under way. A close breaks whenever there is a
        // container, so the header sits in paragraphs of its own, with a blank one after it.
        const bool paragraphs = closing ? CurrentContainer != nullptr : CurrentParagraph != nullptr;
        if (paragraphs)
        {
            // The first stays empty: a blank line.
            NewParagraph(attributes);
            NewParagraph(attributes);
        }
        // header1 pushes Large1 and header2 the font after it. The close pops that font before its
        // paragraphs are made, so they take the outer font.
        if (!closing)
            PushFont(static_cast<int32_t>(YStdFont::Large1) + header);
        return;
    }

    // Tables and lists.
    if (Is(name, "tr") || Is(name, "li"))
    {
        if (closing)
        {
            CloseRow();
            return;
        }
        if (CurrentContainer == nullptr)
            return;
        // Rows nested beyond MaxRowDepth are counted instead of opened, and td tags are ignored
        // while any are counted.
        if (static_cast<int>(RowStack.size()) >= MaxRowDepth)
        {
            IgnoredRows++;
            return;
        }
        if (Is(name, "tr"))
            OpenRow(MakeRow(attributes));
        else
            TagListItem(attributes);
        return;
    }
    if (Is(name, "td"))
    {
        // A td outside any row, or while a refused row is counted, does nothing.
        if (RowStack.empty() || IgnoredRows > 0)
            return;
        YSTMLTableRow* row = RowStack.back();
        if (closing)
        {
            // Closing a cell leaves no container until the next td. A close in a row with no cells
            // does nothing.
            if (row->GetCellCount() > 0)
            {
                CurrentContainer = nullptr;
                CurrentParagraph = nullptr;
            }
            return;
        }
        YSTMLTableCell* cell = MakeCell(attributes);
        row->AddCell(cell);
        CurrentContainer = cell;
        CurrentParagraph = nullptr;
        return;
    }

    // Pictures and blocks.
    if (Is(name, "img"))
    {
        // Images are inline and join the current paragraph as a run of their own.
        if (!closing && CurrentContainer != nullptr)
            AddInlineObject(MakeImage(attributes));
        return;
    }
    if (Is(name, "hline") || Is(name, "rectangle") || Is(name, "indicator"))
    {
        // Blocks stand beside paragraphs in the current container; closing tags for them do
        // nothing.
        if (closing || CurrentContainer == nullptr)
            return;
        if (Is(name, "hline"))
            AddBlock(MakeLine(attributes));
        else if (Is(name, "rectangle"))
            AddBlock(MakeRectangle(attributes));
        else
            AddBlock(MakeIndicator(attributes));
        return;
    }

    // User tag sets.
    ReplayTagSets(name, closing);
}

// Document operations

YSTMLContext YSTML::MakeContext(YDrawer& drawer, int32_t font, const YColor& color)
{
    YSTMLContext context;
    context.Document = this;
    context.Drawer = &drawer;
    // Font -1 means font 0, and a colour with zero alpha means the drawer's standard text colour.
    context.Font = font == -1 ? 0 : font;
    context.Color = color.A == 0 ? drawer.GetStdColor(YStdColor::Text) : color;
    return context;
}

void YSTML::Paint(YDrawer& drawer, const YRectT<int>& rect, bool inverted, int32_t font, const YColor& color)
{
    YSTMLContext context = MakeContext(drawer, font, color);
    // Layout for the rectangle's size must come before the container paints.
    Arrange(context, rect.GetWidth(), rect.GetHeight());
    YSTMLContainer::Paint(context, rect, inverted);
}

int32_t YSTML::GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font)
{
    YSTMLContext context = MakeContext(drawer, font, YColor());
    int32_t used = 0;
    const int32_t height = YSTMLContainer::GetHeightForWidth(context, width, used);
    if (usedWidth != nullptr)
        *usedWidth = used;
    return height;
}

int32_t YSTML::GetWidthForHeight(YDrawer& drawer, int32_t height, int32_t font)
{
    YSTMLContext context = MakeContext(drawer, font, YColor());
    // Binary search between the narrowest possible width and the width used with no limit, taking
    // height to shrink as width grows. low is never returned; e.g. with low 40, high 100 and
    // heights fitting from 70 up, the middles 70, 55, 62, 66, 68 and 69 leave the result at 70.
    int32_t low = YSTMLContainer::GetMinimalWidth(context);
    int32_t high = 0;
    YSTMLContainer::GetHeightForWidth(context, 0x7FFFFFFF, high);
    while (static_cast<int64_t>(high) - low > 1)
    {
        // The sum is taken in 64 bits so that two large widths cannot overflow.
        const int32_t middle = static_cast<int32_t>((static_cast<int64_t>(low) + high) / 2);
        int32_t used = 0;
        if (YSTMLContainer::GetHeightForWidth(context, middle, used) > height)
            low = middle;
        else
            high = middle;
    }
    return high;
}

int32_t YSTML::GetNaturalHeight(YDrawer& drawer, int32_t font)
{
    YSTMLContext context = MakeContext(drawer, font, YColor());
    return YSTMLContainer::GetMinimalHeight(context);
}

int32_t YSTML::GetMinimalWidth(YDrawer& drawer, int32_t font)
{
    YSTMLContext context = MakeContext(drawer, font, YColor());
    return YSTMLContainer::GetMinimalWidth(context);
}

// Picture table

namespace
{

int HomeSlot(int32_t identifier)
{
    // XORs the four bytes of the id together and keeps the low six bits, so the home slot is 0 to
    // 63; e.g. 0x01020304 gives 4 ^ 3 ^ 2 ^ 1 = 4.
    const uint32_t id = static_cast<uint32_t>(identifier);
    return static_cast<int>((id ^ (id >> 8) ^ (id >> 16) ^ (id >> 24)) & 63);
}

} // namespace

bool YSTML::AddImage(int32_t identifier, YBitmap* bitmap)
{
    // -1 marks a free slot.
    if (identifier == -1)
        return false;
    const int home = HomeSlot(identifier);
    // Linear probing from the home slot with wraparound; the call fails once every slot is taken.
    // The same id added twice takes a second slot, and FindImage returns the one that comes first
    // in the probe.
    for (int step = 0; step < PictureSlots; step++)
    {
        PictureSlot& slot = Pictures[static_cast<size_t>((home + step) % PictureSlots)];
        if (slot.Identifier == -1)
        {
            slot.Identifier = identifier;
            slot.Bitmap = bitmap;
            return true;
        }
    }
    return false;
}

YBitmap* YSTML::FindImage(int32_t identifier) const
{
    // Probes every slot from the home slot instead of stopping at a free one, so a miss costs a
    // full pass and returns null.
    const int home = HomeSlot(identifier);
    for (int step = 0; step < PictureSlots; step++)
    {
        const PictureSlot& slot = Pictures[static_cast<size_t>((home + step) % PictureSlots)];
        if (slot.Identifier == identifier)
            return slot.Bitmap;
    }
    return nullptr;
}
