// Checks of a layered design file made from its header alone, before the whole file is read.
import { AppError } from "../errors/app-error";

/** Real album files are 50 to 300 MB; larger ones exhaust memory while decoding. */
export const PSD_MAX_BYTES = 600 * 1024 * 1024;

/** Extensions, then the registered vendor type and the common `application/x-` type. */
export const PSD_ACCEPT = ".psd,.psb,image/vnd.adobe.photoshop,application/x-photoshop";

/** Bytes that hold the signature, version, size, depth and colour mode. */
export const PSD_HEADER_BYTES = 26;

const MIB = 1_048_576;
const MAX_SIDE = { 1: 30_000, 2: 300_000 } as const;

/** Colour modes the conversion cannot read; the user can save the file again as RGB. */
const UNREADABLE_MODES: Readonly<Record<number, string>> = { 4: "CMYK", 7: "Multichannel", 8: "Duotone", 9: "Lab" };

export const PSD_BROKEN_REASON = "file hỏng hoặc bị cắt cụt";

export const psdFileError = (name: string, reason: string): AppError => new AppError("QMR-215", `${name}: ${reason}`);

const u16 = (b: Uint8Array, at: number) => (b[at]! << 8) | b[at + 1]!;
const u32 = (b: Uint8Array, at: number) => ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;

/** 1 for PSD, 2 for PSB; fails with QMR-215 for an empty or too large file and one that is not PSD at all. */
export function checkPsdFile(file: { readonly name: string; readonly size: number }, head: Uint8Array): 1 | 2 {
  const { name, size } = file;
  if (!(size > 0)) throw psdFileError(name, "file rỗng");
  if (size > PSD_MAX_BYTES) {
    throw psdFileError(name, `${Math.round(size / MIB)} MB, quá ${PSD_MAX_BYTES / MIB} MB`);
  }
  // The extension is never trusted.
  const signed = head.length >= 6 && head[0] === 0x38 && head[1] === 0x42 && head[2] === 0x50 && head[3] === 0x53;
  const version = signed ? u16(head, 4) : 0;
  if (version !== 1 && version !== 2) throw psdFileError(name, "không phải file PSD");
  return version;
}

/** Besides `checkPsdFile`: the colour mode and the pixel size the reader can handle. */
export function checkPsdHeader(name: string, head: Uint8Array, version: 1 | 2): void {
  if (head.length < PSD_HEADER_BYTES) throw psdFileError(name, PSD_BROKEN_REASON);
  const mode = UNREADABLE_MODES[u16(head, 24)];
  if (mode !== undefined) throw psdFileError(name, `chế độ màu ${mode}, hãy lưu lại ở chế độ RGB`);
  const height = u32(head, 14);
  const width = u32(head, 18);
  const max = MAX_SIDE[version];
  if (width > max || height > max) throw psdFileError(name, `${width} × ${height} px, quá ${max} px mỗi cạnh`);
}

const PSD_NAME = /\.ps[db]$/i;

/** PSD and PSB files by name, in order; the others are only counted. */
export function splitPsdFiles<T extends { readonly name: string }>(
  files: readonly T[],
): { readonly psd: T[]; readonly skipped: number } {
  const psd = files.filter((file) => PSD_NAME.test(file.name));
  return { psd, skipped: files.length - psd.length };
}

/** The file name without `.psd` or `.psb`. */
export const psdBaseName = (name: string): string => name.replace(PSD_NAME, "");
