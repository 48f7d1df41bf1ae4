/*
 * Wraps lcms2 profiles in an owning type, converts pixels between two of them and measures how far
 * two pixel buffers differ. A test gets its profiles from lcms_builtin or lcms_from_bytes, passes
 * them to lcms_convert, and can compare the result through largest_difference.
 */
#pragma once

// lcms2 as the colour reference of the preview tests: matrix profiles of the three built-in spaces, and 8-bit
// RGB conversions between profiles with the relative colorimetric intent.

#include <lcms2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quilmora::testing_support {

// Sole owner of the handle: copying is deleted so that it is closed once. The handle may be null.
struct LcmsProfile {
  explicit LcmsProfile(cmsHPROFILE h) : handle(h) {}
  LcmsProfile(const LcmsProfile&) = delete;
  LcmsProfile& operator=(const LcmsProfile&) = delete;
  ~LcmsProfile() {
    if (handle != nullptr) cmsCloseProfile(handle);
  }
  cmsHPROFILE handle;
};

enum class LcmsSpace { Srgb, DisplayP3 };

inline std::unique_ptr<LcmsProfile> lcms_builtin(LcmsSpace space) {
  const cmsCIExyY white = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = space == LcmsSpace::DisplayP3
                                        ? cmsCIExyYTRIPLE{{0.68, 0.32, 1}, {0.265, 0.69, 1}, {0.15, 0.06, 1}}
                                        : cmsCIExyYTRIPLE{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  // Parameters g, a, b, c, d of lcms2 type 4: (a*x + b)^g from d upwards, c*x below. The division
  // by 1.055 is folded into a and b, which add up to 1, so white stays 1.
  const double srgb_curve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, srgb_curve);
  // The three channels share one curve, hence the single free below.
  cmsToneCurve* curves[3] = {curve, curve, curve};
  auto profile = std::make_unique<LcmsProfile>(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(curve);
  return profile;
}

// When lcms2 rejects the bytes the returned pointer is still set, so test its handle, not the
// pointer.
inline std::unique_ptr<LcmsProfile> lcms_from_bytes(const std::vector<std::uint8_t>& bytes) {
  return std::make_unique<LcmsProfile>(cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
}

// Converts interleaved RGB in place; false when lcms2 cannot build the transform.
inline bool lcms_convert(const LcmsProfile& from, const LcmsProfile& to, std::vector<std::uint8_t>& rgb) {
  const cmsHTRANSFORM transform = cmsCreateTransform(from.handle, TYPE_RGB_8, to.handle, TYPE_RGB_8,
                                                     INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE);
  if (transform == nullptr) return false;
  // The length is in pixels, not bytes: 12 bytes are 4 pixels.
  cmsDoTransform(transform, rgb.data(), rgb.data(), static_cast<cmsUInt32Number>(rgb.size() / 3));
  cmsDeleteTransform(transform);
  return true;
}

// Buffers of unequal size give 256, one more than two bytes can differ, so they cannot pass for a
// close match.
inline int largest_difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 256;
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int{a[i]} - int{b[i]}));
  return worst;
}

}  // namespace quilmora::testing_support
