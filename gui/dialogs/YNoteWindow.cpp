#include "gui/dialogs/YNoteWindow.h"

#include "foundation/core/YException.h"
#include "foundation/text/YStringFormatter.h"
#include "foundation/text/YUTF8.h"
#include "gui/controls/YCursorOverrideSuspend.h"
#include "gui/controls/YFrameworkControls.h"
#include "gui/dialogs/YMessageDialogWindow.h"
#include "gui/layouts/YLayoutGrid.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/standard/YEdit.h"
#include "gui/standard/YStatic.h"
#include "streams/hash/YMD5Stream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/network/YHTTPStream.h"
#include "streams/xml/YXmlItem.h"

#include <chrono>
#include <vector>

namespace
{

// The longest reply body a note post reads.
constexpr int64_t MaximalNoteReplyBytes = 65536;

// The reply body as text: zero bytes become line feeds, other control characters but tab and line
// feed go.
YString ReadNoteReply(YHTTPStream& stream)
{
    std::string bytes;
    char piece[4096];
    for (;;)
    {
        int got = stream.Read(piece, sizeof piece);
        if (got <= 0)
            break;
        bytes.append(piece, static_cast<size_t>(got));
        if (static_cast<int64_t>(bytes.size()) > MaximalNoteReplyBytes)
            break;
    }
    std::string kept;
    for (char c : bytes)
    {
        auto u = static_cast<unsigned char>(c);
        if (u == 0)
            kept += '\n';
        else if (u >= 32 || u == '\t' || u == '\n')
            kept += c;
    }
    return YEncoding::UTF8Codec::Decode(kept.data(), static_cast<int>(kept.size()));
}

} // namespace

YNoteEndpoint YNoteEndpoint::FromConfiguration(const YXmlItem& configuration)
{
    YNoteEndpoint endpoint;
    endpoint.Address = configuration.GetAttributeWithDefault("NoteAddress", YString());
    YString multiplier = configuration.GetAttributeWithDefault("NoteCheckMultiplier", YString());
    endpoint.Address.Trim();
    multiplier.Trim();
    if (endpoint.Address.IsEmpty() || multiplier.IsEmpty())
        YThrowTranslated("The contact form is not configured.");
    endpoint.CheckMultiplier = multiplier.ToInteger();
    return endpoint;
}

YString YNoteEndpoint::MakeCheckText(int64_t daysSinceEpoch) const
{
    return YString::FromInteger(daysSinceEpoch * CheckMultiplier);
}

YNoteWindow::YNoteWindow(YControl* parent, const YString& name, const YString& title, const YContent& information)
    : YControl(nullptr, name)
{
    CreateWindow(parent, title.IsEmpty() ? YTranslateMessage("Enter your note") : title, 1, {0, 0}, {1, 1}, false);
    if (!information.IsEmpty())
    {
        auto* info = new YStaticMultiLine(this, "info", YString(), 8);
        info->SetContent(information);
        info->SetLayoutRatio({100, 100});
        info->SetFlag(YFlagNoUpperCase);
        info->SetLayoutBorder({5, 5});
        (new YLayoutTop(this))->AddControl(info);
    }
    // The labelled e-mail row: a two-column grid in a strip of its own.
    auto* fields = new YContainer(this, "fields");
    fields->SetLayoutRatio({100, 0});
    new YLayoutGrid(fields, 2, 1);
    (new YLayoutTop(this))->AddControl(fields);
    Email = new YEdit(fields, "email");
    fields->AddLabeledControl(YMessageContent(YTranslateMessage("E-mail")), Email);
    Note = new YMultiLineEdit(this, "text");
    Note->SetFlag(YFlagEnableSaveState, false);
    Note->SetMinimalClientSize({300, 300});
    SetClientControl(Note);
    AddOkCancelButtons();
    Email->SetFocus();
}

void YNoteWindow::Send(const YString& address, const YString& subject, const YString& checkText)
{
    YString note = Note->GetText();
    if (note.IsEmpty())
        YThrowTranslated("You did not specify any note.");
    PostNote(address, subject, checkText, note, Email->GetText());
}

void PostNote(const YString& address, const YString& subject, const YString& checkText, const YString& text,
              const YString& email, const YString& attachmentName, const YString& attachment, bool attachmentIsHex)
{
    // Step 1: the check hash over the 8-bit forms of check text, subject and e-mail.
    YMD5Stream hash;
    for (const YString* part : {&checkText, &subject, &email})
    {
        YCHARBuffer bytes = part->ToCHARBuffer(false);
        if (bytes.GetSize() > 0)
            hash.Write(bytes.GetData(), bytes.GetSize());
    }
    hash.Finish();

    // Step 2: the fields in the server's order.
    std::vector<YAttribute> fields{
        {"email", email}, {"text", text}, {"subject", subject}, {"hash", hash.GetHexDigest()}};
    if (!attachmentName.IsEmpty())
    {
        fields.push_back({"attachementname", attachmentName});
        fields.push_back({attachmentIsHex ? "attachementhex" : "attachement", attachment});
    }

    // Step 3: the post.
    YString host, path;
    std::uint16_t port = 80;
    YHTTPStream::ParseURL(address, host, path, port);
    YHTTPStream stream;
    stream.Open(host, path, &fields, port);
    bool accepted = stream.Perform(1);

    // Step 4: only a 2xx reply with an empty body is a success.
    YString reply = ReadNoteReply(stream);
    if (!reply.IsEmpty())
        throw YException(reply);
    if (!accepted)
        throw YException(YStringFormatter(YTranslateMessage("The server answered with the status {0}."))
                         << stream.GetStatus());
}

void RunContactNote(YControl* parent, const YString& displayName, const YNoteEndpoint& endpoint,
                    const YContent& information)
{
    YCursorOverrideSuspend suspend;
    YNoteWindow window(parent, "note", YString(), information);
    if (window.ShowModal(parent) != static_cast<int>(YModalValue::Ok))
        return;
    try
    {
        YString subject = (displayName + " (contact form)").ToUpper();
        auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
        window.Send(endpoint.Address, subject, endpoint.MakeCheckText(days.time_since_epoch().count()));
        ShowInformationDialog(YMessageContent(YTranslateMessage("Your note has successfully been posted.")), &window,
                              YString());
    }
    catch (const YException& error)
    {
        ShowErrorDialog(error.GetMessage(), &window, YString());
    }
}
