// Text costs of a repaint: glyph lookups from the cache, the first rendering of a character
// set, and laying out and walking 200 lines of DejaVu Sans as the text kernels do.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/fonts/YFont.h"
#include "graphics/fonts/YTextLineIterator.h"

namespace
{

const char* const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void LoadDejaVu(YFont& font, double height)
{
    YFontDescriptor descriptor;
    descriptor.Path = DejaVuSans;
    font.LoadFromFile(descriptor);
    font.SetSize(height, 0);
}

// One character lookup of the glyph cache (codes below 256 and above).
void BM_GlyphLookup(benchmark::State& state)
{
    YFont font;
    LoadDejaVu(font, 12);
    const uint32_t codes[] = {'a', 'Q', ' ', '7', 0x20AC, 0x03A9, 0x2192, 'z'};
    for (uint32_t code : codes)
        font.GetGlyph(code);
    for (auto _ : state)
    {
        for (uint32_t code : codes)
            benchmark::DoNotOptimize(font.GetGlyph(code));
    }
    state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_GlyphLookup);

// Rendering the 95 printable ASCII characters into masks after a size change.
void BM_RenderCharacterSet(benchmark::State& state)
{
    YFont font;
    LoadDejaVu(font, static_cast<double>(state.range(0)));
    for (auto _ : state)
    {
        font.ClearGlyphCache();
        for (uint32_t code = 32; code < 127; ++code)
            benchmark::DoNotOptimize(font.GetGlyph(code));
    }
    state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(BM_RenderCharacterSet)->Arg(12)->Arg(24);

// 200 lines of 60 characters wrapped in a 1024 pixel box, measured by Start and walked line
// by line through the drawing protocol (without the pixel work of the kernels).
void BM_LayoutTwoHundredLines(benchmark::State& state)
{
    YFont font;
    LoadDejaVu(font, 12);
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog.\n";
    const YString content(text.c_str());
    for (auto _ : state)
    {
        YStringCursor cursor(content, &font);
        YTextLineIterator iterator;
        iterator.Start(YRectT<int>(0, 0, 1023, 767 * 4), cursor, YTextJustify);
        while (iterator.CurrentLine < iterator.GetLineCount())
        {
            while (iterator.HasCharacters())
            {
                const uint32_t code = iterator.NextCharacter();
                const YGlyph* glyph = font.GetGlyph(code);
                iterator.X += glyph->AdvanceX + iterator.ExtraPerCharacter;
                if (code <= 32)
                    iterator.X += iterator.TakeJustificationShare();
            }
            if (iterator.IsBelowBox())
                break;
            iterator.NextLine();
            ++iterator.CurrentLine;
        }
        benchmark::DoNotOptimize(iterator.X);
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_LayoutTwoHundredLines);

} // namespace
