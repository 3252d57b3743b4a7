// The XML reader over one line of many comments or CDATA sections: each one is read only as far
// as its end, so the time grows with the line's length, not with its square.
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

std::string OneLine(const char* section, int count)
{
    std::string text = "<a>";
    for (int i = 0; i < count; i++)
        text += section;
    return text + "</a>";
}

void LoadLine(benchmark::State& state, const char* section)
{
    const int count = static_cast<int>(state.range(0));
    const std::string text = OneLine(section, count);
    for (auto _ : state)
    {
        YMemoryStream stream;
        stream.SetData(text.data(), static_cast<int>(text.size()));
        YXmlItem document;
        document.LoadFromStream(stream);
        benchmark::DoNotOptimize(document.GetValue().GetLength());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void XmlCommentsOnOneLine(benchmark::State& state)
{
    LoadLine(state, "<!---->");
}
BENCHMARK(XmlCommentsOnOneLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void XmlCDataSectionsOnOneLine(benchmark::State& state)
{
    LoadLine(state, "<![CDATA[x]]>");
}
BENCHMARK(XmlCDataSectionsOnOneLine)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
