/*
 * A cache of pictures drawn with fixed borders, keyed by what they are drawn from and their size.
 * Get records a key the first time it is seen without drawing anything, and on the second request
 * calls Make to draw the picture into a copy that later requests blit. Entries leave in order of
 * least recent use, through MakeRoom, whenever the pixel total or the entry count would pass its
 * bound. Only entries that hold a picture count towards Pixels; placeholders and rejected keys
 * count only towards MaxEntries.
 */
#include "gui/styles/YStretchedPictures.h"

#include "graphics/drawing/YDrawerToYBitmap.h"

#include <algorithm>

// Every field takes part, the pixel storage pointer included, so a bitmap read anew at the same
// address still gives a different key.
bool YStretchedPictures::Key::operator==(const Key& other) const
{
    return Bitmap == other.Bitmap && Pixels == other.Pixels && Source == other.Source && Borders == other.Borders &&
           Centre == other.Centre && Across == other.Across && Down == other.Down && Width == other.Width &&
           Height == other.Height;
}

const YBitmap* YStretchedPictures::Get(const Key& key)
{
    // The clock advances on every call, rejected ones included, so LastUse orders entries by the
    // call that last touched them.
    ++Clock;
    // The product is taken in 64 bits, so two large sizes cannot overflow before the limit check.
    const std::int64_t pixels = std::int64_t(key.Width) * key.Height;
    if (key.Width <= 0 || key.Height <= 0 || pixels > PixelLimit || !key.Bitmap)
        return nullptr;
    auto found = std::find_if(Entries.begin(), Entries.end(), [&key](const Entry& entry) { return entry.Made == key; });
    if (found == Entries.end())
    {
        // A size painted once, such as a step of a resize, is not worth a copy yet.
        MakeRoom(0);
        Entries.push_back({key, nullptr, Clock, false});
        return nullptr;
    }
    found->LastUse = Clock;
    // An entry that was tried and has no picture keeps answering null, so a drawing that cannot be
    // copied is never drawn twice again.
    if (found->Picture || found->Tried)
        return found->Picture.get();
    // Tried is set before Make, and Made counts each attempt, including those Make rejects.
    found->Tried = true;
    ++Made;
    std::unique_ptr<YBitmap> picture = Make(key);
    if (!picture)
        return nullptr;
    Entry entry{key, std::move(picture), Clock, true};
    // The placeholder goes before MakeRoom, so eviction cannot pick the slot being filled and
    // frees room for this picture's pixels.
    Entries.erase(found);
    MakeRoom(pixels);
    Entries.push_back(std::move(entry));
    Pixels += pixels;
    return Entries.back().Picture.get();
}

void YStretchedPictures::Clear()
{
    Entries.clear();
    Pixels = 0;
}

// The picture drawn with its alpha as it is and copied, so that every drawn pixel holds the
// colour the picture's own drawing would blend; drawn twice over different backgrounds to find
// pixels that the drawing leaves as they were.
std::unique_ptr<YBitmap> YStretchedPictures::Make(const Key& key)
{
    auto draw = [&key](YColor background)
    {
        auto picture = std::make_unique<YBitmap>(YVector2DT<int>(key.Width, key.Height));
        picture->Fill(background);
        YDrawerToYBitmap drawer(picture.get());
        drawer.PaintBitmapBorders({0, 0, key.Width - 1, key.Height - 1}, key.Bitmap, key.Source, key.Borders,
                                  key.Centre, key.Across, key.Down, 255, YColorOp::Copy);
        return picture;
    };
    // A pixel the drawing writes with Copy comes out the same over transparent black and over
    // opaque white. A pixel it leaves alone keeps the background and differs, which rejects the
    // copy.
    std::unique_ptr<YBitmap> picture = draw(YColor(0, 0, 0, 0));
    const std::unique_ptr<YBitmap> check = draw(YColor(255, 255, 255, 255));
    const YColor* a = picture->GetPixels();
    const YColor* b = check->GetPixels();
    if (!a || !b)
        return nullptr;
    const std::int64_t count = std::int64_t(key.Width) * key.Height;
    for (std::int64_t i = 0; i < count; ++i)
        if (a[i] != b[i])
            return nullptr;
    return picture;
}

void YStretchedPictures::SetPixelLimit(std::int64_t pixelLimit)
{
    // A negative limit becomes 0, and entries over the new limit go at once.
    PixelLimit = std::max<std::int64_t>(pixelLimit, 0);
    MakeRoom(0);
}

void YStretchedPictures::MakeRoom(std::int64_t pixels)
{
    // The loop stops below MaxEntries, not at it, which leaves room for the one push that follows.
    // Each pass scans every entry for the oldest, so an eviction costs a walk over at most 512
    // entries.
    while (!Entries.empty() && (Pixels + pixels > PixelLimit || int(Entries.size()) >= MaxEntries))
    {
        auto oldest = std::min_element(Entries.begin(), Entries.end(),
                                       [](const Entry& x, const Entry& y) { return x.LastUse < y.LastUse; });
        // Only entries holding a picture were added to Pixels, so only they are taken off.
        if (oldest->Picture)
            Pixels -= std::int64_t(oldest->Made.Width) * oldest->Made.Height;
        Entries.erase(oldest);
    }
}
