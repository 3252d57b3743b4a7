// The system clipboard on X: the CLIPBOARD selection, owned and served by a hidden window of the
// X window system. Text ("public.utf16-plain-text", UTF-16 with a terminating 0 unit) travels as
// UTF8_STRING; every other format as the target named after it. Contents larger than one request
// travel in pieces (INCR) both ways. Installed as the clipboard store and as the text clipboard of
// edits while the window system lives. Calls from other threads run on the main thread.
#pragma once

#include "gui/standard/YClipboard.h"
#include "presets/YClipboardStore.h"

#include <map>
#include <string>
#include <utility>

struct _XDisplay;
union _XEvent;

class YClipboardX11 : public YClipboardStore, public YClipboard::Provider
{
public:
    YClipboardX11(_XDisplay* display, unsigned long root);
    ~YClipboardX11() override;

    void SetData(const YString& format, const std::string& bytes) override;
    bool GetData(const YString& format, std::string& bytes) override;
    // The text clipboard of edits; empty when the clipboard holds no text.
    void SetText(const YString& text) override;
    YString GetText() override;

    unsigned long GetWindow() const { return Window; }
    // Selection events of the hidden window; true when the event was one of them.
    bool HandleEvent(_XEvent& event);
    // How long a paste waits for the owner's answer (and for each piece of a large content).
    int TimeoutMilliseconds = 3000;
    // Contents above this size are served in pieces of IncrementalChunk bytes (INCR); the size is
    // also kept below the server's largest request.
    std::size_t IncrementalThreshold = 256 * 1024;
    std::size_t IncrementalChunk = 64 * 1024;
    // Transfers in pieces that a requestor has not finished taking.
    std::size_t GetPendingTransfers() const { return Transfers.size(); }

private:
    // A transfer in pieces to a requestor's property: the next piece goes when the requestor
    // deleted the last one.
    struct Transfer
    {
        unsigned long Type = 0;
        std::string Bytes;
        std::size_t Offset = 0;
        // What this connection selected on the requestor's window before.
        long PreviousMask = 0;
    };

    // Waits for the event that the predicate picks, on this connection; throws after the time-out.
    void WaitFor(_XEvent& event, int (*predicate)(_XDisplay*, _XEvent*, char*), void* argument);
    bool HandleTransferStep(_XEvent& event);
    std::size_t LargestPiece() const;

    void SetDataHere(const YString& format, const std::string& bytes);
    bool GetDataHere(const YString& format, std::string& bytes);
    unsigned long TargetOf(const YString& format);

    _XDisplay* Display;
    unsigned long Window = 0;
    unsigned long Selection, Targets, Utf8, Property, Text, String, Incremental;
    // What this process put on the clipboard, by target; valid while it owns the selection.
    std::map<unsigned long, std::string> Content;
    bool Owner = false;
    // By requestor window and property.
    std::map<std::pair<unsigned long, unsigned long>, Transfer> Transfers;
};
