// YPluginContactMenu: the editor's help, contact and update menu. A caption button
// "settingsinfo" on the editor opens a menu of the maker's online services: a check for updates
// over HTTP, the product page, the PDF documentation, the tutorials, a note or a mail to the
// support and the maker's pages on three social networks. What the commands reach outside the
// process (the network, the browser, the mail program, message boxes) goes through hooks that
// tests replace; the note window posts to the endpoint the plug-in's configuration names.
// One per editor, owned by it; main thread only.
#pragma once

#include "foundation/events/YEventTarget.h"
#include "foundation/text/YString.h"

#include <cstdint>
#include <functional>
#include <memory>

class YControl;
class YMenu;
struct YOnClickParams;

class YPluginContactMenu : public YEventTarget
{
public:
    // The commands, by the identifiers of the menu's rows.
    enum Command : int64_t
    {
        CheckForUpdates = 0,
        Home = 10,
        ContactSupport = 11,
        MailSupport = 12,
        Tutorials = 13,
        PDFDocumentation = 14,
        Facebook = 16,
        Twitter = 17,
        YouTube = 18,
    };

    // The maker's addresses: its web server and the pages of the menu.
    struct Addresses
    {
        YString Server = "www.quorvane.com";
        uint16_t Port = 80;
        YString Tutorials = "https://www.quorvane.com/tutorials";
        YString Facebook = "https://www.facebook.com/quorvane";
        YString Twitter = "https://twitter.com/quorvane";
        YString YouTube = "https://www.youtube.com/quorvane";
        YString SupportMail = "support@quorvane.com";
    };

    // What an update check found.
    enum class UpdateAnswer
    {
        NoUpdate, // the reply names the version in use, or is no update reply
        NewerOne, // the reply names another version
        NoAnswer, // no connection, or the reply ended early
    };

    YPluginContactMenu(const YString& productName, const YString& editorName, const YString& productPage,
                       const YString& version);
    ~YPluginContactMenu() override;

    // Adds the "settingsinfo" caption button to the control and opens the menu on its click.
    void Attach(YControl* control);
    // Builds the menu anew (the previous one goes) and answers it, unshown.
    YMenu& BuildMenu();
    // Runs the command of a row.
    void OnCommand(int64_t id);

    // Judges the reply of the update check: "OK" (any case) and a version line; newest receives it.
    static UpdateAnswer JudgeUpdateReply(const YString& firstLine, const YString* secondLine, const YString& version,
                                         YString& newest);
    // The address of the product's download page and of its PDF documentation.
    YString GetDownloadAddress() const;
    YString GetDocumentationAddress() const;

    Addresses Address;
    // Hooks: the update request (answers the reply's lines, throws without an answer), the browser,
    // the mail program, the message box (error or information) and the yes/no question, which
    // returns at once and calls yes once the user answered "Yes".
    std::function<std::vector<YString>(const YString& host, const YString& path, uint16_t port, const YString& product)>
        RequestUpdate;
    std::function<void(const YString& address)> OpenAddress;
    std::function<void(const YString& address, const YString& subject)> OpenMail;
    std::function<void(const YString& text, bool error)> ShowMessage;
    std::function<void(const YString& question, std::function<void()> yes)> Ask;

private:
    void OnButtonClick(YOnClickParams* params);
    void OnMenuClose(YOnNotifyParams* params);
    void RunUpdateCheck();
    // "Contact support": the note window when the plug-in's configuration names its endpoint.
    void WriteNote();

    YControl* Parent = nullptr; // the control that carries the button
    YString ProductName, EditorName, ProductPage, Version;
    std::unique_ptr<YMenu> Menu;
};
