#include "dsp/analysis/YRunningWindow.h"

#include "dsp/kernels/YVectorOps.h"

void YRunningWindow::SetLength(double length)
{
  int n = int(length);
  if (n < 1)
    n = 1;
  if (n == Ring.GetCount())
    return;
  Ring.SetCount(n);
  InverseLength = 1.0 / n;
  Clear();
}

void YRunningWindow::Clear()
{
  YVectorOps::Zero(Ring.GetItems(), Ring.GetCount());
  RunningSum = 0;
  WriteIndex = 0;
}

void YRunningWindow::AddBlock(const float* values, int count)
{
  const int length = Ring.GetCount();
  if (length == 0 || count <= 0)
    return;
  float* ring = Ring.GetItems();
  if (count < length)
  {
    double sum = RunningSum;
    int index = WriteIndex;
    for (int i = 0; i < count; ++i)
    {
      sum = sum - ring[index] + values[i];
      ring[index] = values[i];
      if (++index == length)
        index = 0;
    }
    RunningSum = sum;
    WriteIndex = index;
    return;
  }
  YVectorOps::Copy(values + count - length, ring, length);
  RunningSum = YVectorOps::Sum(ring, length);
  WriteIndex = 0;
}

void YRunningWindow::PushSquares(const float* samples, int count)
{
  const int length = Ring.GetCount();
  if (length == 0 || count <= 0)
    return;
  float* ring = Ring.GetItems();
  if (count < length)
  {
    double sum = RunningSum;
    int index = WriteIndex;
    for (int i = 0; i < count; ++i)
    {
      const float square = samples[i] * samples[i];
      sum = square + (sum - ring[index]);
      ring[index] = square;
      if (++index == length)
        index = 0;
    }
    RunningSum = sum;
    WriteIndex = index;
    return;
  }
  YVectorOps::Sqr(samples + count - length, ring, length);
  RunningSum = YVectorOps::Sum(ring, length);
  WriteIndex = 0;
}

void YRunningWindow::PushConstant(int count, double value)
{
  const int length = Ring.GetCount();
  if (length == 0 || count <= 0)
    return;
  const double q = value * value;
  const float r = float(q);
  float* ring = Ring.GetItems();
  if (count < length)
  {
    double sum = RunningSum;
    int index = WriteIndex;
    for (int i = 0; i < count; ++i)
    {
      sum = sum - ring[index] + r;
      ring[index] = r;
      if (++index == length)
        index = 0;
    }
    RunningSum = sum;
    WriteIndex = index;
    return;
  }
  YVectorOps::Set(r, ring, length);
  RunningSum = length * q;
  WriteIndex = 0;
}
