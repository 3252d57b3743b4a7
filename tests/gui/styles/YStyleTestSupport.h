// Style files made in memory for the style tests: a definition document, pictures as TGA,
// masks and the 14 cursors every style needs, in the resource-library layout the styles read.
#pragma once

#include "graphics/bitmaps/YAlphaMask.h"
#include "graphics/bitmaps/YBitmap.h"
#include "streams/memory/YMemoryStream.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Collects resource entries and definition text, then Build packs them into one style file: three
// 32-bit header words, the XML index, then the resource bytes in entry order.
struct YTestStyleFile
{
    // One resource. Its id names it in the index, its bytes go into the data block, and its
    // attribute text is copied verbatim into its resource element, so that text must be
    // well-formed attribute syntax.
    struct Entry
    {
        std::string Id;
        std::vector<uint8_t> Bytes;
        std::string Attributes;
    };

    // The definition's root element (without "resources"), the body of its children, and
    // whether the standard cursors are added.
    std::string RootAttributes;
    // The default body gives each section the definition needs, plus three caption heights for
    // each of the five frames. Frame is declared below, but a default member initializer is
    // evaluated in the complete class, so the call is valid.
    std::string Body =
        std::string(
            R"(<defaultcontrolsizes/><minimalcontrolsizes/><fonts><normal/><bold/><italic/><small/><large1/><large2/><large3/></fonts>)") +
        R"(<hscrollbar arrowsize="0"/><vscrollbar arrowsize="0"/><controlcheckbox iconon="c" iconoff="c" icongrayed="c"/>)" +
        Frame("window") + Frame("panel") + Frame("control") + Frame("edit") + Frame("menu");

    // A frame element with the three captions a style must have.
    static std::string Frame(const std::string& name)
    {
        return "<" + name +
               R"(><smallcaption captionheight="14"/><normalcaption captionheight="20"/><largecaption captionheight="26"/></)" +
               name + ">";
    }
    // When true, Build appends the 14 cursor resources after the caller's own entries.
    bool WithCursors = true;
    std::vector<Entry> Entries;

    // Encodes the bitmap as 32-bit TGA. The 18-byte header holds width and height low byte first
    // in bytes 12 to 15, so a width of 300 gives 44 then 1. The pixels follow row by row from y =
    // 0, each as B, G, R, A.
    static std::vector<uint8_t> TGA(const YBitmap& bitmap)
    {
        const int w = bitmap.GetWidth(), h = bitmap.GetHeight();
        std::vector<uint8_t> bytes(18, 0);
        // Bytes 2, 16 and 17 are the TGA image type, pixel depth and descriptor fields. The depth
        // of 32 matches the four bytes written per pixel.
        bytes[2] = 2;
        bytes[12] = static_cast<uint8_t>(w);
        bytes[13] = static_cast<uint8_t>(w >> 8);
        bytes[14] = static_cast<uint8_t>(h);
        bytes[15] = static_cast<uint8_t>(h >> 8);
        bytes[16] = 32;
        bytes[17] = 0x28;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
            {
                YColor c = bitmap.GetPixel(x, y);
                bytes.insert(bytes.end(), {c.B, c.G, c.R, c.A});
            }
        return bytes;
    }
    // Writes a w by h alpha mask filled with 200 through YAlphaMask::Write, then copies the first
    // GetSize bytes of the stream's buffer.
    static std::vector<uint8_t> Mask(int w, int h)
    {
        YAlphaMask mask;
        mask.SetSize({w, h});
        mask.Fill(200);
        YMemoryStream stream;
        mask.Write(stream);
        const auto* data = static_cast<const uint8_t*>(stream.GetBuffer().GetData());
        return std::vector<uint8_t>(data, data + stream.GetSize());
    }
    void AddPicture(const std::string& id, const YBitmap& bitmap, const std::string& attributes = "")
    {
        Entries.push_back({id, TGA(bitmap), attributes});
    }
    void AddBytes(const std::string& id, std::vector<uint8_t> bytes) { Entries.push_back({id, std::move(bytes), ""}); }

    std::vector<uint8_t> Build() const
    {
        // Works on a copy, so Build stays const and repeated calls never add the cursors twice.
        std::vector<Entry> all = Entries;
        if (WithCursors)
        {
            const char* names[] = {"arrow",  "wait",      "cross", "ibeam", "link",    "no",      "pen",
                                   "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow"};
            // Each cursor is a 4 by 4 bitmap, so its TGA takes 18 + 4*4*4 = 82 bytes.
            YBitmap cursor({4, 4});
            for (const char* name : names)
                all.push_back({std::string("cursor") + name, TGA(cursor), R"(hotx="2" hoty="1")"});
        }
        std::string index = "<style " + RootAttributes + ">" + Body + "<resources>";
        std::vector<uint8_t> data;
        for (const Entry& entry : all)
        {
            // The offset is the data length before this entry is appended, so offsets count from
            // the start of the data block. With an 82-byte first entry, the second gets offset 82.
            index += "<resource id=\"" + entry.Id + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
                     std::to_string(entry.Bytes.size()) + "\" " + entry.Attributes + "/>";
            data.insert(data.end(), entry.Bytes.begin(), entry.Bytes.end());
        }
        index += "</resources></style>";
        std::vector<uint8_t> file;
        auto put = [&file](uint32_t v)
        {
            for (int i = 0; i < 4; i++)
                file.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        // put writes the low byte first. After the zero word come the index and data lengths, so
        // the data block starts at byte 12 plus the index length.
        put(0);
        put(static_cast<uint32_t>(index.size()));
        put(static_cast<uint32_t>(data.size()));
        file.insert(file.end(), index.begin(), index.end());
        file.insert(file.end(), data.begin(), data.end());
        return file;
    }
    void Load(YMemoryStream& stream) const
    {
        // Rewinds after writing so that a reader of the stream starts at the header.
        std::vector<uint8_t> bytes = Build();
        stream.Write(bytes.data(), static_cast<int>(bytes.size()));
        stream.Seek(0, YSeekStart);
    }
    void Save(const std::string& path) const
    {
        // Writes the same bytes Build makes to a binary file at path.
        std::vector<uint8_t> bytes = Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};
