#include "export/jpeg_block_transform.hpp"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "export/jpeg_tables.hpp"

namespace quilmora::exporting {
namespace {

// Four lanes of doubles: each lane does exactly the scalar operations, and IEEE sums and products round alike in
// every lane, so the lanes give the page's bits where float lanes would not. The AVX2 form is chosen at run time;
// the baseline's vectors become SSE2 pairs.
using Double4 = double __attribute__((vector_size(32)));
using Float4 = float __attribute__((vector_size(16)));
using Int4 = std::int32_t __attribute__((vector_size(16)));

constexpr std::size_t kGroupColumns = 8 * kJpegGroupBlocks;
constexpr std::size_t kGroupFloats = 64 * kJpegGroupBlocks;

// The conversions between lane types. GCC writes a widening of four floats as two halves and a merge, so the AVX2
// form spells each conversion out. Vectors pass by pointer: a 32-byte vector passed by value between functions of
// different targets would change the calling convention.
struct BaselineLanes {
  static void widen(const float* from, Double4* to) {
    Float4 v;
    std::memcpy(&v, from, sizeof v);
    *to = __builtin_convertvector(v, Double4);
  }
  static void widen_ints(const Int4* from, Double4* to) { *to = __builtin_convertvector(*from, Double4); }
  static void narrow(const Double4* from, float* to) {
    const Float4 v = __builtin_convertvector(*from, Float4);
    std::memcpy(to, &v, sizeof v);
  }
  // Rounded to single precision and widened back: the value a Float32Array store and load give.
  static void round_to_float(Double4* v) { *v = __builtin_convertvector(__builtin_convertvector(*v, Float4), Double4); }
  static void truncate(const Double4* from, Int4* to) { *to = __builtin_convertvector(*from, Int4); }
  // Bit i set when lane i is not zero.
  static int nonzero_lanes(const Int4* v) {
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(reinterpret_cast<__m128i>(*v), _mm_setzero_si128()))) ^ 0xF;
  }
  // From one nibble of lane bits per position to one 64-bit mask per lane: bit i of each byte is moved to the
  // byte's top and gathered.
  static void lane_masks(const std::uint8_t (&bits)[64], std::uint64_t (&masks)[kJpegGroupBlocks]) {
    for (int lane = 0; lane < static_cast<int>(kJpegGroupBlocks); ++lane) {
      std::uint64_t mask = 0;
      for (int part = 0; part < 4; ++part) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + 16 * part));
        const auto gathered = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_slli_epi16(v, 7 - lane)));
        mask |= static_cast<std::uint64_t>(gathered) << (16 * part);
      }
      masks[lane] = mask;
    }
  }
};

struct Avx2Lanes {
  __attribute__((target("avx2"))) static void widen(const float* from, Double4* to) {
    *to = _mm256_cvtps_pd(_mm_loadu_ps(from));
  }
  __attribute__((target("avx2"))) static void widen_ints(const Int4* from, Double4* to) {
    *to = _mm256_cvtepi32_pd(reinterpret_cast<__m128i>(*from));
  }
  __attribute__((target("avx2"))) static void narrow(const Double4* from, float* to) {
    _mm_storeu_ps(to, _mm256_cvtpd_ps(*from));
  }
  __attribute__((target("avx2"))) static void round_to_float(Double4* v) { *v = _mm256_cvtps_pd(_mm256_cvtpd_ps(*v)); }
  __attribute__((target("avx2"))) static void truncate(const Double4* from, Int4* to) {
    *to = reinterpret_cast<Int4>(_mm256_cvttpd_epi32(*from));
  }
  static int nonzero_lanes(const Int4* v) { return BaselineLanes::nonzero_lanes(v); }
  __attribute__((target("avx2"))) static void lane_masks(const std::uint8_t (&bits)[64],
                                                         std::uint64_t (&masks)[kJpegGroupBlocks]) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits + 32));
    for (int lane = 0; lane < static_cast<int>(kJpegGroupBlocks); ++lane) {
      const auto shift = _mm_cvtsi32_si128(7 - lane);
      const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_sll_epi16(low, shift)));
      const auto high_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_sll_epi16(high, shift)));
      masks[lane] = static_cast<std::uint64_t>(high_bits) << 32 | low_bits;
    }
  }
};

// One image row into row r of every group: Y, Cb and Cr in double precision, stored as single precision.
template <class Lanes>
[[gnu::always_inline]] inline void fill_row_lanes(const std::uint8_t* rgb, const std::uint32_t* source,
                                                  std::size_t groups, std::size_t r, float* y, float* cb, float* cr) {
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t k = 0; k < 8; ++k) {
      const std::uint32_t* at = source + g * kGroupColumns + k;
      const std::uint32_t a0 = at[0], a1 = at[8], a2 = at[16], a3 = at[24];
      const Int4 r8 = {rgb[a0], rgb[a1], rgb[a2], rgb[a3]};
      const Int4 g8 = {rgb[a0 + 1], rgb[a1 + 1], rgb[a2 + 1], rgb[a3 + 1]};
      const Int4 b8 = {rgb[a0 + 2], rgb[a1 + 2], rgb[a2 + 2], rgb[a3 + 2]};
      Double4 R, G, B;
      Lanes::widen_ints(&r8, &R);
      Lanes::widen_ints(&g8, &G);
      Lanes::widen_ints(&b8, &B);
      const Double4 luma = 0.299 * R + 0.587 * G + 0.114 * B - 128.0;
      const Double4 blue = -0.168735892 * R - 0.331264108 * G + 0.5 * B;
      const Double4 red = 0.5 * R - 0.418687589 * G - 0.081312411 * B;
      const std::size_t out = g * kGroupFloats + r * kGroupColumns + k * kJpegGroupBlocks;
      Lanes::narrow(&luma, y + out);
      Lanes::narrow(&blue, cb + out);
      Lanes::narrow(&red, cr + out);
    }
  }
}

constexpr double kSqrt1_2 = 0.707106781;
constexpr double kZ5 = 0.382683433;
constexpr double kZ2 = 0.5411961;
constexpr double kZ4 = 1.306562965;

// The AAN butterfly of one DCT line; out[u] is the output of frequency u.
[[gnu::always_inline]] inline void dct_line(const Double4 (&d)[8], Double4 (&out)[8]) {
  const Double4 t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
  const Double4 t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];
  const Double4 t10 = t0 + t3, t13 = t0 - t3, t11 = t1 + t2, t12 = t1 - t2;
  out[0] = t10 + t11;
  out[4] = t10 - t11;
  const Double4 z1 = (t12 + t13) * kSqrt1_2;
  out[2] = t13 + z1;
  out[6] = t13 - z1;
  const Double4 u10 = t4 + t5, u11 = t5 + t6, u12 = t6 + t7;
  const Double4 z5 = (u10 - u12) * kZ5;
  const Double4 z2 = kZ2 * u10 + z5;
  const Double4 z4 = kZ4 * u12 + z5;
  const Double4 z3 = u11 * kSqrt1_2;
  const Double4 z11 = t7 + z3, z13 = t7 - z3;
  out[5] = z13 + z2;
  out[3] = z13 - z2;
  out[1] = z11 + z4;
  out[7] = z11 - z4;
}

// The zigzag index of each natural position.
constexpr std::array<std::uint8_t, 64> kZigzagIndex = [] {
  std::array<std::uint8_t, 64> index{};
  for (std::size_t k = 0; k < 64; ++k) index[kJpegZigzagNatural[k]] = static_cast<std::uint8_t>(k);
  return index;
}();

template <class Lanes>
[[gnu::always_inline]] inline void transform_lanes(const float* group, const float* divisors, QuantisedGroup& out) {
  float rows[64][kJpegGroupBlocks];
  Double4 in[8];
  Double4 line[8];
  for (std::size_t r = 0; r < 8; ++r) {
    for (std::size_t k = 0; k < 8; ++k) Lanes::widen(group + r * kGroupColumns + k * kJpegGroupBlocks, &in[k]);
    dct_line(in, line);
    for (std::size_t u = 0; u < 8; ++u) Lanes::narrow(&line[u], rows[r * 8 + u]);
  }
  std::uint8_t nonzero[64];
  for (std::size_t c = 0; c < 8; ++c) {
    for (std::size_t r = 0; r < 8; ++r) Lanes::widen(rows[r * 8 + c], &in[r]);
    dct_line(in, line);
    for (std::size_t u = 0; u < 8; ++u) {
      const std::size_t k = kZigzagIndex[u * 8 + c];
      // Stored as single precision before it is quantised; the product of two singles is exact in double.
      Lanes::round_to_float(&line[u]);
      const Double4 scaled = line[u] * static_cast<double>(divisors[k]);
      // Half away from zero: 2 (v - trunc v), exact in double, truncates to +-1 exactly when the dropped fraction
      // is at least one half.
      Int4 truncated;
      Lanes::truncate(&scaled, &truncated);
      Double4 whole;
      Lanes::widen_ints(&truncated, &whole);
      const Double4 fraction = (scaled - whole) * 2.0;
      Int4 rounding;
      Lanes::truncate(&fraction, &rounding);
      const Int4 value = truncated + rounding;
      std::memcpy(out.values[k], &value, sizeof value);
      nonzero[k] = static_cast<std::uint8_t>(Lanes::nonzero_lanes(&value));
    }
  }
  nonzero[0] = 0;  // the DC value is coded apart
  Lanes::lane_masks(nonzero, out.nonzero);
}

__attribute__((target("avx2"))) void fill_row_avx2(const std::uint8_t* rgb, const std::uint32_t* source,
                                                   std::size_t groups, std::size_t r, float* y, float* cb, float* cr) {
  fill_row_lanes<Avx2Lanes>(rgb, source, groups, r, y, cb, cr);
}

void fill_row_baseline(const std::uint8_t* rgb, const std::uint32_t* source, std::size_t groups, std::size_t r,
                       float* y, float* cb, float* cr) {
  fill_row_lanes<BaselineLanes>(rgb, source, groups, r, y, cb, cr);
}

__attribute__((target("avx2"))) void transform_avx2(const float* group, const float* divisors, QuantisedGroup& out) {
  transform_lanes<Avx2Lanes>(group, divisors, out);
}

void transform_baseline(const float* group, const float* divisors, QuantisedGroup& out) {
  transform_lanes<BaselineLanes>(group, divisors, out);
}

struct TransformKernels {
  void (*fill_row)(const std::uint8_t*, const std::uint32_t*, std::size_t, std::size_t, float*, float*, float*);
  void (*transform)(const float*, const float*, QuantisedGroup&);
};

const TransformKernels& transform_kernels() {
  static const TransformKernels kernels = __builtin_cpu_supports("avx2")
                                              ? TransformKernels{fill_row_avx2, transform_avx2}
                                              : TransformKernels{fill_row_baseline, transform_baseline};
  return kernels;
}

}  // namespace

JpegBlockRow::JpegBlockRow(std::uint32_t width)
    : width_(width),
      blocks_((width + 7) / 8),
      groups_((blocks_ + kJpegGroupBlocks - 1) / kJpegGroupBlocks),
      source_(groups_ * kGroupColumns) {
  for (auto& plane : planes_) plane.resize(groups_ * kGroupFloats);
  for (std::size_t x = 0; x < source_.size(); ++x) source_[x] = 3 * std::min<std::uint32_t>(x, width - 1);
}

void JpegBlockRow::fill(const std::uint8_t* rgb, std::uint32_t rows, std::uint32_t top) {
  const auto& kernels = transform_kernels();
  for (std::uint32_t r = 0; r < 8; ++r) {
    const std::uint32_t y = std::min(rows - 1, top + r);
    if (r > 0 && y == std::min(rows - 1, top + r - 1)) {
      for (auto& plane : planes_) {
        for (std::size_t g = 0; g < groups_; ++g) {
          float* row = plane.data() + g * kGroupFloats + r * kGroupColumns;
          std::copy_n(row - kGroupColumns, kGroupColumns, row);
        }
      }
      continue;
    }
    kernels.fill_row(rgb + static_cast<std::size_t>(y) * width_ * 3, source_.data(), groups_, r, planes_[0].data(),
                     planes_[1].data(), planes_[2].data());
  }
}

void JpegBlockRow::transform(std::size_t group, JpegComponent component, const float* divisors,
                             QuantisedGroup& out) const {
  transform_kernels().transform(planes_[static_cast<std::size_t>(component)].data() + group * kGroupFloats, divisors,
                                out);
}

}  // namespace quilmora::exporting
