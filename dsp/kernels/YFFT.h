// Real and complex FFTs of power-of-two sizes over FFTW. A transform object owns its work buffers
// and shares its plans with the other objects of its kind, precision and size in the process: the
// first one plans the transform (under a process-wide lock, as the FFTW planner is not
// thread-safe), the last one destroys the plans. Creating one must happen off the audio thread.
// Transforming allocates nothing and may run on any thread, one call at a time per object.
// The double-precision transforms are in the library yk_dspdouble (kernels/double), which a
// program that uses them links.
#pragma once

#include <memory>

// Spectrum layouts and scaling:
// - YRealFFT packs the n/2 + 1 bins of a real signal of even size n into n values, the "Perm"
//   layout: [Re X0, Re X(n/2), Re X1, Im X1, Re X2, Im X2, ..., Re X(n/2-1), Im X(n/2-1)].
//   A size of 1 holds [X0].
// - YComplexFFT works on n interleaved (re, im) pairs.
// - The forward transform is X[k] = sum x[j] e^(-2 pi i j k / n), unscaled. The inverse uses
//   e^(+2 pi i j k / n) and divides by n when the object was made with divideInverse set.
// What both transforms share: the order, the size and the inverse scaling.
class YFFTShape
{
public:
    int GetOrder() const { return Order; }
    int GetSize() const { return Size; }
    bool DividesInverse() const { return DivideInverse; }

protected:
    // order: the size is 2^order, order 0 .. 24; another order throws
    // "The FFT order is out of range.".
    YFFTShape(int order, bool divideInverse);

    int Order;
    int Size;
    bool DivideInverse;
};

template <typename T>
class YRealFFT : public YFFTShape
{
public:
    explicit YRealFFT(int order, bool divideInverse = true);
    ~YRealFFT();
    YRealFFT(const YRealFFT&) = delete;
    YRealFFT& operator=(const YRealFFT&) = delete;

    // src and dst hold GetSize() values; they may be the same array.
    void Forward(const T* src, T* dst);
    void Inverse(const T* src, T* dst);

private:
    struct Plans;
    std::unique_ptr<Plans> State;
};

template <typename T>
class YComplexFFT : public YFFTShape
{
public:
    explicit YComplexFFT(int order, bool divideInverse = true);
    ~YComplexFFT();
    YComplexFFT(const YComplexFFT&) = delete;
    YComplexFFT& operator=(const YComplexFFT&) = delete;

    // src and dst hold 2 * GetSize() values (interleaved re, im); they may be the same array.
    // Two separate arrays that start on 64-byte boundaries are transformed without copies
    // (unless the inverse divides).
    void Forward(const T* src, T* dst);
    void Inverse(const T* src, T* dst);

private:
    struct Plans;
    std::unique_ptr<Plans> State;
};

// Plans a real float transform of this order and lets it go. FFTW's planner keeps its set-up (its
// first plan in a process costs milliseconds) and the plan it found, so that transforms made
// afterwards plan quickly. Never throws; not on the audio thread.
void YPlanFFTAhead(int order) noexcept;

extern template class YRealFFT<float>;
extern template class YRealFFT<double>;
extern template class YComplexFFT<float>;
extern template class YComplexFFT<double>;
