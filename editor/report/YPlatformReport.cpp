/*
 * Builds and sends the anonymous platform report and keeps the user's consent. Describe gathers
 * the fields. Send turns them into a key, skips a key reported within PeriodSeconds according to
 * the XML file, posts the form over HTTP, and records the key only when the server answers OK.
 * Consent lives in the module's plugin configuration under EnabledKey, and two process-wide
 * atomics decide whether an editor should ask. YPlatformReportThread runs Send on a worker thread
 * and keeps only whether it succeeded.
 */
#include "editor/report/YPlatformReport.h"
#include "editor/report/YPlatformReportQuestion.h"

#include "foundation/core/YException.h"
#include "gui/controls/YWindows.h"
#include "gui/styles/YTexturedStyle.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/base/YAudioPlugin.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "foundation/time/YDateTime.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/network/YHTTPStream.h"
#include "streams/xml/YXmlItem.h"

#include <atomic>
#include <fstream>
#include <string>

namespace
{

constexpr const char* ReportCombinationElement = "Combination";
// Used as the serial when the machine identity file cannot be read, so all such machines share one
// machine number.
constexpr const char* ReportFixedSerial = "5A3C0F17";
// Whether editors ask the user for consent.
std::atomic<bool> ReportAsksUser{false};
// Whether the question has been put in this process; it is not put again, answered or not.
std::atomic<bool> ReportQuestionAsked{false};

} // namespace

YString YPlatformReport::FilterHostName(const YString& host)
{
    const std::string text = host.ToStdString();
    std::string kept;
    // Works on UTF-8 bytes, so every non-ASCII character is dropped: "My Host 2.0 (x64)" gives
    // "MyHost20x64".
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            kept += c;
    YString result;
    result.SetUTF8(kept.c_str());
    return result;
}

YString YPlatformReport::MakeKey(const Fields& fields)
{
    // For example, host "My DAW", format 1, editor mode 2 and style "Dark" give
    // "MyDAW_1_1_2_Dark"; only the host is filtered, not the style.
    return FilterHostName(fields.Host) + "_" + YString::FromInteger(fields.Format) + "_1_" +
           YString::FromInteger(fields.EditorMode) + "_" + fields.Style;
}

uint32_t YPlatformReport::MakeMachineNumber(const YString& serial)
{
    const std::string digest = YMD5Stream::HashText(serial).ToStdString();
    if (digest.size() < 8)
        return 0;
    // The last 8 hex digits of the digest are read as one base-16 number; a digest shorter than 8
    // characters gives 0.
    return uint32_t(std::stoul(digest.substr(digest.size() - 8), nullptr, 16));
}

YString YPlatformReport::ReadMachineSerial()
{
    std::ifstream file("/etc/machine-id");
    std::string line;
    // Only the first line counts, and an empty first line also falls back to the fixed serial.
    if (file && std::getline(file, line) && !line.empty())
    {
        YString serial;
        serial.SetUTF8(line.c_str());
        return serial;
    }
    return ReportFixedSerial;
}

std::vector<YAttribute> YPlatformReport::MakeFormFields(const Fields& fields)
{
    // Machine goes through int64_t, so a number above 2^31 is sent as positive rather than
    // negative.
    return {{"hw", YString::FromInteger(int64_t(fields.Machine))},
            {"os", "1"},
            {"host", FilterHostName(fields.Host)},
            {"sw", "YKestrane"},
            {"bit", "1"},
            {"interface", YString::FromInteger(fields.Format)},
            {"editormode", YString::FromInteger(fields.EditorMode)},
            {"style", fields.Style}};
}

bool YPlatformReport::IsRecent(const YXmlItem& file, const YString& key, const YDateTime& now)
{
    // The const_cast is only for the lookup; nothing is changed.
    const YXmlItem* entry = const_cast<YXmlItem&>(file).FindSubItemByAttribute(ReportCombinationElement, "Key", key);
    if (entry == nullptr)
        return false;
    try
    {
        const YDateTime last = YDateTime::Parse(entry->GetAttributeWithDefault("Time", YString()));
        // PeriodSeconds is 7 × 86400. A time later than now gives a negative difference and so
        // counts as recent; a time that does not parse throws and counts as not recent.
        return now.ToSeconds() - last.ToSeconds() < PeriodSeconds;
    }
    catch (const YException&)
    {
        return false;
    }
}

void YPlatformReport::Record(YXmlItem& file, const YString& key, const YDateTime& now)
{
    YXmlItem* entry = file.GetOrAddSubItemByAttribute(ReportCombinationElement, "Key", key);
    entry->SetAttribute("Time", now.ToText());
}

bool YPlatformReport::Send(const Fields& fields, const YString& filePath, const YString& address, const YDateTime& now,
                           int timeoutMilliseconds)
{
    // A missing or damaged file counts as empty.
    YXmlItem file("PlatformReport");
    try
    {
        // A file that fails to load or has another root name is emptied and renamed, just as a
        // throwing load is below.
        if (!file.LoadFromFile(filePath) || file.GetName() != YString("PlatformReport"))
        {
            file.RemoveAllAttributes();
            file.RemoveAllSubItems();
            file.SetName("PlatformReport");
        }
    }
    catch (const YException&)
    {
        file.RemoveAllAttributes();
        file.RemoveAllSubItems();
        file.SetName("PlatformReport");
    }
    const YString key = MakeKey(fields);
    // A recent key returns before any network use and leaves the file unchanged.
    if (IsRecent(file, key, now))
        return false;

    // Plain HTTP to the configured address only.
    YString scheme, host, path;
    // Stays 80 unless the address names a port.
    std::uint16_t port = 80;
    YHTTPStream::ParseURL(address, scheme, host, path, port);
    if (!scheme.EqualsNoCase("http") || host.IsEmpty())
        throw YException("The platform report goes only to a plain HTTP address.");
    YHTTPStream request;
    request.SetConnectTimeout(timeoutMilliseconds);
    request.SetReceiveTimeout(timeoutMilliseconds);
    request.SetSendTimeout(timeoutMilliseconds);
    request.SetRequestTimeout(timeoutMilliseconds);
    const std::vector<YAttribute> form = MakeFormFields(fields);
    request.Open(host, path, &form, port);
    request.Perform(0);
    YString line = request.LoadLine();
    // A trailing carriage return is cut off, so "OK\r" compares as "OK".
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r')
        line = line.Left(line.GetLength() - 1);
    // Any other first line, including an empty one, returns false and writes nothing.
    if (!line.EqualsNoCase("OK"))
        return false;
    Record(file, key, now);
    file.SaveToFile(filePath, false, "utf-8");
    return true;
}

YPlatformReport::Fields YPlatformReport::Describe(YAudioPlugin& plugin)
{
    Fields fields;
    fields.Host = plugin.GetHostName();
    const int format = plugin.GetHostFormatIndex();
    // Values outside 0 to 2, such as -1, become 3.
    fields.Format = format >= 0 && format <= 2 ? format : 3;
    fields.EditorMode = int(YWindows::EditorMode);
    YWindows* windows = YWindows::Get();
    const auto* textured = windows != nullptr ? dynamic_cast<YTexturedStyle*>(windows->GetDefaultStyle()) : nullptr;
    // Falls back to "Base" when there is no YWindows or its default style is not textured.
    fields.Style = textured != nullptr ? textured->GetStyleName() : YString("Base");
    fields.Machine = MakeMachineNumber(ReadMachineSerial());
    return fields;
}

bool YPlatformReport::IsEnabled()
{
    YModule* module = YGetModule();
    if (module == nullptr)
        return false;
    return YAudioPluginConfiguration::ForModule(*module).GetPluginInteger(EnabledKey, 0) != 0;
}

YString YPlatformReport::GetAddress()
{
    YModule* module = YGetModule();
    if (module == nullptr)
        return DefaultAddress;
    YXmlItem root("Configuration");
    YAudioPluginConfiguration::ForModule(*module).LoadPluginConfiguration(root);
    const YString address = root.GetAttributeWithDefault(AddressKey, YString());
    // An empty or missing attribute falls back to DefaultAddress.
    return address.IsEmpty() ? YString(DefaultAddress) : address;
}

void YPlatformReport::StoreConsent(bool allowed)
{
    // Without a module, nothing is kept.
    if (YModule* module = YGetModule())
        YAudioPluginConfiguration::ForModule(*module).SetPluginInteger(EnabledKey, allowed ? 1 : 0);
}

void YPlatformReport::SetAskingUser(bool ask)
{
    // The asked flag is cleared first, so the question may be put again.
    ReportQuestionAsked.store(false);
    ReportAsksUser.store(ask);
}

void YPlatformReport::MarkAsked()
{
    ReportQuestionAsked.store(true);
}

bool YPlatformReport::NeedsConsent()
{
    YModule* module = YGetModule();
    if (!ReportAsksUser.load() || ReportQuestionAsked.load() || YPlatformReportQuestion::IsOpen() || module == nullptr)
        return false;
    bool present = false;
    // Only the key's presence is checked, so a stored 0 counts as an answer just as 1 does.
    YAudioPluginConfiguration::ForModule(*module).GetPluginInteger(EnabledKey, 0, &present);
    return !present;
}

YPlatformReportThread::YPlatformReportThread(const YPlatformReport::Fields& fields, const YString& filePath,
                                             const YString& address, int timeoutMilliseconds)
    : Report(fields), Path(filePath), Address(address), Timeout(timeoutMilliseconds)
{
}

YPlatformReportThread::~YPlatformReportThread()
{
    // Stops the thread before the members it reads (Report, Path, Address) are destroyed.
    Stop();
}

int32_t YPlatformReportThread::Run()
{
    try
    {
        // A YException, such as one from a non-HTTP address or a network failure, is swallowed and
        // leaves Sent false.
        Sent.store(YPlatformReport::Send(Report, Path, Address, YDateTime::GetCurrentDateTime(), Timeout));
    }
    catch (const YException&)
    {
    }
    return 0;
}
