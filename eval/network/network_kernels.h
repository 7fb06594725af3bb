// The vector arithmetic of the network evaluation, in two forms that give the same numbers:
// PlainKernels, ordinary C++ loops, and SimdKernels, the same steps on the vectors of the
// processor the program is built for (AVX2 on x86-64-v3, SSE2 on any x86-64, SIMD128 in
// WebAssembly; plain loops elsewhere). Every step is exact integer arithmetic, so the two agree
// to the last bit.
#pragma once

#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace tarvin {

// Features of the codebook, and hidden units of the head.
constexpr int NetworkFeatures = 16;
constexpr int NetworkHidden = 32;
// A feature's clipped value runs from 0 to this.
constexpr int NetworkClip = 127;

struct PlainKernels {
  // sum += row, NetworkFeatures lanes of 16 bits.
  static void add(int16_t* sum, const int16_t* row) {
    for (int i = 0; i < NetworkFeatures; ++i) sum[i] = static_cast<int16_t>(sum[i] + row[i]);
  }
  // sum += in - out.
  static void replace(int16_t* sum, const int16_t* out, const int16_t* in) {
    for (int i = 0; i < NetworkFeatures; ++i) sum[i] = static_cast<int16_t>(sum[i] - out[i] + in[i]);
  }
  // sum += in - out, and change += clip(sum after) - clip(sum before), clip holding a lane
  // within 0..NetworkClip.
  static void replaceCounting(int16_t* sum, const int16_t* out, const int16_t* in, int16_t* change) {
    for (int i = 0; i < NetworkFeatures; ++i) {
      const int16_t before = sum[i];
      sum[i] = static_cast<int16_t>(before - out[i] + in[i]);
      change[i] = static_cast<int16_t>(change[i] + clip(sum[i]) - clip(before));
    }
  }
  // total += clip(value), into 32-bit lanes.
  static void addClipped(int32_t* total, const int16_t* value) {
    for (int i = 0; i < NetworkFeatures; ++i) total[i] += clip(value[i]);
  }
  // total += change, 16-bit lanes widened into 32-bit ones.
  static void addWidened(int32_t* total, const int16_t* change) {
    for (int i = 0; i < NetworkFeatures; ++i) total[i] += change[i];
  }
  // The dot product of two vectors of 2 * NetworkFeatures 16-bit lanes, summed in 32 bits.
  static int32_t dot(const int16_t* a, const int16_t* b) {
    int32_t sum = 0;
    for (int i = 0; i < 2 * NetworkFeatures; ++i) sum += int32_t{a[i]} * int32_t{b[i]};
    return sum;
  }

 private:
  static int clip(int16_t v) { return v < 0 ? 0 : v > NetworkClip ? NetworkClip : v; }
};

// The few vector steps the kernels need, for each kind of processor: Width 16-bit lanes a vector.
#if defined(__AVX2__)
struct Lanes {
  using V = __m256i;
  static constexpr int Width = 16;
  static V load(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
  static void store(int16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
  static V add(V a, V b) { return _mm256_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  static V clip(V v) {
    return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(NetworkClip));
  }
  // Sums of the products of neighbouring lanes, in 32-bit lanes.
  static V multiplyAdd(V a, V b) { return _mm256_madd_epi16(a, b); }
  static V zero() { return _mm256_setzero_si256(); }
  static V add32(V a, V b) { return _mm256_add_epi32(a, b); }
  static int32_t total32(V v) {
    const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
    return _mm_cvtsi128_si32(_mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0xB1)));
  }
  // total[0..Width) += the lanes of v, widened.
  static void widenAdd(int32_t* total, V v) {
    __m256i* t = reinterpret_cast<__m256i*>(total);
    _mm256_storeu_si256(t, _mm256_add_epi32(_mm256_loadu_si256(t), _mm256_cvtepi16_epi32(_mm256_castsi256_si128(v))));
    _mm256_storeu_si256(t + 1, _mm256_add_epi32(_mm256_loadu_si256(t + 1),
                                                _mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1))));
  }
};
#elif defined(__SSE2__)
struct Lanes {
  using V = __m128i;
  static constexpr int Width = 8;
  static V load(const int16_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
  static void store(int16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
  static V add(V a, V b) { return _mm_add_epi16(a, b); }
  static V sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V clip(V v) { return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(NetworkClip)); }
  static V multiplyAdd(V a, V b) { return _mm_madd_epi16(a, b); }
  static V zero() { return _mm_setzero_si128(); }
  static V add32(V a, V b) { return _mm_add_epi32(a, b); }
  static int32_t total32(V v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, 0x4E));
    return _mm_cvtsi128_si32(_mm_add_epi32(v, _mm_shuffle_epi32(v, 0xB1)));
  }
  static void widenAdd(int32_t* total, V v) {
    const V sign = _mm_srai_epi16(v, 15);  // the high halves of the widened lanes
    V* t = reinterpret_cast<V*>(total);
    _mm_storeu_si128(t, _mm_add_epi32(_mm_loadu_si128(t), _mm_unpacklo_epi16(v, sign)));
    _mm_storeu_si128(t + 1, _mm_add_epi32(_mm_loadu_si128(t + 1), _mm_unpackhi_epi16(v, sign)));
  }
};
#elif defined(__wasm_simd128__)
struct Lanes {
  using V = v128_t;
  static constexpr int Width = 8;
  static V load(const int16_t* p) { return wasm_v128_load(p); }
  static void store(int16_t* p, V v) { wasm_v128_store(p, v); }
  static V add(V a, V b) { return wasm_i16x8_add(a, b); }
  static V sub(V a, V b) { return wasm_i16x8_sub(a, b); }
  static V clip(V v) { return wasm_i16x8_min(wasm_i16x8_max(v, wasm_i16x8_splat(0)), wasm_i16x8_splat(NetworkClip)); }
  static V multiplyAdd(V a, V b) { return wasm_i32x4_dot_i16x8(a, b); }
  static V zero() { return wasm_i32x4_splat(0); }
  static V add32(V a, V b) { return wasm_i32x4_add(a, b); }
  static int32_t total32(V v) {
    return wasm_i32x4_extract_lane(v, 0) + wasm_i32x4_extract_lane(v, 1) +
           wasm_i32x4_extract_lane(v, 2) + wasm_i32x4_extract_lane(v, 3);
  }
  static void widenAdd(int32_t* total, V v) {
    wasm_v128_store(total, wasm_i32x4_add(wasm_v128_load(total), wasm_i32x4_extend_low_i16x8(v)));
    wasm_v128_store(total + 4, wasm_i32x4_add(wasm_v128_load(total + 4), wasm_i32x4_extend_high_i16x8(v)));
  }
};
#endif

#if defined(__AVX2__) || defined(__SSE2__) || defined(__wasm_simd128__)

// PlainKernels' steps on whole vectors.
template <class L>
struct VectorKernels {
  static_assert(NetworkFeatures % L::Width == 0);
  using V = typename L::V;

  static void add(int16_t* sum, const int16_t* row) {
    for (int i = 0; i < NetworkFeatures; i += L::Width) L::store(sum + i, L::add(L::load(sum + i), L::load(row + i)));
  }
  static void replace(int16_t* sum, const int16_t* out, const int16_t* in) {
    for (int i = 0; i < NetworkFeatures; i += L::Width)
      L::store(sum + i, L::add(L::sub(L::load(sum + i), L::load(out + i)), L::load(in + i)));
  }
  static void replaceCounting(int16_t* sum, const int16_t* out, const int16_t* in, int16_t* change) {
    for (int i = 0; i < NetworkFeatures; i += L::Width) {
      const V before = L::load(sum + i);
      const V after = L::add(L::sub(before, L::load(out + i)), L::load(in + i));
      L::store(sum + i, after);
      L::store(change + i, L::add(L::load(change + i), L::sub(L::clip(after), L::clip(before))));
    }
  }
  static void addClipped(int32_t* total, const int16_t* value) {
    for (int i = 0; i < NetworkFeatures; i += L::Width) L::widenAdd(total + i, L::clip(L::load(value + i)));
  }
  static void addWidened(int32_t* total, const int16_t* change) {
    for (int i = 0; i < NetworkFeatures; i += L::Width) L::widenAdd(total + i, L::load(change + i));
  }
  static int32_t dot(const int16_t* a, const int16_t* b) {
    V sum = L::zero();
    for (int i = 0; i < 2 * NetworkFeatures; i += L::Width)
      sum = L::add32(sum, L::multiplyAdd(L::load(a + i), L::load(b + i)));
    return L::total32(sum);
  }
};

struct SimdKernels : VectorKernels<Lanes> {};

#else

struct SimdKernels : PlainKernels {};

#endif

}  // namespace tarvin
