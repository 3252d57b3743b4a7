/*
 * Routes every clipboard call through Get, which returns the installed store or else a single
 * in-process store, and builds XML and plain-text transfer on the two byte-level virtuals SetData
 * and GetData. XML goes out as UTF-8 text and comes back through the strict reader. Text travels
 * as 16-bit units with a 0 terminator. The in-process store keeps one format and its bytes under a
 * mutex, so each SetData of any format replaces what was there.
 */
#include "presets/YClipboardStore.h"

#include "foundation/core/YException.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{

// Atomic so that Install and Get may run on different threads; null selects the in-process store.
std::atomic<YClipboardStore*> InstalledStore{nullptr};

YInProcessClipboardStore& ProcessStore()
{
    // A function-local static, created on first use with thread-safe initialisation.
    static YInProcessClipboardStore store;
    return store;
}

} // namespace

YClipboardStore& YClipboardStore::Get()
{
    YClipboardStore* store = InstalledStore.load();
    return store != nullptr ? *store : ProcessStore();
}

void YClipboardStore::Install(YClipboardStore* store)
{
    InstalledStore.store(store);
}

YString YClipboardStore::FormatFromName(const YString& name)
{
    return name;
}

void YClipboardStore::SetClipboardXML(const YString& format, const YXmlItem& element)
{
    YMemoryStream text;
    element.SaveToStream(text, true, "utf-8");
    Get().SetData(format, std::string(text.GetBuffer().GetItems(), static_cast<std::size_t>(text.GetSize())));
}

void YClipboardStore::GetClipboardXML(const YString& format, YXmlItem& element)
{
    std::string bytes;
    // A format that is absent and a format that holds zero bytes both count as no XML.
    if (!Get().GetData(format, bytes) || bytes.empty())
        YThrowTranslated("The XML does not contain any elements.");
    YMemoryStream text;
    text.SetData(bytes.data(), static_cast<int>(bytes.size()));
    // The strict reader: text cut short is refused, not taken as far as it goes.
    element.LoadFromCompressedStream(text);
}

const char* const YClipboardStore::TextFormat = "public.utf16-plain-text";

std::string YClipboardStore::EncodeText(const YString& text)
{
    std::string bytes;
    for (int i = 0; i < text.GetLength(); i++)
    {
        uint16_t unit = text[i];
        // Writes two bytes per unit in the processor's byte order; for example, 'A' (0x0041) gives
        // 41 00 on a little-endian machine.
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    bytes.append(2, '\0');
    return bytes;
}

YString YClipboardStore::DecodeText(const std::string& bytes)
{
    YString text;
    // The condition i + 1 < size drops a trailing odd byte, so three bytes decode as one unit.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        uint16_t unit;
        std::memcpy(&unit, bytes.data() + i, 2);
        if (unit == 0)
            break;
        text += static_cast<unsigned short>(unit);
    }
    return text;
}

void YClipboardStore::SetClipboardText(const YString& text)
{
    Get().SetData(TextFormat, EncodeText(text));
}

YString YClipboardStore::GetClipboardText()
{
    std::string bytes;
    if (!Get().GetData(TextFormat, bytes) || bytes.empty())
        YThrowTranslated("Clipboard is empty.");
    return DecodeText(bytes);
}

void YInProcessClipboardStore::SetData(const YString& format, const std::string& bytes)
{
    std::lock_guard<std::mutex> hold(Guard);
    Format = format;
    Bytes = bytes;
}

bool YInProcessClipboardStore::GetData(const YString& format, std::string& bytes)
{
    std::lock_guard<std::mutex> hold(Guard);
    // An empty Format means nothing has been stored yet, so no request matches.
    if (Format.IsEmpty() || !(Format == format))
        return false;
    bytes = Bytes;
    return true;
}
