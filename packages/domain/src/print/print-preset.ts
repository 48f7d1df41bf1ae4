import type { Album, AlbumSpec } from "../album/album-types";
import type { OutputColorSpace } from "../color/color-spaces";
import { DEFAULT_NAMING } from "../export/file-names";
import { namingValid } from "../export/naming-valid";

export type ExportFormat = "pdf" | "jpg" | "tiff";

export interface PrintMarks {
  readonly crop: boolean;
  readonly fold: boolean;
}

/** What one print lab wants of the files it is sent. */
export interface PrintPreset {
  readonly id: string;
  readonly name: string;
  /** The lab of the printer directory this preset was made from. */
  readonly printerId?: string;
  readonly format: ExportFormat;
  readonly dpi: number;
  readonly colorSpace: OutputColorSpace;
  /** Per edge. */
  readonly bleedMm: number;
  readonly marks: PrintMarks;
  /** File-name pattern of JPEG and TIFF sheets. */
  readonly naming: string;
  /** Leaf thickness, for the spine. */
  readonly leafMm?: number;
  /** Paper and binding remarks for the user; no effect on files. */
  readonly note?: string;
  /** Built-in presets cannot be edited or deleted. */
  readonly builtin?: boolean;
}

/** Area outside the bleed that carries the marks, per edge. */
export const MARK_SLUG_MM = 10;
/** The usual crop mark of layout programs: 5 mm long, 1 mm off the trim edge. */
export const CROP_MARK = Object.freeze({ lengthMm: 5, offsetMm: 1 });

export const PRESET_LIMITS = Object.freeze({
  dpiMin: 72,
  dpiMax: 1200,
  bleedMax: 20,
  leafMin: 0.05,
  leafMax: 5,
  noteMax: 500,
});

const NO_MARKS: PrintMarks = Object.freeze({ crop: false, fold: false });
const builtin = (preset: Omit<PrintPreset, "builtin">): PrintPreset => Object.freeze({ ...preset, builtin: true });

export const BUILTIN_PRESETS: readonly PrintPreset[] = Object.freeze([
  builtin({
    id: "qm-chuan",
    name: "Chuẩn phổ biến: PDF 300 DPI, xén 3 mm",
    format: "pdf",
    dpi: 300,
    colorSpace: "srgb",
    bleedMm: 3,
    marks: NO_MARKS,
    naming: DEFAULT_NAMING,
  }),
  builtin({
    id: "qm-lab",
    name: "Lab in ảnh: JPG 300 DPI, sRGB, xén 3 mm",
    format: "jpg",
    dpi: 300,
    colorSpace: "srgb",
    bleedMm: 3,
    marks: NO_MARKS,
    naming: "{ten}_{so}",
  }),
  builtin({
    id: "qm-offset",
    name: "In offset, photobook: PDF có dấu cắt, dấu gấp, xén 5 mm",
    format: "pdf",
    dpi: 300,
    colorSpace: "srgb",
    bleedMm: 5,
    marks: Object.freeze({ crop: true, fold: true }),
    naming: DEFAULT_NAMING,
  }),
  builtin({
    id: "qm-tiff",
    name: "Xưởng cần TIFF: TIFF 300 DPI, Adobe RGB, xén 3 mm",
    format: "tiff",
    dpi: 300,
    colorSpace: "adobe-rgb",
    bleedMm: 3,
    marks: NO_MARKS,
    naming: DEFAULT_NAMING,
  }),
]);

export function isBuiltinPresetId(id: string): boolean {
  return BUILTIN_PRESETS.some((preset) => preset.id === id);
}

/** Keys of what is wrong with a preset, each with its own message on the page. */
export type PresetErrorKey = "name" | "dpi" | "bleed" | "naming" | "leaf";

const within = (value: number, min: number, max: number) => value >= min && value <= max;

export function presetErrors(preset: PrintPreset): PresetErrorKey[] {
  const errors: PresetErrorKey[] = [];
  if (preset.name.trim() === "") errors.push("name");
  if (!within(preset.dpi, PRESET_LIMITS.dpiMin, PRESET_LIMITS.dpiMax)) errors.push("dpi");
  if (!within(preset.bleedMm, 0, PRESET_LIMITS.bleedMax)) errors.push("bleed");
  if (!namingValid(preset.naming)) errors.push("naming");
  if (preset.leafMm !== undefined && !within(preset.leafMm, PRESET_LIMITS.leafMin, PRESET_LIMITS.leafMax)) {
    errors.push("leaf");
  }
  return errors;
}

/** The parts of a printer directory entry a preset is made from. */
export interface PresetPrinter {
  readonly id: string;
  readonly name: string;
  readonly bleedMm?: number | null;
  readonly fileFormats: readonly string[];
  readonly fileSpec: string;
}

const ADOBE_RGB = /adobe\s*rgb/;
const CROP_MARKS = /dấu cắt|(?:crop|trim)\s*mark/;
// Three or four digits and no digit before them, so that "1200 dpi" is not read as 200.
const DPI = /(?<!\d)(\d{3,4})\s*dpi/;

/** A preset from what a lab publishes: its formats, bleed and the words of its file requirements. */
export function presetFromPrinter(printer: PresetPrinter, newId: () => string): PrintPreset {
  const formats = printer.fileFormats;
  const format: ExportFormat = formats.includes("pdf") ? "pdf" : formats.includes("tiff") ? "tiff" : "jpg";
  const spec = printer.fileSpec.normalize("NFC").toLowerCase();
  const dpiMatch = DPI.exec(spec);
  const dpi = dpiMatch ? Math.min(1200, Math.max(150, Number(dpiMatch[1]))) : 300;
  const marked = CROP_MARKS.test(spec);
  const note = printer.fileSpec.trim().slice(0, PRESET_LIMITS.noteMax);
  return {
    id: newId(),
    name: printer.name,
    printerId: printer.id,
    format,
    dpi,
    colorSpace: ADOBE_RGB.test(spec) ? "adobe-rgb" : "srgb",
    bleedMm: printer.bleedMm ?? 3,
    marks: { crop: marked, fold: marked },
    naming: DEFAULT_NAMING,
    ...(note ? { note } : {}),
  };
}

export interface PresetMismatch {
  readonly bleed: { readonly album: number; readonly preset: number };
}

/** What the album would have to change to print as the preset asks; null when nothing. */
export function presetMismatch(spec: Pick<AlbumSpec, "bleedMm">, preset: PrintPreset): PresetMismatch | null {
  return Math.abs(spec.bleedMm - preset.bleedMm) > 0.01
    ? { bleed: { album: spec.bleedMm, preset: preset.bleedMm } }
    : null;
}

/** Elements are placed in percent of the trimmed page, so a new bleed moves nothing. */
export function setAlbumBleed(album: Album, mm: number): Album {
  if (!Number.isFinite(mm)) return album;
  const bleedMm = Math.round(Math.min(PRESET_LIMITS.bleedMax, Math.max(0, mm)) * 10) / 10;
  return bleedMm === album.spec.bleedMm ? album : { ...album, spec: { ...album.spec, bleedMm } };
}
