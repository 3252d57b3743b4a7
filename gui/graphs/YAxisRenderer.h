// Axis renderers: the label makers of graph editors and static axes. A renderer answers, for a
// strip along an axis and a view window (fractions start .. end of the axis's full range), the
// labels that fall into the view with their pixels and contents, dropping those that would
// overlap the one before. YAxisRendererList holds explicit labels under its own lock; the decibel,
// integer, percent and log-frequency renderers fill such a list; YAxisRendererLevelGeneralized
// picks a level scale by type for a side of a graph editor.
#pragma once

#include "foundation/text/YString.h"
#include "foundation/threads/YLock.h"
#include "graphics/content/YContent.h"
#include "gui/values/YValueEnumTraits.h"

#include <cstdint>
#include <memory>
#include <vector>

class YDrawer;
class YGraphEditor;
class YXmlItem;

struct YAxisLabel
{
    int Pixel = 0;
    double Position = 0; // view units of the full range
    YContent Content;
};

struct YAxisTick
{
    int Pixel = 0;
    double Position = 0;
};

class YAxisRenderer
{
public:
    virtual ~YAxisRenderer() = default;

    // The labels inside start .. end along the strip: orientation 1 runs from the strip's left
    // edge to its right, 2 from its bottom up. Extra ticks (may be null) stay empty unless the
    // renderer marks positions between its labels.
    virtual void Render(YDrawer& drawer, const YRectT<int>& strip, int orientation, std::vector<YAxisLabel>& labels,
                        std::vector<YAxisTick>* ticks, double start, double end) = 0;

    // The pixel of a view position along the strip.
    static int PixelOf(const YRectT<int>& strip, int orientation, double position, double start, double end);
};

// A label placed by YAxisRendererList::ComputeLabels: its pixel along the axis (from the bottom
// edge's y2 upwards on a vertical axis), its value 0 .. 1, its size along the axis and its box.
struct YAxisPlacedLabel
{
    YContent Caption;
    double Pixel = 0;
    double Value = 0;
    double Normalised = 0;
    int Size = 0;
    YRectT<int> Rect{0, 0, -1, -1};
};

struct YAxisMinorTick
{
    double Pixel = 0;
    double Value = 0;
};

struct YAxisLabelsOutput
{
    std::vector<YAxisPlacedLabel> Labels;
    std::vector<YAxisMinorTick> MinorTicks;
    bool ShowMinorTicks = false;
};

// How DrawAxis paints: the gap between labels and the tick marks at them.
struct YAxisStyle
{
    int Spacing = 10;
    bool ShowTicks = true;
    bool TicksTopOrLeft = false;
    int TickLength = 2;
};

class YAxisRendererList : public YAxisRenderer
{
public:
    void Render(YDrawer& drawer, const YRectT<int>& strip, int orientation, std::vector<YAxisLabel>& labels,
                std::vector<YAxisTick>* ticks, double start, double end) override;

    // Appends a label at a position 0 .. 1, under the list's lock.
    void AddItem(const YContent& content, double position);
    void Clear();
    // Clears the list and adds n% for n = first, first + step, ... last at (n - first) / (last - first).
    void AddPercentItems(int first, int last, int step);
    // The same with the integers alone.
    void AddIntegerItems(int first, int last, int step);
    int GetCount() const;
    // The label text and position of an item.
    YString GetText(int index) const;
    double GetPosition(int index) const;

    // Places the labels along a rectangle (direction 1 horizontal, else vertical from the bottom
    // up) with at least spacing pixels between them: a label at value 1 ends at the axis end,
    // one at 0 starts at its start, the others are centred on their pixels and kept from the
    // highest value down while they fit. Minimum and maximum map values onto the axis (0 and 1:
    // the labels' own positions).
    void ComputeLabels(YDrawer& drawer, const YRectT<int>& rect, int direction, YAxisLabelsOutput& output, int spacing,
                       double minimum, double maximum);

    // Pixels kept free between neighbouring labels.
    int Spacing = 4;
    // ComputeLabels reports the values of dropped labels as minor ticks.
    bool ShowMinorTicks = false;

protected:
    mutable YLock Lock;

private:
    struct Item
    {
        YContent Content;
        double Position;
    };
    std::vector<Item> Items; // guarded by Lock
};

// Decibel labels at every step-th integer from the rounded minimum to the rounded maximum, raised
// so that 0 is labelled when the range spans it; the unit follows after a blank when not empty.
class YAxisRendererVolumedBValues : public YAxisRendererList
{
public:
    YAxisRendererVolumedBValues(int step, const YString& unit, double minimum, double maximum);

    // Replaces the labels: every step-th integer from round(minimum) (raised so that 0 is one of
    // them when the range spans it) up to round(maximum), the last one at value 1.
    void SetRange(int step, const YString& unit, double minimum, double maximum);
};

// Computes a list renderer's labels for the rectangle and paints them with their tick marks.
void DrawAxis(YAxisRendererList& renderer, YDrawer& drawer, const YRectT<int>& rect, int direction,
              const YAxisStyle& style);

// Decibels on a square-root amplitude scale: "silence" at 0, then every 6 dB from -120 dB up to
// the maximum, which lands at 1; dropped labels become minor ticks.
class YAxisRendererVolumedB : public YAxisRendererList
{
public:
    explicit YAxisRendererVolumedB(int maximumDecibels);
};

// The integers first, first + step, ... last at evenly spaced positions.
class YAxisRendererIntegers : public YAxisRendererList
{
public:
    YAxisRendererIntegers(int first, int last, int step);
};

// Frequencies 20, 50, 100, 200, 500 Hz ... on a logarithmic axis from minimum to maximum (log10 Hz).
class YAxisRendererFrequencyLog : public YAxisRendererList
{
public:
    YAxisRendererFrequencyLog(double minimum, double maximum);
};

// The level scales a time-graph editor side can show.
enum class YAxisRendererLevelGeneralizedType : int32_t
{
    None = 0,
    dB = 1,
    Minus80dB = 2,
    Minus40dB = 3,
    EBU9 = 4,
    EBU18 = 5,
    EBU27 = 6,
};

// The level scales as an enumeration value (the axis switchers of the time-graph settings).
YVALUE_ENUM_TRAITS(YAxisRendererLevelGeneralizedType, 7, nullptr);

// "None", "dB", "-80dB", "-40dB", "EBU +9", "EBU +18" or "EBU +27"; an empty or unknown name,
// compared without regard to case, gives None.
YAxisRendererLevelGeneralizedType ParseAxisRendererLevelGeneralizedType(const YString& name);
const char* GetAxisRendererLevelGeneralizedTypeName(YAxisRendererLevelGeneralizedType type);

class YAxisRendererLevelGeneralized : public YAxisRenderer
{
public:
    YAxisRendererLevelGeneralized();

    void Render(YDrawer& drawer, const YRectT<int>& strip, int orientation, std::vector<YAxisLabel>& labels,
                std::vector<YAxisTick>* ticks, double start, double end) override;

    YAxisRendererLevelGeneralizedType GetType() const { return Type; }
    // Rebuilds the labels of the type.
    void SetType(YAxisRendererLevelGeneralizedType type);
    // The linked storage of the type, for value controls (call Actualise after a change).
    int32_t* GetTypeStorage() { return reinterpret_cast<int32_t*>(&Type); }
    // Rebuilds the labels after the type storage was written.
    void Actualise() { SetType(Type); }
    // The level range of the type (decibels or loudness units); 0 .. 0 for None.
    void GetRange(double& minimum, double& maximum) const;
    // Stores the type's name under the key, or loads it (an absent key keeps the type).
    void StoreLoad(YXmlItem& element, bool storing, const char* key);
    // Hides the editor's left (side 0) or right (side 1) scale for None, else shows it with this
    // renderer and the type's range.
    void ApplyTo(YGraphEditor& editor, int side);

private:
    YAxisRendererLevelGeneralizedType Type = YAxisRendererLevelGeneralizedType::None;
    std::unique_ptr<YAxisRendererVolumedBValues> Labels;
};
