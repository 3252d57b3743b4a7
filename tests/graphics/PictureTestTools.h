// Helpers of the picture tests: a scratch folder, ImageMagick as the oracle, and loading and
// writing pictures through memory streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/bitmaps/YBitmap.h"
#include "tests/foundation/files/YTestFolder.h"

using Bytes = std::vector<uint8_t>;

// A fresh folder under the build folder, removed with its files at destruction.
class ScratchFolder
{
public:
    ScratchFolder() : Folder("graphics-scratch", YK_BINARY_DIR) {}
    std::string Path(const std::string& name) const { return Folder.Native(name); }

private:
    YTestFolder Folder;
};

// True when ImageMagick's convert can be run.
bool HaveImageMagick();
// Runs convert with the arguments (shell syntax); true on success.
bool Convert(const std::string& arguments);
// One convert command that writes each picture's 8-bit RGBA bytes, row by row, as ImageMagick
// decodes it, into the picture's path + ".rgba".
std::string ImageMagickRGBACommand(const std::vector<std::string>& paths);

// Shell commands run in steps: the commands of one step at the same time, the steps one after
// the other.
using CommandSteps = std::vector<std::vector<std::string>>;
// Runs the steps in the folder; true when every command succeeded.
bool RunSteps(const CommandSteps& steps, const std::string& folder);
// Runs the steps (whose commands name their files relative to the folder they run in) once per
// build folder: other test processes of the same commands find the files already made. Returns
// the folder, or an empty text when a command failed.
std::string MakeFilesOnce(const CommandSteps& steps);

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

enum class PictureFormat
{
    PNG,
    JPEG,
    TGA
};
// Loads the bytes with the reader of the format through a memory stream.
void LoadPicture(YBitmap& bitmap, PictureFormat format, const Bytes& bytes);
// The bitmap written by WritePNG into a memory stream.
Bytes WritePNGBytes(const YBitmap& bitmap);
// The bitmap's colours as RGBA bytes, row by row (palette images through their palette).
Bytes BitmapRGBA(const YBitmap& bitmap);
// The largest difference of any byte; the sizes must be equal.
int MaxDifference(const Bytes& a, const Bytes& b);
// Expects the picture, written as PNG, to equal the golden file byte for byte and pixel for
// pixel; with YK_UPDATE_GOLDEN set in the environment the golden file is written first.
void ExpectGoldenPNG(const YBitmap& picture, const std::string& goldenPath);
