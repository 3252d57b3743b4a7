// The anonymous platform report: at most once a week per combination of host, plug-in format,
// editor mode and style, a form POST of eight fields to the maker's server over plain HTTP, only
// to the address configured in "YPluginConfiguration.xml" ("PlatformReportAddress"; the maker's
// server when it is missing). "PlatformReport.xml" remembers when each combination was last
// reported: one "Combination" element per key with the key and the local time as attributes.
// It runs on a worker thread of its own that its owner joins; every network wait is bounded.
#pragma once

#include "foundation/threads/YThread.h"
#include "foundation/text/YString.h"
#include "streams/xml/YAttribute.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct YDateTime;
class YAudioPlugin;
class YXmlItem;

class YPlatformReport
{
public:
    // What the report tells.
    struct Fields
    {
        YString Host;       // the host application's name as the host gives it
        int Format = 3;     // 0 VST 2.4, 1 VST 3, 2 Audio Unit, 3 any other
        int EditorMode = 0; // 0, 1 or 2
        YString Style;      // the current style's name
        uint32_t Machine = 0;
    };

    static constexpr int64_t PeriodSeconds = 604800;
    static constexpr const char* FileName = "PlatformReport.xml";
    static constexpr const char* AddressKey = "PlatformReportAddress";
    static constexpr const char* EnabledKey = "PlatformReportEnabled";
    static constexpr const char* DefaultAddress = "http://www.quorvane.com/submitplatformreport.php";
    // The longest the whole request may take, and each wait of the socket within it.
    static constexpr int TimeoutMilliseconds = 10000;

    // The host name reduced to its ASCII letters and digits.
    static YString FilterHostName(const YString& host);
    // host _ format _ 1 _ editor mode _ style.
    static YString MakeKey(const Fields& fields);
    // The low 32 bits of the MD5 digest of the text (the digest's last four bytes, big-endian).
    static uint32_t MakeMachineNumber(const YString& serial);
    // The machine's identity as this system keeps it ("/etc/machine-id"); a fixed text when it
    // cannot be read.
    static YString ReadMachineSerial();
    // The form fields in their order: hw, os, host, sw, bit, interface, editormode, style.
    static std::vector<YAttribute> MakeFormFields(const Fields& fields);

    // Whether the file records a report of the key less than a week before now.
    static bool IsRecent(const YXmlItem& file, const YString& key, const YDateTime& now);
    // Records a report of the key at now.
    static void Record(YXmlItem& file, const YString& key, const YDateTime& now);

    // The whole report: skipped when the combination was reported within the week; otherwise
    // sent to the address, and the file written only when the server's first line is "OK" (any
    // case). True when it was sent and recorded. Network failures throw YException.
    static bool Send(const Fields& fields, const YString& filePath, const YString& address, const YDateTime& now,
                     int timeoutMilliseconds = TimeoutMilliseconds);

    // The fields of a plug-in in the editor's current editor mode and style.
    static Fields Describe(YAudioPlugin& plugin);
    // Whether the user allowed the report ("PlatformReportEnabled" not 0; off while missing), and
    // the address it goes to.
    static bool IsEnabled();
    static YString GetAddress();
    // Keeps the user's answer to the question (YPlatformReportQuestion) in the settings.
    static void StoreConsent(bool allowed);
    // Whether editors ask the user when no answer is kept: on in the plug-in library, off where
    // editors are built without a user (tests, tools), which then never send. Starts the process
    // afresh: the question may be put once more. Any thread.
    static void SetAskingUser(bool ask);
    // The question has been put: it is not put again in this process, whether it was answered
    // or closed without an answer (which keeps nothing, so the next process asks).
    static void MarkAsked();
    // Whether an editor should ask now: asking is on, the question has not been put in this
    // process, no answer is kept and no question shows.
    static bool NeedsConsent();
};

// The report on a worker thread. The owner deletes it, which waits for the body: the body's
// waits are bounded by the report's time-outs.
class YPlatformReportThread : public YThread
{
public:
    YPlatformReportThread(const YPlatformReport::Fields& fields, const YString& filePath, const YString& address,
                          int timeoutMilliseconds = YPlatformReport::TimeoutMilliseconds);
    ~YPlatformReportThread() override;

    // Whether the body has returned, and whether it sent and recorded the report.
    bool IsDone() const { return GetResult() != NotFinished; }
    bool WasSent() const { return Sent.load(); }

protected:
    int32_t Run() override;

private:
    YPlatformReport::Fields Report;
    YString Path, Address;
    int Timeout;
    std::atomic<bool> Sent{false};
};
