// YWizardWindow: the base of step-by-step dialogs: a stack of page containers of which one shows
// at a time, a time line naming the pages with the current one marked, and the buttons
// "Previous", "Next" ("Finish" on the last page) and optionally "Cancel". A derived wizard adds
// its page titles, calls CreatePages and fills the page containers; "Finish" ends the modal run
// with ok (1). The window keeps the size of its largest page. GUI thread.
#pragma once

#include "graphics/content/YContent.h"
#include "gui/controls/YFrameworkControls.h"

#include <vector>

class YButton;
class YLayoutSwitch;
class YTimeLine;

class YWizardWindow : public YWindow
{
public:
    YWizardWindow(YControl* owner, const YString& name, const YString& title, int flags = 1);

    // Appends a page title (centred); all pages are added before CreatePages.
    void AddPage(const YContent& title);
    // Builds the page containers, the time line and the buttons.
    void CreatePages(bool withCancel);

    int GetPageCount() const { return static_cast<int>(Pages.size()); }
    YContainer* GetPage(int index) const;
    int GetCurrentPage() const { return Current; }
    YButton* GetNextButton() const { return Next; }
    YButton* GetPreviousButton() const { return Previous; }
    YButton* GetCancelButton() const { return Cancel; }
    YTimeLine* GetTimeLine() const { return TimeLine; }

    // "Next": on the last page ends the run with ok; both only when the page may be left.
    void GoNext();
    void GoPrevious();

    // A derived wizard may keep the user on a page.
    virtual bool CanGoNext(int /*page*/) { return true; }
    virtual bool CanGoPrevious(int /*page*/) { return true; }

    void Actualise() override;
    void ComputeRects() override;

private:
    void OnNextClick(YOnClickParams* params);
    void OnPreviousClick(YOnClickParams* params);

    std::vector<YContent> Titles;
    YContainer* PagesContainer = nullptr;
    YLayoutSwitch* Switch = nullptr;
    YTimeLine* TimeLine = nullptr;
    std::vector<YContainer*> Pages;
    YButton* Next = nullptr;
    YButton* Previous = nullptr;
    YButton* Cancel = nullptr;
    int Current = 0;
};
