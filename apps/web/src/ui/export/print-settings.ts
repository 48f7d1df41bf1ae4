import type { PrintFormat } from "@quilmora/application";
import {
  DEFAULT_NAMING,
  type Album,
  type ExportFormat,
  type OutputColorSpace,
  type PrintMarks,
  type PrintPreset,
} from "@quilmora/domain";
import { getLang } from "@quilmora/i18n";

/** How the export page makes its print files; what the preset picker reads and writes. */
export interface PrintSettings {
  readonly format: PrintFormat;
  readonly dpi: number;
  readonly colorSpace: OutputColorSpace;
  readonly marks: PrintMarks;
  /** Empty means the default template. */
  readonly naming: string;
}

/** A pure change of the album, applied by whoever holds it. */
export type AlbumEdit = (album: Album) => Album;

/** A file kind as presets and the settings store it: PDF with JPEG images, TIFF at 8 bit with LZW. */
export function storedFormat(kind: ExportFormat): PrintFormat {
  switch (kind) {
    case "pdf":
      return { kind: "pdf", images: "jpeg" };
    case "jpg":
      return { kind: "jpg" };
    case "tiff":
      return { kind: "tiff", bits: 8, compression: "lzw" };
    default: {
      const unknown: never = kind;
      return unknown;
    }
  }
}

/** What a file-kind chip picks: as stored, except that TIFF starts at 16 bit. */
export function chipFormat(kind: ExportFormat): PrintFormat {
  return kind === "tiff" ? { kind: "tiff", bits: 16, compression: "lzw" } : storedFormat(kind);
}

export function settingsFromPreset(preset: PrintPreset): PrintSettings {
  return {
    format: storedFormat(preset.format),
    dpi: preset.dpi,
    colorSpace: preset.colorSpace,
    marks: preset.marks,
    naming: preset.naming === DEFAULT_NAMING ? "" : preset.naming,
  };
}

/** Spine thickness differences below this are rounding, not another paper. */
const LEAF_SLACK_MM = 0.001;

/** The lab's leaf thickness when it is not the cover's; null when the album has no cover or they agree. */
export function labLeafMm(album: Album, preset: PrintPreset): number | null {
  const leaf = preset.leafMm;
  if (leaf === undefined || album.cover === undefined) return null;
  return Math.abs(album.cover.leafThicknessMm - leaf) > LEAF_SLACK_MM ? leaf : null;
}

/** The cover's spine follows the new leaf thickness unless it was set by hand. */
export function setCoverLeaf(album: Album, leafMm: number): Album {
  const cover = album.cover;
  if (!cover || !Number.isFinite(leafMm) || cover.leafThicknessMm === leafMm) return album;
  return { ...album, cover: { ...cover, leafThicknessMm: leafMm } };
}

const GB = 1e9;
const MB = 1e6;

/** A file size as the panels show it: GB with one decimal from 1e9 bytes, else whole MB, at least 1. */
export function fileSizeText(bytes: number): string {
  if (bytes >= GB) {
    const number = new Intl.NumberFormat(getLang() === "en" ? "en-US" : "vi-VN", {
      minimumFractionDigits: 1,
      maximumFractionDigits: 1,
    }).format(bytes / GB);
    return `${number} GB`;
  }
  return `${Math.max(1, Math.round(bytes / MB))} MB`;
}
