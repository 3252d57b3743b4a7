// A rectangle of two corners {x1; y1; x2; y2}. Integer rectangles are inclusive: (x1, y1) is the
// first pixel and (x2, y2) the last, so the width is x2 - x1 + 1; empty when x2 < x1 or y2 < y1.
#pragma once

#include "foundation/containers/YVector2DT.h"

template <class T>
struct YRectT
{
    T x1 = T();
    T y1 = T();
    T x2 = T();
    T y2 = T();

    constexpr YRectT() = default;
    constexpr YRectT(T left, T top, T right, T bottom) : x1(left), y1(top), x2(right), y2(bottom) {}
    constexpr YRectT(const YVector2DT<T>& topLeft, const YVector2DT<T>& bottomRight)
        : x1(topLeft.x), y1(topLeft.y), x2(bottomRight.x), y2(bottomRight.y)
    {
    }

    constexpr bool operator==(const YRectT& other) const = default;

    constexpr T GetWidth() const { return x2 - x1 + 1; }
    constexpr T GetHeight() const { return y2 - y1 + 1; }
    constexpr YVector2DT<T> GetSize() const { return {GetWidth(), GetHeight()}; }
    constexpr YVector2DT<T> GetTopLeft() const { return {x1, y1}; }
    constexpr YVector2DT<T> GetBottomRight() const { return {x2, y2}; }
    constexpr bool IsEmpty() const { return x2 < x1 || y2 < y1; }
    constexpr bool Contains(const YVector2DT<T>& point) const
    {
        return point.x >= x1 && point.x <= x2 && point.y >= y1 && point.y <= y2;
    }
    // The common part of both rectangles (empty when they do not meet).
    constexpr YRectT Intersect(const YRectT& other) const
    {
        return {x1 > other.x1 ? x1 : other.x1, y1 > other.y1 ? y1 : other.y1, x2 < other.x2 ? x2 : other.x2,
                y2 < other.y2 ? y2 : other.y2};
    }
    constexpr YRectT Offset(const YVector2DT<T>& delta) const
    {
        return {x1 + delta.x, y1 + delta.y, x2 + delta.x, y2 + delta.y};
    }
};
