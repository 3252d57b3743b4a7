/*
 * Builds a wizard from the page titles collected by AddPage: one container per title inside a
 * switch layout, a bottom row of Previous, Next and an optional Cancel, and a time line. Current
 * is the only navigation state. GoNext and GoPrevious move it and relayout, and Actualise, run
 * from ComputeRects, brings the buttons, the time line and the shown page in line with it.
 */
#include "gui/dialogs/YWizardWindow.h"

#include "foundation/core/YException.h"
#include "gui/layouts/YLayoutSide.h"
#include "gui/layouts/YLayoutSwitch.h"
#include "gui/lists/YPlainText.h"
#include "gui/standard/YButton.h"
#include "gui/standard/YCheckGrid.h"

namespace
{

YContent WizardButtonText(const char* text)
{
    return YPlainText(YTranslateMessage(text), 24);
}

} // namespace

YWizardWindow::YWizardWindow(YControl* owner, const YString& name, const YString& title, int flags)
    : YWindow(owner, name, title, flags)
{
    SetCaptionFlags(9);
}

void YWizardWindow::AddPage(const YContent& title)
{
    YContent centred = title;
    // The copy is edited, so the caller's content keeps its own alignment.
    centred.Edit().Alignment = YAlignment::CenterCenter;
    Titles.push_back(centred);
}

YContainer* YWizardWindow::GetPage(int index) const
{
    // Indices out of range give nullptr, and so does any index before CreatePages.
    return index >= 0 && index < GetPageCount() ? Pages[index] : nullptr;
}

void YWizardWindow::CreatePages(bool withCancel)
{
    YTreeLockGuard hold(this, true);
    PagesContainer = new YContainer(this, "Pages");
    Switch = new YLayoutSwitch(PagesContainer);
    SetClientControl(PagesContainer);

    auto* buttons = new YLayoutBottom(this);
    Previous = new YButton(this, "Previous", WizardButtonText("Previous"), this, &YWizardWindow::OnPreviousClick);
    Previous->SetFont(static_cast<int>(YStdFont::Large2));
    buttons->AddControl(Previous);
    Next = new YButton(this, "Next", WizardButtonText("Next"), this, &YWizardWindow::OnNextClick);
    // Default first: being the default button makes a button bold.
    Next->SetDefault();
    Next->SetFont(static_cast<int>(YStdFont::Large2));
    buttons->AddControl(Next);
    if (withCancel)
    {
        Cancel = new YButton(this, "Cancel", WizardButtonText("Cancel"));
        Cancel->SetFont(static_cast<int>(YStdFont::Large2));
        // Cancel gets no click handler, only the cancel modal value.
        Cancel->SetModalValue(static_cast<int32_t>(YModalValue::Cancel));
        buttons->AddControl(Cancel);
    }

    // Only titles added before this call get a page container.
    for (int i = 0; i < static_cast<int>(Titles.size()); i++)
    {
        auto* page = new YContainer(PagesContainer, "Page" + YString::FromInteger(i));
        Switch->AddControl(page);
        Pages.push_back(page);
    }
    // The time line is given the address of Titles, not a copy of it.
    TimeLine = new YTimeLine(this, "TimeLine", &Titles);
    (new YLayoutBottom(this))->AddControl(TimeLine);
    Actualise();
}

void YWizardWindow::Actualise()
{
    InvalidateVisibleArea();
    // Before CreatePages there are no buttons or switch to update.
    if (!Next)
        return;
    Previous->SetEnabled(Current > 0);
    // For example, with three pages the button reads "Finish" only at index 2.
    Next->SetContent(WizardButtonText(Current < GetPageCount() - 1 ? "Next" : "Finish"));
    TimeLine->CurrentIndex = Current;
    TimeLine->Invalidate();
    Switch->Select(GetPage(Current), false);
}

void YWizardWindow::ComputeRects()
{
    // Actualise runs before the base layout, so the switch already shows the current page when the
    // rects are computed.
    Actualise();
    YWindow::ComputeRects();
}

void YWizardWindow::GoNext()
{
    if (!CanGoNext(Current))
        return;
    // On the last page Next ends the modal run instead of advancing.
    if (Current >= GetPageCount() - 1)
    {
        EndModal(static_cast<int>(YModalValue::Ok));
        return;
    }
    Current++;
    Relayout();
}

void YWizardWindow::GoPrevious()
{
    if (!CanGoPrevious(Current) || Current < 1)
        return;
    Current--;
    Relayout();
}

void YWizardWindow::OnNextClick(YOnClickParams*)
{
    GoNext();
}

void YWizardWindow::OnPreviousClick(YOnClickParams*)
{
    GoPrevious();
}
