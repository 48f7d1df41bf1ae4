import { AppError, toAppError, type PrintExportOptions, type PrintFormat } from "@quilmora/application";
import { type OutputColorSpace, type PreflightIssue, type PrintMarks, type SettingsValues } from "@quilmora/domain";

/** What the album is exported for. */
export type ExportGoal = "print" | "social" | "review" | "printer";

/** The query parameter `muc` names a goal in the address the way links elsewhere in the program do. */
export function goalFromQuery(muc: string | null): ExportGoal {
  if (muc === "nha-in") return "printer";
  if (muc === "duyet") return "review";
  return "print";
}

/** The print settings the page edits; none of them is written back to the settings. */
export interface ExportSettings {
  readonly format: PrintFormat;
  readonly dpi: number;
  readonly withBleed: boolean;
  readonly colorSpace: OutputColorSpace;
  readonly marks: PrintMarks;
  /** Empty: the default file-name template. */
  readonly naming: string;
}

export interface ExportInitial {
  readonly settings: ExportSettings;
  readonly destination: "download" | "folder";
  /** Applied once the preset list has loaded, when found; empty for none. */
  readonly presetId: string;
  readonly openFolderWhenDone: boolean;
}

export function formatFromSetting(value: SettingsValues["export.format"]): PrintFormat {
  switch (value) {
    case "auto":
    case "pdf":
      return { kind: "pdf", images: "jpeg" };
    case "jpg":
      return { kind: "jpg" };
    case "tiff":
      return { kind: "tiff", bits: 8, compression: "lzw" };
    default: {
      const unknown: never = value;
      return unknown;
    }
  }
}

/** Computed once when the page opens. */
export function exportInitialFromSettings(
  values: SettingsValues,
  platform: { readonly desktop: boolean; readonly foldersSupported: boolean },
): ExportInitial {
  return {
    settings: {
      format: formatFromSetting(values["export.format"]),
      dpi: values["export.dpi"],
      withBleed: values["export.bleed"],
      colorSpace: values["color.outputSpace"],
      marks: { crop: false, fold: false },
      naming: values["export.naming"],
    },
    destination: values["export.destination"] === "folder" && platform.foldersSupported ? "folder" : "download",
    presetId: values["color.printPreset"],
    openFolderWhenDone: platform.desktop && values["export.openFolderWhenDone"],
  };
}

/** What the export (and the printer hand-off) is given: the naming only when the user set one. */
export function printOptionsOf(settings: ExportSettings): PrintExportOptions {
  const { format, dpi, withBleed, colorSpace, marks, naming } = settings;
  return {
    format,
    dpi,
    withBleed,
    colorSpace,
    marks,
    ...(naming.trim() === "" ? {} : { naming }),
  };
}

/** "Kind" of the main button and of error contexts: PDF, JPG, TIFF. */
export const formatLabel = (format: PrintFormat): string => format.kind.toUpperCase();

/** Pages of a spread as the book numbers them, joined by an en dash. */
export const pagePair = (spreadIndex: number): string => `${2 * spreadIndex + 1}–${2 * spreadIndex + 2}`;

/**
 * Why an export may not start. A personal image this machine lacks comes first, since adding the file back is
 * the fix even when other errors exist; any other error names the pages it sits on.
 */
export function exportBlock(issues: readonly PreflightIssue[]): AppError | null {
  const errors = issues.filter((issue) => issue.level === "error");
  const missing = errors.filter((issue) => issue.code === "PF-202");
  if (missing.length > 0) {
    const names = [...new Set(missing.map((issue) => String(issue.params.name ?? "")))];
    return new AppError("QMR-210", names.join(", "));
  }
  if (errors.length === 0) return null;
  const spreads = [...new Set(errors.map((issue) => issue.spreadIndex))].sort((a, b) => a - b);
  return new AppError("QMR-401", `trang ${spreads.map(pagePair).join(", ")}`);
}

/** The sheet being drawn (one-based, never past the last) and the share done in percent. */
export function progressView(done: number, total: number): { readonly sheet: number; readonly percent: number } {
  if (total <= 0) return { sheet: 0, percent: 0 };
  return { sheet: Math.min(total, Math.floor(done) + 1), percent: Math.round((done / total) * 100) };
}

/** A failed export as the user sees it: a code it already carries, else the catalogue's guess, else QMR-405. */
export function exportFailure(error: unknown, context: string): AppError {
  return toAppError(error, "QMR-405", context);
}
