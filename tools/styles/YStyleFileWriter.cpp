/*
 * Collects the pieces of one style file in memory: the constructor parses the definition XML into
 * Index and keeps its "resources" element. Each Add appends a "resource" entry whose offset and
 * size locate the bytes it appends to Data. Pictures are stored as TGA bytes and masks in
 * YAlphaMask's own serialized form. Save compresses the index, then writes the three-word header,
 * the index and Data in one file, so it is called once, after every Add.
 */
#include "YStyleFileWriter.h"

#include "foundation/core/YException.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"

YStyleFileWriter::YStyleFileWriter(const std::string& definition)
{
    YMemoryStream text;
    text.Write(definition.data(), static_cast<int>(definition.size()));
    // The parse reads from the start of the memory stream, so the position written to is rewound
    // first.
    text.Seek(0, YSeekStart);
    Index.LoadFromStream(text);
    // Resources points into Index, and GetOrAddSubItem creates the element when the definition has
    // none.
    Resources = Index.GetOrAddSubItem("resources");
}

YXmlItem& YStyleFileWriter::Add(const std::string& id, const std::vector<uint8_t>& bytes)
{
    YXmlItem* entry = Resources->AddSubItem("resource");
    YString name;
    name.SetUTF8(id.c_str());
    entry->SetAttribute("id", name);
    // The offset is counted from the start of the data block and taken before the bytes are
    // appended: after resources of 100 and 40 bytes, the next one gets offset 140.
    entry->SetIntegerAttribute("offset", static_cast<int64_t>(Data.size()));
    entry->SetIntegerAttribute("size", static_cast<int64_t>(bytes.size()));
    Data.insert(Data.end(), bytes.begin(), bytes.end());
    return *entry;
}

std::vector<uint8_t> YStyleFileWriter::EncodeTGA(const YBitmap& bitmap)
{
    const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2; // uncompressed true colour
    // Width and height are 16-bit little-endian fields: width 300 is stored as 0x2C, 0x01.
    bytes[12] = static_cast<uint8_t>(w & 0xFF);
    bytes[13] = static_cast<uint8_t>(w >> 8);
    bytes[14] = static_cast<uint8_t>(h & 0xFF);
    bytes[15] = static_cast<uint8_t>(h >> 8);
    bytes[16] = 32;
    bytes[17] = 0x28; // top row first, 8 alpha bits
    bytes.reserve(18 + static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            YColor c = bitmap.GetPixel(x, y);
            // TGA stores each pixel as B, G, R, A.
            bytes.insert(bytes.end(), {c.B, c.G, c.R, c.A});
        }
    return bytes;
}

YXmlItem& YStyleFileWriter::AddPicture(const std::string& id, const YBitmap& bitmap)
{
    return Add(id, EncodeTGA(bitmap));
}

YXmlItem& YStyleFileWriter::AddMask(const std::string& id, const YAlphaMask& mask)
{
    YMemoryStream stream;
    mask.Write(stream);
    const auto* data = static_cast<const uint8_t*>(stream.GetBuffer().GetData());
    // Copies exactly the GetSize bytes the mask wrote out of the memory stream's buffer.
    return Add(id, std::vector<uint8_t>(data, data + stream.GetSize()));
}

void YStyleFileWriter::Save(const std::string& path)
{
    YMemoryStream index;
    Index.SaveCompressedToStream(index, "utf-8");
    YString target;
    target.SetUTF8(path.c_str());
    YFileStream file(target, YFileStream::FlagWrite | YFileStream::FlagCreate);
    // Writes a 32-bit value in little-endian order, whatever the host's byte order.
    auto writeInt = [&file](uint32_t value)
    {
        uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        file.Write(bytes, 4);
    };
    // Header: a zero word, the compressed index length and the data length, read in that order
    // before the two blocks.
    writeInt(0);
    writeInt(static_cast<uint32_t>(index.GetSize()));
    writeInt(static_cast<uint32_t>(Data.size()));
    file.Write(index.GetBuffer().GetData(), static_cast<int>(index.GetSize()));
    // With no resources, the file ends right after the index.
    if (!Data.empty())
        file.Write(Data.data(), static_cast<int>(Data.size()));
    file.Close();
}
