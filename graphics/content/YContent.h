// YContent: the handle through which controls hold what they show. Copies share one
// YContentData (one counter increment); a holder that changes a shared record gets its own
// copy first (Edit).
#pragma once

#include "foundation/core/YRefCountedObject.h"
#include "graphics/content/YContentData.h"

class YStringFormatter;

class YContent : public YRefCountedObject<YContentData>
{
public:
    // An empty record.
    YContent() = default;
    // A text with its YTextFlags.
    YContent(const YStringFormatter& text, int flags);
    YContent(const char* text, int flags);

    const YContentData& GetData() const { return GetShared(); }
    // The record, unshared first.
    YContentData& Edit() { return GetPrivate(); }

    // The text call-back's result, else the text.
    YString GetText() const;
    // The picture by its kind; null when there is none.
    YBaseBitmap* GetImage(YDrawer& drawer) const;

    void Paint(YDrawer& drawer, const YRectT<int>& rect) const { GetData().Paint(*this, drawer, rect); }
    int32_t GetHeightForWidth(YDrawer& drawer, int32_t width, int32_t* usedWidth) const
    {
        return GetData().GetHeightForWidth(*this, drawer, width, usedWidth);
    }
    int32_t GetWidthForHeight(YDrawer& drawer, int32_t height) const
    {
        return GetData().GetWidthForHeight(*this, drawer, height);
    }
    YVector2DT<int> GetSize(YDrawer& drawer) const
    {
        YVector2DT<int> size;
        GetData().GetSize(*this, drawer, size.x, size.y);
        return size;
    }
    int32_t GetWidth(YDrawer& drawer) const { return GetData().GetWidth(*this, drawer); }
    int32_t GetHeight(YDrawer& drawer) const { return GetData().GetHeight(*this, drawer); }
    bool IsEmpty() const { return GetData().IsEmpty(*this); }
    bool IsPlainText() const { return GetData().IsPlainText(*this); }
    bool IsMultiLine() const { return GetData().IsMultiLine(*this); }

private:
    void SetInitialText(const YString& text, int flags);
};
