// The online preset exchange of YPresetManagerBase: receive and merge the presets that are new,
// offer the own presets that were never offered, and write the preset file once everything
// succeeded. A run that fails at any point leaves the file byte for byte as it was.
#include "presets/YPresetManagerBase.h"

#include "foundation/core/YException.h"
#include "foundation/files/YFileError.h"
#include "foundation/time/YDateTime.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/network/YHTTPStream.h"

#include <algorithm>

namespace
{

// Replies beyond this size are no preset library.
constexpr std::int64_t MaximumReplyBytes = 64 * 1024 * 1024;

bool IsElement(const YXmlItem& element, const char* name)
{
    return element.GetName().EqualsNoCase(name);
}

[[noreturn]] void ThrowServerUnreachable()
{
    YThrowTranslated("Could not access the preset exchange server.");
}

// Ends the progress display however the run ends.
class ProgressScope
{
public:
    explicit ProgressScope(const std::function<void()>& end) : End(end) {}
    ~ProgressScope() { End(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    std::function<void()> End;
};

// The decimal attribute, or fallback when it is missing or no number.
std::int64_t GetDecimal(const YXmlItem& element, const char* name, std::int64_t fallback)
{
    const YAttribute* attribute = element.FindAttribute(name);
    if (attribute == nullptr)
        return fallback;
    YString text = attribute->Value;
    text.Trim();
    const bool negative = !text.IsEmpty() && text[0] == '-';
    const YString digits = negative ? text.Mid(1) : text;
    if (digits.IsEmpty() || digits.GetLength() > 18 || !digits.IsDigitsOnly())
        return fallback;
    return negative ? -digits.ToInteger() : digits.ToInteger();
}

// The whole body of a performed request, at most MaximumReplyBytes.
void ReadReplyBody(YHTTPStream& stream, YMemoryStream& body)
{
    char piece[4096];
    for (;;)
    {
        const int got = stream.Read(piece, sizeof piece);
        if (got <= 0)
            return;
        if (body.GetSize() + got > MaximumReplyBytes)
            ThrowServerUnreachable();
        body.Write(piece, got);
    }
}

// Sends one request with the fields; the reply body when the server answered 2xx.
void Exchange(const YString& url, const std::vector<YAttribute>& fields, YMemoryStream& body,
              const std::function<void()>& connected)
{
    YString host;
    YString path;
    std::uint16_t port = 80;
    YHTTPStream::ParseURL(url, host, path, port);
    YHTTPStream stream;
    stream.Open(host, path, &fields, port);
    connected();
    if (!stream.Perform(1))
        ThrowServerUnreachable();
    ReadReplyBody(stream, body);
}

// The received tree from the hexadecimal text of a zlib stream or of plain XML.
void ReadReceivedTree(YMemoryStream& body, YXmlItem& received)
{
    // The body's bytes are the digits; a line end around them is no digit.
    YString hex = YString::InitCopy(body.GetBuffer().GetItems(), static_cast<int>(body.GetSize()));
    hex.Trim();
    if (hex.IsEmpty())
        return;
    YMemoryStream bytes;
    bytes.WriteHexText(hex);
    bytes.Seek(0, YSeekStart);
    received.LoadFromCompressedStream(bytes);
}

// Drops the received presets below the base index (received in earlier runs); returns the
// highest index seen. A preset without a name throws.
std::int64_t DropKnownPresets(YXmlItem& folder, std::int64_t base, std::int64_t highest)
{
    for (int i = 0; i < folder.GetSubItemCount();)
    {
        YXmlItem& child = *folder.GetSubItemAt(i);
        if (IsElement(child, "preset"))
        {
            if (child.FindAttribute("name") == nullptr)
                YThrowTranslated("The preset exchange server sent a preset without a name.");
            const std::int64_t index = GetDecimal(child, "ExchangeIndex", -1);
            highest = std::max(highest, index);
            if (index < base)
            {
                folder.RemoveSubItemAt(i);
                continue;
            }
        }
        else
        {
            highest = DropKnownPresets(child, base, highest);
        }
        ++i;
    }
    return highest;
}

// Keeps the presets that may be offered: never offered, named, and not named like a stock
// preset. Returns how many stay.
int KeepOfferablePresets(YXmlItem& folder)
{
    int count = 0;
    for (int i = 0; i < folder.GetSubItemCount();)
    {
        YXmlItem& child = *folder.GetSubItemAt(i);
        if (IsElement(child, "preset"))
        {
            const YString name = child.GetAttributeWithDefault("name", YString());
            if (child.FindAttribute("ExchangeIndex") != nullptr || name.IsEmpty() || name.FindNoCase("preset") >= 0)
            {
                folder.RemoveSubItemAt(i);
                continue;
            }
            ++count;
        }
        else
        {
            count += KeepOfferablePresets(child);
        }
        ++i;
    }
    return count;
}

void DropEmptyFolders(YXmlItem& folder)
{
    for (int i = 0; i < folder.GetSubItemCount();)
    {
        YXmlItem& child = *folder.GetSubItemAt(i);
        if (IsElement(child, "Directory"))
        {
            DropEmptyFolders(child);
            if (child.GetAttributeCount() == 0 && child.GetSubItemCount() == 0)
            {
                folder.RemoveSubItemAt(i);
                continue;
            }
        }
        ++i;
    }
}

} // namespace

int YPresetManagerBase::PerformOnlineExchange(YPresetManagerBase& manager, const YString& url, YControl* owner)
{
    // 1. The preset file into a tree of its own; a file that does not read is never replaced.
    const YString filePath = manager.GetFilePath();
    const YPresetFileStamp stamp = YPresetFileStamp::Read(filePath);
    YXmlItem local(manager.GetIdentifier() + "presets");
    if (stamp.Exists && stamp.Size > 0)
    {
        try
        {
            YFileStream file(filePath, YFileStream::FlagRead);
            local.LoadFromCompressedStream(file);
        }
        catch (const YException&)
        {
            YThrowFileError("The preset file \"{0}\" could not be read, so it was left as it is and nothing was "
                            "saved. Repair or remove the file and try again.",
                            filePath);
        }
    }
    local.SetAttribute("LastOnlineExchange", YDateTime::GetCurrentDateTime().ToText());

    manager.BeginProgress(owner, YTranslateMessage("Searching for internet connection for online preset exchange"), 5);
    ProgressScope progress([&manager] { manager.EndProgress(); });

    // 2. Receive. Any failure here, a cancel included, means the server could not be reached.
    YXmlItem received;
    try
    {
        YMemoryStream body;
        const std::vector<YAttribute> fields = {{"id", manager.GetIdentifier()}, {"cmd", "receive"}};
        Exchange(url, fields, body,
                 [&manager]
                 {
                     manager.AdvanceProgress();
                     manager.SetProgressMessage(YTranslateMessage("Performing online preset exchange"));
                 });
        ReadReceivedTree(body, received);
    }
    catch (const YException&)
    {
    }
    if (received.GetAttributeCount() == 0 && received.GetSubItemCount() == 0)
        ThrowServerUnreachable();
    manager.AdvanceProgress();

    // 3. Presets received in earlier runs are dropped; the watermark never moves backwards.
    const std::int64_t base = std::max<std::int64_t>(GetDecimal(local, "ExchangeIndex", 0), 0);
    const std::int64_t highest = DropKnownPresets(received, base, 0);
    const std::int64_t next = std::max(highest + 1, base);
    if (next > 0x7fffffff)
        YThrowTranslated("The preset exchange server sent an exchange index out of range.");

    // 4. Merge the presets whose names are new.
    const int added = MergePresets(local, received, static_cast<int>(next), 0, false);
    manager.AdvanceProgress();

    // 5. The own presets never offered go to the server; offered ones are marked "0".
    YXmlItem outgoing;
    outgoing.Assign(local);
    const int offered = KeepOfferablePresets(outgoing);
    DropEmptyFolders(outgoing);
    manager.AdvanceProgress();
    if (offered > 0)
    {
        SetExchangeIndex(local, false, "0");
        YMemoryStream packed;
        outgoing.SaveCompressedToStream(packed, "utf-8");
        const std::vector<YAttribute> fields = {
            {"id", manager.GetIdentifier()}, {"cmd", "send"}, {"data", packed.ReadHexText(true)}};
        bool accepted = false;
        try
        {
            YMemoryStream body;
            Exchange(url, fields, body, [] {});
            body.Seek(0, YSeekStart);
            YString line;
            body.ReadTextLine(line);
            line.Trim();
            accepted = line.EqualsNoCase("OK");
        }
        catch (const YException&)
        {
        }
        if (!accepted)
            ThrowServerUnreachable();
    }
    manager.AdvanceProgress();
    local.SetIntegerAttribute("ExchangeIndex", next);

    // 6. Write the file, unless another program changed it during the run.
    {
        manager.FilePath = filePath;
        FileLockScope lock(manager);
        if (!(YPresetFileStamp::Read(filePath) == stamp))
            YThrowFileError("The preset file \"{0}\" was changed by another program since it was read. Please try "
                            "again.",
                            filePath);
        local.SaveToFile(filePath, false, "utf-8");
    }
    manager.AdvanceProgress();
    return added;
}
