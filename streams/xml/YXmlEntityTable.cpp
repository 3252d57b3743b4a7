/*
 * Escapes and decodes XML text from a table of character and entity-name pairs. Escaping goes
 * through a Lookup, a 256-slot table of flags and replacement texts filled from the pairs. The
 * table keeps that lookup after BuildLookup; without one, each call fills a temporary lookup. With
 * the XML-characters-only option, the lookup also maps C0 controls that have no pair, and U+FFFE
 * and U+FFFF, to U+FFFD. Decoding scans for "&" and matches the pair names directly, without the
 * lookup. The shared XML table is built once with its lookup and only read afterwards.
 */
#include "streams/xml/YXmlEntityTable.h"

#include "foundation/text/YStringAppender.h"

#include <cstring>

namespace
{

constexpr unsigned short ReplacementCharacter = 0xFFFD;

constexpr YEntity XmlEntities[] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"}, {'\t', "#9"}, {'\r', "#13"},
};

// Only U+FFFE and U+FFFF count; every other unit above 255 passes through unchanged.
bool IsNonCharacter(unsigned short unit)
{
    return unit >= 0xFFFE;
}

} // namespace

YXmlEntityTable::Lookup::Lookup()
{
    std::memset(Flags, 0, sizeof Flags);
}

void YXmlEntityTable::Lookup::Set(unsigned char character, const YString& text)
{
    Flags[character] = 1;
    Texts[character] = text;
}

YString YXmlEntityTable::Lookup::Escape(const YString& text) const
{
    const int length = text.GetLength();
    int first = 0;
    // The leading run that needs no change is skipped first; when it covers the whole text, the
    // text itself is returned and no copy is built.
    while (first < length && !IsEscaped(text[first]) && !(ReplacesNonCharacters && IsNonCharacter(text[first])))
        first++;
    if (first == length)
        return text;
    // The unchanged prefix is copied once and the rest goes through the appender: for "a<b" the
    // prefix is "a", then "&lt;" and "b" follow, giving "a&lt;b".
    YString result = text.Left(first);
    YStringAppender appender(result);
    for (int i = first; i < length; i++)
    {
        const unsigned short unit = text[i];
        if (IsEscaped(unit))
            appender.AppendString(Texts[unit]);
        else if (ReplacesNonCharacters && IsNonCharacter(unit))
            appender.AppendCharacter(ReplacementCharacter);
        else
            appender.AppendCharacter(unit);
    }
    appender.Flush();
    return result;
}

YXmlEntityTable::YXmlEntityTable(const YEntity* entries, int count, bool xmlCharactersOnly)
    : Entries(entries), Count(count), XmlCharactersOnly(xmlCharactersOnly)
{
}

YXmlEntityTable::YXmlEntityTable(const YXmlEntityTable& other)
    : Entries(other.Entries), Count(other.Count), XmlCharactersOnly(other.XmlCharactersOnly)
{
}

YXmlEntityTable::~YXmlEntityTable() = default;

void YXmlEntityTable::BuildLookup()
{
    // The old lookup is freed before filling, so a throw while filling leaves no lookup and Escape
    // falls back to a temporary one.
    FreeLookup();
    auto lookup = std::make_unique<Lookup>();
    FillLookup(*lookup);
    Table = std::move(lookup);
}

void YXmlEntityTable::FreeLookup()
{
    Table.reset();
}

void YXmlEntityTable::FillLookup(Lookup& lookup) const
{
    for (int i = 0; i < Count; i++)
    {
        YString text("&");
        text += Entries[i].Name;
        text += ";";
        // A later pair for the same character overwrites an earlier one in the lookup.
        lookup.Set(static_cast<unsigned char>(Entries[i].Character), text);
    }
    if (!XmlCharactersOnly)
        return;
    // Characters that XML 1.0 cannot hold, not even as references, become U+FFFD.
    for (unsigned char c = 0; c < 32; c++)
        if (!lookup.IsEscaped(c))
            lookup.Set(c, YString(ReplacementCharacter));
    // Controls that have a pair, such as line feed in the XML table, keep their entity, because
    // only unflagged codes got U+FFFD above.
    lookup.SetReplacesNonCharacters(true);
}

YString YXmlEntityTable::Escape(const YString& text) const
{
    if (Table)
        return Table->Escape(text);
    // A temporary lookup of 256 texts is filled on every call here; the result is the same as with
    // a built lookup.
    Lookup lookup;
    FillLookup(lookup);
    return lookup.Escape(text);
}

YString YXmlEntityTable::Decode(const YString& text) const
{
    // Text without "&" is returned unchanged.
    int position = text.FindCharacter('&');
    if (position < 0)
        return text;
    const int length = text.GetLength();
    YString result = text.Left(position);
    YStringAppender appender(result);
    while (position < length)
    {
        const unsigned short unit = text[position];
        // The first pair in list order wins; end < length ensures that the closing ";" lies inside
        // the text.
        int matched = -1;
        if (unit == '&')
        {
            for (int e = 0; e < Count && matched < 0; e++)
            {
                const YString name(Entries[e].Name);
                const int end = position + 1 + name.GetLength();
                if (end < length && YString::CompareNoCase(text, position + 1, name, 0, name.GetLength()) == 0 &&
                    text[end] == ';')
                    matched = e;
            }
        }
        if (matched < 0)
        {
            appender.AppendCharacter(unit);
            position++;
            continue;
        }
        appender.AppendCharacter(static_cast<unsigned char>(Entries[matched].Character));
        // For "a&LT;b", pair "lt" matches at position 1 with ";" at 4; '<' is appended and
        // position moves by 2 + 2 to 5, giving "a<b". Appended characters are never rescanned, so
        // "&amp;lt;" gives "&lt;".
        position += static_cast<int>(std::strlen(Entries[matched].Name)) + 2;
    }
    appender.Flush();
    return result;
}

const YXmlEntityTable& YXmlEntityTable::GetXmlTable()
{
    // Built once on first use under the language's rules for function-local statics, even with
    // concurrent first calls. The lambda's result is moved or elided into place, so the built
    // lookup survives; the copy constructor would drop it.
    static const YXmlEntityTable table = []
    {
        YXmlEntityTable built(XmlEntities, static_cast<int>(std::size(XmlEntities)), true);
        built.BuildLookup();
        return built;
    }();
    return table;
}

YString EscapeXmlText(const YString& text)
{
    return YXmlEntityTable::GetXmlTable().Escape(text);
}
