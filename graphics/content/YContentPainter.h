// YContentPainter: the interface of a content's custom painter object. A record that owns its
// painter deletes it with itself and clones it when the record is copied.
#pragma once

#include <cstdint>

#include "foundation/containers/YRectT.h"
#include "foundation/core/YObject.h"

class YContent;
class YDrawer;

class YContentPainter : public YObject
{
public:
    ~YContentPainter() override = default;

    virtual YContentPainter* Clone() const = 0;
    virtual void Paint(const YContent& owner, YDrawer& drawer, const YRectT<int>& rect) = 0;
    // The natural size.
    virtual void GetSize(const YContent& owner, YDrawer& drawer, int32_t& width, int32_t& height) = 0;
    virtual bool IsMultiLine() const = 0;
    virtual int32_t GetWidthForHeight(const YContent& owner, YDrawer& drawer, int32_t height) = 0;
    // usedWidth may be null.
    virtual int32_t GetHeightForWidth(const YContent& owner, YDrawer& drawer, int32_t width, int32_t* usedWidth) = 0;
    // The minimal width and height.
    virtual int32_t GetWidth(const YContent& owner, YDrawer& drawer) = 0;
    virtual int32_t GetHeight(const YContent& owner, YDrawer& drawer) = 0;
};
