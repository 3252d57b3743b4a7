// A two-dimensional point or size {x; y}.
#pragma once

// Components are value-initialised to T(), so a default vector of int is {0, 0}.
template <class T>
struct YVector2DT
{
    T x = T();
    T y = T();

    constexpr YVector2DT() = default;
    constexpr YVector2DT(T xValue, T yValue) : x(xValue), y(yValue) {}

    constexpr bool operator==(const YVector2DT& other) const = default;
    constexpr YVector2DT operator+(const YVector2DT& other) const { return {x + other.x, y + other.y}; }
    constexpr YVector2DT operator-(const YVector2DT& other) const { return {x - other.x, y - other.y}; }
    // Scales both components by the factor: {2, 3} * 4 gives {8, 12}.
    constexpr YVector2DT operator*(T factor) const { return {x * factor, y * factor}; }
    // The compound operators change the vector in place and return it, so calls can be chained.
    constexpr YVector2DT& operator+=(const YVector2DT& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr YVector2DT& operator-=(const YVector2DT& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }
};
