// Vector arithmetic on sample arrays: the element-wise operations, reductions, window tapers and
// spectrum products that the DSP classes build on. Callers own every array; nothing allocates.
// Element-wise operations allow the destination to be one of the sources (the same array, not a
// shifted one).
#pragma once

namespace YVectorOps
{
// Copy and fill. Copy needs disjoint arrays; Move allows overlap.
void Copy(const float* src, float* dst, int n);
void Copy(const double* src, double* dst, int n);
void Move(const float* src, float* dst, int n);
void Move(const double* src, double* dst, int n);
void Zero(float* dst, int n);
void Zero(double* dst, int n);
void Set(float value, float* dst, int n);
void Set(double value, double* dst, int n);

// Element-wise arithmetic. The in-place forms read and write srcDst.
void Add(const float* a, const float* b, float* dst, int n);
void Add(const float* src, float* srcDst, int n);
void Add(const double* src, double* srcDst, int n);
void AddConst(float value, float* srcDst, int n);
void AddConst(double value, double* srcDst, int n);
void Sub(const float* a, const float* b, float* dst, int n); // dst = a - b
void Sub(const float* src, float* srcDst, int n);            // srcDst -= src
void Mul(const float* a, const float* b, float* dst, int n);
void Mul(const float* src, float* srcDst, int n);
void Mul(const double* src, double* srcDst, int n);
void MulConst(float value, float* srcDst, int n);
void MulConst(double value, double* srcDst, int n);
void MulConst(const float* src, float value, float* dst, int n);
void MulConst(const double* src, double value, double* dst, int n);
// A linear gain ramp: srcDst[i] *= start + step * float(first + i), each gain from the start.
void MulRamp(float start, float step, int first, float* srcDst, int n);
// The same ramp into count channels from frame offset (null channels are skipped); each gain is
// computed once for all channels.
void MulRamp(float start, float step, float* const* channels, int count, int offset, int n);
// The same ramp into two channels a and b (the ramp of the array form for two channels).
void MulRampPair(float start, float step, float* a, float* b, int n);
void AddProduct(const float* a, const float* b, float* srcDst, int n);     // srcDst += a * b
void AddProductConst(const float* src, float value, float* srcDst, int n); // srcDst += src * value
void Sqr(const float* src, float* dst, int n);
void Sqrt(const float* src, float* dst, int n);
void Abs(const float* src, float* dst, int n);
void Sin(const float* src, float* dst, int n);
void Cos(const float* src, float* dst, int n);
void Sin(const double* src, double* dst, int n);
void Cos(const double* src, double* dst, int n);

// Reductions, accumulated in the precision of the data. Empty arrays give 0 for the sums and
// leave the extremes untouched.
float Sum(const float* src, int n);
double Sum(const double* src, int n);
float Dot(const float* a, const float* b, int n);
double Dot(const double* a, const double* b, int n);
double DotWide(const float* a, const float* b, int n); // accumulated in double
float Max(const float* src, int n);
float Min(const float* src, int n);
float MaxAbs(const float* src, int n); // the largest magnitude; 0 when empty
void MinMax(const float* src, int n, float& minimum, float& maximum);
int MaxIndex(const float* src, int n, float& maximum); // first index of the largest value; -1 when empty

// Integer samples to float, multiplied by scale (e.g. 1/32768).
void ConvertInt16(const short* src, float scale, float* dst, int n);
void ConvertInt32(const int* src, float scale, float* dst, int n);

// Window tapers multiplied into srcDst in place, with N = n and i = 0 .. n-1 (n >= 2; n = 1
// leaves the value as it is):
//   Hann:     0.5 - 0.5 cos(2 pi i / (N-1))
//   Blackman: 0.42 - 0.5 cos(2 pi i / (N-1)) + 0.08 cos(4 pi i / (N-1))
//   Bartlett: 2 i / (N-1) for i <= (N-1)/2, else 2 - 2 i / (N-1)
void WinHann(float* srcDst, int n);
void WinBlackman(float* srcDst, int n);
void WinBartlett(float* srcDst, int n);

// Product of two real spectra of size n (even) in the packed "Perm" layout of YRealFFT:
// DC and Nyquist are real and multiply as reals, the other bins as complex pairs. dst may be
// either source.
void MulPerm(const float* a, const float* b, float* dst, int n);
void MulPerm(const double* a, const double* b, double* dst, int n);
}
