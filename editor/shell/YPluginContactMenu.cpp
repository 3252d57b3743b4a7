/*
 * Runs the contact menu behind the editor's caption button. Attach adds the button; each click
 * builds a fresh menu that shows without a modal loop, and the menu's close event passes the
 * chosen id to OnCommand. Network, browser, mail and dialog access go through function members set
 * in the constructor, so the commands reach the outside only through them. The update check reads
 * up to two reply lines, and JudgeUpdateReply turns them into one of three answers. Errors from
 * the commands end in ShowMessage.
 */
#include "editor/shell/YPluginContactMenu.h"

#include "foundation/core/YException.h"
#include "foundation/core/YGuarded.h"
#include "foundation/files/YFile.h"
#include "foundation/text/YStringFormatter.h"
#include "graphics/identifiers/YGraphicsIdentifiers.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/dialogs/YNoteWindow.h"
#include "gui/standard/YMenu.h"
#include "module/YLibrary.h"
#include "module/YModule.h"
#include "plugin/config/YAudioPluginConfiguration.h"
#include "streams/network/YHTTPStream.h"
#include "streams/xml/YAttribute.h"
#include "streams/xml/YXmlItem.h"

#include <vector>

namespace
{

// The reply's first lines, as far as they can be read; a failure of the first throws.
std::vector<YString> RequestUpdateOverHTTP(const YString& host, const YString& path, uint16_t port,
                                           const YString& product)
{
    YHTTPStream stream;
    const std::vector<YAttribute> fields{{"cmd", "check"}, {"product", product}};
    // A GET request that carries cmd=check and the product name as query fields.
    stream.OpenGet(host, path, &fields, port);
    stream.Perform(1);
    std::vector<YString> lines{stream.LoadLine()};
    try
    {
        // A failing second read is swallowed and leaves a one-line result, which JudgeUpdateReply
        // treats as no answer after an OK.
        lines.push_back(stream.LoadLine());
    }
    catch (const YException&)
    {
    }
    return lines;
}

// The note endpoint of "YPluginConfiguration.xml"; false when the file names none.
bool FindContactNoteEndpoint(YNoteEndpoint& endpoint)
{
    YModule* module = YGetModule();
    if (module == nullptr)
        return false;
    YXmlItem root;
    // The configuration is loaded outside the try, so a failure there reaches the caller instead
    // of returning false.
    YAudioPluginConfiguration::ForModule(*module).LoadPluginConfiguration(root);
    try
    {
        endpoint = YNoteEndpoint::FromConfiguration(root);
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

} // namespace

YPluginContactMenu::YPluginContactMenu(const YString& productName, const YString& editorName,
                                       const YString& productPage, const YString& version)
    : ProductName(productName), EditorName(editorName), ProductPage(productPage), Version(version)
{
    // These defaults reach the network, browser, mail client and dialogs; being members, they can
    // be replaced before a command runs.
    RequestUpdate = &RequestUpdateOverHTTP;
    OpenAddress = [](const YString& address) { YFile::OpenURL(address); };
    OpenMail = [](const YString& address, const YString& subject) { YFile::ExecuteMail(address, subject); };
    // The error flag only picks the dialog's title; both kinds use the error dialog over Parent.
    ShowMessage = [this](const YString& text, bool error)
    { ShowErrorDialog(text, Parent, error ? YString("Error") : YString("Information")); };
    Ask = [this](const YString& question, std::function<void()> yes)
    {
        // The callback runs yes only on a yes answer, and a null yes is ignored.
        AskYesNoDialog(question, Parent, true, YString("Question"),
                       [yes = std::move(yes)](bool answer)
                       {
                           if (answer && yes)
                               yes();
                       });
    };
}

YPluginContactMenu::~YPluginContactMenu()
{
    // Removes the handlers this object registered on the button and menus, so no event reaches it
    // after it is gone.
    RemoveAllHandlers();
}

void YPluginContactMenu::Attach(YControl* control)
{
    // Parent is kept for the menu and the dialogs, so Attach must come before any click.
    Parent = control;
    YContent content;
    content.Edit().SetStdIcon(YStdIcon::Www);
    YModule* module = YGetModule();
    auto* button = new YCaptionButton("settingsinfo", content,
                                      module != nullptr ? module->LoadDocumentation("F_PluginInformation") : YString());
    button->OnClick.AddHandler(this, &YPluginContactMenu::OnButtonClick);
    control->AddCaptionButton(button);
}

YMenu& YPluginContactMenu::BuildMenu()
{
    // Replacing Menu destroys the previous menu, so each click starts from a fresh one.
    Menu = std::make_unique<YMenu>(Parent, "ContactMenu");
    const auto add = [&](const char* caption, const YString& hint, YStdIcon icon, Command id)
    { Menu->AddItem(std::make_unique<YMenuItem>(YString(caption), hint, int(icon), int64_t(id))); };
    add("Check for updates", "Checks Quorvane server for potential updates.", YStdIcon::Network, CheckForUpdates);
    Menu->AddSeparator();
    // This hint is built from Address.Server each time the menu is built.
    add("Home", "Opens the plugin page at " + Address.Server, YStdIcon::Www, Home);
    add("PDF documentation", "Lets your browser download the PDF documentation.", YStdIcon::Help, PDFDocumentation);
    add("Audio tutorials", "Opens Quorvane audio processing tutorials page.", YStdIcon::Video, Tutorials);
    add("Contact support", "Lets you write a message to Quorvane.", YStdIcon::Message, ContactSupport);
    add("Mail support", "Opens " + Address.SupportMail + " in your mail client.", YStdIcon::Mail, MailSupport);
    Menu->AddSeparator();
    add("Facebook", "Opens Quorvane facebook page, where you can find all news, actions...", YStdIcon::Facebook,
        Facebook);
    add("Twitter", "Opens Quorvane twitter page, where you can find all news, actions...", YStdIcon::Twitter, Twitter);
    add("Youtube", "Opens Quorvane youtube channel, which contains video tutorials...", YStdIcon::YouTube, YouTube);
    return *Menu;
}

void YPluginContactMenu::OnButtonClick(YOnClickParams*)
{
    YGuarded("YAudioPluginContactMenu::Open",
             [&]
             {
                 // Without a modal loop: the command comes with the menu's close.
                 YMenu& menu = BuildMenu();
                 menu.OnClose.AddHandler(this, &YPluginContactMenu::OnMenuClose);
                 menu.Show(Parent);
             });
}

void YPluginContactMenu::OnMenuClose(YOnNotifyParams*)
{
    YGuarded("YAudioPluginContactMenu::Choose",
             [&]
             {
                 // A close without a chosen item runs nothing.
                 if (Menu && Menu->GetChosenItem() != nullptr)
                     OnCommand(Menu->GetResult());
             });
}

YString YPluginContactMenu::GetDownloadAddress() const
{
    // The product name is form-escaped so that its characters cannot break the query.
    return "http://" + Address.Server + "/plugins/product.php?id=" + YHTTPStream::EscapeFormValue(ProductName);
}

YString YPluginContactMenu::GetDocumentationAddress() const
{
    return "http://" + Address.Server + "/plugins/documentationpdf.php?id=" + EditorName;
}

YPluginContactMenu::UpdateAnswer YPluginContactMenu::JudgeUpdateReply(const YString& firstLine,
                                                                      const YString* secondLine, const YString& version,
                                                                      YString& newest)
{
    // Worked cases, with version 1.2: "ok" then "1.2" is NoUpdate; "OK" then "1.3" is NewerOne
    // with newest set to 1.3; "OK" alone is NoAnswer; any other first line is NoUpdate. Newest is
    // set only when a second line exists.
    if (!firstLine.EqualsNoCase("OK"))
        return UpdateAnswer::NoUpdate;
    if (secondLine == nullptr)
        return UpdateAnswer::NoAnswer;
    newest = *secondLine;
    return newest.EqualsNoCase(version) ? UpdateAnswer::NoUpdate : UpdateAnswer::NewerOne;
}

void YPluginContactMenu::RunUpdateCheck()
{
    UpdateAnswer answer = UpdateAnswer::NoAnswer;
    YString newest;
    try
    {
        const std::vector<YString> lines = RequestUpdate(Address.Server, "/updatecheck.php", Address.Port, ProductName);
        // An empty result leaves the answer at NoAnswer.
        if (!lines.empty())
            answer = JudgeUpdateReply(lines[0], lines.size() > 1 ? &lines[1] : nullptr, Version, newest);
    }
    catch (const YException&)
    {
        // A thrown YException counts as no reply, so the user sees the connection message.
        answer = UpdateAnswer::NoAnswer;
    }
    switch (answer)
    {
        case UpdateAnswer::NoAnswer:
            ShowMessage("Couldn't connect to Quorvane server. Please check your internet connection.", true);
            break;
        case UpdateAnswer::NoUpdate: ShowMessage("No new updates have been found.", false); break;
        case UpdateAnswer::NewerOne:
            // Asked without a modal loop; the answer needs nothing of this menu.
            Ask(YStringFormatter(
                    "There is a newer version {0} available. Would you like to proceed to the download page?")
                    << newest,
                [open = OpenAddress, address = GetDownloadAddress()]
                {
                    if (open)
                        open(address);
                });
            break;
    }
}

void YPluginContactMenu::WriteNote()
{
    // The note window posts to the configured endpoint; without one, the mail program.
    YNoteEndpoint endpoint;
    if (!FindContactNoteEndpoint(endpoint))
    {
        // The subject is the product name followed by "(contact form)", all in upper case.
        OpenMail(Address.SupportMail, YString(ProductName + " (contact form)").ToUpper());
        return;
    }
    YContent information("", 24);
    information.Edit().SetText(YTranslateMessage("Write your opinion, an idea or a problem to Quorvane. Leave your "
                                                 "e-mail address if you would like an answer."));
    RunContactNote(Parent, ProductName, endpoint, information);
}

void YPluginContactMenu::OnCommand(int64_t id)
{
    try
    {
        switch (id)
        {
            case CheckForUpdates: RunUpdateCheck(); break;
            case Home: OpenAddress(ProductPage); break;
            case ContactSupport: WriteNote(); break;
            case MailSupport:
                // A mail failure gets its own explanation; other commands' YExceptions reach the
                // outer catch and show their own message.
                try
                {
                    OpenMail(Address.SupportMail, ProductName);
                }
                catch (const YException&)
                {
                    ShowMessage("Could not open your mail client. There is probably none configured in your system.",
                                true);
                }
                break;
            case Tutorials: OpenAddress(Address.Tutorials); break;
            case PDFDocumentation: OpenAddress(GetDocumentationAddress()); break;
            case Facebook: OpenAddress(Address.Facebook); break;
            case Twitter: OpenAddress(Address.Twitter); break;
            case YouTube: OpenAddress(Address.YouTube); break;
            // Unknown ids do nothing.
            default: break;
        }
    }
    catch (const YException& exception)
    {
        ShowMessage(exception.GetMessage(), true);
    }
}
