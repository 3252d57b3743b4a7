// The picture readers against ImageMagick: files made by convert at test time must decode to the
// RGBA that convert itself decodes; cut or damaged files must throw YException.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "PictureTestTools.h"
#include "foundation/core/YException.h"

namespace
{

// The file name also keys ImageMagick's decoding of the file, which is read back from the path
// plus ".rgba".
struct PictureCase
{
    const char* name;      // the file made
    const char* arguments; // convert's arguments between the source and the file
    PictureFormat format;
    int tolerance; // largest byte difference allowed against ImageMagick
    bool palette;  // whether the bitmap should be a palette image
};

// The table covers PNG colour types at bit depths 1 to 16, with and without interlacing. It also
// covers four kinds of JPEG (progressive, subsampled, grey and CMYK) and TGA in raw and RLE forms.
// Tolerance is 0 for the lossless formats and 2 for JPEG. Grey PNGs are expected to load as
// palette images, but grey TGAs are not.
const PictureCase Cases[] = {
    {"rgba8.png", "PNG32:", PictureFormat::PNG, 0, false},
    {"rgb8.png", "-alpha off PNG24:", PictureFormat::PNG, 0, false},
    {"rgba16.png", "-depth 16 PNG64:", PictureFormat::PNG, 0, false},
    {"rgb16.png", "-alpha off -depth 16 PNG48:", PictureFormat::PNG, 0, false},
    {"grey8.png", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=8 ", PictureFormat::PNG,
     0, true},
    {"grey16.png", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=16 ", PictureFormat::PNG,
     0, true},
    {"grey4.png", "-alpha off -colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4 ",
     PictureFormat::PNG, 0, true},
    {"grey1.png", "-alpha off -colorspace Gray -threshold 50% -define png:color-type=0 -define png:bit-depth=1 ",
     PictureFormat::PNG, 0, true},
    {"greyalpha8.png", "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8 ", PictureFormat::PNG, 0,
     false},
    {"greyalpha16.png", "-colorspace Gray -define png:color-type=4 -define png:bit-depth=16 ", PictureFormat::PNG, 0,
     false},
    {"palette8.png", "PNG8:", PictureFormat::PNG, 0, true},
    {"palette4.png", "-alpha off -colors 16 -define png:bit-depth=4 PNG8:", PictureFormat::PNG, 0, true},
    {"rgbtrns16.png", "-alpha off -fill red -draw 'point 3,3' -transparent red -define png:color-type=2 ",
     PictureFormat::PNG, 0, false},
    {"interlaced.png", "-interlace PNG PNG32:", PictureFormat::PNG, 0, false},
    {"interlacedgrey16.png",
     "-alpha off -colorspace Gray -interlace PNG -define png:color-type=0 -define png:bit-depth=16 ",
     PictureFormat::PNG, 0, true},
    {"interlacedpalette.png", "-interlace PNG PNG8:", PictureFormat::PNG, 0, true},
    {"quality90.jpg", "-alpha off -quality 90 ", PictureFormat::JPEG, 2, false},
    {"subsampled.jpg", "-alpha off -quality 75 -sampling-factor 2x2 ", PictureFormat::JPEG, 2, false},
    {"progressive.jpg", "-alpha off -interlace JPEG ", PictureFormat::JPEG, 2, false},
    {"grey.jpg", "-alpha off -colorspace Gray ", PictureFormat::JPEG, 2, false},
    {"cmyk.jpg", "-alpha off -colorspace CMYK ", PictureFormat::JPEG, 2, false},
    {"rgba.tga", "TGA:", PictureFormat::TGA, 0, false},
    {"rgb.tga", "-alpha off TGA:", PictureFormat::TGA, 0, false},
    {"rlergba.tga", "-compress RLE TGA:", PictureFormat::TGA, 0, false},
    {"rlergb.tga", "-alpha off -compress RLE TGA:", PictureFormat::TGA, 0, false},
    {"grey.tga", "-alpha off -colorspace Gray -type Grayscale TGA:", PictureFormat::TGA, 0, false},
    {"rlegrey.tga", "-alpha off -colorspace Gray -type Grayscale -compress RLE TGA:", PictureFormat::TGA, 0, false},
    {"palette.tga", "-alpha off -type Palette TGA:", PictureFormat::TGA, 0, true},
    {"rlepalette.tga", "-alpha off -type Palette -compress RLE TGA:", PictureFormat::TGA, 0, true},
};

// Makes every file of the table and ImageMagick's decoding of it once per build folder.
class PictureFilesTest : public ::testing::Test
{
protected:
    // Runs once for the suite. It builds the source, then runs one convert call per case, then one
    // call that dumps every file's RGBA. When convert is missing it makes nothing and leaves
    // Folder null; SetUp then skips every test.
    static void SetUpTestSuite()
    {
        if (!HaveImageMagick())
            return;
        // An odd-sized colourful picture with an alpha gradient, 16 bits per channel.
        const std::string source =
            "convert -size 23x17 -seed 7 plasma:fractal \\( -size 23x17 gradient:gray90-gray5 \\) "
            "-alpha off -compose CopyOpacity -composite source.png";
        std::vector<std::string> variants, names;
        for (const PictureCase& c : Cases)
        {
            variants.push_back("convert source.png " + std::string(c.arguments) + c.name);
            names.push_back(c.name);
        }
        // The three groups of steps run in order. The result is the folder holding the pictures,
        // or an empty string that SetUp turns into an assertion failure.
        Pictures = MakeFilesOnce({{source}, variants, {ImageMagickRGBACommand(names)}});
        // Files that the tests write themselves go to this separate folder rather than the shared
        // pictures folder. TearDownTestSuite deletes it.
        Folder = new ScratchFolder();
    }
    static void TearDownTestSuite()
    {
        delete Folder;
        Folder = nullptr;
    }
    void SetUp() override
    {
        if (!HaveImageMagick())
            GTEST_SKIP() << "ImageMagick's convert is not installed";
        ASSERT_FALSE(Pictures.empty()) << "convert could not make the test pictures";
    }

    static std::string Source() { return Pictures + "/source.png"; }
    static std::string Path(const PictureCase& c) { return Pictures + "/" + c.name; }
    static Bytes File(const PictureCase& c) { return ReadFileBytes(Path(c)); }
    static Bytes ExpectedRGBA(const std::string& path) { return ReadFileBytes(path + ".rgba"); }

    // Folder of the generated pictures, shared by all tests in the suite; it is empty unless
    // SetUpTestSuite made them.
    static std::string Pictures;
    // Created in SetUpTestSuite and deleted in TearDownTestSuite; it stays null when ImageMagick
    // is missing.
    static ScratchFolder* Folder;
};

std::string PictureFilesTest::Pictures;
ScratchFolder* PictureFilesTest::Folder = nullptr;

TEST_F(PictureFilesTest, DecodesLikeImageMagick)
{
    for (const PictureCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes expected = ExpectedRGBA(Path(c));
        // ImageMagick's dump must hold 23 × 17 pixels of 4 bytes, which is 1564 bytes, for the
        // byte comparison below to line up.
        ASSERT_EQ(expected.size(), 23u * 17u * 4u);
        YBitmap bitmap;
        try
        {
            LoadPicture(bitmap, c.format, File(c));
        }
        catch (const YException& e)
        {
            // FAIL returns from the test body, so a case that throws ends the loop rather than
            // comparing an unloaded bitmap.
            FAIL() << e.GetMessage();
        }
        EXPECT_EQ(bitmap.GetSize(), YVector2DT<int>(23, 17));
        // The clip is inclusive, so a 23 by 17 picture has the corners (0,0) and (22,16).
        EXPECT_EQ(bitmap.GetClip(), YRectT<int>(0, 0, 22, 16));
        EXPECT_EQ(bitmap.IsPaletteMode(), c.palette);
        EXPECT_FALSE(bitmap.IsModified());
        // The largest difference of any byte between the two RGBA buffers is held to the case's
        // tolerance.
        EXPECT_LE(MaxDifference(BitmapRGBA(bitmap), expected), c.tolerance);
    }
}

TEST_F(PictureFilesTest, WrittenPNGsReadBackIdentically)
{
    // Every bitmap is kept until the end, because ImageMagick decodes all the written files in one
    // call after the loop.
    std::vector<YBitmap> bitmaps;
    std::vector<std::string> written;
    for (const PictureCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        bitmaps.emplace_back();
        LoadPicture(bitmaps.back(), c.format, File(c));
        // Each decoded picture is written as PNG and read back by the same code; both palette mode
        // and RGBA must survive.
        const Bytes png = WritePNGBytes(bitmaps.back());
        written.push_back(Folder->Path(std::string("written-") + c.name + ".png"));
        WriteFileBytes(written.back(), png);
        YBitmap again;
        LoadPicture(again, PictureFormat::PNG, png);
        EXPECT_EQ(again.IsPaletteMode(), bitmaps.back().IsPaletteMode());
        EXPECT_EQ(BitmapRGBA(again), BitmapRGBA(bitmaps.back()));
    }
    // ImageMagick must then decode each written PNG to the same RGBA, which checks the writer
    // against a second reader.
    ASSERT_TRUE(RunSteps({{ImageMagickRGBACommand(written)}}, Folder->Path("")));
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ(ExpectedRGBA(written[i]), BitmapRGBA(bitmaps[i])) << written[i];
}

TEST_F(PictureFilesTest, SavePNGReplacesAFile)
{
    YBitmap bitmap;
    LoadPicture(bitmap, PictureFormat::PNG, ReadFileBytes(Source()));
    const std::string path = Folder->Path("saved.png");
    // Ten junk bytes make the target already exist, so SavePNG must replace a file and not only
    // create one.
    WriteFileBytes(path, Bytes(10, 'x'));
    bitmap.SavePNG(YString::InitCopy(path.c_str()));
    YBitmap again;
    LoadPicture(again, PictureFormat::PNG, ReadFileBytes(path));
    EXPECT_EQ(BitmapRGBA(again), BitmapRGBA(bitmap));
    // An empty image cannot be saved, and the file stays as it was.
    const Bytes saved = ReadFileBytes(path);
    EXPECT_THROW(YBitmap().SavePNG(YString::InitCopy(path.c_str())), YException);
    EXPECT_EQ(ReadFileBytes(path), saved);
}

// How much of a file a reader needs: PNG up to the end of its last image data chunk, the other
// formats nearly all of it (JPEG all but its end marker, TGA written without a footer).
size_t NeededLength(const PictureCase& c, const Bytes& file)
{
    // Cut lengths stop two bytes short of the end. JPEGWithoutEndMarkerLoadsWhole shows that a
    // JPEG missing just those two bytes still loads.
    if (c.format != PictureFormat::PNG)
        return file.size() - 2;
    // The walk starts after the eight-byte signature. Each chunk has a 4-byte big-endian length, a
    // 4-byte type, its data and a 4-byte CRC, hence the step of 12 + length. Only chunks whose
    // length and type fit in the file are read.
    size_t end = 8;
    for (size_t p = 8; p + 8 <= file.size();)
    {
        const size_t length =
            size_t(file[p]) << 24 | size_t(file[p + 1]) << 16 | size_t(file[p + 2]) << 8 | file[p + 3];
        if (std::equal(file.begin() + p + 4, file.begin() + p + 8, "IDAT"))
            end = p + 8 + length - 4; // without the compressed stream's checksum
        p += 12 + length;
    }
    return end;
}

TEST_F(PictureFilesTest, CutFilesThrowAndLeaveTheBitmapAsItWas)
{
    for (const PictureCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes whole = File(c);
        const size_t needed = NeededLength(c, whole);
        // This gives about 97 cut lengths per file: a needed length of 5000 gives a step of 51.
        // The max keeps the step at 1 for files shorter than 97 bytes, where the division would
        // give 0.
        const size_t step = std::max<size_t>(1, needed / 97);
        for (size_t length = 0; length < needed; length += step)
        {
            // The bitmap starts as a filled 2 by 3 image, so the test can see that a failed load
            // leaves both its size and its pixels alone.
            YBitmap bitmap(YVector2DT<int>(2, 3));
            bitmap.Fill(YColor(1, 2, 3, 4));
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            EXPECT_THROW(LoadPicture(bitmap, c.format, cut), YException) << "length " << length;
            EXPECT_EQ(bitmap.GetSize(), YVector2DT<int>(2, 3));
            EXPECT_EQ(bitmap.GetPixel(1, 2), YColor(1, 2, 3, 4));
        }
    }
}

TEST_F(PictureFilesTest, JPEGWithoutEndMarkerLoadsWhole)
{
    for (const PictureCase& c : Cases)
    {
        if (c.format != PictureFormat::JPEG)
            continue;
        SCOPED_TRACE(c.name);
        const Bytes whole = File(c);
        // The generated JPEG must end with the FF D9 end marker, so that dropping the last two
        // bytes removes exactly that marker.
        ASSERT_EQ(whole[whole.size() - 2], 0xFF);
        ASSERT_EQ(whole[whole.size() - 1], 0xD9);
        YBitmap complete, withoutMarker;
        LoadPicture(complete, c.format, whole);
        LoadPicture(withoutMarker, c.format, Bytes(whole.begin(), whole.end() - 2));
        EXPECT_EQ(BitmapRGBA(withoutMarker), BitmapRGBA(complete));
    }
}

TEST_F(PictureFilesTest, DamagedFilesLoadOrThrowYException)
{
    // A fixed seed makes the damage the same on every run.
    std::mt19937 random(12345);
    for (const PictureCase& c : Cases)
    {
        SCOPED_TRACE(c.name);
        const Bytes whole = File(c);
        for (int attempt = 0; attempt < 60; ++attempt)
        {
            Bytes damaged = whole;
            // Attempts cycle through one to eight changed bytes, each at a random position with a
            // random value.
            const int changes = 1 + attempt % 8;
            for (int i = 0; i < changes; ++i)
                damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
            // Each damaged file goes to all three readers, so every reader also meets files in the
            // other formats.
            for (PictureFormat format : {PictureFormat::PNG, PictureFormat::JPEG, PictureFormat::TGA})
            {
                YBitmap bitmap;
                try
                {
                    // A load may return or throw YException. Any other exception escapes the empty
                    // handler and fails the test.
                    LoadPicture(bitmap, format, damaged);
                }
                catch (const YException&)
                {
                }
            }
        }
    }
}

} // namespace
