/*
 * Test helpers that use ImageMagick's convert as a reference decoder, run batches of shell
 * commands through a generated script, cache their output once per build folder, and move pictures
 * between files, memory streams and YBitmap. MakeFilesOnce hashes the command text to name a
 * folder. It builds that folder with RunSteps in a temporary folder and renames it into place
 * after writing a done marker. ExpectGoldenPNG writes the bitmap as PNG through a memory stream,
 * optionally refreshes the golden file, reloads it, and then compares both the decoded pixels and
 * the raw bytes.
 */
#include "PictureTestTools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "streams/memory/YMemoryStream.h"

bool HaveImageMagick()
{
    // The probe runs once per process; the static local keeps its answer for every later call.
    static const bool available = std::system("convert -version >/dev/null 2>&1") == 0;
    return available;
}

bool Convert(const std::string& arguments)
{
    return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0;
}

std::string ImageMagickRGBACommand(const std::vector<std::string>& paths)
{
    // -auto-orient turns bottom-up TGA files the right way up, as their header says.
    std::string command = "convert";
    for (const std::string& path : paths)
        command += " \\( '" + path + "' -auto-orient -depth 8 -write 'rgba:" + path + ".rgba' \\)";
    // Each path has its own parenthesised group, so -auto-orient and -depth apply only to that
    // picture; null: discards the remaining image list once every group has written its .rgba
    // file.
    return command + " null:";
}

bool RunSteps(const CommandSteps& steps, const std::string& folder)
{
    // A script is used instead of one system call per command, so that the commands of a step
    // start as background jobs of one shell and can be waited on.
    std::ofstream script(folder + "/commands.sh");
    // One thread per convert: the commands of a step already run side by side.
    script << "export MAGICK_THREAD_LIMIT=1\n";
    for (const auto& step : steps)
    {
        script << "pids=\n";
        for (const std::string& command : step)
            script << "( " << command << " ) 2>/dev/null &\npids=\"$pids $!\"\n";
        // Waiting on every pid of the step before writing the next step keeps the steps in order;
        // the first failed job ends the script with status 1, so later steps never run.
        script << "for pid in $pids; do wait $pid || exit 1; done\n";
    }
    script.close();
    // The script runs with the folder as its working directory, which is why the commands name
    // their files relative to it.
    return std::system(("cd '" + folder + "' && sh commands.sh").c_str()) == 0;
}

std::string MakeFilesOnce(const CommandSteps& steps)
{
    std::string all;
    for (const auto& step : steps)
        for (const std::string& command : step)
            all += command + "\n";
    char key[32];
    // The folder name comes from the hash of all commands joined by newlines, so the same steps
    // map to the same folder in every process; %016zx pads the hash to 16 hex digits.
    std::snprintf(key, sizeof(key), "%016zx", std::hash<std::string>()(all));
    const std::string folder = std::string(YK_BINARY_DIR) + "/test-pictures-" + key;
    // The done marker, not the folder itself, signals a finished set.
    if (std::filesystem::exists(folder + "/done"))
        return folder;
    // Made in a folder of its own and renamed into place, so that processes never see half a set.
    std::string made = std::string(YK_BINARY_DIR) + "/test-pictures-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so made then holds the real path.
    if (!mkdtemp(made.data()))
        return {};
    std::error_code ignored;
    if (!RunSteps(steps, made))
    {
        std::filesystem::remove_all(made, ignored);
        return {};
    }
    // The marker is written before the rename, so the folder already looks complete when it
    // appears under its final name.
    std::ofstream(made + "/done") << "made\n";
    // When the rename fails, for example because another process put its set there first, this
    // copy is removed and the other one is used.
    std::filesystem::rename(made, folder, ignored);
    if (ignored)
        std::filesystem::remove_all(made, ignored);
    return std::filesystem::exists(folder + "/done") ? folder : std::string();
}

Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // An unopened file gives an empty vector, because the iterator reaches end of stream at once.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void LoadPicture(YBitmap& bitmap, PictureFormat format, const Bytes& bytes)
{
    YMemoryStream stream;
    stream.SetData(bytes.data(), static_cast<int>(bytes.size()));
    switch (format)
    {
        case PictureFormat::PNG: bitmap.LoadPNG(stream); break;
        case PictureFormat::JPEG: bitmap.LoadJPEG(stream); break;
        case PictureFormat::TGA: bitmap.LoadTGA(stream); break;
    }
}

Bytes WritePNGBytes(const YBitmap& bitmap)
{
    YMemoryStream stream;
    bitmap.WritePNG(stream);
    const auto* data = static_cast<const uint8_t*>(stream.GetBuffer().GetData());
    return Bytes(data, data + stream.GetSize());
}

Bytes BitmapRGBA(const YBitmap& bitmap)
{
    Bytes bytes;
    // Four bytes per pixel; the product is computed in size_t.
    bytes.reserve(static_cast<size_t>(bitmap.GetWidth()) * bitmap.GetHeight() * 4);
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
        {
            const YColor c = bitmap.GetPixel(x, y);
            bytes.insert(bytes.end(), {c.R, c.G, c.B, c.A});
        }
    return bytes;
}

int MaxDifference(const Bytes& a, const Bytes& b)
{
    int most = 0;
    // Only the overlapping prefix is compared; if either input is empty the result is 0.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    return most;
}

void ExpectGoldenPNG(const YBitmap& picture, const std::string& goldenPath)
{
    const Bytes png = WritePNGBytes(picture);
    // With the variable set, the golden file is overwritten first, so the byte check below
    // compares against what was just written.
    if (std::getenv("YK_UPDATE_GOLDEN"))
        WriteFileBytes(goldenPath, png);
    const Bytes golden = ReadFileBytes(goldenPath);
    // ASSERT stops the test here when the golden file is missing or empty.
    ASSERT_FALSE(golden.empty()) << goldenPath;
    YBitmap stored;
    LoadPicture(stored, PictureFormat::PNG, golden);
    // The pixels are checked apart from the bytes, so a change in the encoder's output is reported
    // separately from a visible difference.
    EXPECT_EQ(BitmapRGBA(stored), BitmapRGBA(picture)) << "the pixels differ from " << goldenPath;
    EXPECT_EQ(png, golden) << "the PNG bytes differ from " << goldenPath;
}
