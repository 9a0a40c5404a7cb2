/*
 * Asks the processor on the first call to Cpu and hands every later caller the same constant
 * answer.
 */
#include "store/CpuFeatures.h"

namespace {
CpuFeatures Ask() {
  CpuFeatures features;
#if TAGVANE_X86_VECTORS
  __builtin_cpu_init();
  features.sse2 = true;
  features.avx2 = __builtin_cpu_supports("avx2");
  features.avx512bw = __builtin_cpu_supports("avx512bw");
#endif
  return features;
}
}  // namespace

const CpuFeatures& Cpu() {
  static const CpuFeatures features = Ask();
  return features;
}
