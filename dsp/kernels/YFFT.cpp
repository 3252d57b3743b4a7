#include "dsp/kernels/YFFT.h"

#include "dsp/kernels/YFFTPlans.h"
#include "foundation/core/YException.h"

#include <dlfcn.h>
#include <fftw3.h>

namespace YFFTPlanning
{
std::mutex PlannerLock;
int LivePlans = 0;
bool PlannerReleaseWanted = false;
void (*ReleaseDoublePlanner)() = nullptr;

void ReleasePlannerLocked()
{
    if (LivePlans > 0)
    {
        PlannerReleaseWanted = true;
        return;
    }
    PlannerReleaseWanted = false;
    // FFTW that the program or a library loaded for all holds has plans of others and stays.
    if (void* program = dlopen(nullptr, RTLD_NOW))
    {
        const bool shared = dlsym(program, "fftwf_cleanup") != nullptr || dlsym(program, "fftw_cleanup") != nullptr;
        dlclose(program);
        if (shared)
            return;
    }
    if (ReleaseDoublePlanner)
        ReleaseDoublePlanner();
    fftwf_cleanup();
}
} // namespace YFFTPlanning

namespace
{
// Frees the planner when the library that holds this code goes (unloaded, or the program ends),
// so that loading and unloading it again and again leaves nothing behind.
struct PlannerRelease
{
    ~PlannerRelease()
    {
        std::lock_guard<std::mutex> guard(YFFTPlanning::PlannerLock);
        YFFTPlanning::ReleasePlannerLocked();
    }
} ReleaseOnUnload;

void CheckOrder(int order)
{
    if (order < 0 || order > YFFTPlanning::MaxOrder)
        throw YException("The FFT order is out of range.", YErrorBadArgument);
}
} // namespace

YFFTShape::YFFTShape(int order, bool divideInverse) : Order(order), Size(1), DivideInverse(divideInverse)
{
    CheckOrder(order);
    Size = 1 << order;
}

void YPlanFFTAhead(int order) noexcept
{
    try
    {
        YRealFFT<float> ahead(order, false);
    }
    catch (...)
    {
    }
}

template class YRealFFT<float>;
template class YComplexFFT<float>;
