/*
 * Wires the tabbed container together: the tab set goes into a top layout and the page container
 * becomes the client control with a switch layout inside. AddPage feeds both the switch and the
 * tab set, and OnTabChange re-raises the tab set's change.
 */
#include "gui/standard/YContainerWithTabSet.h"

#include "foundation/core/YException.h"
#include "gui/controls/YDocumentation.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"

YContainerWithTabSet::YContainerType::YContainerType(YControl* parent, const YString& name, bool framed,
                                                     YContainerWithTabSet* owner)
    : YPanel(parent, name, framed), Owner(owner)
{
}

void YContainerWithTabSet::YContainerType::GenerateDoc(YDocumentationContext& context)
{
    YTabSet* tabs = Owner->GetTabSet();
    for (int i = 0; i < tabs->GetTabCount(); i++)
    {
        // Binding a fixed value forces tab i, and Actualise applies it before that tab's page is
        // documented; a tab without a page is skipped.
        tabs->BindSelected(YLinkedValue<int>(i), true);
        tabs->Actualise();
        if (YControl* page = tabs->GetTab(i)->Page)
            YDocumentation::GenerateDocumentation(page, context, "#", -1);
    }
}

YContainerWithTabSet::YContainerWithTabSet(YControl* parent, const YString& name, bool framed, bool pageFramed)
    : YPanel(parent, name, framed)
{
    auto* top = new YLayoutTop(this);
    TabSet = new YTabSet(this, name, true);
    TabSet->SetPopupsAllowed(true);
    TabSet->SetHelp(YTranslateMessage("<name>Tab selector</name> switches between subsections."));
    top->AddControl(TabSet);
    PageContainer = new YContainerType(this, name + "Panel", pageFramed, this);
    SetClientControl(PageContainer);
    PageSwitch = new YLayoutSwitch(PageContainer);
    TabSet->OnChange.AddHandler(this, &YContainerWithTabSet::OnTabChange);
}

YTabSet::Button* YContainerWithTabSet::AddPage(const YContent& caption, YControl* page)
{
    YTreeLockGuard hold(this, true);
    // A null page adds a tab with no page and leaves the switch untouched.
    if (page)
        PageSwitch->AddControl(page);
    return TabSet->AddTab(caption, page);
}

void YContainerWithTabSet::OnTabChange(YOnNotifyParams*)
{
    YOnNotifyParams params;
    // Handlers see the tab set as the sender, not the container.
    params.sender = TabSet;
    OnChange.Execute(params);
}
