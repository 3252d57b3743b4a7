/*
 * Builds the HTML documentation page of a window. GenerateIndex opens the target folder, deletes
 * the pictures its previous page showed, starts a YDocumentationContext and the page head, and
 * calls GenerateDocumentation on the control. GenerateDocumentation prepares and relayouts the
 * window when the developer switch is on, captures the window into the context's Screenshot, and
 * calls WriteDocumentation. WriteDocumentation appends a heading, a picture cut from that
 * screenshot and the help text, then walks the control's caption buttons and children. The context
 * is shared by all of them: Page collects the HTML, HeadingDepth and OpenEntries track nesting,
 * and the used-control entries gathered on the way become the closing chapter.
 */
#include "gui/controls/YDocumentation.h"

#include "foundation/core/YException.h"
#include "foundation/events/YEventProcessor.h"
#include "foundation/files/YFile.h"
#include "foundation/files/YOwnFolder.h"
#include "foundation/files/YPath.h"
#include "foundation/files/YPathServices.h"
#include "module/YModule.h"
#include "foundation/text/YStringList.h"
#include "graphics/bitmaps/YBitmap.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YStyle.h"
#include "gui/controls/YWindowSystem.h"
#include "gui/controls/YWindows.h"
#include "streams/files/YFileStream.h"
#include "streams/memory/YMemoryStream.h"
#include "streams/xml/YXmlItem.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace
{

// Null when there is no YWindows instance, so callers skip the window-system work.
YWindowSystem* GetSystem()
{
    YWindows* windows = YWindows::Get();
    return windows ? windows->GetWindowSystem() : nullptr;
}

// Gates the live-window preparation and the GenerateDoc forwards below; it is false when there is
// no YWindows instance.
bool DeveloperSwitch()
{
    YWindows* windows = YWindows::Get();
    return windows && windows->DocumentationSwitch;
}

// A documentation text of the module for the page ("DTAGS", "DBEGIN" ...); empty without one.
YString PageText(const char* key)
{
    YWindows* windows = YWindows::Get();
    return windows && windows->Module ? windows->Module->LoadDocumentation(key) : YString();
}

// The product's name: the module's name without "Quorvane ".
YString ProductName()
{
    YWindows* windows = YWindows::Get();
    YString name = windows && windows->Module ? windows->Module->GetModuleName() : YString("YKestrane");
    name.ReplaceNoCase("Quorvane ", "");
    return name;
}

// The text between the first "<name>" and the following "</name>".
YString NamePart(const YString& help)
{
    int start = help.FindNoCase("<name>");
    if (start < 0)
        return YString();
    // Skips the six characters of "<name>". For example, "<name>Zoom</name>" gives start 6 and end
    // 10, so the result is "Zoom". The closing tag is searched from start, so a "</name>" before
    // the opening tag is ignored.
    start += 6;
    int end = help.FindNoCase("</name>", start);
    return end < 0 ? YString() : help.Mid(start, end - start);
}

// Replaces every "<img icon...>" tag of a heading by an image tag with the given attributes.
bool ReplaceHeadingIcons(YString& heading, const YString& attributes)
{
    bool replaced = false;
    for (;;)
    {
        int start = heading.FindNoCase("<img icon");
        if (start < 0)
            return replaced;
        int end = heading.FindCharacter('>', start);
        // Without a closing '>', the tag runs to the end of the heading, and all of it is
        // replaced.
        int length = end < 0 ? heading.GetLength() - start : end - start + 1;
        heading.Delete(start, length);
        // The new tag no longer begins with "<img icon", because the attributes are either empty
        // or start with a space and src. So each pass removes one match and the loop ends.
        heading.Insert(start, YString("<img") + attributes + "/>");
        replaced = true;
    }
}

// Returns an inclusive rectangle in window coordinates. For example, offset (10,20) and size
// (100,30) give {10,20,109,49}. A collapsed control with a nonzero collapsed height uses its
// effective size.
YRectT<int> ControlRect(YControl* control)
{
    YSize offset = control->GetWindowOffset();
    YSize size =
        control->IsCollapsed() && control->GetCollapsedSize().y != 0 ? control->GetEffectiveSize() : control->GetSize();
    return {offset.x, offset.y, offset.x + size.x - 1, offset.y + size.y - 1};
}

// Delivers the window's pending messages and the posted events until the time has passed.
void WaitProcessingEvents(YControl* window, int milliseconds)
{
    auto start = std::chrono::steady_clock::now();
    for (;;)
    {
        if (YWindowSystem* system = GetSystem())
            system->ProcessPendingEvents(window);
        YEventProcessor::GetGlobal().ProcessEvents();
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(milliseconds))
            return;
        // Processing runs at least once, even for 0 ms, and then polls every 10 ms until the time
        // has passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// An auto-sized window gives up its size and recomputes its minimal sizes.
void ResetToMinimalSize(YControl* window)
{
    // Only auto-sized windows are shrunk; any other window keeps its size.
    if (!window->GetFlag(YFlagAutoSize))
        return;
    window->SetSizeField({0, 0});
    window->SetFlag(YFlagMinimalSizesComputed, false);
    bool prepared = window->GetFlag(YFlagPrepared);
    window->SetFlag(YFlagPrepared, false);
    window->ComputeMinimalSizes();
    // The prepared flag is put back to its earlier value, so only the size and the minimal sizes
    // change.
    window->SetFlag(YFlagPrepared, prepared);
}

// Without a window system, the bitmap is left as it was.
void Capture(YControl* window, YBitmap& bitmap)
{
    YWindowSystem* system = GetSystem();
    if (system)
        system->GetScreenShot(window, &bitmap);
}

} // namespace

YDocumentationContext::YDocumentationContext(const YString& imagesFolder) : ImagesFolder(imagesFolder) {}

YDocumentationContext::~YDocumentationContext() = default;

// Keeps DocumentedNames sorted without regard to case, so lower_bound finds either the key or its
// insertion point. For example, with {"Alpha","Zoom"}, the key "beta" lands before "Zoom" and is
// inserted there. "ALPHA" counts as already documented.
bool YDocumentationContext::CheckAndAddName(const YString& key)
{
    auto found = std::lower_bound(DocumentedNames.begin(), DocumentedNames.end(), key,
                                  [](const YString& a, const YString& b) { return YString::CompareNoCase(a, b) < 0; });
    if (found != DocumentedNames.end() && found->EqualsNoCase(key))
        return true;
    DocumentedNames.insert(found, key);
    return false;
}

bool YDocumentationContext::HasUsedControl(const YString& name) const
{
    // The mask picks one of the 32 buckets (0 to 31); only that bucket is scanned.
    for (const auto& [stored, entry] : UsedControls[name.GetHashNoCase() & 31])
        if (stored.EqualsNoCase(name))
            return true;
    return false;
}

void YDocumentationContext::AddUsedControl(const YString& name, const YString& entry)
{
    // Inserts before the first name that is not less than the key, which keeps the bucket sorted.
    // There is no duplicate check here: WriteDocumentation calls HasUsedControl first. The count
    // rises on each call.
    auto& bucket = UsedControls[name.GetHashNoCase() & 31];
    auto at = std::find_if(bucket.begin(), bucket.end(),
                           [&](const auto& pair) { return YString::CompareNoCase(pair.first, name) >= 0; });
    bucket.insert(at, {name, entry});
    UsedControlCount++;
}

// The order is by bucket first and by name only within a bucket, so the overall list is not
// alphabetical.
std::vector<YString> YDocumentationContext::GetUsedControlEntries() const
{
    std::vector<YString> entries;
    for (const auto& bucket : UsedControls)
        for (const auto& [name, entry] : bucket)
            entries.push_back(entry);
    return entries;
}

// Expands and enables the control, clears its popup and auto-save flags, and recurses only into
// visible children; hidden children keep their state.
void YControl::PrepareForDocumentation()
{
    SetCollapsed(false);
    SetEnabled(true);
    SetFlag(YFlagChildrenEnabled);
    SetFlag(YFlagAutoSaveState, false);
    SetFlag(YFlagPopup, false);
    for (YControl* child : Children)
        if (child->IsVisible())
            child->PrepareForDocumentation();
}

namespace YDocumentation
{

YString ConvertHelpMarkupToHtml(const YString& text)
{
    // Each "<x>" becomes '<span class="x">' and each "</x>" becomes "</span>". For example,
    // "<value>5</value>" becomes '<span class="value">5</span>'. Matching includes the ">", so
    // "<shortcut>" does not touch "<shortcutnop>".
    static const char* const Spans[] = {"name",      "shortcut", "shortcutnop", "control", "value", "range",
                                        "reference", "symbol",   "example",     "cred",    "cblue", "cgreen"};
    YString html = text;
    for (const char* span : Spans)
    {
        html.ReplaceNoCase(YString("<") + span + ">", YString("<span class=\"") + span + "\">");
        html.ReplaceNoCase(YString("</") + span + ">", "</span>");
    }
    // Rows hold {opening tag, its replacement, closing tag, its replacement}. "<p>" becomes a line
    // break and "</p>" is dropped; both l2 and l3 map to h2.
    static const char* const Tags[][4] = {{"<p>", "<br />", "</p>", ""},
                                          {"<l1>", "<h3>", "</l1>", "</h3>"},
                                          {"<l2>", "<h2>", "</l2>", "</h2>"},
                                          {"<l3>", "<h2>", "</l3>", "</h2>"},
                                          {"<header1>", "<h3>", "</header1>", "</h3>"},
                                          {"<header2>", "<h2>", "</header2>", "</h2>"}};
    for (const auto& tag : Tags)
    {
        html.ReplaceNoCase(tag[0], tag[1]);
        html.ReplaceNoCase(tag[2], tag[3]);
    }
    return html;
}

YString ReplaceIconTags(const YString& text)
{
    YString result = text;
    for (;;)
    {
        int start = result.FindNoCase("<img icon");
        if (start < 0)
            return result;
        int end = result.FindCharacter('>', start);
        // An icon tag without its closing ">" ends the text.
        result.Delete(start, end < 0 ? result.GetLength() - start : end - start + 1);
        int next = start;
        // Characters with codes up to 32 (spaces and control characters) are skipped to find the
        // next visible one.
        while (next < result.GetLength() && result[next] <= 32)
            next++;
        unsigned short c = next < result.GetLength() ? result[next] : 0;
        bool capitalOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // A sentence that began with the icon gets a subject. For example, "<img icon=x> opens the
        // file" becomes "This opens the file", while " Save" is left as it is. Inserting "This" at
        // the end of the text happens too, since c is then 0.
        if (!capitalOrDigit)
            result.Insert(start, "This");
    }
}

// Checks only descendants, depth first, and stops at the first child or grandchild with help; the
// control's own help is not looked at.
bool HasHelpInSubtree(YControl* control)
{
    for (YControl* child : control->GetChildren())
        if (!child->GetHelp().IsEmpty() || HasHelpInSubtree(child))
            return true;
    return false;
}

// Saves a picture in the images folder under the name, numbered 0 to 999 when the name is taken;
// the image tag's source attribute.
YString SavePicture(YBitmap& picture, const YString& name, YDocumentationContext& context)
{
    YString fileName = name;
    const auto taken = [&context](const YString& file)
    { return context.Images ? context.Images->Holds(file) : PathExists(context.ImagesFolder + "/" + file); };
    // Tries "name.png", then "name0.png", "name1.png" and so on. If "name" through "name998" are
    // all taken, "name999" is used whether it is taken or not.
    for (int number = 0; number <= 999 && taken(fileName + ".png"); number++)
        fileName = name + YString::FromInteger(number);
    // With an opened images folder, the PNG is encoded in memory and written through it; otherwise
    // it is saved by path.
    if (context.Images)
    {
        YMemoryStream encoded;
        picture.WritePNG(encoded, 6);
        context.Images->WriteFile(fileName + ".png", encoded.GetBuffer().GetData(), encoded.GetSize());
    }
    else
        picture.SavePNG(context.ImagesFolder + "/" + fileName + ".png");
    // The result has a leading and a trailing space, so callers write it straight after "<img" and
    // can append more attributes such as width.
    YString attributes = " src=\"images/";
    attributes += fileName + ".png\" ";
    return attributes;
}

YString SaveControlPicture(YControl* control, YDocumentationContext& context, const YString& prefix)
{
    if (!context.Screenshot || context.Screenshot->IsEmpty())
        return YString();
    YRectT<int> rect = ControlRect(control);
    // A control with a linked label is pictured together with it: the union of both rectangles, or
    // whichever one is not empty.
    if (YControl* label = control->GetLinkedLabel())
    {
        YRectT<int> labelRect = ControlRect(label);
        if (rect.IsEmpty())
            rect = labelRect;
        else if (!labelRect.IsEmpty())
            rect = {std::min(rect.x1, labelRect.x1), std::min(rect.y1, labelRect.y1), std::max(rect.x2, labelRect.x2),
                    std::max(rect.y2, labelRect.y2)};
    }
    else if (control->GetControlType() == static_cast<int>(YControlType::Empty) && !control->GetChildren().empty())
    {
        // {0,0,-1,-1} is an empty rectangle, so the first child's rectangle replaces it. The union
        // of all children is then clipped to the control's own rectangle.
        YRectT<int> bounds{0, 0, -1, -1};
        for (YControl* child : control->GetChildren())
        {
            YRectT<int> childRect = ControlRect(child);
            bounds = bounds.IsEmpty()
                         ? childRect
                         : YRectT<int>{std::min(bounds.x1, childRect.x1), std::min(bounds.y1, childRect.y1),
                                       std::max(bounds.x2, childRect.x2), std::max(bounds.y2, childRect.y2)};
        }
        rect = bounds.Intersect(rect);
    }
    // Clipping to the screenshot keeps the row copies below inside the bitmap; a control outside
    // the capture yields no picture.
    rect = rect.Intersect({0, 0, context.Screenshot->GetWidth() - 1, context.Screenshot->GetHeight() - 1});
    if (rect.IsEmpty())
        return YString();
    YBitmap picture(rect.GetSize());
    for (int y = 0; y < rect.GetHeight(); y++)
    {
        const YColor* source = context.Screenshot->GetRow(rect.y1 + y) + rect.x1;
        std::copy(source, source + rect.GetWidth(), picture.GetRow(y));
    }
    YString name = prefix + control->GetPathName(56);
    name.ReplaceNoCase("/", "");
    // Keeps folder plus name within 250 characters. For example, a folder of 200 characters cuts
    // the name to 50; a folder of 250 or more leaves it empty.
    name = name.Left(std::max(0, 250 - context.ImagesFolder.GetLength()));
    YString attributes = SavePicture(picture, name, context);
    // Pictures wider than 900 pixels are shown scaled to 900 on the page.
    if (picture.GetWidth() > 900)
        attributes += "width=\"900\" ";
    return attributes;
}

YString SaveCaptionButtonPicture(YControl* control, YCaptionButton* button, YDocumentationContext& context,
                                 const YString& prefix)
{
    if (!context.Screenshot || context.Screenshot->IsEmpty())
        return YString();
    int index = -1;
    // The last matching index wins. A button not found leaves -1, which gives an empty rectangle
    // and therefore no picture.
    for (int i = 0; i < control->GetCaptionButtonCount(); i++)
        if (control->GetCaptionButton(i) == button)
            index = i;
    YStyle* style = control->GetStyle();
    YRectT<int> rect = index < 0 ? YRectT<int>{0, 0, -1, -1} : style->GetCaptionButtonRect(control, index);
    YSize offset = control->GetWindowOffset();
    // The style's rectangle is relative to the control, so it is moved by the control's window
    // offset before being clipped to the screenshot.
    rect = YRectT<int>{rect.x1 + offset.x, rect.y1 + offset.y, rect.x2 + offset.x, rect.y2 + offset.y}.Intersect(
        {0, 0, context.Screenshot->GetWidth() - 1, context.Screenshot->GetHeight() - 1});
    if (rect.IsEmpty())
        return YString();
    YBitmap picture(rect.GetSize());
    for (int y = 0; y < rect.GetHeight(); y++)
    {
        const YColor* source = context.Screenshot->GetRow(rect.y1 + y) + rect.x1;
        std::copy(source, source + rect.GetWidth(), picture.GetRow(y));
    }
    YString name = prefix + control->GetPathName(56);
    name.ReplaceNoCase("/", "");
    // The file name is the control's path plus "_" and the button name. Unlike control pictures,
    // it gets no length cut and no width limit.
    return SavePicture(picture, name + "_" + button->GetName(), context);
}

void WriteDocumentation(YControl* control, YDocumentationContext& context)
{
    // OpenEntries counts the WriteDocumentation calls in progress. GenerateDocumentation with a
    // negative level reads it to decide whether it is nested.
    context.OpenEntries++;
    // HeadingDepth is restored at the end, so a container's deeper level reaches only its own
    // children and not its siblings.
    int depth = context.HeadingDepth;
    YXmlItem item;
    control->GenerateHelp(item);
    YString help = item.GetAttributeWithDefault("info", "");
    int type = control->GetControlType();
    bool container = type == static_cast<int>(YControlType::Window) || type == static_cast<int>(YControlType::Panel) ||
                     type == static_cast<int>(YControlType::Control) || type == static_cast<int>(YControlType::Menu);
    bool openedContainer = false;
    // A container without help of its own still gets a heading when a descendant has help, so that
    // the descendants' entries sit under it.
    if (!help.IsEmpty() || (container && HasHelpInSubtree(control)))
    {
        YString heading;
        YWindows* windows = YWindows::Get();
        // Chooses the heading in this order: the module name for the main editor, the <name> part
        // of the help, the caption, and finally the control name.
        if (control->GetFlag(YFlagMainEditor) && windows && windows->Module)
            heading = windows->Module->GetModuleName();
        if (heading.IsEmpty())
            heading = NamePart(help);
        if (heading.IsEmpty())
            heading = control->GetCaption();
        if (heading.IsEmpty())
            heading = control->GetName();
        if (!heading.IsEmpty() || !help.IsEmpty())
        {
            help = ConvertHelpMarkupToHtml(help);
            heading = ConvertHelpMarkupToHtml(heading);
            YString picture = SaveControlPicture(control, context, YString());
            bool iconReplaced = ReplaceHeadingIcons(heading, picture);
            help = ReplaceIconTags(help);
            YString entry;
            YSize size = control->GetSize();
            // Containers and help groups at least 8 pixels in either direction get a numbered
            // heading and a centred screenshot. The level is min(5, depth): depth 1 gives h1, its
            // children h2, and so on, up to h5.
            if ((container || control->GetFlag(YFlagHelpGroup)) && (size.x >= 8 || size.y >= 8))
            {
                int level = std::min(5, context.HeadingDepth);
                context.HeadingDepth++;
                YString number = YString::FromInteger(level);
                // Inside a sub-window, the div that GenerateDocumentation opens stands in for the
                // container div.
                if (!context.InSubWindow)
                {
                    entry += "\n\n\n<div class=\"container" + number + "\">";
                    openedContainer = true;
                }
                entry += "\n<h" + number + ">" + heading + "</h" + number + ">";
                entry += "\n<div align=\"center\"><img class=\"mainscreenshot\" " + picture + "/></div>\n";
            }
            else if (iconReplaced)
            {
                entry += "\n\n<h6>" + heading + "</h6>";
            }
            else
            {
                entry += "\n\n<h6><img" + picture + "/>\n" + heading + "</h6>";
            }
            if (!help.IsEmpty())
                entry += "\n<p>\n" + help + "\n</p>";
            context.Page += entry;
        }
    }
    // Cleared after the first entry, so only the top control of a sub-window skips its container
    // div.
    context.InSubWindow = false;
    // Caption buttons.
    if (control->GetCaptionType() != 0 && control->GetFlag(YFlagDocumentSubEntries))
        for (int i = 0; i < control->GetCaptionButtonCount(); i++)
        {
            YCaptionButton* button = control->GetCaptionButton(i);
            if (!button->IsShown() || !button->IsDocumented())
                continue;
            if (!button->GetHelp().IsEmpty())
            {
                YString buttonHelp = button->GetHelp();
                // The heading is the button's <name> part when its help has one, and otherwise the
                // button name.
                YString heading = buttonHelp.FindNoCase("<name>") >= 0 ? NamePart(buttonHelp) : button->GetName();
                if (!heading.IsEmpty())
                {
                    buttonHelp = ConvertHelpMarkupToHtml(buttonHelp);
                    heading = ConvertHelpMarkupToHtml(heading);
                    YString picture = SaveCaptionButtonPicture(control, button, context, YString());
                    bool iconReplaced = ReplaceHeadingIcons(heading, picture);
                    buttonHelp = ReplaceIconTags(buttonHelp);
                    YString entry;
                    if (iconReplaced)
                        entry += "\n<h6>" + heading + "</h6>\n";
                    else
                        entry += "\n\n<h6><img" + picture + "/>\n" + heading + "</h6>";
                    entry += "\n<p>\n" + buttonHelp + "\n</p>";
                    context.Page += entry;
                }
            }
            // Forwards to the button's handlers with the control as sender, so a handler can
            // document what the button opens into this same context.
            if (DeveloperSwitch())
            {
                YOnGenerateDocParams params;
                params.sender = control;
                params.context = &context;
                button->OnGenerateDoc.Execute(params);
            }
        }
    // Used controls, for the main window only.
    if (!control->GetWindow()->GetOwner())
    {
        YString className = item.GetAttributeWithDefault("controlname", "");
        if (!className.IsEmpty() && !context.HasUsedControl(className))
        {
            // The entry has the class heading, a picture saved with the "CONTROLS_" prefix, the
            // "control" attribute as type info, and a list of the controlitem subitems.
            YString entry = "<h3>" + className + "</h3>\n\n<div align=\"center\"><img" +
                            SaveControlPicture(control, context, "CONTROLS_") + "/></div>\n\n" +
                            "<div class=\"controltypeinfo\">" + item.GetAttributeWithDefault("control", "") +
                            "</div>\n\n<ul>";
            for (int i = 0; i < item.GetSubItemCount(); i++)
                if (item.GetSubItemAt(i)->GetName().EqualsNoCase("controlitem"))
                    entry += "<li>" + item.GetSubItemAt(i)->GetValue() + "</li>\n";
            entry += "</ul>";
            context.AddUsedControl(className, ConvertHelpMarkupToHtml(entry));
        }
    }
    // Children.
    if (control->GetFlag(YFlagDocumentSubEntries))
        for (YControl* child : std::vector<YControl*>(control->GetChildren()))
        {
            // In-place children are written into this page directly. Other children are reached
            // only through their own GenerateDoc, and only with the developer switch on.
            if (child->GetFlag(YFlagIndependent) || !child->IsVisible())
                continue;
            if (child->GetFlag(YFlagDocumentInPlace))
                WriteDocumentation(child, context);
            else if (DeveloperSwitch())
                child->GenerateDoc(context);
            // When the window's size no longer matches the screenshot, it is captured again, so
            // the next children are cut from the current layout.
            if (context.Screenshot && context.Screenshot->GetSize() != control->GetWindow()->GetEffectiveSize())
                Capture(control->GetWindow(), *context.Screenshot);
        }
    if (openedContainer)
        context.Page += "</div>";
    context.HeadingDepth = depth;
    context.OpenEntries--;
    // The control's own GenerateDoc runs last, after its entries and its children.
    if (DeveloperSwitch())
        control->GenerateDoc(context);
}

void GenerateDocumentation(YControl* control, YDocumentationContext& context, const YString& key, int level)
{
    // With "#", the duplicate check is skipped. Otherwise, the key (or the control name when the
    // key is empty) is recorded, and a second request with the same key returns at once.
    if (key != YString("#") && context.CheckAndAddName(key.IsEmpty() ? control->GetName() : key))
        return;
    YControl* window = control->GetWindow();
    if (DeveloperSwitch())
    {
        control->PrepareForDocumentation();
        ResetToMinimalSize(window);
        window->Relayout();
        // DeveloperSwitch returned true, so YWindows::Get() is not null here.
        WaitProcessingEvents(window, YWindows::Get()->DocumentationSettleMilliseconds);
        // The second preparation also reaches children that are visible only after the relayout
        // and the settling wait.
        control->PrepareForDocumentation();
        window->InvalidateVisibleArea();
        window->UpdateWindow();
    }
    // The caller's screenshot is put back on both the normal and the exception path, so an outer
    // walk goes on cutting from its own window.
    YBitmap* previous = context.Screenshot;
    auto screenshot = std::make_unique<YBitmap>();
    context.Screenshot = screenshot.get();
    try
    {
        if (!control->IsVisible())
            throw YException("Window has been unexpectedly closed.");
        Capture(window, *screenshot);
        // A positive level is nested and level 0 is top-level. A negative level is nested only
        // inside a running WriteDocumentation. For example, GenerateIndex passes -1 with
        // OpenEntries 0, so it writes at top level.
        bool nested = level > 0 || (level < 0 && context.OpenEntries > 0);
        if (!nested)
        {
            WriteDocumentation(control, context);
        }
        else if (control->IsWindow())
        {
            int depth = context.HeadingDepth;
            // A nested window is wrapped in a subwindow div and goes one heading level deeper,
            // unless it is of Window type.
            if (control->GetControlType() != static_cast<int>(YControlType::Window))
                context.HeadingDepth++;
            context.Page += "<div class=\"subwindow\">\n";
            context.InSubWindow = true;
            WriteDocumentation(control, context);
            context.InSubWindow = false;
            context.Page += "</div>\n";
            context.HeadingDepth = depth;
        }
        else
        {
            // A nested non-window goes one level deeper for the whole walk, and the level is
            // restored afterwards.
            int depth = context.HeadingDepth++;
            WriteDocumentation(control, context);
            context.HeadingDepth = depth;
        }
    }
    catch (...)
    {
        context.Screenshot = previous;
        throw;
    }
    context.Screenshot = previous;
}

std::vector<YString> PreviousPictures(const std::string& page)
{
    static const std::string Source = "src=\"images/";
    std::vector<YString> names;
    // Finds each 'src="images/NAME"'. For example, 'src="images/a.png"' yields "a.png", while
    // "images/sub/b.png" and a bare ".png" are skipped. A quote that is never closed ends the
    // scan.
    for (std::size_t at = page.find(Source); at != std::string::npos; at = page.find(Source, at))
    {
        at += Source.size();
        const std::size_t end = page.find('"', at);
        if (end == std::string::npos)
            break;
        const std::string name = page.substr(at, end - at);
        if (name.size() > 4 && name.find('/') == std::string::npos && name.compare(name.size() - 4, 4, ".png") == 0)
        {
            YString text;
            // The page bytes are read as UTF-8 and converted to YString here.
            text.SetUTF8(name.c_str());
            names.push_back(text);
        }
        at = end;
    }
    return names;
}

YString GenerateIndex(YControl* control, const YString& folder)
{
    YString pageName = control->GetName();
    // The page name is the control name without the prefix that ProductName also strips.
    pageName.ReplaceNoCase("Quorvane ", "");
    // The user's own folder (the machine-wide one may be read-only and is shared by every user),
    // each folder below it opened without following a link.
    const YString user = GetSpecialFolderPath(YFolderUserData);
    std::unique_ptr<YOwnFolder> target;
    if (folder.IsEmpty())
        target = std::make_unique<YOwnFolder>(user, "Documentations/" + pageName);
    else if (folder.GetLength() > user.GetLength() + 1 && folder.Left(user.GetLength() + 1) == user + "/")
        target = std::make_unique<YOwnFolder>(user, folder.Mid(user.GetLength() + 1));
    else
        target = std::make_unique<YOwnFolder>(folder, YString());
    YOwnFolder images(*target, "images");
    // Only the pictures of the previous run go, those its page shows; anything else in the folder
    // stays, a picture of the user's too.
    std::string previous;
    // If there is no readable previous page, nothing is removed.
    if (target->ReadFile("index.htm", MaxPreviousPageBytes, previous))
        for (const YString& name : PreviousPictures(previous))
            images.RemoveFile(name);
    YDocumentationContext context(images.GetPath());
    // Pictures are written through the opened images folder rather than by path.
    context.Images = &images;
    YString& page = context.Page;
    page += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";
    page += "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n";
    // The module's texts for the page, each on lines of its own.
    const auto text = [&page](const char* key)
    {
        const YString added = PageText(key);
        if (!added.IsEmpty())
            page += added + "\n";
    };
    page += "<title>" + pageName + "</title>\n";
    text("DTAGS");
    page += "</head>\n<body>\n";
    // The main-editor flag decides whether the DBEGINMAIN and DEND texts appear.
    const bool main = control->GetFlag(YFlagMainEditor);
    if (DeveloperSwitch())
    {
        page += "<div class=\"nopagebreak\"><h1>" + pageName + " documentation</h1></div>\n";
        text("DBEGIN");
        if (main)
            text("DBEGINMAIN");
    }
    // An empty key records the control's name; level -1 with no open entries writes at top level.
    GenerateDocumentation(control, context, YString(), -1);
    // Matches the condition under which WriteDocumentation collects used controls.
    if (!control->GetWindow()->GetOwner())
    {
        page += "\n\n\n\n<div class=\"container1\"><h2>Used controls</h2>\n\n";
        page += YTranslateMessage("<p>Here we will discuss the general properties of all application controls. As a "
                                  "most important rule you should note, that you can always use any question mark "
                                  "button or F1 (or ctrl+F1 or ctrl+H) key with mouse cursor at a specified control "
                                  "to get detailed information about what it does and how to use it.</p>");
        page += "\n";
        for (const YString& entry : context.GetUsedControlEntries())
            page += entry + "\n\n\n";
        page += "</div>\n";
    }
    if (main)
    {
        // DBEGINMAIN appears once: after DBEGIN when the developer switch is on, and otherwise
        // just before DEND.
        if (!DeveloperSwitch())
            text("DBEGINMAIN");
        text("DEND");
    }
    page += "</body>\n</html>\n";
    YCHARBuffer bytes = page.ToUTF8(false);
    target->WriteFile("index.htm", bytes.GetItems(), bytes.GetCount());
    return JoinPath(target->GetPath(), "index.htm");
}

bool GeneratePdf(YControl* control, const YString& folder)
{
    // Looked up on PATH as Execute starts it, without a shell.
    if (YFile::FindProgram("wkhtmltopdf").IsEmpty())
        return false;
    YString index = GenerateIndex(control, folder);
    // The PDF goes beside index.htm as "<control name>_documentation.pdf". Success is judged only
    // by whether that file exists afterwards.
    YString pdf = index.Left(index.FindLastCharacter('/') + 1) + control->GetName() + "_documentation.pdf";
    YStringList arguments;
    arguments.Add(index);
    arguments.Add(pdf);
    YFile::Execute("wkhtmltopdf", &arguments, YString(), true);
    return PathExists(pdf);
}

YString SaveWindowScreenshot(YControl* control)
{
    YString product = ProductName();
    YOwnFolder folder(GetSpecialFolderPath(YFolderUserData), "SCREENSHOTS/" + product);
    YBitmap picture;
    Capture(control->GetWindow(), picture);
    YString name;
    // Takes the first free name from product00.png to product99.png. For example, if 00 and 01
    // exist, product02.png is used. When all are taken, product99.png is used.
    for (int number = 0; number < 100; number++)
    {
        name = product + (number < 10 ? "0" : "") + YString::FromInteger(number) + ".png";
        if (!folder.Holds(name))
            break;
    }
    YMemoryStream encoded;
    picture.WritePNG(encoded, 6);
    folder.WriteFile(name, encoded.GetBuffer().GetData(), encoded.GetSize());
    return JoinPath(folder.GetPath(), name);
}

} // namespace YDocumentation
