/*
 * Repaint requests from any thread only grow a pending rectangle under the object's own lock. The
 * GUI thread, calling Process, takes and clears that rectangle and invalidates the target with it.
 * Registration with YWindows happens on the first SetControl with a non-null target, and the
 * destructor undoes it.
 */
#include "gui/controls/YControlInvalidator.h"

#include "foundation/core/YException.h"
#include "foundation/threads/YLockGuard.h"
#include "gui/controls/YControl.h"
#include "gui/controls/YWindows.h"
#include "gui/controls/YPaintingInfo.h"

#include <climits>

YControlInvalidator::YControlInvalidator(YControl* target)
{
    // Failures are swallowed so construction never throws; unknown exceptions are reported.
    try
    {
        SetControl(target);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YControlInvalidator::YControlInvalidator"));
    }
}

YControlInvalidator::~YControlInvalidator()
{
    try
    {
        YWindows* windows = YWindows::Get();
        if (Registered && windows)
            windows->RemoveInvalidator(this);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YControlInvalidator::~YControlInvalidator"));
    }
}

void YControlInvalidator::SetControl(YControl* target)
{
    YWindows* windows = YWindows::Get();
    // Registration happens once, on the first non-null target while YWindows exists; later calls
    // only swap the target.
    if (!Registered && target && windows)
    {
        Registered = true;
        windows->AddInvalidator(this);
    }
    YLockGuard hold(Lock);
    Target = target;
}

void YControlInvalidator::InvalidateAll()
{
    // The target's size is not read here: Process clips the area to the control on the GUI thread.
    YLockGuard hold(Lock);
    if (Target)
        Pending = {0, 0, INT_MAX / 2, INT_MAX / 2};
}

void YControlInvalidator::InvalidateArea(const YRectT<int>& rect)
{
    YLockGuard hold(Lock);
    if (Target && !rect.IsEmpty())
        Pending = YUniteRects(Pending, rect);
}

void YControlInvalidator::Process()
{
    try
    {
        YControl* target;
        YRectT<int> area;
        {
            YLockGuard hold(Lock);
            target = Target;
            area = Pending;
            // The area is taken and reset under the lock, and InvalidateRect runs only after the
            // lock is released.
            Pending = {0, 0, -1, -1};
        }
        if (target && !area.IsEmpty())
            target->InvalidateRect(area);
    }
    catch (const YException&)
    {
    }
    catch (...)
    {
        ReportSystemException(MakeSystemExceptionText("YControlInvalidator::Process"));
    }
}
