/*
 * Implements the clipboard on X11 through the CLIPBOARD selection, which is owned by a hidden 1x1
 * window created in the constructor. SetData and GetData pass their work to
 * YMainThread::RunExclusive. Setting stores the bytes per target atom in Content and claims
 * ownership. Getting reads Content directly while this window owns the selection; otherwise it
 * converts the selection into a property of the hidden window and waits, with a timeout, for the
 * answer, collecting INCR pieces when the owner sends them. HandleEvent, called with incoming
 * events, answers other clients' requests, lists targets and sends large contents in pieces
 * tracked in Transfers, keyed by requestor window and property.
 */
#include "gui/native/x11/YClipboardX11.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YMainThread.h"
#include "gui/native/x11/YX11Functions.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>

namespace
{

bool IsText(const YString& format)
{
    return format == YString(YClipboardStore::TextFormat);
}

// UTF-16 units (processor order, up to a 0 unit) to UTF-8.
std::string Utf16ToUtf8(const std::string& bytes)
{
    YString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    {
        uint16_t unit;
        std::memcpy(&unit, bytes.data() + i, 2);
        if (unit == 0)
            break;
        // Each 16-bit unit is appended as one character; a trailing odd byte is ignored.
        text += static_cast<unsigned short>(unit);
    }
    return text.ToStdString();
}

// UTF-8 to UTF-16 units with a terminating 0 unit.
std::string Utf8ToUtf16(const std::string& utf8)
{
    YString text;
    text.SetUTF8(utf8.c_str());
    std::string bytes;
    for (int i = 0; i < text.GetLength(); i++)
    {
        uint16_t unit = text[i];
        // Each unit is written as its two bytes in memory order.
        bytes.append(reinterpret_cast<const char*>(&unit), 2);
    }
    bytes.append(2, '\0');
    return bytes;
}

} // namespace

YClipboardX11::YClipboardX11(_XDisplay* display, unsigned long root) : Display(display)
{
    // The window lies off screen at (-10,-10); it only serves as selection owner and property
    // holder.
    Window = YXlib().XCreateSimpleWindow(Display, root, -10, -10, 1, 1, 0, 0, 0);
    Selection = YXlib().XInternAtom(Display, "CLIPBOARD", False);
    Targets = YXlib().XInternAtom(Display, "TARGETS", False);
    Utf8 = YXlib().XInternAtom(Display, "UTF8_STRING", False);
    Property = YXlib().XInternAtom(Display, "YK_CLIPBOARD", False);
    Text = YXlib().XInternAtom(Display, "text/plain;charset=utf-8", False);
    // Text is offered under three targets, all holding the same UTF-8 bytes.
    String = XA_STRING;
    Incremental = YXlib().XInternAtom(Display, "INCR", False);
    // The pieces of a large content arrive as property changes of the hidden window.
    YXlib().XSelectInput(Display, Window, PropertyChangeMask);
}

YClipboardX11::~YClipboardX11()
{
    // Ownership is given up only if the hidden window still holds it, and every requestor watched
    // for a transfer gets its earlier event mask back.
    if (Owner && YXlib().XGetSelectionOwner(Display, Selection) == Window)
        YXlib().XSetSelectionOwner(Display, Selection, None, CurrentTime);
    for (const auto& [key, transfer] : Transfers)
        YXlib().XSelectInput(Display, key.first, transfer.PreviousMask);
    YXlib().XDestroyWindow(Display, Window);
    YXlib().XFlush(Display);
}

std::size_t YClipboardX11::LargestPiece() const
{
    long units = YXlib().XExtendedMaxRequestSize(Display);
    if (units <= 0)
        units = YXlib().XMaxRequestSize(Display);
    // Request sizes are counted in 4-byte units, with the extended size preferred, and 256 bytes
    // are kept back, e.g. 65535 units give 261884 bytes.
    return std::size_t(units) * 4 - 256;
}

void YClipboardX11::WaitFor(XEvent& event, Bool (*predicate)(::Display*, XEvent*, XPointer), void* argument)
{
    // Other events stay queued for the main loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMilliseconds);
    while (!YXlib().XCheckIfEvent(Display, &event, predicate, static_cast<XPointer>(argument)))
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A wait longer than TimeoutMilliseconds throws; each poll sleeps at most for the time
        // that is left.
        if (left.count() <= 0)
            YThrowTranslated("Error accessing clipboard.");
        pollfd connection{ConnectionNumber(Display), POLLIN, 0};
        // Poll returns on connection input or once the remaining time runs out, and the queue is
        // then searched again.
        poll(&connection, 1, static_cast<int>(left.count()));
    }
}

void YClipboardX11::SetText(const YString& text)
{
    SetData(TextFormat, EncodeText(text));
}

YString YClipboardX11::GetText()
{
    std::string bytes;
    if (!GetData(TextFormat, bytes))
        return YString();
    return DecodeText(bytes);
}

unsigned long YClipboardX11::TargetOf(const YString& format)
{
    if (IsText(format))
        return Utf8;
    // Any other format becomes the atom named by the format text, created if it does not exist
    // yet.
    return YXlib().XInternAtom(Display, format.ToStdString().c_str(), False);
}

void YClipboardX11::SetData(const YString& format, const std::string& bytes)
{
    YMainThread::RunExclusive([&] { SetDataHere(format, bytes); });
}

bool YClipboardX11::GetData(const YString& format, std::string& bytes)
{
    bool found = false;
    YMainThread::RunExclusive([&] { found = GetDataHere(format, bytes); });
    return found;
}

void YClipboardX11::SetDataHere(const YString& format, const std::string& bytes)
{
    // Each set replaces all earlier content, so only one format is offered at a time.
    Content.clear();
    if (IsText(format))
    {
        // Text arrives as UTF-16 and is kept as UTF-8 under all three text targets.
        std::string utf8 = Utf16ToUtf8(bytes);
        Content[Utf8] = utf8;
        Content[Text] = utf8;
        Content[String] = utf8;
    }
    else
    {
        Content[TargetOf(format)] = bytes;
    }
    YXlib().XSetSelectionOwner(Display, Selection, Window, CurrentTime);
    // Ownership is confirmed by asking the server; if another client still holds it, Content stays
    // filled, Owner is false and the call throws.
    Owner = YXlib().XGetSelectionOwner(Display, Selection) == Window;
    YXlib().XFlush(Display);
    if (!Owner)
        YThrowTranslated("Error opening system clipboard.");
}

bool YClipboardX11::GetDataHere(const YString& format, std::string& bytes)
{
    unsigned long target = TargetOf(format);
    // What this process owns is read without a round trip.
    if (Owner && YXlib().XGetSelectionOwner(Display, Selection) == Window)
    {
        auto found = Content.find(target);
        if (found == Content.end() || found->second.empty())
            return false;
        // Empty stored content counts as absent; text goes back to the caller as UTF-16.
        bytes = IsText(format) ? Utf8ToUtf16(found->second) : found->second;
        return true;
    }
    if (YXlib().XGetSelectionOwner(Display, Selection) == None)
        return false;
    // The old property is deleted first so that a stale value cannot be taken for the answer.
    YXlib().XDeleteProperty(Display, Window, Property);
    YXlib().XConvertSelection(Display, Selection, target, Property, Window, CurrentTime);
    YXlib().XFlush(Display);
    XEvent event;
    auto isAnswer = [](::Display*, XEvent* e, XPointer arg) -> Bool
    { return e->type == SelectionNotify && e->xselection.requestor == *reinterpret_cast<::Window*>(arg); };
    WaitFor(event, isAnswer, &Window);
    // The owner could not convert to the requested target.
    if (event.xselection.property == None)
        return false;
    // Reads and deletes the property; false when it does not exist.
    auto take = [this](std::string& value, Atom& type)
    {
        int formatBits;
        unsigned long count, after;
        unsigned char* data = nullptr;
        value.clear();
        // Reading with delete set removes the property, which in INCR mode asks the owner for the
        // next piece; only 8-bit data is kept.
        if (YXlib().XGetWindowProperty(Display, Window, Property, 0, 0x7FFFFFFF, True, AnyPropertyType, &type,
                                       &formatBits, &count, &after, &data) != Success)
            YThrowTranslated("Error getting data from clipboard.");
        if (data && formatBits == 8)
            value.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            YXlib().XFree(data);
        return type != None;
    };
    std::string received;
    Atom type = None;
    take(received, type);
    // The first value of an INCR reply holds only the size, so it is dropped and the pieces are
    // appended after it.
    if (type == Incremental)
    {
        // The owner writes one piece after each deletion of the last one; an empty piece ends. A
        // change whose property is already gone was a piece taken before.
        received.clear();
        auto isPiece = [](::Display*, XEvent* e, XPointer arg) -> Bool
        {
            auto* self = reinterpret_cast<YClipboardX11*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == self->Window &&
                   e->xproperty.atom == self->Property && e->xproperty.state == PropertyNewValue;
        };
        for (;;)
        {
            WaitFor(event, isPiece, this);
            std::string piece;
            if (!take(piece, type))
                continue;
            if (piece.empty())
                break;
            received += piece;
        }
    }
    // An empty result counts as no data.
    if (received.empty())
        return false;
    bytes = IsText(format) ? Utf8ToUtf16(received) : received;
    return true;
}

bool YClipboardX11::HandleTransferStep(XEvent& event)
{
    if (event.type == DestroyNotify)
    {
        // A requestor that went away takes no more pieces.
        bool found = false;
        // Every transfer to the destroyed window is dropped, and true is returned only if there
        // was one.
        for (auto at = Transfers.begin(); at != Transfers.end();)
            if (at->first.first == event.xdestroywindow.window)
            {
                at = Transfers.erase(at);
                found = true;
            }
            else
            {
                ++at;
            }
        return found;
    }
    if (event.type != PropertyNotify || event.xproperty.state != PropertyDelete)
        return false;
    auto found = Transfers.find({event.xproperty.window, event.xproperty.atom});
    if (found == Transfers.end())
        return false;
    Transfer& transfer = found->second;
    // The piece is the smallest of the chunk size, the request limit and the remaining bytes; once
    // Offset reaches the end it is 0, which writes the empty piece.
    std::size_t piece = std::min({IncrementalChunk, LargestPiece(), transfer.Bytes.size() - transfer.Offset});
    YXlib().XChangeProperty(Display, event.xproperty.window, event.xproperty.atom, transfer.Type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(transfer.Bytes.data() + transfer.Offset),
                            static_cast<int>(piece));
    transfer.Offset += piece;
    if (piece == 0)
    {
        // The empty piece ends the transfer.
        unsigned long requestor = event.xproperty.window;
        // The mask is copied before erase invalidates the transfer; the requestor's mask is
        // restored only when no other transfer to it remains.
        long previous = transfer.PreviousMask;
        Transfers.erase(found);
        bool more = std::any_of(Transfers.begin(), Transfers.end(),
                                [requestor](const auto& entry) { return entry.first.first == requestor; });
        if (!more)
            YXlib().XSelectInput(Display, requestor, previous);
    }
    YXlib().XFlush(Display);
    return true;
}

bool YClipboardX11::HandleEvent(_XEvent& event)
{
    if (event.type == SelectionClear && event.xselectionclear.window == Window)
    {
        Owner = false;
        Content.clear();
        return true;
    }
    // Property changes of the hidden window belong to GetDataHere's wait and are consumed here.
    if (event.type == PropertyNotify && event.xproperty.window == Window)
        return true;
    if (HandleTransferStep(event))
        return true;
    if (event.type != SelectionRequest || event.xselectionrequest.owner != Window)
        return false;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    // Old clients name no property: the target's name is the property then.
    ::Atom property = request.property == None ? request.target : request.property;
    reply.xselection.property = None;
    if (request.target == Targets)
    {
        // The TARGETS list names TARGETS first, then each stored target atom.
        std::vector<::Atom> targets{static_cast<::Atom>(Targets)};
        for (const auto& [target, bytes] : Content)
            targets.push_back(target);
        YXlib().XChangeProperty(Display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets.data()),
                                static_cast<int>(targets.size()));
        reply.xselection.property = property;
    }
    else if (auto found = Content.find(request.target); found != Content.end())
    {
        const std::string& bytes = found->second;
        // Content larger than both IncrementalThreshold and the request limit is sent by INCR.
        if (bytes.size() > std::min(IncrementalThreshold, LargestPiece()))
        {
            // In pieces: the size first; each deletion of the property by the requestor asks for
            // the next piece.
            // This connection may already watch the window (a host's window): its mask comes back
            // afterwards.
            long previous = NoEventMask;
            // A running transfer to the same requestor already holds the original mask; otherwise
            // the mask this connection had selected is read from the window's attributes.
            for (const auto& [key, transfer] : Transfers)
                if (key.first == request.requestor)
                    previous = transfer.PreviousMask;
            XWindowAttributes attributes{};
            if (previous == NoEventMask && YXlib().XGetWindowAttributes(Display, request.requestor, &attributes))
                previous = attributes.your_event_mask;
            YXlib().XSelectInput(Display, request.requestor, previous | PropertyChangeMask | StructureNotifyMask);
            long size = static_cast<long>(bytes.size());
            // The INCR property holds the total size as one 32-bit item.
            YXlib().XChangeProperty(Display, request.requestor, property, Incremental, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
            // The first piece goes out when the requestor deletes this property, which
            // HandleTransferStep handles.
            Transfers[{request.requestor, property}] = Transfer{request.target, bytes, 0, previous};
        }
        else
        {
            YXlib().XChangeProperty(Display, request.requestor, property, request.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()));
        }
        reply.xselection.property = property;
    }
    // A reply is sent in both cases; with property None it tells the requestor that the target is
    // not offered.
    YXlib().XSendEvent(Display, request.requestor, False, NoEventMask, &reply);
    YXlib().XFlush(Display);
    return true;
}
