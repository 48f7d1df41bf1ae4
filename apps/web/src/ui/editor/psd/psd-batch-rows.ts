import type { AppError, PsdBatchItem } from "@quilmora/application";
import type { LayoutKind } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

export const ROW_NAME_MAX = 80;

export type RowSave = null | "saving" | "saved" | AppError;

/** One chosen file in the review dialog. */
export interface BatchRow {
  readonly index: number;
  readonly file: File;
  /** None until read. */
  readonly item: PsdBatchItem | null;
  readonly reading: boolean;
  readonly name: string;
  readonly kind: LayoutKind;
  readonly checked: boolean;
  /** File font → chosen family. */
  readonly fontMap: Readonly<Record<string, string>>;
  readonly save: RowSave;
}

export type DialogPhase = "reading" | "ready" | "saving";

/** What the dialog hands back to the import block. */
export interface BatchOutcome {
  readonly saved: readonly { readonly id: string; readonly name: string }[];
  readonly failed: readonly { readonly name: string; readonly error: AppError }[];
  readonly decorFailed: readonly AppError[];
  readonly share: boolean;
}

export const rowName = (fileName: string): string => fileName.replace(/\.(psd|psb)$/i, "").slice(0, ROW_NAME_MAX);

export function newRows(files: readonly File[]): BatchRow[] {
  return files.map((file, index) => ({
    index,
    file,
    item: null,
    reading: false,
    name: rowName(file.name),
    kind: "page",
    checked: false,
    fontMap: {},
    save: null,
  }));
}

/** A row once its file is read: checked exactly when readable, with the guessed kind. */
export function withItem(row: BatchRow, item: PsdBatchItem): BatchRow {
  return { ...row, item, reading: false, checked: item.ok, kind: item.ok ? item.kind : row.kind };
}

export const readable = (row: BatchRow): boolean => row.item?.ok === true;

export const isChosen = (row: BatchRow): boolean => row.checked && readable(row) && row.save !== "saved";

export const chosenRows = (rows: readonly BatchRow[]): BatchRow[] => rows.filter(isChosen);

/** Both save buttons: ready, something chosen, and no chosen row without a name. */
export function canSave(phase: DialogPhase, rows: readonly BatchRow[]): boolean {
  const chosen = chosenRows(rows);
  return phase === "ready" && chosen.length > 0 && chosen.every((row) => row.name.trim() !== "");
}

/** The fonts a readable row's file replaced, each once, as {from, to} with the automatic choice. */
export function replacedFonts(row: BatchRow): readonly { readonly from: string; readonly to: string }[] {
  return row.item?.ok ? row.item.report.fontsReplaced : [];
}

/** File fonts replaced in at least two readable files. */
export function sharedFonts(rows: readonly BatchRow[]): ReadonlySet<string> {
  const seen = new Map<string, number>();
  for (const row of rows) {
    for (const from of new Set(replacedFonts(row).map((font) => font.from))) seen.set(from, (seen.get(from) ?? 0) + 1);
  }
  return new Set([...seen].filter(([, count]) => count >= 2).map(([from]) => from));
}

/** The family a row uses for a replaced file font: the user's choice, else the automatic one. */
export function chosenFamily(row: BatchRow, from: string): string {
  return row.fontMap[from] ?? replacedFonts(row).find((font) => font.from === from)?.to ?? "";
}

/** Sets one file font's family in every readable row that replaced that font. */
export function applyFontToAll(rows: readonly BatchRow[], from: string, family: string): BatchRow[] {
  return rows.map((row) =>
    readable(row) && replacedFonts(row).some((font) => font.from === from)
      ? { ...row, fontMap: { ...row.fontMap, [from]: family } }
      : row,
  );
}

/** The row's status line: how reading went, then how saving went. */
export function rowStatus(row: BatchRow): string {
  const item = row.item;
  const read =
    item === null
      ? row.reading
        ? t("Đang đọc…")
        : t("Chờ tới lượt")
      : item.ok
        ? t("Xong: {photos} ô ảnh, {texts} dòng chữ", { photos: item.report.photos, texts: item.report.texts })
        : t("Lỗi {code}: {reason}", { code: item.error.code, reason: item.error.detail || t(item.error.info.title) });
  const save = row.save;
  if (save === null) return read;
  const after =
    save === "saving"
      ? t("Đang lưu…")
      : save === "saved"
        ? t("Đã lưu")
        : t("Chưa lưu được ({code})", { code: save.code });
  return `${read} · ${after}`;
}

/** The line under the list once reading has ended. */
export function readSummary(rows: readonly BatchRow[]): string {
  const ok = rows.filter(readable).length;
  const bad = rows.filter((row) => row.item !== null && !row.item.ok).length;
  return t("{ok} file đọc được, {bad} file lỗi.", { ok, bad });
}
