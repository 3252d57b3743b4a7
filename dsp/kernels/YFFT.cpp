#include "dsp/kernels/YFFT.h"

#include "dsp/kernels/YVectorOps.h"
#include "foundation/core/YException.h"

#include <fftw3.h>

#include <mutex>

namespace
{
// The FFTW planner (plan creation and destruction, in both precisions) is not thread-safe.
std::mutex PlannerLock;

constexpr int MaxOrder = 24;

// Estimated plans: measuring costs 0.1 to 1 s per size at set-up (often under the processing
// lock) and gains only some 15 % per transform at the sizes used here.
constexpr unsigned PlannerFlags = FFTW_ESTIMATE;

void CheckOrder(int order)
{
  if (order < 0 || order > MaxOrder)
    throw YException("The FFT order is out of range.", YErrorBadArgument);
}

// The two FFTW precisions behind one interface.
template <typename T>
struct Fftw;

template <>
struct Fftw<float>
{
  using Complex = fftwf_complex;
  using Plan = fftwf_plan;
  static void* Alloc(size_t bytes) { return fftwf_malloc(bytes); }
  static void Free(void* p) { fftwf_free(p); }
  static Plan RealForward(int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d(n, in, out, flags); }
  static Plan RealInverse(int n, Complex* in, float* out, unsigned flags) { return fftwf_plan_dft_c2r_1d(n, in, out, flags); }
  static Plan ComplexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags) { return fftwf_plan_dft_1d(n, in, out, sign, flags); }
  static void Execute(Plan p) { fftwf_execute(p); }
  static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};

template <>
struct Fftw<double>
{
  using Complex = fftw_complex;
  using Plan = fftw_plan;
  static void* Alloc(size_t bytes) { return fftw_malloc(bytes); }
  static void Free(void* p) { fftw_free(p); }
  static Plan RealForward(int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d(n, in, out, flags); }
  static Plan RealInverse(int n, Complex* in, double* out, unsigned flags) { return fftw_plan_dft_c2r_1d(n, in, out, flags); }
  static Plan ComplexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags) { return fftw_plan_dft_1d(n, in, out, sign, flags); }
  static void Execute(Plan p) { fftw_execute(p); }
  static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

template <typename T>
T* AllocArray(size_t count)
{
  void* p = Fftw<T>::Alloc(sizeof(T) * count);
  if (!p)
    throw YException("Out of memory.");
  return static_cast<T*>(p);
}
}

template <typename T>
struct YRealFFT<T>::Plans
{
  using F = Fftw<T>;
  T* Real = nullptr;                     // Size values
  typename F::Complex* Bins = nullptr;   // Size / 2 + 1 bins
  typename F::Plan ForwardPlan = nullptr;
  typename F::Plan InversePlan = nullptr;

  explicit Plans(int size)
  {
    try
    {
      Real = AllocArray<T>(size_t(size));
      Bins = reinterpret_cast<typename F::Complex*>(AllocArray<T>(2 * size_t(size / 2 + 1)));
      std::lock_guard<std::mutex> guard(PlannerLock);
      ForwardPlan = F::RealForward(size, Real, Bins, PlannerFlags);
      InversePlan = F::RealInverse(size, Bins, Real, PlannerFlags | FFTW_DESTROY_INPUT);
      if (!ForwardPlan || !InversePlan)
        throw YException("The FFT could not be planned.");
    }
    catch (...)
    {
      Release();
      throw;
    }
  }

  ~Plans() { Release(); }

  void Release()
  {
    {
      std::lock_guard<std::mutex> guard(PlannerLock);
      if (ForwardPlan)
        F::Destroy(ForwardPlan);
      if (InversePlan)
        F::Destroy(InversePlan);
      ForwardPlan = InversePlan = nullptr;
    }
    F::Free(Real);
    F::Free(Bins);
    Real = nullptr;
    Bins = nullptr;
  }
};

template <typename T>
YRealFFT<T>::YRealFFT(int order, bool divideInverse)
  : Order(order), Size(1), DivideInverse(divideInverse)
{
  CheckOrder(order);
  Size = 1 << order;
  State = std::make_unique<Plans>(Size);
}

template <typename T>
YRealFFT<T>::~YRealFFT() = default;

template <typename T>
void YRealFFT<T>::Forward(const T* src, T* dst)
{
  Plans& s = *State;
  YVectorOps::Copy(src, s.Real, Size);
  Plans::F::Execute(s.ForwardPlan);

  // Pack the Size / 2 + 1 bins into the Perm layout: bins 1 .. Size/2 - 1 are already
  // interleaved (re, im) pairs.
  const int half = Size / 2;
  dst[0] = s.Bins[0][0];
  if (Size == 1)
    return;
  dst[1] = s.Bins[half][0];
  YVectorOps::Copy(&s.Bins[1][0], dst + 2, Size - 2);
}

template <typename T>
void YRealFFT<T>::Inverse(const T* src, T* dst)
{
  Plans& s = *State;
  const int half = Size / 2;
  s.Bins[0][0] = src[0];
  s.Bins[0][1] = 0;
  if (Size > 1)
  {
    s.Bins[half][0] = src[1];
    s.Bins[half][1] = 0;
    YVectorOps::Copy(src + 2, &s.Bins[1][0], Size - 2);
  }
  Plans::F::Execute(s.InversePlan);

  if (DivideInverse)
    YVectorOps::MulConst(s.Real, T(1) / T(Size), dst, Size);
  else
    YVectorOps::Copy(s.Real, dst, Size);
}

template <typename T>
struct YComplexFFT<T>::Plans
{
  using F = Fftw<T>;
  typename F::Complex* In = nullptr;
  typename F::Complex* Out = nullptr;
  typename F::Plan ForwardPlan = nullptr;
  typename F::Plan InversePlan = nullptr;

  explicit Plans(int size)
  {
    try
    {
      In = reinterpret_cast<typename F::Complex*>(AllocArray<T>(2 * size_t(size)));
      Out = reinterpret_cast<typename F::Complex*>(AllocArray<T>(2 * size_t(size)));
      std::lock_guard<std::mutex> guard(PlannerLock);
      ForwardPlan = F::ComplexPlan(size, In, Out, FFTW_FORWARD, PlannerFlags);
      InversePlan = F::ComplexPlan(size, In, Out, FFTW_BACKWARD, PlannerFlags);
      if (!ForwardPlan || !InversePlan)
        throw YException("The FFT could not be planned.");
    }
    catch (...)
    {
      Release();
      throw;
    }
  }

  ~Plans() { Release(); }

  void Release()
  {
    {
      std::lock_guard<std::mutex> guard(PlannerLock);
      if (ForwardPlan)
        F::Destroy(ForwardPlan);
      if (InversePlan)
        F::Destroy(InversePlan);
      ForwardPlan = InversePlan = nullptr;
    }
    F::Free(In);
    F::Free(Out);
    In = Out = nullptr;
  }

  void Run(typename F::Plan plan, const T* src, T* dst, int size, bool divide)
  {
    YVectorOps::Copy(src, &In[0][0], 2 * size);
    F::Execute(plan);
    if (divide)
      YVectorOps::MulConst(&Out[0][0], T(1) / T(size), dst, 2 * size);
    else
      YVectorOps::Copy(&Out[0][0], dst, 2 * size);
  }
};

template <typename T>
YComplexFFT<T>::YComplexFFT(int order, bool divideInverse)
  : Order(order), Size(1), DivideInverse(divideInverse)
{
  CheckOrder(order);
  Size = 1 << order;
  State = std::make_unique<Plans>(Size);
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

template class YRealFFT<float>;
template class YRealFFT<double>;
template class YComplexFFT<float>;
template class YComplexFFT<double>;
