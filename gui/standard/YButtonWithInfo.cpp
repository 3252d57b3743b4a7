/*
 * Builds a button whose content is one markup table row: an icon cell, then a cell with the bold
 * title and the information. The icon cell keeps the width of the widest standard icon even when
 * empty.
 */
#include "gui/standard/YButtonWithInfo.h"

#include "graphics/content/YContentData.h"

YButtonWithInfo::YButtonWithInfo(YControl* parent, const YString& name, const YString& title, const YString& info,
                                 int icon)
    : YButton(parent, name, YContent())
{
    YString picture;
    // With -1 the icon cell stays empty but keeps its width.
    if (icon != -1)
        picture = YString("<img icon=") + GetStdIconName(static_cast<YStdIcon>(icon)) + " align=center valign=center>";
    YContent face;
    YContentData& data = face.Edit();
    data.SetSTMLText(YString("<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX "
                             "padding=3>") +
                     picture + "</td><td valign=center autosize=1><p><b>" + title + "</b><p>" + info + "</td></tr>");
    SetContent(face);
    // After the button has taken the content, which centres what it shows.
    GetContentRef().Edit().Alignment = YAlignment::LeftCenter;
}
