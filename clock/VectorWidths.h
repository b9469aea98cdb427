#pragma once

// For the few loops a frame runs over every changed pixel: each is built once
// for each vector width an x86-64 processor may have, and the program loader
// picks the widest the processor has. The baseline build of x86-64 knows only
// 16-byte vectors, and a processor with AVX-512 copies four times as many
// pixels a step. Elsewhere the loop is built once, as it stands.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define PENDRAL_FOR_EACH_VECTOR_WIDTH __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
#endif
#ifndef PENDRAL_FOR_EACH_VECTOR_WIDTH
#define PENDRAL_FOR_EACH_VECTOR_WIDTH
#endif
