// The double-precision transforms, apart from the DSP library so that only programs that use
// them load FFTW's double-precision library.
#include "dsp/kernels/YFFT.h"

#include "dsp/kernels/YFFTPlans.h"

#include <fftw3.h>

namespace YFFTPlanning
{
template <>
struct Fftw<double>
{
    using Complex = fftw_complex;
    using Plan = fftw_plan;
    static void* Alloc(size_t bytes) { return fftw_malloc(bytes); }
    static void Free(void* p) { fftw_free(p); }
    // The planners run under PlannerLock, which guards the release hook too.
    static Plan RealForward(int n, double* in, Complex* out, unsigned flags)
    {
        ReleaseDoublePlanner = fftw_cleanup;
        return fftw_plan_dft_r2c_1d(n, in, out, flags);
    }
    static Plan RealInverse(int n, Complex* in, double* out, unsigned flags)
    {
        ReleaseDoublePlanner = fftw_cleanup;
        return fftw_plan_dft_c2r_1d(n, in, out, flags);
    }
    static Plan ComplexPlan(int n, Complex* in, Complex* out, int sign, unsigned flags)
    {
        ReleaseDoublePlanner = fftw_cleanup;
        return fftw_plan_dft_1d(n, in, out, sign, flags);
    }
    static void ExecuteForward(Plan p, double* in, Complex* out) { fftw_execute_dft_r2c(p, in, out); }
    static void ExecuteInverse(Plan p, Complex* in, double* out) { fftw_execute_dft_c2r(p, in, out); }
    static void ExecuteComplex(Plan p, Complex* in, Complex* out) { fftw_execute_dft(p, in, out); }
    static int AlignmentOf(const double* p) { return fftw_alignment_of(const_cast<double*>(p)); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
};
} // namespace YFFTPlanning

template class YRealFFT<double>;
template class YComplexFFT<double>;
