// What a logo file must be before it is decoded: a known kind, not empty, not too large, not too many pixels.
import { LOGO_MAX_BYTES, LOGO_MAX_PIXELS, LOGO_MAX_SIDE, SVG_MAX_BYTES } from "@quilmora/domain";
import { AppError } from "../errors/app-error";

export type LogoKind = "png" | "jpeg" | "svg";

const MB = 1_048_576;

function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

function kindOf(type: string, extension: string): LogoKind | null {
  if (type === "image/png" || (type === "" && extension === "png")) return "png";
  if (type === "image/jpeg" || (type === "" && (extension === "jpg" || extension === "jpeg"))) return "jpeg";
  if (type === "image/svg+xml" || extension === "svg") return "svg";
  return null;
}

/** The logo's kind by its type, or by its extension when the browser gives none; QMR-208 otherwise. */
export function checkLogoFile(name: string, type: string, size: number): LogoKind {
  const extension = extensionOf(name);
  const kind = kindOf(type, extension);
  if (kind === null) throw new AppError("QMR-208", `${name}: ${type || extension || "?"}`);
  if (size <= 0) throw new AppError("QMR-208", `${name}: 0 byte`);
  const limit = kind === "svg" ? SVG_MAX_BYTES : LOGO_MAX_BYTES;
  if (size > limit) throw new AppError("QMR-208", `${(size / MB).toFixed(1)} MB > ${limit / MB} MB`);
  return kind;
}

/**
 * The size a logo is stored at: the long side brought to `maxSide`, never enlarged unless `grow` (SVG logos are
 * drawn exactly at the stored size). QMR-208 for an empty or oversized picture.
 */
export function logoTargetSize(
  width: number,
  height: number,
  maxSide = LOGO_MAX_SIDE,
  grow = false,
): { width: number; height: number } {
  if (!(width > 0 && height > 0) || width * height > LOGO_MAX_PIXELS) {
    throw new AppError("QMR-208", `${width} × ${height} px`);
  }
  const scale = maxSide / Math.max(width, height);
  const k = grow ? scale : Math.min(1, scale);
  return { width: Math.max(1, Math.round(width * k)), height: Math.max(1, Math.round(height * k)) };
}
