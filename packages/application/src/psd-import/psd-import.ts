// The steps that turn design files into layouts of the user's own collection: open, build a preview, and on
// saving store the decorative layers as personal images. One file is open at a time.
import {
  guessPsdKind,
  layoutFromPsd,
  layoutLimitNote,
  psdDecorRefs,
  psdFontUses,
  remapTemplateFonts,
  type LayoutKind,
  type LayoutPrefs,
  type LayoutTemplate,
  type PsdDecorAsset,
  type PsdDocument,
  type PsdFontChoice,
  type PsdLayoutOptions,
  type PsdLayoutReport,
} from "@quilmora/domain";
import type { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import { ASSET_LIMITS, refuseAsset } from "../personal-assets/asset-checks";
import type { AddAssetsDeps } from "../personal-assets/personal-asset-use-cases";
import type { FileData } from "../ports/file-data";
import { customLayoutSchema } from "../schemas/layout-schemas";
import { psdBaseName, psdFileError } from "./psd-check";

/** An opened file: its layers, and their pixels on request. */
export interface PsdSource {
  readonly doc: PsdDocument;
  /** PNG data of one layer, or null when the layer has no pixels. */
  layerPng(ref: number): Promise<FileData | null>;
  /** Frees the layers' memory. */
  close(): void | Promise<void>;
}

export interface PsdReader {
  /** Fails on a file that cannot be read. */
  open(file: FileData, name: string): Promise<PsdSource>;
}

export interface PsdBatchInput {
  readonly name: string;
  readonly file: FileData;
}

export type PsdBatchItem =
  | {
      readonly ok: true;
      readonly index: number;
      readonly fileName: string;
      readonly template: LayoutTemplate;
      readonly report: PsdLayoutReport;
      readonly kind: LayoutKind;
      readonly decorCount: number;
      readonly fontUses: Readonly<Record<string, readonly number[]>>;
    }
  | { readonly ok: false; readonly index: number; readonly fileName: string; readonly error: AppError };

export interface PsdBatchProgress {
  readonly done: number;
  readonly total: number;
  readonly current: string | null;
}

export interface PsdSaved {
  readonly template: LayoutTemplate;
  readonly report: PsdLayoutReport;
  /** Decorations that could not be stored; their layers count as skipped. */
  readonly decorFailed: readonly AppError[];
}

/** Where decorations go: the personal images, prepared as any added file. */
export type PsdImageDeps = AddAssetsDeps;

const DECOR_NAME_MAX = 180;

async function closeQuietly(source: PsdSource | undefined): Promise<void> {
  try {
    await source?.close();
  } catch {
    // The layers are dropped with the source either way.
  }
}

/** Opens a file that has real layers; a file with only its flattened image fails with QMR-215. */
export async function openPsd(reader: PsdReader, file: FileData, name: string): Promise<PsdSource> {
  let source: PsdSource;
  try {
    source = await reader.open(file, name);
  } catch (error) {
    throw toAppError(error, "QMR-215", name);
  }
  // Writers leave one empty layer in a file without layers.
  if (!source.doc.layers.some((layer) => layer.width > 0 && layer.height > 0)) {
    await closeQuietly(source);
    throw psdFileError(name, "file không có lớp nào (chỉ có ảnh gộp)");
  }
  return source;
}

/** The layout, or QMR-215 when no layer yields an element or the result is not a layout My layouts can hold. */
function buildChecked(
  doc: PsdDocument,
  options: PsdLayoutOptions,
  fileName: string,
): { template: LayoutTemplate; report: PsdLayoutReport } {
  const built = layoutFromPsd(doc, options);
  if (!built) throw psdFileError(fileName, "không có lớp nào dựng được thành ô ảnh, chữ hay khối màu");
  const checked = customLayoutSchema.safeParse(built.template);
  if (!checked.success) {
    const issue = checked.error.issues[0]!;
    throw psdFileError(fileName, `${issue.path.join(".")}: ${issue.message}`);
  }
  return built;
}

export interface FinishPsdOptions {
  readonly id: string;
  readonly name: string;
  readonly kind: LayoutKind;
  readonly fonts: readonly PsdFontChoice[];
  readonly images: PsdImageDeps;
  readonly fileName: string;
  readonly onProgress?: (done: number, total: number) => void;
}

/** Stores the decorations and builds the final layout; a file with invalid values fails before anything is stored. */
export async function finishPsdLayout(source: PsdSource, options: FinishPsdOptions): Promise<PsdSaved> {
  const { id, name, kind, fonts, images, fileName, onProgress } = options;
  const { doc } = source;
  buildChecked(doc, { id, name, kind, fonts }, fileName);

  const refs = psdDecorRefs(doc);
  const decor = new Map<number, PsdDecorAsset>();
  const decorFailed: AppError[] = [];
  for (const [index, ref] of refs.entries()) {
    onProgress?.(index, refs.length);
    const layer = doc.layers.find((candidate) => candidate.ref === ref)!;
    const layerName = layer.name.trim() || `lớp ${ref}`;
    const assetName = `${psdBaseName(fileName)} – ${layerName}`.slice(0, DECOR_NAME_MAX);
    // Judged by its bounds, so an oversized layer is never decoded.
    if (layer.width * layer.height > ASSET_LIMITS.rasterPixels) {
      const megapixels = Math.round((layer.width * layer.height) / 1_000_000);
      decorFailed.push(refuseAsset(assetName, `${megapixels} MP > ${ASSET_LIMITS.rasterPixels / 1_000_000} MP`));
      continue;
    }
    try {
      const png = await source.layerPng(ref);
      if (!png) continue;
      const prepared = await images.preparer.prepare(png, `${assetName}.png`, images.clock.now());
      await images.store.put(prepared);
      decor.set(ref, { assetId: prepared.asset.id, name: prepared.asset.name });
    } catch (error) {
      decorFailed.push(toAppError(error, "QMR-209", assetName));
    }
  }
  onProgress?.(refs.length, refs.length);
  const built = buildChecked(doc, { id, name, kind, fonts, decor }, fileName);
  return { ...built, decorFailed };
}

export interface PsdBatchOptions {
  readonly fonts: readonly PsdFontChoice[];
  readonly signal?: AbortSignal;
  readonly onProgress?: (progress: PsdBatchProgress) => void;
  readonly onItem?: (item: PsdBatchItem) => void;
}

async function readBatchFile(
  reader: PsdReader,
  input: PsdBatchInput,
  index: number,
  fonts: readonly PsdFontChoice[],
): Promise<PsdBatchItem> {
  let source: PsdSource | undefined;
  try {
    source = await openPsd(reader, input.file, input.name);
    const { doc } = source;
    const kind = guessPsdKind(doc);
    const built = buildChecked(doc, { id: `psd-batch-${index}`, name: input.name, kind, fonts }, input.name);
    return {
      ok: true,
      index,
      fileName: input.name,
      ...built,
      kind,
      decorCount: psdDecorRefs(doc).length,
      fontUses: psdFontUses(doc),
    };
  } catch (error) {
    return { ok: false, index, fileName: input.name, error: toAppError(error, "QMR-215", input.name) };
  } finally {
    await closeQuietly(source);
  }
}

const aborted = (signal: AbortSignal | undefined): Promise<"aborted"> | null =>
  signal
    ? new Promise((resolve) => {
        if (signal.aborted) resolve("aborted");
        else signal.addEventListener("abort", () => resolve("aborted"), { once: true });
      })
    : null;

/**
 * Reads the files one after the other; a broken file only gives a failed item. Aborting stops at once, without
 * the item of the file being read.
 */
export async function importPsdBatch(
  reader: PsdReader,
  inputs: readonly PsdBatchInput[],
  options: PsdBatchOptions,
): Promise<{ items: PsdBatchItem[]; cancelled: boolean }> {
  const { fonts, signal, onProgress, onItem } = options;
  const items: PsdBatchItem[] = [];
  const stop = aborted(signal);
  for (const [index, input] of inputs.entries()) {
    if (signal?.aborted) return { items, cancelled: true };
    onProgress?.({ done: index, total: inputs.length, current: input.name });
    const reading = readBatchFile(reader, input, index, fonts);
    const item = await (stop ? Promise.race([reading, stop]) : reading);
    if (item === "aborted" || signal?.aborted) return { items, cancelled: true };
    items.push(item);
    onItem?.(item);
  }
  onProgress?.({ done: inputs.length, total: inputs.length, current: null });
  return { items, cancelled: false };
}

export interface SavePsdOptions {
  readonly id: string;
  readonly name: string;
  readonly kind: LayoutKind;
  /** Library fonts plus the machine families chosen for this file. */
  readonly fonts: readonly PsdFontChoice[];
  readonly images: PsdImageDeps;
  /** My layouts as they are now: a file is not even opened when they cannot take one more. */
  readonly prefs: LayoutPrefs;
  /** File font to chosen family. */
  readonly fontMap?: Readonly<Record<string, string>>;
  readonly onProgress?: (done: number, total: number) => void;
}

/** Opens the file again and finishes it; callers save files one after the other. */
export async function savePsdBatchItem(
  reader: PsdReader,
  input: PsdBatchInput,
  options: SavePsdOptions,
): Promise<PsdSaved> {
  const { id, name, kind, fonts, images, prefs, fontMap, onProgress } = options;
  const full = layoutLimitNote(prefs, "save", id);
  if (full) throw psdFileError(input.name, full);
  let source: PsdSource | undefined;
  try {
    source = await openPsd(reader, input.file, input.name);
    const saved = await finishPsdLayout(source, { id, name, kind, fonts, images, fileName: input.name, onProgress });
    if (!fontMap) return saved;
    return { ...saved, template: remapTemplateFonts(saved.template, psdFontUses(source.doc), fontMap, fonts) };
  } catch (error) {
    throw toAppError(error, "QMR-215", input.name);
  } finally {
    await closeQuietly(source);
  }
}
