#include "KeyedRun.h"

#include "VectorWidths.h"

#include <algorithm>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define PENDRAL_WIDE_KEYED_RUN 1
#endif

TWrittenPart DrawKeyedRunPortable(const TKeyedRun& run)
{
    TWrittenPart written{run.Count, -1};
    long long u = run.UStart, v = run.VStart;
    for (long long i = 0; i < run.Count; ++i) {
        const std::uint32_t pixel = run.Source[(v >> 32) * run.SourceStride + (u >> 32)];
        const bool taken = pixel != run.Key;
        run.To[i] = taken ? pixel : run.To[i];
        written.First = taken && written.First > i ? i : written.First;
        written.Last = taken ? i : written.Last;
        u += run.UStep;
        v += run.VStep;
    }
    return written;
}

PENDRAL_FOR_EACH_VECTOR_WIDTH
void CopyKeyedRow(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, long long count,
                  std::uint32_t key)
{
    for (long long i = 0; i < count; ++i) {
        const std::uint32_t source = from[i], under = to[i];
        to[i] = source != key ? source : under;
    }
}

#ifdef PENDRAL_WIDE_KEYED_RUN
namespace {

// Eight pixels a step: the eight source places are stepped in 64-bit lanes
// exactly as the plain loop steps them, gathered with one instruction, and
// stored under a mask that leaves the key's places alone. The last step
// masks off the lanes past the run, so nothing outside it is read or
// written.
__attribute__((target("avx512f,avx512vl,avx512dq"))) TWrittenPart DrawKeyedRunWide(const TKeyedRun& run)
{
    TWrittenPart written{run.Count, -1};
    const __m512i lane = _mm512_set_epi64(7, 6, 5, 4, 3, 2, 1, 0);
    __m512i u = _mm512_add_epi64(_mm512_set1_epi64(run.UStart), _mm512_mullo_epi64(lane, _mm512_set1_epi64(run.UStep)));
    __m512i v = _mm512_add_epi64(_mm512_set1_epi64(run.VStart), _mm512_mullo_epi64(lane, _mm512_set1_epi64(run.VStep)));
    const __m512i uEight = _mm512_set1_epi64(run.UStep * 8), vEight = _mm512_set1_epi64(run.VStep * 8);
    const __m256i key = _mm256_set1_epi32(int(run.Key));
    const __m256i stride = _mm256_set1_epi32(int(run.SourceStride));
    for (long long i = 0; i < run.Count; i += 8) {
        const long long left = run.Count - i;
        const __mmask8 live = left >= 8 ? __mmask8(0xFF) : __mmask8((1u << left) - 1);
        // (The zero-masked forms say the same as the plain ones, without the
        // undefined vector the compiler's plain forms start from.)
        const __m256i row = _mm512_maskz_cvtepi64_epi32(0xFF, _mm512_maskz_srai_epi64(0xFF, v, 32));
        const __m256i column = _mm512_maskz_cvtepi64_epi32(0xFF, _mm512_maskz_srai_epi64(0xFF, u, 32));
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(row, stride), column);
        const __m256i pixels = _mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), live, index, run.Source, 4);
        const unsigned taken = _mm256_mask_cmpneq_epi32_mask(live, pixels, key);
        _mm256_mask_storeu_epi32(run.To + i, __mmask8(taken), pixels);
        if (taken) {
            written.First = std::min(written.First, i + __builtin_ctz(taken));
            written.Last = i + 31 - __builtin_clz(taken);
        }
        u = _mm512_add_epi64(u, uEight);
        v = _mm512_add_epi64(v, vEight);
    }
    return written;
}

} // namespace
#endif

TKeyedRunDrawer WideKeyedRunDrawer()
{
#ifdef PENDRAL_WIDE_KEYED_RUN
    const bool usable = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl")
        && __builtin_cpu_supports("avx512dq");
    return usable ? DrawKeyedRunWide : nullptr;
#else
    return nullptr;
#endif
}

TWrittenPart DrawKeyedRun(const TKeyedRun& run)
{
    // The processor is asked once.
    static const TKeyedRunDrawer wide = WideKeyedRunDrawer();
    // The gather takes 32-bit places: a source too large for them (no clock
    // picture comes near) goes the plain way, as do runs too short to fill
    // a gather.
    constexpr long long GatherPlaces = 0x7FFFFFFF;
    if (wide && run.Count >= 8 && run.SourceStride * run.SourceRows <= GatherPlaces)
        return wide(run);
    return DrawKeyedRunPortable(run);
}
