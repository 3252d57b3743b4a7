/*
 * Reads and shows the generator's shape position. A text splits at commas into one or two parts,
 * each an optional percent followed by a shape name. One name gives its index; two neighbours give
 * the lower index plus the upper shape's share. Any other text falls back to the plain number
 * parser.
 */
#include "gui/values/YValueSignalGeneratorShape.h"

#include "dsp/generators/YSignalGenerator.h"
#include "dsp/generators/YSignalGeneratorShapes.h"
#include "foundation/core/YCharFilter.h"
#include "foundation/text/YStringList.h"
#include "gui/values/YValueTextReader.h"

#include <cstdlib>

namespace
{

struct ShapePart
{
    // Stays -1 until a name matches.
    int Shape = -1;
    double Percent = 0;
    bool HasPercent = false;
};

// "Sine" or "30% Sine": the shape's index, and the percent when one is given.
bool ReadShapePart(const YString& text, ShapePart& part)
{
    YString name(text);
    name.Trim();
    YLeadingNumber percent = ReadLeadingNumber(name);
    // A leading number must be followed by '%'; otherwise the part is rejected.
    if (percent.Found)
    {
        YString rest = TrimmedFrom(name, percent.End);
        if (rest.IsEmpty() || rest[0] != '%')
            return false;
        part.Percent = percent.Value;
        part.HasPercent = true;
        name = TrimmedFrom(rest, 1);
    }
    for (int i = 0; i < YSignalGeneratorShapes::ShapeCount; i++)
    {
        // Names are compared ignoring case, over every shape index.
        if (name.EqualsNoCase(YSignalGeneratorShapes::GetShapeName(i)))
        {
            part.Shape = i;
            return true;
        }
    }
    return false;
}

} // namespace

bool YValueSignalGeneratorShape::ParseShape(const YString& text, double& position)
{
    YStringList parts;
    text.Split(',', parts);
    ShapePart first;
    if (parts.GetCount() < 1 || parts.GetCount() > 2 || !ReadShapePart(parts[0], first))
        return false;
    if (parts.GetCount() == 1)
    {
        position = first.Shape;
        return true;
    }
    ShapePart second;
    // Only adjacent shapes mix; two equal names or shapes further apart are rejected.
    if (!ReadShapePart(parts[1], second) || std::abs(first.Shape - second.Shape) != 1)
        return false;
    // The share of the upper shape is the fraction above the lower one.
    const ShapePart& lower = first.Shape < second.Shape ? first : second;
    const ShapePart& upper = first.Shape < second.Shape ? second : first;
    // The upper shape's percent wins, otherwise 100 minus the lower one's, otherwise half each.
    // For shapes 3 and 4, "30%" on shape 4 gives 3.3, "70%" on shape 3 alone also gives 3.3, and
    // no percent gives 3.5.
    double share = upper.HasPercent ? upper.Percent : (lower.HasPercent ? 100 - lower.Percent : 50);
    position = lower.Shape + share * 0.01;
    return true;
}

const YCharFilter::Interface& YValueSignalGeneratorShape::GetCharFilter() const
{
    // Every character is allowed, so shape names and '%' can be typed.
    return YCharFilter::AllFilter;
}

YString YValueSignalGeneratorShape::FormatValue() const
{
    return YSignalGenerator::FormatShape(GetNumber());
}

YString YValueSignalGeneratorShape::FormatFrom01Text(double position) const
{
    return YSignalGenerator::FormatShape(15 * position);
}

bool YValueSignalGeneratorShape::ParseValue(const YString& text)
{
    double position;
    if (!ParseShape(text, position))
        return YValueNumber::ParseValue(text);
    // Assign clamps to the range.
    return Assign(position);
}
