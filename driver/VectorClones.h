#pragma once

// A loop over every slot or channel built twice, plain and for AVX2; the
// copy for the processor at hand is chosen when the library loads.
// ThreadSanitizer's runtime is not up yet when those choices run, so its
// builds keep the plain loop only.
#if defined(__SANITIZE_THREAD__)
#define STAGORA_VECTOR_CLONES
#else
#define STAGORA_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
