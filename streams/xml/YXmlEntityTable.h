// The entity list through which XML text is escaped and decoded: pairs of a character and an
// entity name ("&" "amp" gives "&amp;"). A list may build a lookup that gives every 8-bit
// character its escape text directly; the list owns its lookup, the pairs are constant data.
#pragma once

#include "foundation/text/YString.h"

#include <memory>

class YXmlEntityTable
{
public:
    // Escape flags and texts of the 256 8-bit character codes. Fresh from the constructor it
    // escapes nothing: every flag 0, every text the empty literal.
    class Lookup
    {
    public:
        Lookup();

        void Set(unsigned char character, const YString& text);
        // Escape also turns U+FFFE and U+FFFF, which XML cannot hold, into U+FFFD.
        void SetReplacesNonCharacters(bool replaces) { ReplacesNonCharacters = replaces; }
        bool IsEscaped(unsigned short unit) const { return unit < 256 && Flags[unit] != 0; }
        const YString& GetText(unsigned char character) const { return Texts[character]; }
        // Every flagged unit replaced by its text, every other unit unchanged.
        YString Escape(const YString& text) const;

    private:
        unsigned char Flags[256];
        YString Texts[256];
        bool ReplacesNonCharacters = false;
    };

    // entries: count constant pairs. With xmlCharactersOnly set, escaping also replaces what
    // XML 1.0 cannot hold at all (C0 controls without an entry, U+FFFE, U+FFFF) by U+FFFD.
    YXmlEntityTable(const YEntity* entries, int count, bool xmlCharactersOnly);
    // The copy shares the pairs, not the lookup.
    YXmlEntityTable(const YXmlEntityTable& other);
    YXmlEntityTable(YXmlEntityTable&& other) noexcept = default;
    YXmlEntityTable& operator=(const YXmlEntityTable&) = delete;
    ~YXmlEntityTable();

    // Replaces an existing lookup by a new one built from the pairs.
    void BuildLookup();
    void FreeLookup();
    const Lookup* GetLookup() const { return Table.get(); }

    // The text with every paired character replaced by "&" name ";" (through the lookup when
    // there is one; both ways give the same result).
    YString Escape(const YString& text) const;
    // Each "&" followed by a pair's name (without regard to case) and ";" becomes the pair's
    // character; every other reference stays as written. One pass, no re-decoding.
    YString Decode(const YString& text) const;

    const YEntity* GetEntries() const { return Entries; }
    int GetCount() const { return Count; }

    // The system's XML table: "&" "amp", "<" "lt", ">" "gt", "'" "apos", '"' "quot", line feed
    // "#10", tab "#9", carriage return "#13"; its lookup is built once and then only read, so
    // any thread may escape through it.
    static const YXmlEntityTable& GetXmlTable();

private:
    void FillLookup(Lookup& lookup) const;

    const YEntity* Entries;
    int Count;
    bool XmlCharactersOnly;
    std::unique_ptr<Lookup> Table;
};

// The text escaped with the system's XML table (plain text put into markup).
YString EscapeXmlText(const YString& text);
