// The plan sharing under both precisions' transforms (YFFT.h): the float one is built into the
// DSP library, the double one into a library of its own (kernels/double), so that a program
// that transforms only floats does not load FFTW's double-precision library.
#pragma once

#include "dsp/kernels/YFFT.h"
#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"

#include <fftw3.h>

#include <bit>
#include <cstdint>
#include <mutex>

namespace YFFTPlanning
{
// The FFTW planner (plan creation and destruction, in both precisions) is not thread-safe.
extern std::mutex PlannerLock;
// Plans made here that are not destroyed yet (under PlannerLock).
extern int LivePlans;
// Set when the library goes while plans still live: the last one frees the planner.
extern bool PlannerReleaseWanted;
// Frees the double-precision planner; set (under PlannerLock) once a double plan was made.
extern void (*ReleaseDoublePlanner)();

// FFTW's planner keeps its tables and wisdom until told: freed only while no plan lives, as
// they become undefined with it. Under PlannerLock.
void ReleasePlannerLocked();

constexpr int MaxOrder = 24;

// Estimated plans: measuring costs 0.1 to 1 s per size at set-up (often under the processing
// lock) and gains only some 15 % per transform at the sizes used here.
constexpr unsigned PlannerFlags = FFTW_ESTIMATE;

// The FFTW precisions behind one interface; the double one is in kernels/double.
template <typename T>
struct Fftw;

template <>
struct Fftw<float>
{
    using Complex = fftwf_complex;
    using Plan = fftwf_plan;
    static void* Alloc(size_t bytes) { return fftwf_malloc(bytes); }
    static void Free(void* p) { fftwf_free(p); }
    static Plan RealForward(int n, float* in, Complex* out, unsigned flags)
    {
        return fftwf_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan RealInverse(int n, Complex* in, float* out, unsigned flags)
    {
        return fftwf_plan_dft_c2r_1d(n, in, out, flags);
    }
    static Plan ComplexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags)
    {
        return fftwf_plan_dft_1d(n, in, out, sign, flags);
    }
    static void ExecuteForward(Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c(p, in, out); }
    static void ExecuteInverse(Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r(p, in, out); }
    static void ExecuteComplex(Plan p, Complex* in, Complex* out) { fftwf_execute_dft(p, in, out); }
    static int AlignmentOf(const float* p) { return fftwf_alignment_of(const_cast<float*>(p)); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};

template <typename T>
T* AllocArray(size_t count)
{
    void* p = Fftw<T>::Alloc(sizeof(T) * count);
    if (!p)
        throw YException("Out of memory.");
    return static_cast<T*>(p);
}

// The plans of one kind and size, shared by every transform of it: made with the first, destroyed
// with the last. Each transform runs them over its own arrays, which FFTW allows from any thread at
// once for arrays aligned as those the plans were made with (fftw_malloc aligns them all alike).
// A table without destructor, so that transforms that outlive static destruction find it.
template <typename T>
struct SharedPlans
{
    typename Fftw<T>::Plan Forward = nullptr;
    typename Fftw<T>::Plan Inverse = nullptr;
    int Users = 0; // under PlannerLock
};
enum PlanKind
{
    RealPlans,
    ComplexPlans,
    PlanKinds
};
template <typename T>
SharedPlans<T> PlanTable[PlanKinds][MaxOrder + 1];

// Two work arrays of the transform's own and the shared forward and inverse plans.
template <typename T, typename InValue, typename OutValue>
struct PlanPair
{
    using F = Fftw<T>;
    InValue* In = nullptr;
    OutValue* Out = nullptr;
    typename F::Plan ForwardPlan = nullptr;
    typename F::Plan InversePlan = nullptr;
    SharedPlans<T>* Shared = nullptr;

    // inValues, outValues: how many T values each array holds. plan(pair) makes both plans over
    // the pair's arrays when no transform of that kind and order has them; it runs under the
    // planner lock.
    template <typename MakePlans>
    PlanPair(PlanKind kind, int order, size_t inValues, size_t outValues, MakePlans plan)
    {
        try
        {
            In = reinterpret_cast<InValue*>(AllocArray<T>(inValues));
            Out = reinterpret_cast<OutValue*>(AllocArray<T>(outValues));
            std::lock_guard<std::mutex> guard(PlannerLock);
            SharedPlans<T>& shared = PlanTable<T>[kind][order];
            if (shared.Users == 0)
            {
                plan(*this);
                LivePlans += (ForwardPlan ? 1 : 0) + (InversePlan ? 1 : 0);
                if (!ForwardPlan || !InversePlan)
                {
                    DestroyLocked(ForwardPlan, InversePlan);
                    ForwardPlan = InversePlan = nullptr;
                    throw YException("The FFT could not be planned.");
                }
                shared.Forward = ForwardPlan;
                shared.Inverse = InversePlan;
            }
            ++shared.Users;
            Shared = &shared;
            ForwardPlan = shared.Forward;
            InversePlan = shared.Inverse;
        }
        catch (...)
        {
            Release();
            throw;
        }
    }

    ~PlanPair() { Release(); }
    PlanPair(const PlanPair&) = delete;
    PlanPair& operator=(const PlanPair&) = delete;

    static void DestroyLocked(typename F::Plan forward, typename F::Plan inverse)
    {
        if (forward)
            F::Destroy(forward);
        if (inverse)
            F::Destroy(inverse);
        LivePlans -= (forward ? 1 : 0) + (inverse ? 1 : 0);
    }

    void Release()
    {
        if (Shared)
        {
            std::lock_guard<std::mutex> guard(PlannerLock);
            if (--Shared->Users == 0)
            {
                DestroyLocked(Shared->Forward, Shared->Inverse);
                Shared->Forward = Shared->Inverse = nullptr;
            }
            Shared = nullptr;
            ForwardPlan = InversePlan = nullptr;
            if (LivePlans == 0 && PlannerReleaseWanted)
                ReleasePlannerLocked();
        }
        F::Free(In);
        F::Free(Out);
        In = nullptr;
        Out = nullptr;
    }
};
} // namespace YFFTPlanning

// In: the Size signal values; Out: the Size / 2 + 1 bins.
template <typename T>
struct YRealFFT<T>::Plans : YFFTPlanning::PlanPair<T, T, typename YFFTPlanning::Fftw<T>::Complex>
{
    explicit Plans(int size)
        : YFFTPlanning::PlanPair<T, T, typename YFFTPlanning::Fftw<T>::Complex>(
              YFFTPlanning::RealPlans, std::countr_zero(unsigned(size)), size_t(size), 2 * size_t(size / 2 + 1),
              [size](auto& p)
              {
                  p.ForwardPlan = YFFTPlanning::Fftw<T>::RealForward(size, p.In, p.Out, YFFTPlanning::PlannerFlags);
                  p.InversePlan = YFFTPlanning::Fftw<T>::RealInverse(size, p.Out, p.In,
                                                                     YFFTPlanning::PlannerFlags | FFTW_DESTROY_INPUT);
              })
    {
    }
};

template <typename T>
YRealFFT<T>::YRealFFT(int order, bool divideInverse)
    : YFFTShape(order, divideInverse), State(std::make_unique<Plans>(Size))
{
}

template <typename T>
YRealFFT<T>::~YRealFFT() = default;

template <typename T>
void YRealFFT<T>::Forward(const T* src, T* dst)
{
    Plans& s = *State;
    YVectorOps::Copy(src, s.In, Size);
    YFFTPlanning::Fftw<T>::ExecuteForward(s.ForwardPlan, s.In, s.Out);

    // Pack the Size / 2 + 1 bins into the Perm layout: bins 1 .. Size/2 - 1 are already
    // interleaved (re, im) pairs.
    const int half = Size / 2;
    dst[0] = s.Out[0][0];
    if (Size == 1)
        return;
    dst[1] = s.Out[half][0];
    YVectorOps::Copy(&s.Out[1][0], dst + 2, Size - 2);
}

template <typename T>
void YRealFFT<T>::Inverse(const T* src, T* dst)
{
    Plans& s = *State;
    const int half = Size / 2;
    s.Out[0][0] = src[0];
    s.Out[0][1] = 0;
    if (Size > 1)
    {
        s.Out[half][0] = src[1];
        s.Out[half][1] = 0;
        YVectorOps::Copy(src + 2, &s.Out[1][0], Size - 2);
    }
    YFFTPlanning::Fftw<T>::ExecuteInverse(s.InversePlan, s.Out, s.In);

    if (DivideInverse)
        YVectorOps::MulConst(s.In, T(1) / T(Size), dst, Size);
    else
        YVectorOps::Copy(s.In, dst, Size);
}

// In and Out: Size complex values each; both plans go from In to Out.
template <typename T>
struct YComplexFFT<T>::Plans
    : YFFTPlanning::PlanPair<T, typename YFFTPlanning::Fftw<T>::Complex, typename YFFTPlanning::Fftw<T>::Complex>
{
    explicit Plans(int size)
        : YFFTPlanning::PlanPair<T, typename YFFTPlanning::Fftw<T>::Complex, typename YFFTPlanning::Fftw<T>::Complex>(
              YFFTPlanning::ComplexPlans, std::countr_zero(unsigned(size)), 2 * size_t(size), 2 * size_t(size),
              [size](auto& p)
              {
                  p.ForwardPlan =
                      YFFTPlanning::Fftw<T>::ComplexPlan(size, p.In, p.Out, FFTW_FORWARD, YFFTPlanning::PlannerFlags);
                  p.InversePlan =
                      YFFTPlanning::Fftw<T>::ComplexPlan(size, p.In, p.Out, FFTW_BACKWARD, YFFTPlanning::PlannerFlags);
              })
    {
    }

    void Run(typename YFFTPlanning::Fftw<T>::Plan plan, const T* src, T* dst, int size, bool divide)
    {
        using F = YFFTPlanning::Fftw<T>;
        // Separate arrays aligned as the plan's own are transformed where they are (the plan
        // keeps an out-of-place transform's input).
        const std::uintptr_t from = reinterpret_cast<std::uintptr_t>(src);
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(dst);
        const std::uintptr_t bytes = 2 * sizeof(T) * std::uintptr_t(size);
        const bool apart = from + bytes <= to || to + bytes <= from;
        if (!divide && apart && F::AlignmentOf(src) == F::AlignmentOf(&this->In[0][0]) &&
            F::AlignmentOf(dst) == F::AlignmentOf(&this->Out[0][0]))
        {
            using Complex = typename F::Complex;
            F::ExecuteComplex(plan, reinterpret_cast<Complex*>(const_cast<T*>(src)), reinterpret_cast<Complex*>(dst));
            return;
        }
        YVectorOps::Copy(src, &this->In[0][0], 2 * size);
        F::ExecuteComplex(plan, this->In, this->Out);
        if (divide)
            YVectorOps::MulConst(&this->Out[0][0], T(1) / T(size), dst, 2 * size);
        else
            YVectorOps::Copy(&this->Out[0][0], dst, 2 * size);
    }
};

template <typename T>
YComplexFFT<T>::YComplexFFT(int order, bool divideInverse)
    : YFFTShape(order, divideInverse), State(std::make_unique<Plans>(Size))
{
}

template <typename T>
YComplexFFT<T>::~YComplexFFT() = default;

template <typename T>
void YComplexFFT<T>::Forward(const T* src, T* dst)
{
    State->Run(State->ForwardPlan, src, dst, Size, false);
}

template <typename T>
void YComplexFFT<T>::Inverse(const T* src, T* dst)
{
    State->Run(State->InversePlan, src, dst, Size, DivideInverse);
}
