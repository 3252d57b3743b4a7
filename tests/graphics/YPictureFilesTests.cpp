// The picture readers against ImageMagick: files made by convert at test time must decode to the
// RGBA that convert itself decodes; cut or damaged files must throw YException.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "PictureTestTools.h"
#include "foundation/core/YException.h"

namespace {

struct PictureCase {
  const char* name;       // the file made
  const char* arguments;  // convert's arguments between the source and the file
  PictureFormat format;
  int tolerance;          // largest byte difference allowed against ImageMagick
  bool palette;           // whether the bitmap should be a palette image
};

const PictureCase Cases[] = {
    {"rgba8.png", "PNG32:", PictureFormat::PNG, 0, false},
    {"rgb8.png", "-alpha off PNG24:", PictureFormat::PNG, 0, false},
    {"rgba16.png", "-depth 16 PNG64:", PictureFormat::PNG, 0, false},
    {"rgb16.png", "-alpha off -depth 16 PNG48:", PictureFormat::PNG, 0, false},
    {"grey8.png", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=8 ",
     PictureFormat::PNG, 0, true},
    {"grey16.png", "-alpha off -colorspace Gray -define png:color-type=0 -define png:bit-depth=16 ",
     PictureFormat::PNG, 0, true},
    {"grey4.png", "-alpha off -colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4 ",
     PictureFormat::PNG, 0, true},
    {"grey1.png",
     "-alpha off -colorspace Gray -threshold 50% -define png:color-type=0 -define png:bit-depth=1 ",
     PictureFormat::PNG, 0, true},
    {"greyalpha8.png", "-colorspace Gray -define png:color-type=4 -define png:bit-depth=8 ",
     PictureFormat::PNG, 0, false},
    {"greyalpha16.png", "-colorspace Gray -define png:color-type=4 -define png:bit-depth=16 ",
     PictureFormat::PNG, 0, false},
    {"palette8.png", "PNG8:", PictureFormat::PNG, 0, true},
    {"palette4.png", "-alpha off -colors 16 -define png:bit-depth=4 PNG8:", PictureFormat::PNG, 0, true},
    {"rgbtrns16.png",
     "-alpha off -fill red -draw 'point 3,3' -transparent red -define png:color-type=2 ",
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
    {"rlegrey.tga", "-alpha off -colorspace Gray -type Grayscale -compress RLE TGA:",
     PictureFormat::TGA, 0, false},
    {"palette.tga", "-alpha off -type Palette TGA:", PictureFormat::TGA, 0, true},
    {"rlepalette.tga", "-alpha off -type Palette -compress RLE TGA:", PictureFormat::TGA, 0, true},
};

class PictureFilesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (!HaveImageMagick())
      return;
    Folder = new ScratchFolder();
    // An odd-sized colourful picture with an alpha gradient, 16 bits per channel.
    const std::string colours = Folder->Path("colours.png");
    const std::string alpha = Folder->Path("alpha.png");
    Convert("-size 23x17 -seed 7 plasma:fractal '" + colours + "'");
    Convert("-size 23x17 gradient:gray90-gray5 '" + alpha + "'");
    Convert("'" + colours + "' '" + alpha + "' -alpha off -compose CopyOpacity -composite '" +
            Source() + "'");
  }
  static void TearDownTestSuite() {
    delete Folder;
    Folder = nullptr;
  }
  void SetUp() override {
    if (!HaveImageMagick())
      GTEST_SKIP() << "ImageMagick's convert is not installed";
  }

  static std::string Source() { return Folder->Path("source.png"); }
  static std::string Make(const PictureCase& c) {
    const std::string path = Folder->Path(c.name);
    if (!Convert("'" + Source() + "' " + c.arguments + "'" + path + "'"))
      return {};
    return path;
  }

  static ScratchFolder* Folder;
};

ScratchFolder* PictureFilesTest::Folder = nullptr;

TEST_F(PictureFilesTest, DecodesLikeImageMagick) {
  for (const PictureCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Make(c);
    ASSERT_FALSE(path.empty());
    const Bytes expected = ImageMagickRGBA(path);
    ASSERT_EQ(expected.size(), 23u * 17u * 4u);
    YBitmap bitmap;
    try {
      LoadPicture(bitmap, c.format, ReadFileBytes(path));
    } catch (const YException& e) {
      FAIL() << e.GetMessage();
    }
    EXPECT_EQ(bitmap.GetSize(), YVector2DT<int>(23, 17));
    EXPECT_EQ(bitmap.GetClip(), YRectT<int>(0, 0, 22, 16));
    EXPECT_EQ(bitmap.IsPaletteMode(), c.palette);
    EXPECT_FALSE(bitmap.IsModified());
    EXPECT_LE(MaxDifference(BitmapRGBA(bitmap), expected), c.tolerance);
  }
}

TEST_F(PictureFilesTest, WrittenPNGsReadBackIdentically) {
  for (const PictureCase& c : Cases) {
    if (c.format != PictureFormat::PNG)
      continue;
    SCOPED_TRACE(c.name);
    YBitmap bitmap;
    LoadPicture(bitmap, c.format, ReadFileBytes(Make(c)));
    const Bytes png = WritePNGBytes(bitmap);
    const std::string written = Folder->Path(std::string("written-") + c.name);
    WriteFileBytes(written, png);
    EXPECT_EQ(ImageMagickRGBA(written), BitmapRGBA(bitmap));
    YBitmap again;
    LoadPicture(again, PictureFormat::PNG, png);
    EXPECT_EQ(again.IsPaletteMode(), bitmap.IsPaletteMode());
    EXPECT_EQ(BitmapRGBA(again), BitmapRGBA(bitmap));
  }
}

TEST_F(PictureFilesTest, SavePNGWritesAFileImageMagickReads) {
  YBitmap bitmap;
  LoadPicture(bitmap, PictureFormat::PNG, ReadFileBytes(Source()));
  const std::string path = Folder->Path("saved.png");
  bitmap.SavePNG(YString::InitCopy(path.c_str()));
  EXPECT_EQ(ImageMagickRGBA(path), BitmapRGBA(bitmap));
}

TEST_F(PictureFilesTest, CutFilesThrowAndLeaveTheBitmapAsItWas) {
  for (const PictureCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = ReadFileBytes(Make(c));
    // Every cut inside the first 80 % loses picture data.
    const size_t step = std::max<size_t>(1, whole.size() / 97);
    for (size_t length = 0; length < whole.size() * 8 / 10; length += step) {
      YBitmap bitmap(YVector2DT<int>(2, 3));
      bitmap.Fill(YColor(1, 2, 3, 4));
      const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
      EXPECT_THROW(LoadPicture(bitmap, c.format, cut), YException) << "length " << length;
      EXPECT_EQ(bitmap.GetSize(), YVector2DT<int>(2, 3));
      EXPECT_EQ(bitmap.GetPixel(1, 2), YColor(1, 2, 3, 4));
    }
  }
}

TEST_F(PictureFilesTest, DamagedFilesLoadOrThrowYException) {
  std::mt19937 random(12345);
  for (const PictureCase& c : Cases) {
    SCOPED_TRACE(c.name);
    const Bytes whole = ReadFileBytes(Make(c));
    for (int attempt = 0; attempt < 60; ++attempt) {
      Bytes damaged = whole;
      const int changes = 1 + attempt % 8;
      for (int i = 0; i < changes; ++i)
        damaged[random() % damaged.size()] = static_cast<uint8_t>(random());
      for (PictureFormat format : {PictureFormat::PNG, PictureFormat::JPEG, PictureFormat::TGA}) {
        YBitmap bitmap;
        try {
          LoadPicture(bitmap, format, damaged);
        } catch (const YException&) {
        }
      }
    }
  }
}

}  // namespace
