// YNoteWindow: lets the user write a note to the maker, with an optional e-mail address for a
// reply, and sends it as an HTTP form post. PostNote is the posting itself, which can also carry an
// attachment. The endpoint and the number its check text is derived from are settings of the
// caller (YNoteEndpoint), never part of the program, and no message carries them.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YControl.h"

#include <cstdint>

class YEdit;
class YXmlItem;

// Where notes go and how their check text is made: the address (host and path, no scheme) and the
// multiplier of the day number, read from the "NoteAddress" and "NoteCheckMultiplier" attributes
// of a configuration element.
struct YNoteEndpoint
{
    YString Address;
    int64_t CheckMultiplier = 0;

    // Throws "The contact form is not configured." when either attribute is missing or empty.
    static YNoteEndpoint FromConfiguration(const YXmlItem& configuration);
    // The check text of a day: the days since 1970-01-01 times the multiplier, in decimal.
    YString MakeCheckText(int64_t daysSinceEpoch) const;
};

class YNoteWindow : public YControl
{
public:
    // An empty title is "Enter your note"; information (may be empty) stands above the fields.
    YNoteWindow(YControl* parent, const YString& name, const YString& title, const YContent& information);

    // Posts the note; throws "You did not specify any note." when it is empty, and what PostNote
    // throws.
    void Send(const YString& address, const YString& subject, const YString& checkText);

    YEdit* GetEmailEdit() const { return Email; }
    YEdit* GetNoteEdit() const { return Note; }

private:
    YEdit* Email = nullptr;
    YEdit* Note = nullptr;
};

// Posts the form fields "email", "text", "subject", "hash" (MD5 of check text + subject + e-mail as
// upper-case hexadecimal) and, with an attachment name, "attachementname" and "attachementhex" (or
// "attachement" when the data is not hexadecimal text) to the address (host, then the path).
// Success is a 2xx reply whose body, without control characters, is empty; a body is thrown as
// the message, another status as "The server answered with the status {0}.". Network errors
// propagate.
void PostNote(const YString& address, const YString& subject, const YString& checkText, const YString& text,
              const YString& email, const YString& attachmentName = YString(), const YString& attachment = YString(),
              bool attachmentIsHex = false);

// The whole contact command: runs the note window modally over the parent and on "Ok" sends it
// with the subject "<DISPLAY NAME> (CONTACT FORM)" and today's check text; tells the outcome in the
// information or the error box.
void RunContactNote(YControl* parent, const YString& displayName, const YNoteEndpoint& endpoint,
                    const YContent& information);
