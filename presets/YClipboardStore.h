// The clipboard through which presets are copied and pasted: the data of one copy under a named
// format. The store installed by default keeps it inside the process (YInProcessClipboardStore),
// so a preset copied in one plug-in instance pastes into another of the same host; a store of
// the system clipboard can be installed in its place. The installed store is not owned.
#pragma once

#include "foundation/text/YString.h"

#include <mutex>
#include <string>

class YXmlItem;

class YClipboardStore
{
public:
    virtual ~YClipboardStore() = default;

    // Replaces the whole content of the clipboard by the bytes under the format.
    virtual void SetData(const YString& format, const std::string& bytes) = 0;
    // The bytes under the format; false when the clipboard holds none in it.
    virtual bool GetData(const YString& format, std::string& bytes) = 0;

    // The store in use: the installed one, else the in-process store.
    static YClipboardStore& Get();
    // Installs a store (the caller keeps it alive while installed); null goes back to the
    // in-process store. Any thread.
    static void Install(YClipboardStore* store);

    // The clipboard format of a format name: the name itself on this platform.
    static YString FormatFromName(const YString& name);
    // Puts the element on the clipboard as compact UTF-8 XML text under the format.
    static void SetClipboardXML(const YString& format, const YXmlItem& element);
    // Parses the clipboard's data of the format into the element. No data throws "The XML does
    // not contain any elements."; text that does not parse throws the reader's YException. The
    // element is changed only when the whole document was read.
    static void GetClipboardXML(const YString& format, YXmlItem& element);

    // The format of plain text: UTF-16 code units in the processor's order and a terminating 0.
    static const char* const TextFormat;
    static void SetClipboardText(const YString& text);
    // The clipboard's text up to its first 0 unit; "Clipboard is empty." without text.
    static YString GetClipboardText();
    // Text in TextFormat and back (up to the first 0 unit).
    static std::string EncodeText(const YString& text);
    static YString DecodeText(const std::string& bytes);
};

class YInProcessClipboardStore : public YClipboardStore
{
public:
    void SetData(const YString& format, const std::string& bytes) override;
    bool GetData(const YString& format, std::string& bytes) override;

private:
    std::mutex Guard;
    YString Format;    // guarded by Guard
    std::string Bytes; // guarded by Guard
};
