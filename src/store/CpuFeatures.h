#pragma once
// What the processor runs beyond the baseline of its architecture, asked
// once: the byte scans and the drawing of plain texts take their widest
// form from it.
//
// The vector forms are x86-64 code. They are compiled where the compiler
// targets x86-64 and the build keeps them (CMake option
// TAGVANE_VECTOR_PATHS, on by default); each has a portable form beside it,
// which every other build runs, and an x86-64 processor without the feature.

#if defined(__x86_64__) && !defined(TAGVANE_PORTABLE_ONLY)
#define TAGVANE_X86_VECTORS 1
#else
#define TAGVANE_X86_VECTORS 0
#endif

struct CpuFeatures {
  bool sse2 = false;      // 16 bytes at once: every x86-64 processor
  bool avx2 = false;      // 32 bytes at once
  bool avx512bw = false;  // 64 bytes at once, bytes masked
};

// The features of this processor that this build has code for: none
// without TAGVANE_X86_VECTORS.
const CpuFeatures& Cpu();
