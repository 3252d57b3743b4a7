// YAlphaMask: an 8-bit coverage image (glyphs, icon and shape masks) painted in one colour.
// The mask owns its coverage bytes, its run list and the bitmap cached for the last colour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/bitmaps/YBaseBitmap.h"
#include "graphics/colors/YColor.h"

class YBitmap;
class YStream;

// One maximal horizontal stretch of non-zero coverage, both columns inclusive.
struct YAlphaMaskRun
{
    int32_t Row;
    int32_t First;
    int32_t Last;
};

class YAlphaMask : public YBaseBitmap
{
public:
    // The alpha-mask stream's magic, the bytes "MASK" read as a little-endian integer.
    static constexpr uint32_t StreamMagic = 0x4B53414D;

    YAlphaMask();
    ~YAlphaMask() override;

    void Free();
    // Always reallocates; the coverage bytes are undefined afterwards.
    void SetSize(const YVector2DT<int>& size);
    // Sets every coverage byte; the run list and the coloured bitmap no longer match and go.
    void Fill(uint8_t coverage);

    // Reads a mask in the "MASK" stream format and replaces the contents.
    void Read(YStream& stream);
    // Reads the stream format from bytes in memory, without copying them.
    void ReadFromMemory(const uint8_t* bytes, int32_t length);
    // Writes the mask in the "MASK" stream format.
    void Write(YStream& stream) const;

    // The mask painted in the colour (alpha scaled by coverage); cached until another colour
    // is asked for. Owned by the mask.
    YBitmap* GetColoredBitmap(YColor color);

    // Replaces the run list by the runs of non-zero coverage, rows from the top.
    void BuildRunList();
    // The runs, or null when no run list was built.
    const std::vector<YAlphaMaskRun>* GetRunList() const { return RunList.get(); }

    void RotateClockwise(YAlphaMask& destination) const;

    uint8_t* GetData() { return Data.get(); }
    const uint8_t* GetData() const { return Data.get(); }
    uint8_t* GetRow(int y) { return Data.get() + static_cast<size_t>(y) * Width; }
    const uint8_t* GetRow(int y) const { return Data.get() + static_cast<size_t>(y) * Width; }

private:
    std::unique_ptr<YBitmap> ColoredBitmap;
    YColor ColoredBitmapColor = YColor::FromUInt32(0xFFFFFFFF);
    std::unique_ptr<uint8_t[]> Data;
    std::unique_ptr<std::vector<YAlphaMaskRun>> RunList;
};
