// The process-wide tables of the signal generator: sixteen base shapes of one period (8192
// floats each) that the "Normal" mode morphs between, and thirty-seven step shapes (1024 floats
// each) that draw the steps of a step sequence. Each base shape is built on its first use, the step
// shapes together on the first use of one (thread-safe, in static storage: nothing is allocated),
// never freed, read-only afterwards.
#pragma once

class YSignalGeneratorShapes
{
public:
    static constexpr int ShapeCount = 16;
    static constexpr int ShapeSize = 8192;
    static constexpr int StepShapeCount = 37;
    static constexpr int StepShapeSize = 1024;
    // The default shape position ("Sine") and the indexes of "Triangle" and "Rectangle".
    static constexpr int SineIndex = 5;
    static constexpr int TriangleIndex = 1;
    static constexpr int RectangleIndex = 11;

    // Builds every table that does not exist yet.
    static void Build();

    // index clamped to the table range.
    static const float* GetShape(int index);
    static const char* GetShapeName(int index);
    static const float* GetStepShape(int index);
    static const char* GetStepShapeName(int index);
};
