// The inner loop of the rotating impulse-response convolution: a sum of weighted rows added into
// one contiguous span of a rotor's accumulator, acc[j] += c[0] rows[0][j] + c[1] rows[1][j] ...
// The rotor state renders several input samples at once, one term per sample and frame, so that
// each accumulator value is loaded and stored once for all of them; it splits the accumulator at
// its wrap into two spans. The widest instruction set the processor offers is chosen at the
// first call (or the one the environment variable YK_KERNEL_LEVEL names, "generic", "avx2" or
// "avx512", where the processor has it); nothing allocates.
#pragma once

#include <cstdint>

namespace YRotorKernels
{
// The most terms one call takes.
constexpr int MaxTerms = 8;

// Instruction-set levels of the loop; Automatic picks the widest one the processor supports, or
// the one YK_KERNEL_LEVEL names.
enum Level
{
    Automatic = 0,
    Generic = 1, // the compiler's baseline (SSE2)
    AVX2 = 2,    // AVX2 with fused multiply-add
    AVX512 = 3,  // AVX-512F with fused multiply-add
};

// acc[j] += the sum of coefs[t] rows[t][j] over t = 0 .. terms - 1, for j < n; 1 <= terms <=
// MaxTerms. The terms are summed in up to four partial sums before they reach acc[j]. The rows
// must not overlap acc.
void AddTerms(float* acc, const float* const* rows, const float* coefs, int terms, int n);

// The same in vectors of 16 values, each with its own number of terms: acc[16v + i] += the sum of
// coefs[t] rows[t][16v + i] over t < counts[v] (0 or more), for i < 16 and v < vectors. A
// vector's sum stays in registers over its terms (four partial sums, t modulo 4) before it
// reaches acc.
void AddRowSums(float* acc, const float* const* rows, const float* coefs, const int* counts, int vectors);

// The frequency-domain sum of the frame-group rotor over n bins of split spectra (n real parts,
// then n imaginary parts): acc += the sum of a[t] b[t] over t = 0 .. terms - 1, complex products
// for bins 1 .. n - 1; bin 0 holds two real values (0 Hz and the Nyquist bin), multiplied
// apart. 1 <= terms; a and b must not overlap acc.
void AddSpectra(float* acc, const float* const* a, const float* const* b, int terms, int n);

// The same for count targets at once: targets[p] += the sum of a[t] (b[t] + p x stride) over t,
// p < count; each a[t] is read once. n is a multiple of 16; 1 <= terms <= MaxTerms; the targets
// are distinct and overlap neither a nor b.
void AddSpectraSeries(float* const* targets, int count, const float* const* a, const float* const* b, long stride,
                      int terms, int n);

// The same for terms whose spectra lie one after the other: a and b each hold terms spectra of
// 2n values.
void AddSpectraRun(float* acc, const float* a, const float* b, int terms, int n);

// The interpolation terms of count samples as YKestraneRotorState makes them: sample i at
// position plus i times step, summed step by step (in frames; 0 <= every position < 2^30), input[i] x scale (0 when that is not
// finite) weighed by weights[frame], for mode 0 (nearest, one term), 1 (linear, two), 2 (cubic,
// four) or 3 (spline, three, changing frames halfway between them); weights may be null for weights of 1. first[i] gets the frame of the sample's first term, term j being frame first[i] + j
// modulo frames; its coefficient goes to coefs[j x count + i]. 1 <= frames. Answers the
// position after the samples.
double MakeTerms(int mode, double position, double step, const float* input, float scale, const float* weights,
                 int frames, int count, std::int32_t* first, float* coefs);

// The runs of equal values in first[0 .. count - 1]: starts[0] = 0, then every i at which
// first[i] differs from first[i - 1]; answers how many (0 for a count of 0).
int FindRuns(const std::int32_t* first, int count, int* starts);
// target[i] += values[i] for i < count; the two do not overlap.
void AddValues(float* target, const float* values, int count);
// output[i] = a[i] + b[i] for i < count; output overlaps neither.
void SumValues(float* output, const float* a, const float* b, int count);

// out[r][j] = (out[r][j] when add is set, else 0) + the sum of weights[t x outputs + r] in[t][j]
// over t < terms, for r < outputs and j < n; n is a multiple of 16, 1 <= terms <= MaxTerms, and
// no out row overlaps an in row.
void MixRows(float* const* out, int outputs, const float* const* in, int terms, const float* weights, bool add, int n);
// One output of MixRows for each of count spectra of n values that lie one after the other, its
// terms stride values further for each: out[k x n + j] = (out[k x n + j] when add is set, else 0) +
// the sum of weights[t] in[t][k x stride + j] over t < terms, each value summed as MixRows sums
// it; for k < count and j < n (a multiple of 16), 1 <= terms <= MaxTerms, out overlapping no
// input.
void MixSeries(float* out, int count, const float* const* in, long stride, int terms, const float* weights, bool add,
               int n);

// One frame's input from the terms of n samples (MakeTerms' first and coefficients, the planes
// stride values apart) for mode 0, 1, 2 or 3 (one, two, four or three terms): out[i] = the sum over the
// terms j of planes[j x stride + i] where first[i] equals keys[j] (the frame less j).
void GatherFrame(int mode, float* out, const std::int32_t* first, const float* planes, int stride,
                 const std::int32_t* keys, int n);

// out[i] = time[i] + carry[i], then carry[i] = time[n + i], for i < n; the three do not overlap.
void OverlapAdd(float* out, float* carry, const float* time, int n);

// A real transform of 2n values through a complex transform of n values z[m] = x[2m] + i x[2m+1]
// (interleaved), n <= 255. cosines[k] and sines[k] hold cos and sin of pi k / n, k < n.
// SplitFromHalf: z's transform (interleaved) to the real signal's split spectrum (n real parts,
// then n imaginary parts; bin 0 holds 0 Hz and the Nyquist bin), as a forward transform gives.
// The spectrum may be z itself.
void SplitFromHalf(const float* z, const float* cosines, const float* sines, float* spectrum, int n);
// HalfFromSplit: a split spectrum to the interleaved values whose inverse complex transform
// (unscaled) gives the 2n real values of the spectrum's unscaled inverse real transform.
void HalfFromSplit(const float* spectrum, const float* cosines, const float* sines, float* z, int n);

// The rotor's block transforms in one pass, where the level has them (HasBlockTransforms; at
// the generic level the complex transform and the passes above do the same). ForwardBlock: the
// 64 values of x followed by 64 zeros to their split spectrum (64 bins, as SplitFromHalf gives);
// InverseBlock: a split spectrum of 64 bins to the 128 values of its unscaled inverse real
// transform. cosines and sines as above for n = 64; twiddles as MakeBlockTwiddles fills them
// (BlockTwiddleCount values, for every level).
constexpr int BlockTwiddleCount = 304;
bool HasBlockTransforms();
void MakeBlockTwiddles(float* twiddles);
void ForwardBlock(const float* x, const float* twiddles, const float* cosines, const float* sines, float* spectrum);
void InverseBlock(const float* spectrum, const float* twiddles, const float* cosines, const float* sines, float* x);

// The sum of a[i] b[i] for i < n, in double (the order of the sum is the loop's own).
double DotWide(const float* a, const float* b, int n);
double Dot(const double* a, const double* b, int n);
// out[r x 4 + c] = the sum of a[r][i] b[c][i] for i < n, in double, for r, c < 4.
void DotTile(const float* const* a, const float* const* b, int n, double* out);
void DotTile(const double* const* a, const double* const* b, int n, double* out);
// target[i] += scale x values[i] for i < n; the two do not overlap.
void AddScaled(double* target, const float* values, double scale, int n);

// Whether the processor runs the loop of a level (Automatic and Generic always).
bool IsSupported(Level level);
// Makes every later call use the loop of a level; false (and no change) when unsupported.
// Meant for set-up, tests and benchmarks: never while another thread renders.
bool SelectLevel(Level level);
// The level the loop currently runs with.
Level GetLevel();
}
