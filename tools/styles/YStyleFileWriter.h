// Collects the resources of one style file and writes it in the resource-library format the
// styles read: int32 0, int32 index length, int32 data length, the compressed index document
// (the style definition with its "resources" list), then the data block.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/xml/YXmlItem.h"

#include <string>
#include <vector>

class YStyleFileWriter
{
public:
    // The definition document as XML text; its root becomes the index.
    explicit YStyleFileWriter(const std::string& definition);

    YXmlItem& GetIndex() { return Index; }
    // Adds the bytes as the resource id; the returned entry takes further attributes.
    YXmlItem& Add(const std::string& id, const std::vector<uint8_t>& bytes);
    // A picture as an uncompressed 32-bit TGA, top row first.
    YXmlItem& AddPicture(const std::string& id, const YBitmap& bitmap);
    YXmlItem& AddMask(const std::string& id, const YAlphaMask& mask);
    void Save(const std::string& path);

    static std::vector<uint8_t> EncodeTGA(const YBitmap& bitmap);

private:
    YXmlItem Index;
    YXmlItem* Resources = nullptr;
    std::vector<uint8_t> Data;
};
