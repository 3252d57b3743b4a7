// YContainerWithTabSet: a panel that shows one of several pages, chosen by a tab set above them.
// Pages live in the page container (named after the container with "Panel"), whose switch layout
// shows one at a time and is as large as the largest page. The tab set's change reaches the
// container's own OnChange. For documentation the page container shows every page in turn.
#pragma once

#include "gui/standard/YStatic.h"
#include "gui/standard/YTabSet.h"

class YLayoutSwitch;

class YContainerWithTabSet : public YPanel
{
public:
    class YContainerType : public YPanel
    {
    public:
        YContainerType(YControl* parent, const YString& name, bool framed, YContainerWithTabSet* owner);

        // Documents each tab's page, selecting the tabs in turn (the last one stays selected).
        void GenerateDoc(YDocumentationContext& context) override;
        YContainerWithTabSet* GetOwner() const { return Owner; }

    private:
        YContainerWithTabSet* Owner;
    };

    // framed: the container's own panel; pageFramed: the page container's.
    YContainerWithTabSet(YControl* parent, const YString& name, bool framed = true, bool pageFramed = false);

    // Puts the page into the page container's switch layout and adds its tab.
    YTabSet::Button* AddPage(const YContent& caption, YControl* page);
    YTabSet* GetTabSet() const { return TabSet; }
    YContainerType* GetPageContainer() const { return PageContainer; }
    YLayoutSwitch* GetPageSwitch() const { return PageSwitch; }

private:
    void OnTabChange(YOnNotifyParams* params);

    YTabSet* TabSet = nullptr;
    YContainerType* PageContainer = nullptr;
    YLayoutSwitch* PageSwitch = nullptr;
};
