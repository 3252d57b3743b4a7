// libFuzzer target: arbitrary bytes as an XML document, plain and through the compressed-document
// loader, within a document limit. Whatever loads must write back to a well-formed document that loads again; nothing may
// crash, and every rejection must be a YException.
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YMLParser.h"
#include "streams/xml/YXmlItem.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// Documents are read within this limit, so that an inflation bomb or a huge line is refused
// after a moment (the limit mechanism is the one every reader uses).
constexpr std::int64_t DocumentLimit = 64 << 10;

void Rewrite(const YXmlItem& element)
{
    for (bool compact : {true, false})
    {
        YMemoryStream text;
        element.SaveToStream(text, compact, "utf-8");
        text.Seek(0, YSeekStart);
        YXmlItem again;
        if (!again.LoadFromStream(text))
            std::abort();
    }
    YMemoryStream packed;
    element.SaveCompressedToStream(packed, "utf-8");
    packed.Seek(0, YSeekStart);
    YXmlItem again;
    again.LoadFromCompressedStream(packed);
}

// A tokenizer owner that only counts, as the rich-text markup would read the same text.
class CountingParser : public YMLParser
{
public:
    bool OnTag(const YString&, AttributeList&, bool) override { return ++Tokens > 100000; }
    bool OnText(const YString&) override { return ++Tokens > 100000; }

    int Tokens = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    YMemoryStream input;
    input.SetData(data, static_cast<int>(size));
    try
    {
        YXmlItem plain("settings");
        if (plain.LoadFromStream(input, DocumentLimit) && !plain.GetName().IsEmpty())
            Rewrite(plain);
    }
    catch (const YException&)
    {
    }
    input.Seek(0, YSeekStart);
    try
    {
        YXmlItem state("settings");
        state.LoadFromCompressedStream(input, DocumentLimit);
        Rewrite(state);
    }
    catch (const YException&)
    {
    }
    try
    {
        CountingParser parser;
        YMLParseContext context(YString::InitCopy(reinterpret_cast<const char*>(data), static_cast<int>(size)));
        parser.Parse(context);
    }
    catch (const YException&)
    {
    }
    return 0;
}
