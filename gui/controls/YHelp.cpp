/*
 * Assembles help documents in the help markup. BuildDocument walks the help chain and takes
 * sub-control help from CollectSubControlHelp. It then adds a general-usage section and prefixes
 * the tagsets from GetTagsetText. Every piece of help text is preceded by the same justify
 * separator.
 */
#include "gui/controls/YHelp.h"

#include "foundation/core/YException.h"
#include "gui/controls/YCaptionButton.h"
#include "gui/controls/YControl.h"
#include "streams/xml/YXmlItem.h"

namespace YHelp
{

YString GetTagsetText()
{
    return "<tagset name=\"name\"><b><cred></tagset>"
           "<tagset name=\"shortcut\"><p><cgreen></tagset>"
           "<tagset name=\"shortcutnop\"><cgreen></tagset>"
           "<tagset name=\"control\"><cgreen></tagset>"
           "<tagset name=\"value\"><cgreen></tagset>"
           "<tagset name=\"reference\"><cred><i></tagset>"
           "<tagset name=\"symbol\"><cgreen></tagset>"
           "<tagset name=\"example\"><i></tagset>"
           "<tagset name=\"range\"><cgreen></tagset>";
}

YString CollectSubControlHelp(YControl* control)
{
    YString text;
    // The flag is checked on every call, including recursive ones, so a help group adds nothing
    // unless it also carries this flag.
    if (!control->GetFlag(YFlagCollectSubControlHelp))
        return text;
    for (int i = 0; i < control->GetCaptionButtonCount(); i++)
    {
        YCaptionButton* button = control->GetCaptionButton(i);
        // Caption buttons come first, in index order; hidden ones and ones without help are
        // skipped.
        if (button->IsShown() && !button->GetHelp().IsEmpty())
        {
            text += "<justify><s/></justify>";
            text += button->GetHelp();
        }
    }
    for (YControl* child : control->GetChildren())
    {
        if (!child->GetFlag(YFlagVisible))
            continue;
        // A help group adds no text of its own; its visible children's help is spliced in at this
        // point.
        if (child->GetFlag(YFlagHelpGroup))
        {
            text += CollectSubControlHelp(child);
            continue;
        }
        // Each child fills a fresh item, so one child's attributes never leak into the next; only
        // the info attribute is used.
        YXmlItem item;
        child->GenerateHelp(item);
        if (item.FindAttribute("info"))
        {
            text += "<justify><s/></justify>";
            text += item.GetAttributeWithDefault("info", "");
        }
    }
    return text;
}

bool BuildDocument(YControl* control, YControl*& helpControl, YString& document)
{
    // Both outputs are reset first, so a false result always leaves an empty document.
    helpControl = nullptr;
    document.Clear();
    if (!control)
        return false;
    // The help chain.
    YXmlItem item;
    YControl* current = control;
    // Every control on the chain writes into the same item, climbing while UseParentHelp is set.
    // The climb stops at a window or at the first control without that flag, and that control also
    // writes and becomes helpControl.
    while (!current->IsWindow() && current->GetFlag(YFlagUseParentHelp))
    {
        current->GenerateHelp(item);
        current = current->GetParent();
    }
    current->GenerateHelp(item);
    helpControl = current;
    // Sub-control help comes from the control where the chain stopped, not from the one under the
    // pointer.
    YString subControls = CollectSubControlHelp(current);
    YString body;
    bool content = false;
    if (item.FindAttribute("info"))
    {
        body = "<justify><s/></justify>";
        body += item.GetAttributeWithDefault("info", "");
        body += subControls;
        content = true;
    }
    else if (!subControls.IsEmpty())
    {
        body = subControls;
        content = true;
    }
    // The F1 hint is added whenever sub-control help exists, whether or not the chain gave its own
    // info.
    if (!subControls.IsEmpty())
    {
        body += "<p/><p><i><cgreen>";
        body +=
            YTranslateMessage("Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 "
                              "key is captured by another application, try using Ctrl+F1 or Ctrl+H.");
        body += "</cgreen></i></p>";
    }
    // General usage of the control's class.
    bool hasUsage = item.FindAttribute("control") != nullptr || item.FindSubItem("controlitem") != nullptr;
    if (hasUsage)
    {
        // The "Control meaning" header goes in front of what was assembled so far, and only when
        // something was.
        if (!body.IsEmpty())
        {
            YString header = "<center invert=1 singleline=1><l2>";
            header += YTranslateMessage("Control meaning");
            header += "</l2></center>";
            header += body;
            body = header;
        }
        // The paragraph break separates the usage section only when content precedes it.
        if (content)
            body += "<p/>";
        content = true;
        body += "<center invert=1 singleline=1><l2>";
        body += YTranslateMessage("General control usage");
        body += "</l2></center><tr><td><justify></justify>";
        body += item.GetAttributeWithDefault("control", "");
        // Sub-items are matched case-insensitively by name; each controlitem value becomes one
        // list entry, in item order.
        for (int i = 0; i < item.GetSubItemCount(); i++)
        {
            YXmlItem* line = item.GetSubItemAt(i);
            if (!line->GetName().EqualsNoCase("controlitem"))
                continue;
            body += "<li>";
            body += line->GetValue();
            body += "</li>";
        }
        body += "</td></tr>";
    }
    // Without info, sub-control help or usage, false is returned; helpControl still names the
    // control reached.
    if (!content)
        return false;
    document = GetTagsetText();
    document += body;
    return true;
}

} // namespace YHelp
