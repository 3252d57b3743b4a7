#include "gui/controls/YWindows.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YControlInvalidator.h"
#include "gui/controls/YDocumentation.h"
#include "gui/controls/YHelp.h"
#include "gui/controls/YWindowSystem.h"

#include <algorithm>

namespace {

YWindows* Installed = nullptr;

} // namespace

YWindows::YWindows(std::unique_ptr<YWindowSystem> system)
    : GuiThread(std::this_thread::get_id()), System(std::move(system)), DefaultStyle(std::make_unique<YStyle>())
{
    if (Installed)
        throw YException("Only one GUI object can exist at a time.");
    Installed = this;
    if (System)
        System->Initialize(this);
}

YWindows::~YWindows()
{
    Installed = nullptr;
}

YWindows* YWindows::Get() { return Installed; }

YStyle* YWindows::GetGlobalDefaultStyle()
{
    static YStyle fallback;
    return Installed ? Installed->GetDefaultStyle() : &fallback;
}

bool YWindows::IsGuiThread() const { return std::this_thread::get_id() == GuiThread; }

void YWindows::SetDefaultStyle(std::unique_ptr<YStyle> style) { DefaultStyle = std::move(style); }

void YWindows::AddWindow(YControl* window) { Windows.push_back(window); }

void YWindows::RemoveWindow(YControl* window)
{
    auto found = std::find(Windows.begin(), Windows.end(), window);
    if (found != Windows.end())
        Windows.erase(found);
}

bool YWindows::HasWindow(YControl* window) const
{
    return std::find(Windows.begin(), Windows.end(), window) != Windows.end();
}

void YWindows::AddInvalidator(YControlInvalidator* invalidator)
{
    YLockGuard hold(InvalidatorsLock);
    Invalidators.push_back(invalidator);
}

void YWindows::RemoveInvalidator(YControlInvalidator* invalidator)
{
    YLockGuard hold(InvalidatorsLock);
    auto found = std::find(Invalidators.begin(), Invalidators.end(), invalidator);
    if (found == Invalidators.end())
        throw YException("Index out of range.");
    Invalidators.erase(found);
}

void YWindows::OnTimer()
{
    try {
        {
            YLockGuard hold(InvalidatorsLock);
            for (YControlInvalidator* invalidator : Invalidators)
                invalidator->Process();
        }
        std::vector<YControl*> windows = Windows;
        for (YControl* window : windows)
            window->FlushInvalidRegion();
    } catch (const YException&) {
    } catch (...) {
        ReportSystemException(MakeSystemExceptionText("YWindows::OnTimer"));
    }
}

void YWindows::ShowHelp(int mode, YControl* control)
{
    YControl* helpControl = nullptr;
    YString document;
    if (!YHelp::BuildDocument(control, helpControl, document)) {
        if (control && mode == 1 && MessageViewer)
            MessageViewer(YTranslateMessage("Sorry, no help is defined for this control."), control->GetWindow(),
                          YString());
        return;
    }
    if (HelpViewer && HelpViewer(document, helpControl->GetWindow(), YString())) {
        try {
            YDocumentation::GenerateIndex(helpControl, YString());
        } catch (const YException& error) {
            if (MessageViewer)
                MessageViewer(error.GetMessage(), helpControl, YTranslateMessage("Error"));
        }
    }
}
