export { apply, bradford, inverse, multiply, rgbToXyz, xyToXyz, NOT_INVERTIBLE_MESSAGE } from "./matrix";
export type { Mat3, Vec3, Xy } from "./matrix";
export { decode, encode } from "./transfer";
export type { Transfer } from "./transfer";
export { D50_PCS, RGB_SPACE_IDS, SPACES, conversionMatrix, toPcsXyz, toXyz, whiteXyz } from "./spaces";
export type { RgbSpace, RgbSpaceId } from "./spaces";
export { halfTable, halfToFloat } from "./half-float";
export { createRgbaConverter } from "./rgba-converter";
export type { RgbaConverter } from "./rgba-converter";
export { ENC_TABLE_LENGTH, rgbExtractorTables } from "./extractor-tables";
export type { OutputBits, RgbExtractorTables } from "./extractor-tables";
export { createRgbExtractor, createRgbExtractorFromTables, sqrtIndex } from "./rgb-extractor";
export type { PixelInput, RgbExtractor } from "./rgb-extractor";
export { colorTableBody, colorTableBodyLength } from "./color-table-body";
export type { BandInputKind } from "./color-table-body";
export { buildIccProfile, s15Fixed16 } from "./icc-profile";
export { identifyRgbSpace, readIccSummary } from "./icc-summary";
export type { IccColorSpace, IccColorants, IccSummary } from "./icc-summary";
export {
  DAMAGED_AT_MESSAGE,
  NOT_JPEG_MESSAGE,
  NO_IMAGE_DATA_MESSAGE,
  isJpeg,
  walkJpegHead,
  walkJpegHeadLenient,
} from "./jpeg-segments";
export type { JpegHead, JpegSegment } from "./jpeg-segments";
export {
  ICC_CHUNK_MAX,
  PROFILE_TOO_LARGE_MESSAGE,
  jpegIccPrefix,
  readJpegColorInfo,
  setJpegIccProfile,
} from "./jpeg-icc";
export type { JpegColorInfo, JpegIccPrefix } from "./jpeg-icc";
export { EXIF_COLOR_UNCALIBRATED, isUntaggedAdobeRgb, readJpegHeadColor, readTiffColorTags } from "./exif-color";
export type { ExifColorTags, JpegHeadColor } from "./exif-color";
