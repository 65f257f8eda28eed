// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/Blit.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#define KUVO_X86_BLITS 1
#include <immintrin.h>
#endif
#if defined(__wasm_simd128__)
#define KUVO_WASM_BLITS 1
#include <wasm_simd128.h>
#endif

namespace {

// Walks the destination rows of a sprite down through the bands.
class RowWalk {
  public:
    explicit RowWalk(const SpriteRows& rows)
        : source_(rows.source),
          left_(rows.rows),
          band_(rows.band),
          row_(rows.row),
          stride_(rows.stride),
          column_(rows.left) {}
    bool More() const { return left_ != 0; }
    std::uint8_t* Dest() const {
        return VirtualScreen[band_] + static_cast<std::size_t>(row_) * ScreenWidth + column_;
    }
    const std::uint8_t* Source() const { return source_; }
    void Next() {
        source_ += stride_;
        --left_;
        if (++row_ == BandRows) {
            row_ = 0;
            ++band_;
        }
    }

  private:
    const std::uint8_t* source_;
    unsigned left_;
    unsigned band_;
    unsigned row_;
    unsigned stride_;
    unsigned column_;
};

void RowScalar(std::uint8_t* dest, const std::uint8_t* source, unsigned count) {
    for (unsigned c = 0; c < count; ++c) {
        const std::uint8_t p = source[c];
        dest[c] = p != TransparentColour ? p : dest[c];
    }
}

void BlitScalar(const SpriteRows& rows) {
    for (RowWalk walk(rows); walk.More(); walk.Next()) {
        RowScalar(walk.Dest(), walk.Source(), rows.count);
    }
}

#ifdef KUVO_X86_BLITS
// Every vector row below works the same way: whole vectors from the left, and one more whole
// vector ending at the row's last pixel, overlapping the one before it. That last one is
// loaded and blended before anything is stored, so it blends the picture as it was (reading
// back a partly overlapping store would also stall the load), and stored last; where the two
// overlap they agree, since blending the same sprite pixels twice changes nothing.

// Rows of 8 to 15 pixels, in two overlapping 8-byte halves.
[[gnu::target("sse2")]] inline __m128i Blend8(const std::uint8_t* dest,
                                              const std::uint8_t* source) {
    const __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(source));
    const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(dest));
    const __m128i clear = _mm_cmpeq_epi8(s, _mm_set1_epi8(-1));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s));
}

[[gnu::target("sse2")]] inline void RowShort(std::uint8_t* dest, const std::uint8_t* source,
                                             unsigned count) {
    if (count < 8) {
        RowScalar(dest, source, count);
        return;
    }
    const unsigned lastAt = count - 8;
    const __m128i last = Blend8(dest + lastAt, source + lastAt);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest), Blend8(dest, source));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + lastAt), last);
}

[[gnu::target("sse2")]] inline __m128i Blend16(const std::uint8_t* dest,
                                               const std::uint8_t* source) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
    const __m128i clear = _mm_cmpeq_epi8(s, _mm_set1_epi8(-1));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, s));
}

[[gnu::target("sse2")]] inline void RowSse2(std::uint8_t* dest, const std::uint8_t* source,
                                            unsigned count) {
    if (count < 16) {
        RowShort(dest, source, count);
        return;
    }
    const unsigned lastAt = count - 16;
    const __m128i last = Blend16(dest + lastAt, source + lastAt);
    for (unsigned c = 0; c < lastAt; c += 16) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + c), Blend16(dest + c, source + c));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + lastAt), last);
}

[[gnu::target("sse2")]] void BlitSse2(const SpriteRows& rows) {
    for (RowWalk walk(rows); walk.More(); walk.Next()) {
        RowSse2(walk.Dest(), walk.Source(), rows.count);
    }
}

[[gnu::target("avx2")]] inline __m256i Blend32(const std::uint8_t* dest,
                                               const std::uint8_t* source) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest));
    return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, _mm256_set1_epi8(-1)));
}

[[gnu::target("avx2")]] inline void RowAvx2(std::uint8_t* dest, const std::uint8_t* source,
                                            unsigned count) {
    if (count < 32) {
        RowSse2(dest, source, count);
        return;
    }
    const unsigned lastAt = count - 32;
    const __m256i last = Blend32(dest + lastAt, source + lastAt);
    for (unsigned c = 0; c < lastAt; c += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + c), Blend32(dest + c, source + c));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + lastAt), last);
}

[[gnu::target("avx2")]] void BlitAvx2(const SpriteRows& rows) {
    for (RowWalk walk(rows); walk.More(); walk.Next()) {
        RowAvx2(walk.Dest(), walk.Source(), rows.count);
    }
}

// AVX-512 needs no overlap: a mask limits the load to the row, and the store writes only the
// opaque pixels, so the picture is never even read.
[[gnu::target("avx512f,avx512bw")]] inline void RowAvx512(std::uint8_t* dest,
                                                          const std::uint8_t* source,
                                                          unsigned count) {
    const __m512i transparent = _mm512_set1_epi8(-1);
    for (unsigned c = 0; c < count; c += 64) {
        const unsigned n = count - c;
        const __mmask64 inRow = n >= 64 ? ~__mmask64{0} : (__mmask64{1} << n) - 1;
        const __m512i s = _mm512_maskz_loadu_epi8(inRow, source + c);
        const __mmask64 opaque = _mm512_mask_cmpneq_epi8_mask(inRow, s, transparent);
        _mm512_mask_storeu_epi8(dest + c, opaque, s);
    }
}

[[gnu::target("avx512f,avx512bw")]] void BlitAvx512(const SpriteRows& rows) {
    for (RowWalk walk(rows); walk.More(); walk.Next()) {
        RowAvx512(walk.Dest(), walk.Source(), rows.count);
    }
}
#endif

#ifdef KUVO_WASM_BLITS
// WebAssembly's 128-bit vectors, in the SSE2 form's way: whole vectors from the left and one
// overlapping vector ending at the row's last pixel, blended before anything is stored.
inline v128_t Blend16Wasm(const std::uint8_t* dest, const std::uint8_t* source) {
    const v128_t s = wasm_v128_load(source);
    const v128_t d = wasm_v128_load(dest);
    return wasm_v128_bitselect(d, s, wasm_i8x16_eq(s, wasm_i8x16_splat(-1)));
}

inline void RowSimd128(std::uint8_t* dest, const std::uint8_t* source, unsigned count) {
    if (count < 16) {
        RowScalar(dest, source, count);
        return;
    }
    const unsigned lastAt = count - 16;
    const v128_t last = Blend16Wasm(dest + lastAt, source + lastAt);
    for (unsigned c = 0; c < lastAt; c += 16) {
        wasm_v128_store(dest + c, Blend16Wasm(dest + c, source + c));
    }
    wasm_v128_store(dest + lastAt, last);
}

void BlitSimd128(const SpriteRows& rows) {
    for (RowWalk walk(rows); walk.More(); walk.Next()) {
        RowSimd128(walk.Dest(), walk.Source(), rows.count);
    }
}
#endif

std::atomic<SpriteBlitter> InUse{nullptr};

}  // namespace

bool BlitPathSupported(BlitPath path) {
    switch (path) {
        case BlitPath::Scalar:
            return true;
#ifdef KUVO_X86_BLITS
        case BlitPath::Sse2:
            return __builtin_cpu_supports("sse2");
        case BlitPath::Avx2:
            return __builtin_cpu_supports("avx2");
        case BlitPath::Avx512:
            return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
#ifdef KUVO_WASM_BLITS
        case BlitPath::Simd128:
            return true;  // a build with them runs only where the browser has them
#endif
        default:
            return false;
    }
}

SpriteBlitter BlitterFor(BlitPath path) {
    if (!BlitPathSupported(path)) return BlitScalar;
    switch (path) {
#ifdef KUVO_X86_BLITS
        case BlitPath::Sse2:
            return BlitSse2;
        case BlitPath::Avx2:
            return BlitAvx2;
        case BlitPath::Avx512:
            return BlitAvx512;
#endif
#ifdef KUVO_WASM_BLITS
        case BlitPath::Simd128:
            return BlitSimd128;
#endif
        default:
            return BlitScalar;
    }
}

BlitPath FastestBlitPath() {
    // AVX2 before AVX-512: on cores that split 512-bit work in two the masked stores made the
    // whole frame a few per cent slower than AVX2's blend (see bench_screen).
    for (const BlitPath path :
         {BlitPath::Avx2, BlitPath::Avx512, BlitPath::Sse2, BlitPath::Simd128}) {
        if (BlitPathSupported(path)) return path;
    }
    return BlitPath::Scalar;
}

std::string_view BlitPathName(BlitPath path) {
    switch (path) {
        case BlitPath::Sse2:
            return "sse2";
        case BlitPath::Avx2:
            return "avx2";
        case BlitPath::Avx512:
            return "avx512";
        case BlitPath::Simd128:
            return "simd128";
        default:
            return "scalar";
    }
}

SpriteBlitter UseSpriteBlitter(SpriteBlitter blitter) {
    return InUse.exchange(blitter);
}

void BlitSprite(const SpriteRows& rows) {
    SpriteBlitter blitter = InUse.load(std::memory_order_relaxed);
    if (blitter == nullptr) {
        // Chosen on first use; every thread that races here chooses the same.
        blitter = BlitterFor(FastestBlitPath());
        SpriteBlitter expected = nullptr;
        if (!InUse.compare_exchange_strong(expected, blitter)) blitter = expected;
    }
    blitter(rows);
}
