#pragma once

// Marks a hot loop to be compiled twice, for AVX2 and for the baseline, with the choice made once at load time.
// ThreadSanitizer's runtime is not ready when the loader runs that choice and crashes, so its builds keep the
// baseline only.
#if defined(__SANITIZE_THREAD__)
#define QUILMORA_AVX2_CLONES
#else
#define QUILMORA_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#endif
