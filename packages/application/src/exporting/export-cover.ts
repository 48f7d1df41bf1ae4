import {
  acrylicView,
  coverFileName,
  coverPartNames,
  coverSheetMm,
  coverSpecText,
  coverView,
  coverWindows,
  exportPhotoOrder,
  foilDpi,
  foilPlates,
  foilView,
  windowView,
  type Album,
  type CoverSpecTexts,
  type MmRect,
  type OutputColorSpace,
} from "@quilmora/domain";
import type { OutputFolder } from "../ports/folder-targets";
import type {
  CancelToken,
  EncodedImage,
  ExportData,
  ExportDeps,
  FileBundle,
  ImageEncoding,
  PdfBuilder,
} from "../ports/export";
import { abortQuietly, discardQuietly } from "./export-cleanup";
import { encodingFor, ExportCancelled, type ExportProgress, type PrintExportOptions } from "./export-options";

/** The print options without a spread selection: a cover is one sheet. */
export type CoverExportOptions = Pick<PrintExportOptions, "format" | "dpi" | "withBleed" | "colorSpace">;

/** The export ports plus text as a file, UTF-8 with a byte-order mark so that Windows editors show Vietnamese. */
export interface CoverExportDeps extends ExportDeps {
  readonly textData: (text: string) => ExportData;
}

export const NO_COVER_MESSAGE = "Album chưa có bìa";
export const PHOTO_COVER_MESSAGE = "Bìa này là bìa in ảnh";

const PLATE_ENCODING: ImageEncoding = { kind: "tiff", bits: 8, compression: "lzw" };

const MIME: Readonly<Record<CoverExportOptions["format"]["kind"], string>> = {
  pdf: "application/pdf",
  tiff: "image/tiff",
  jpg: "image/jpeg",
};

function stopIfCancelled(cancel: CancelToken): void {
  if (cancel.cancelled) throw new ExportCancelled();
}

function quietly(step: () => void): void {
  try {
    step();
  } catch {
    // Reading ahead and freeing memory never decide an export's outcome.
  }
}

/**
 * Exports a printed photo cover as one sheet (back, spine, front and wrap) in the chosen format. Returns the
 * file's name, or the folder's when writing into one. Whatever was made and not delivered is dropped.
 */
export async function exportCover(
  album: Album,
  options: CoverExportOptions,
  deps: ExportDeps,
  onProgress: (progress: ExportProgress) => void,
  cancel: CancelToken,
  folder?: OutputFolder,
): Promise<string> {
  const view = coverView(album);
  const sheet = coverSheetMm(album, options.withBleed);
  if (!view || !sheet) throw new Error(NO_COVER_MESSAGE);
  const { format, dpi, withBleed, colorSpace } = options;
  const encoding = encodingFor(format);
  const depth = format.kind === "tiff" ? format.bits : 8;
  const name = coverFileName(album, format.kind);
  onProgress({ done: 0, total: 1 });
  // State kept from an inner page would be taken for this sheet: same album id, same spread index.
  quietly(() => deps.rasterizer.discard?.());
  quietly(() => deps.warmup?.start(exportPhotoOrder(view, [{ spreadIndex: 0, part: "spread" }])));
  let pdf: PdfBuilder | null = null;
  let image: EncodedImage | null = null;
  try {
    stopIfCancelled(cancel);
    const raster = await deps.rasterizer.rasterize(view, 0, {
      dpi,
      withBleed,
      part: "spread",
      colorSpace,
      depth,
      cancel,
    });
    image = await deps.encoder.encode(raster, encoding, colorSpace, dpi, (fraction) => {
      stopIfCancelled(cancel);
      onProgress({ done: Math.min(0.99, fraction), total: 1 });
    });
    stopIfCancelled(cancel);
    let data: ExportData = image.data;
    if (format.kind === "pdf") {
      pdf = deps.pdf(colorSpace);
      await pdf.addPage(image, { width: sheet.widthMm, height: sheet.heightMm }, withBleed ? album.spec.bleedMm : 0);
      image = null;
      data = await pdf.finish();
    }
    stopIfCancelled(cancel);
    if (folder) await folder.write(name, data);
    else await deps.saver.save(name, data, MIME[format.kind]);
    image = null;
    pdf = null;
  } catch (error) {
    if (image) await discardQuietly(deps, image);
    await abortQuietly(pdf);
    throw error;
  } finally {
    quietly(() => deps.warmup?.stop());
    quietly(() => deps.rasterizer.discard?.());
  }
  onProgress({ done: 1, total: 1 });
  return folder ? folder.name : name;
}

interface PartJob {
  readonly name: string;
  readonly view: Album | null;
  readonly rect: MmRect;
  readonly plate: boolean;
}

function partJobs(album: Album, extension: string): PartJob[] {
  const names = coverPartNames(album, extension);
  const jobs: PartJob[] = [];
  if (album.cover?.kind === "material") {
    coverWindows(album).forEach((window, i) =>
      jobs.push({ name: names.windows[i]!, view: windowView(album, window), rect: window.print, plate: false }),
    );
  }
  if (album.cover?.kind === "acrylic") {
    const view = acrylicView(album);
    const region = view ? { x: 0, y: 0, w: 2 * view.spec.pageWidthMm, h: view.spec.pageHeightMm } : null;
    if (region) jobs.push({ name: names.acrylic, view, rect: region, plate: false });
  }
  for (const plate of foilPlates(album)) {
    jobs.push({ name: names.plates[plate.part], view: foilView(album, plate), rect: plate.rect, plate: true });
  }
  return jobs;
}

/**
 * Exports what a workshop needs for a material or acrylic cover: window prints, the print under the acrylic,
 * one foil plate per part and the cover data sheet, as a ZIP file or into a folder. Returns the bundle's name
 * or the folder's. A cancel or a failure leaves no bundle and no temporary file behind; files already written
 * into a folder stay.
 */
export async function exportCoverParts(
  album: Album,
  options: CoverExportOptions,
  deps: CoverExportDeps,
  texts: CoverSpecTexts,
  onProgress: (progress: ExportProgress) => void,
  cancel: CancelToken,
  folder?: OutputFolder,
): Promise<string> {
  const cover = album.cover;
  if (!cover) throw new Error(NO_COVER_MESSAGE);
  if (cover.kind === "photo") throw new Error(PHOTO_COVER_MESSAGE);
  const { format, dpi, colorSpace } = options;
  const extension = format.kind === "tiff" ? "tif" : format.kind;
  const names = coverPartNames(album, extension);
  const jobs = partJobs(album, extension);
  const total = jobs.length + 1;
  const zip: FileBundle | null = folder ? null : deps.zip();
  const deliver = async (name: string, data: ExportData) => {
    if (folder) await folder.write(name, data);
    else await zip!.add(name, data);
  };
  onProgress({ done: 0, total });
  quietly(() => deps.rasterizer.discard?.());
  try {
    for (const [i, job] of jobs.entries()) {
      stopIfCancelled(cancel);
      if (!job.view) continue;
      await exportPart(job, i);
      onProgress({ done: i + 1, total });
    }
    stopIfCancelled(cancel);
    await deliver(names.spec, deps.textData(coverSpecText(album, texts, extension)));
    onProgress({ done: total, total });
    if (folder) return folder.name;
    stopIfCancelled(cancel);
    await deps.saver.save(names.bundle, await zip!.finish(), "application/zip");
    return names.bundle;
  } catch (error) {
    await abortQuietly(zip);
    throw error;
  } finally {
    quietly(() => deps.rasterizer.discard?.());
  }

  async function exportPart(job: PartJob, i: number): Promise<void> {
    const plateDpi = job.plate ? foilDpi(job.rect.w, job.rect.h) : dpi;
    const space: OutputColorSpace = job.plate ? "srgb" : colorSpace;
    const encoding = job.plate ? PLATE_ENCODING : encodingFor(format);
    const depth = job.plate ? 8 : format.kind === "tiff" ? format.bits : 8;
    let image: EncodedImage | null = null;
    let pdf: PdfBuilder | null = null;
    try {
      const raster = await deps.rasterizer.rasterize(job.view!, 0, {
        dpi: plateDpi,
        withBleed: false,
        part: "spread",
        colorSpace: space,
        depth,
        cancel,
      });
      image = await deps.encoder.encode(raster, encoding, space, plateDpi, (fraction) => {
        stopIfCancelled(cancel);
        onProgress({ done: i + Math.min(0.99, fraction), total });
      });
      quietly(() => deps.rasterizer.discard?.());
      stopIfCancelled(cancel);
      let data: ExportData = image.data;
      if (!job.plate && format.kind === "pdf") {
        pdf = deps.pdf(space);
        await pdf.addPage(image, { width: job.rect.w, height: job.rect.h }, 0);
        image = null;
        data = await pdf.finish();
      }
      await deliver(job.name, data);
      image = null;
      pdf = null;
    } catch (error) {
      if (image) await discardQuietly(deps, image);
      await abortQuietly(pdf);
      throw error;
    }
  }
}
