/*
 * Tests for the documentation generator: help markup to HTML, icon tags, the index page with its
 * control pictures, picture and screenshot numbering, the PDF converter, the developer switch and
 * caption buttons. The C library's system is replaced here by a counting wrapper that forwards to
 * the real one, so a test can prove the PDF path never starts a shell. Text and ReadFile turn
 * strings and files into std::string for comparison. Panel and DescribedKnob are recording
 * controls with a fixed control type, and DescribedKnob adds control-wide help so the page gets a
 * "Used controls" section. Paths live under the fixture's Folder.
 */
#include "YGuiTestSupport.h"

#include "foundation/core/YException.h"
#include "foundation/files/YPathServices.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YStyle.h"
#include "gui/layouts/YLayoutSide.h"
#include "streams/files/YFileStream.h"
#include "streams/xml/YXmlItem.h"
#include "tests/foundation/files/YTestFolder.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

// Every call of the C library's system in this program, counted and passed on.
std::atomic<int> ShellRuns{0};

// Defining system with C linkage here takes the place of the C library's one for the whole
// program, so std::system calls in these tests land here too.
extern "C" int system(const char* command)
{
    // The count goes up before the lookup, so a call counts even when the real function cannot be
    // found.
    ShellRuns.fetch_add(1);
    using Function = int (*)(const char*);
    // RTLD_NEXT skips this definition and finds the next one in lookup order, the C library's.
    // Being static, the lookup runs once.
    static const auto real = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, "system"));
    // Without a real system the call reports -1 instead of crashing on a null pointer.
    return real != nullptr ? real(command) : -1;
}

namespace
{

std::string Text(const YString& text)
{
    // Comparing UTF-8 std::strings against literals lets gtest print both sides readably on
    // failure.
    return text.ToUTF8().GetItems();
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields no characters, so the result is an empty string and the
    // page checks simply fail.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Panel : YRecordingControl
{
    Panel(YControl* parent, const YString& name, YSize content) : YRecordingControl(parent, name, content)
    {
        // The type is set in the constructor so the generator sees it as a panel from the start.
        SetControlType(static_cast<int>(YControlType::Panel));
    }
};

struct DescribedKnob : YRecordingControl
{
    DescribedKnob(YControl* parent, const YString& name, YSize content) : YRecordingControl(parent, name, content)
    {
        SetControlType(static_cast<int>(YControlType::Knob));
    }
    void GenerateHelp(YXmlItem& item) override
    {
        // The base attributes go first; the ones below only add the control-wide description and
        // name that group controls of one type.
        YRecordingControl::GenerateHelp(item);
        item.SetAttribute("control", "Knob simulates a physical knob.");
        item.SetAttribute("controlname", "Knob");
        // The subitem's value carries the same help markup as a control's own help.
        item.AddSubItem("controlitem")->SetValue("<control>Mouse-wheel</control> turns it.");
    }
};

} // namespace

TEST(YDocumentationTest, HelpMarkupBecomesHtml)
{
    struct Case
    {
        const char* markup;
        const char* html;
    };
    // Tag names match in any case; <p> becomes a line break before its text; l1 maps to h3 and l3
    // to h2, so the levels run the other way from header2.
    for (const Case& test : {Case{"<name>Gain</name>", "<span class=\"name\">Gain</span>"},
                             Case{"<CONTROL>Wheel</Control>", "<span class=\"control\">Wheel</span>"},
                             Case{"<p>One</p>", "<br />One"}, Case{"<l1>A</l1><l3>B</l3>", "<h3>A</h3><h2>B</h2>"},
                             Case{"<header2>H</header2><cred>r</cred>", "<h2>H</h2><span class=\"cred\">r</span>"}})
        EXPECT_EQ(Text(YDocumentation::ConvertHelpMarkupToHtml(test.markup)), test.html) << test.markup;
}

TEST(YDocumentationTest, IconTagsBecomeThisBeforeSmallLetters)
{
    struct Case
    {
        const char* text;
        const char* result;
    };
    // The icon tag becomes "This" when a small letter follows, disappears leaving its space before
    // a capital, and is replaced even alone or when its closing bracket is missing.
    for (const Case& test : {Case{"<img icon=enable> button enables", "This button enables"},
                             Case{"<img icon=enable> Enable it", " Enable it"}, Case{"<img icon=x>", "This"},
                             Case{"ends <img icon=broken", "ends This"}})
        EXPECT_EQ(Text(YDocumentation::ReplaceIconTags(test.text)), test.result) << test.text;
}

TEST_F(YGuiTest, TheIndexPageShowsEveryControlWithHelpAndItsPicture)
{
    YWindow window(nullptr, "Mixer", "Mixer");
    window.SetFlag(YFlagAutoSaveState, false);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* panel = new Panel(&window, "panel", {120, 40});
    panel->SetHelp("<name>Mixer panel</name> holds the channel controls.");
    // The knob is a child of the panel, so its picture name joins the panel's path with its own:
    // "Mixer_panel_knob".
    auto* knob = new DescribedKnob(panel, "knob", {20, 20});
    // The icon tag inside the name turns into the knob's own picture in its h6 heading, as the
    // check below expects.
    knob->SetHelp("<name><img icon=knob> Level</name> sets the <value>level</value>.");
    auto* second = new DescribedKnob(panel, "knob2", {20, 20});
    second->SetHelp("<name>Pan</name> moves the sound.");
    // The second knob is moved so the two are not drawn on top of each other in the screenshot.
    second->SetPosition({30, 0});
    layout->AddControl(panel);
    window.ShowWindow();
    std::string folder = (Folder / "doc").string();
    std::string index = Text(YDocumentation::GenerateIndex(&window, folder.c_str()));
    // With a folder given, the index is written straight into it as index.htm.
    EXPECT_EQ(index, folder + "/index.htm");
    std::string page = ReadFile(index);
    EXPECT_NE(page.find("<h2>Mixer panel</h2>"), std::string::npos) << page;
    EXPECT_NE(page.find("<img class=\"mainscreenshot\"  src=\"images/Mixer_panel.png\" /></div>"), std::string::npos)
        << page;
    EXPECT_NE(page.find("<h6><img src=\"images/Mixer_panel_knob.png\" /> Level</h6>"), std::string::npos) << page;
    EXPECT_NE(page.find("<span class=\"value\">level</span>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Used controls</h2>"), std::string::npos);
    // Both knobs share one control type, so find equals rfind: the "Knob" section appears exactly
    // once.
    EXPECT_EQ(page.find("<h3>Knob</h3>"), page.rfind("<h3>Knob</h3>"));
    EXPECT_TRUE(PathExists((folder + "/images/Mixer_panel_knob.png").c_str()));
    // The CONTROLS_ picture belongs to the "Used controls" section, apart from the control's own
    // picture.
    EXPECT_TRUE(PathExists((folder + "/images/CONTROLS_Mixer_panel_knob.png").c_str()));
    // The page is checked as HTML only where xmllint is installed; these std::system calls also go
    // through the counting wrapper.
    if (std::system("command -v xmllint > /dev/null 2>&1") == 0)
    {
        EXPECT_EQ(std::system(("xmllint --html --noout '" + index + "' 2>/dev/null").c_str()), 0);
    }
}

// "Display in web browser" writes only into the user's own folders: a "Documentations", a page
// folder or an "images" folder that is a link elsewhere is refused with a message naming it, and
// nothing behind the link is written or removed. Emptying the images folder removes only the
// pictures of the previous run: the user's other files, folders and links stay.
TEST_F(YGuiTest, HelpPagesAreWrittenOnlyIntoTheUsersOwnFolders)
{
    YWindow window(nullptr, "Mixer", "Mixer");
    window.SetFlag(YFlagAutoSaveState, false);
    (new YRecordingControl(&window, "knob", {20, 20}))->SetHelp("<name>Level</name> sets the level.");
    window.ShowWindow();
    // With an empty folder the generator writes into this user folder under Documentations and the
    // window name, as the index path checked further down shows.
    const std::filesystem::path user = Folder / "Quorvane";
    const std::filesystem::path documentations = user / "Documentations";
    const std::filesystem::path elsewhere = Folder / "elsewhere";
    // Each case starts from fresh contents elsewhere, so a write or delete through the link would
    // show up in elsewhereUntouched.
    const auto fillElsewhere = [&]
    {
        std::filesystem::remove_all(elsewhere);
        std::filesystem::create_directories(elsewhere / "images" / "keep");
        std::ofstream(elsewhere / "images" / "old.png") << "not the generator's";
        std::ofstream(elsewhere / "images" / "keep" / "file.txt") << "kept";
        std::ofstream(elsewhere / "index.htm") << "kept";
    };
    const auto elsewhereUntouched = [&]
    {
        EXPECT_EQ(ReadFile((elsewhere / "images" / "old.png").string()), "not the generator's");
        EXPECT_EQ(ReadFile((elsewhere / "images" / "keep" / "file.txt").string()), "kept");
        EXPECT_EQ(ReadFile((elsewhere / "index.htm").string()), "kept");
        EXPECT_FALSE(std::filesystem::exists(elsewhere / "Mixer"));
    };
    struct Case
    {
        const char* Name;
        std::filesystem::path Link;   // made a link to the folder elsewhere
        std::filesystem::path Folder; // the folder the message names
    } const cases[] = {
        {"Documentations", documentations, documentations},
        {"page", documentations / "Mixer", documentations / "Mixer"},
        {"images", documentations / "Mixer" / "images", documentations / "Mixer" / "images"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(user);
        fillElsewhere();
        std::filesystem::create_directories(c.Link.parent_path());
        // Only the images case links to elsewhere/images, where old.png looks like a picture the
        // generator might remove.
        std::filesystem::create_directory_symlink(c.Name == std::string("images") ? elsewhere / "images" : elsewhere,
                                                  c.Link);
        try
        {
            // An empty YString selects the default location, the one path these checks cover.
            YDocumentation::GenerateIndex(&window, YString());
            ADD_FAILURE() << "written through a link";
        }
        catch (const YException& failure)
        {
            // The message names the linked folder itself, not the folder it points to.
            EXPECT_EQ(Text(failure.GetMessage()), "The folder \"" + c.Folder.string() +
                                                      "\" is a link or not a folder of your own; nothing is written "
                                                      "through it.");
        }
        elsewhereUntouched();
    }

    // In folders of the user's own: the pictures the previous page shows go, nothing else does: a
    // picture of the user's, a link or a folder among them, a name that leads out of the folder.
    std::filesystem::remove_all(user);
    fillElsewhere();
    const std::filesystem::path images = documentations / "Mixer" / "images";
    // A folder named like a picture must survive, even though the old page shows it.
    std::filesystem::create_directories(images / "mine.png");
    std::ofstream(images / "previous.png") << "old picture";
    std::ofstream(images / "own.png") << "the user's";
    std::ofstream(images / "notes.txt") << "mine";
    std::ofstream(documentations / "Mixer" / "outside.png") << "the user's";
    std::filesystem::create_symlink(elsewhere / "images" / "old.png", images / "linked.png");
    // The previous page refers to a real old picture, a link, a folder, a name leading out of
    // images, a text file and a missing file; only previous.png may go, and the missing one must
    // not stop the run.
    std::ofstream(documentations / "Mixer" / "index.htm")
        << "<img src=\"images/previous.png\"><img src=\"images/linked.png\"><img src=\"images/mine.png\">"
           "<img src=\"images/../outside.png\"><img src=\"images/notes.txt\"><img src=\"images/gone.png\">";
    const std::string index = Text(YDocumentation::GenerateIndex(&window, YString()));
    EXPECT_EQ(index, (documentations / "Mixer" / "index.htm").string());
    EXPECT_FALSE(std::filesystem::exists(images / "previous.png"));
    EXPECT_EQ(ReadFile((images / "own.png").string()), "the user's");
    EXPECT_EQ(ReadFile((documentations / "Mixer" / "outside.png").string()), "the user's");
    EXPECT_EQ(ReadFile((images / "notes.txt").string()), "mine");
    EXPECT_TRUE(std::filesystem::is_directory(images / "mine.png"));
    EXPECT_TRUE(std::filesystem::is_symlink(images / "linked.png"));
    elsewhereUntouched();
    // A second run takes the first one's pictures away and writes them under the same names.
    const auto pictures = [&]
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(images))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> first = pictures();
    // The four entries of the user's own (own.png, notes.txt, mine.png, linked.png) stay, so more
    // than four means the run wrote at least one picture.
    EXPECT_GT(first.size(), 4u);
    YDocumentation::GenerateIndex(&window, YString());
    // The second run removes the pictures the first page names and writes them again under the
    // same names, so the set is unchanged and no numbered copies appear.
    EXPECT_EQ(pictures(), first);
    EXPECT_EQ(ReadFile((images / "own.png").string()), "the user's");
}

TEST_F(YGuiTest, PicturesWithTheSamePathNameAreNumbered)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* a = new YRecordingControl(&window, "same", {20, 20});
    window.ShowWindow();
    std::string images = (Folder / "images").string();
    CreatePath(images.c_str());
    // The context points at the images folder, where SaveControlPicture writes.
    YDocumentationContext context(images.c_str());
    YBitmap screenshot;
    System->GetScreenShot(&window, &screenshot);
    // Pictures are cut from this screenshot; without one, nothing is saved and the result is
    // empty.
    context.Screenshot = &screenshot;
    EXPECT_EQ(Text(YDocumentation::SaveControlPicture(a, context, "")), " src=\"images/w_same.png\" ");
    // The name is the window name and control name; a second save of the same path gets "0"
    // appended instead of overwriting.
    EXPECT_EQ(Text(YDocumentation::SaveControlPicture(a, context, "")), " src=\"images/w_same0.png\" ");
    context.Screenshot = nullptr;
    EXPECT_TRUE(YDocumentation::SaveControlPicture(a, context, "").IsEmpty());
}

TEST_F(YGuiTest, WindowScreenshotsAreNumberedInTheUserFolder)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetMinimalClientSize({50, 30});
    window.ShowWindow();
    std::string first = Text(YDocumentation::SaveWindowScreenshot(&window));
    std::string second = Text(YDocumentation::SaveWindowScreenshot(&window));
    // Window screenshots go under SCREENSHOTS/YKestrane and are numbered from 00 with two digits,
    // then 01.
    EXPECT_NE(first.find("/SCREENSHOTS/YKestrane/YKestrane00.png"), std::string::npos) << first;
    EXPECT_NE(second.find("YKestrane01.png"), std::string::npos) << second;
    EXPECT_TRUE(PathExists(second.c_str()));
}

TEST_F(YGuiTest, APdfIsMadeOnlyWhereTheConverterIsInstalled)
{
    YWindow window(nullptr, "Pdf", "Pdf");
    window.SetFlag(YFlagAutoSaveState, false);
    (new YRecordingControl(&window, "part", {20, 20}))->SetHelp("<name>Part</name> does a thing.");
    window.ShowWindow();
    std::string folder = (Folder / "pdf").string();
    // The expected result follows whether the converter is on PATH, found here by a shell.
    bool installed = std::system("command -v wkhtmltopdf > /dev/null 2>&1") == 0;
    EXPECT_EQ(YDocumentation::GeneratePdf(&window, folder.c_str()), installed);
    if (installed)
    {
        // The PDF is named after the window, followed by "_documentation.pdf".
        EXPECT_TRUE(PathExists((folder + "/Pdf_documentation.pdf").c_str()));
    }
}

// The developer's PDF command finds the converter on PATH and starts it with the page and the
// PDF path, without a shell (the program's own "system", counted here, is never called); without
// the converter it writes nothing.
TEST_F(YGuiTest, ThePdfConverterIsFoundOnThePathWithoutAShell)
{
    YWindow window(nullptr, "Pdf", "Pdf");
    window.SetFlag(YFlagAutoSaveState, false);
    (new YRecordingControl(&window, "part", {20, 20}))->SetHelp("<name>Part</name> does a thing.");
    window.ShowWindow();
    const std::filesystem::path bin = Folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "wkhtmltopdf") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                          "printf '%%PDF' > \"$2\"\n";
    // owner_all makes the script executable, so the PATH search accepts it.
    std::filesystem::permissions(bin / "wkhtmltopdf", std::filesystem::perms::owner_all);
    const std::string folder = (Folder / "pdf").string();
    {
        // A missing folder and an empty entry come before bin, so the search must pass over both
        // to reach the script.
        const YScopedEnvironment path("PATH", (Folder / "empty").string() + "::" + bin.string() + ":/usr/bin:/bin");
        const int shells = ShellRuns.load();
        EXPECT_TRUE(YDocumentation::GeneratePdf(&window, folder.c_str()));
        // An unchanged count shows the converter was started without any call of system.
        EXPECT_EQ(ShellRuns.load(), shells);
        // The converter gets the index page first and the PDF path second.
        EXPECT_EQ(ReadFile((bin / "arguments").string()),
                  folder + "/index.htm\n" + folder + "/Pdf_documentation.pdf\n");
        EXPECT_EQ(ReadFile(folder + "/Pdf_documentation.pdf"), "%PDF");
    }
    std::filesystem::remove_all(folder);
    // Not executable, or a folder of that name: no converter.
    std::filesystem::permissions(bin / "wkhtmltopdf", std::filesystem::perms::owner_read);
    // A folder named like the converter in the next PATH entry must not count as found either.
    std::filesystem::create_directories(Folder / "other" / "wkhtmltopdf");
    const YScopedEnvironment path("PATH", bin.string() + ":" + (Folder / "other").string());
    const int shells = ShellRuns.load();
    EXPECT_FALSE(YDocumentation::GeneratePdf(&window, folder.c_str()));
    EXPECT_EQ(ShellRuns.load(), shells);
    // Without a converter not even the output folder is created.
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(YGuiTest, TheDeveloperSwitchDocumentsAWindowInItsDocumentationState)
{
    // A settle time of zero lets the switch apply its documentation state without waiting.
    Windows->DocumentationSwitch = true;
    Windows->DocumentationSettleMilliseconds = 0;
    YWindow window(nullptr, "Dev", "Dev");
    window.SetFlag(YFlagAutoSaveState, false);
    auto* part = new Panel(&window, "part", {60, 30});
    part->SetHelp("<name>Part</name> does a thing.");
    part->SetFlag(YFlagCollapsable);
    window.ShowWindow();
    // Disabled and collapsed after showing; after the run, as checked below, the part is enabled
    // and expanded again, the state the page documents.
    part->SetEnabled(false);
    part->SetCollapsed(true);
    std::string folder = (Folder / "dev").string();
    std::string page = ReadFile(Text(YDocumentation::GenerateIndex(&window, folder.c_str())));
    EXPECT_TRUE(part->IsEnabled());
    EXPECT_FALSE(part->IsCollapsed());
    // The page title is the window name followed by " documentation".
    EXPECT_NE(page.find("<h1>Dev documentation</h1>"), std::string::npos);
    EXPECT_NE(page.find("<h2>Part</h2>"), std::string::npos) << page;
}

TEST_F(YGuiTest, CtrlShiftRightClickOnTheHelpButtonSavesAScreenshot)
{
    YWindow window(nullptr, "w", "W");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetMinimalClientSize({40, 30});
    window.ShowWindow();
    std::string folder = (Folder / "Quorvane" / "SCREENSHOTS").string();
    // With Option held as well, the right click saves nothing.
    System->SetModifierState(YModCommand | YModShift | YModOption);
    window.OnHelpButtonRightClick(nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder + "/YKestrane/YKestrane00.png"));
    System->SetModifierState(YModCommand | YModShift);
    window.OnHelpButtonRightClick(nullptr);
    // Command and Shift alone save the first numbered screenshot into the user folder.
    EXPECT_TRUE(std::filesystem::exists(folder + "/YKestrane/YKestrane00.png"));
}

TEST_F(YGuiTest, ShownCaptionButtonsWithHelpAreDocumentedWithTheirPictures)
{
    struct CaptionStyle : YStyle
    {
        // A caption height of 20 gives caption buttons 20 pixels high, which the picture size
        // check depends on.
        int GetCaptionHeight(YControl*) override { return 20; }
    } style;
    YWindow window(nullptr, "Mixer", "Mixer");
    window.SetFlag(YFlagAutoSaveState, false);
    window.SetStyle(&style);
    YLayoutTop* layout = new YLayoutTop(&window);
    auto* panel = new Panel(&window, "panel", {160, 40});
    panel->SetText("Channels", 2);
    panel->SetHelp("<name>Mixer panel</name> holds the channel controls.");
    YContent icon("", 24);
    icon.Edit().SetStdIcon(YStdIcon::Ok);
    // Only this button is shown, documented and has help; hidden, undocumented and help-less
    // buttons stay off the page.
    panel->AddCaptionButton(new YCaptionButton("pin", icon, "<name>Pin</name> keeps the panel open."));
    auto* hidden = new YCaptionButton("hidden", icon, "<name>Hidden</name> is not listed.");
    hidden->SetShown(false);
    panel->AddCaptionButton(hidden);
    auto* undocumented = new YCaptionButton("quiet", icon, "<name>Quiet</name> is not listed either.");
    undocumented->SetDocumented(false);
    panel->AddCaptionButton(undocumented);
    panel->AddCaptionButton(new YCaptionButton("bare", icon));
    layout->AddControl(panel);
    window.ShowWindow();
    std::string folder = (Folder / "doc").string();
    std::string page = ReadFile(Text(YDocumentation::GenerateIndex(&window, folder.c_str())));
    EXPECT_NE(
        page.find("<h6><img src=\"images/Mixer_panel_pin.png\" />\nPin</h6>\n<p>\n<span class=\"name\">Pin</span> "
                  "keeps the panel open.\n</p>"),
        std::string::npos)
        << page;
    EXPECT_EQ(page.find("Hidden"), std::string::npos);
    EXPECT_EQ(page.find("Quiet"), std::string::npos);
    EXPECT_EQ(page.find("bare"), std::string::npos);
    // The picture is the button as the screenshot shows it.
    YBitmap picture;
    YFileStream file(YString::InitCopy((folder + "/images/Mixer_panel_pin.png").c_str()), YFileStream::FlagRead);
    ASSERT_NO_THROW(picture.LoadPNG(file));
    // The picture is cut at the button's size from the window screenshot, 20 by 20 here.
    EXPECT_EQ(picture.GetWidth(), 20);
    EXPECT_EQ(picture.GetHeight(), 20);
    // The style is a local object; the window is detached from it before the test ends.
    window.SetStyle(nullptr);
}
