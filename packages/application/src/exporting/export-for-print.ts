import {
  DEFAULT_NAMING,
  exportBaseName,
  exportPhotoOrder,
  fileNameFrom,
  foldLinesMm,
  printJobs,
  sheetSizeMm,
  type Album,
  type ExportJob,
} from "@quilmora/domain";
import type { OutputFolder } from "../ports/folder-targets";
import type {
  CancelToken,
  EncodedImage,
  ExportData,
  ExportDeps,
  PdfPageMarks,
  RasterizeOptions,
} from "../ports/export";
import { abortQuietly, discardQuietly } from "./export-cleanup";
import { pageLabel } from "./export-labels";
import { encodingFor, ExportCancelled, type ExportProgress, type PrintExportOptions } from "./export-options";

/**
 * Sheet file names of one export. A name already given gets the sheet number, so that no sheet overwrites
 * another in a folder or a ZIP; names are compared regardless of case, as Windows and macOS folders do.
 */
class SheetNames {
  private readonly used = new Set<string>();

  constructor(
    private readonly album: Album,
    private readonly options: PrintExportOptions,
    private readonly sheets: number,
    private readonly date: Date,
  ) {}

  take(job: ExportJob, sheet: number, totalPages: number, extension: string): string {
    const label = pageLabel(job.spreadIndex, job.part, totalPages);
    const values = { album: this.album.name, pageLabel: label, sheet, sheets: this.sheets, date: this.date };
    const { naming } = this.options;
    let stem =
      naming === undefined ? `${exportBaseName(this.album.name)}_trang-${label}` : fileNameFrom(naming, values);
    if (this.used.has(stem.toLowerCase())) {
      const number = String(sheet).padStart(Math.max(2, String(this.sheets).length), "0");
      stem =
        naming === undefined ? `${stem}_${number}` : fileNameFrom(`${naming.trim() || DEFAULT_NAMING}_{so}`, values);
    }
    let name = stem;
    for (let n = 2; this.used.has(name.toLowerCase()); n++) name = `${stem}-${n}`;
    this.used.add(name.toLowerCase());
    return `${name}.${extension}`;
  }
}

function cancelled(cancel: CancelToken): void {
  if (cancel.cancelled) throw new ExportCancelled();
}

/**
 * Prints the album's sheets into one PDF, a ZIP of images, or image files written straight into a folder.
 * Returns the saved file's name, or the folder's name when writing into one. Cancelling surfaces as
 * `ExportCancelled`; sheets already written into a folder stay there, and nothing else is left behind.
 */
export async function exportForPrint(
  album: Album,
  options: PrintExportOptions,
  deps: ExportDeps,
  onProgress: (progress: ExportProgress) => void,
  cancel: CancelToken,
  folder?: OutputFolder,
): Promise<string> {
  const { format, dpi, withBleed, colorSpace } = options;
  const jobs = printJobs(album.spec, options.spreadIndexes ?? album.spreads.map((_, index) => index));
  const total = jobs.length;
  const totalPages = 2 * album.spreads.length;
  const pdf = format.kind === "pdf" ? deps.pdf(colorSpace) : null;
  const zip = !pdf && !folder ? deps.zip() : null;
  const encoding = encodingFor(format);
  const depth = format.kind === "tiff" ? format.bits : 8;
  const extension = format.kind === "tiff" ? "tif" : "jpg";
  const sheetMm = sheetSizeMm(album.spec, withBleed);
  const base = exportBaseName(album.name);
  const names = new SheetNames(album, options, total, new Date());

  const marksFor = (job: ExportJob): PdfPageMarks | undefined => {
    const asked = options.marks;
    if (!asked || (!asked.crop && !asked.fold)) return undefined;
    return { crop: asked.crop, fold: asked.fold ? foldLinesMm(album.spec, job.part) : [] };
  };

  const deliver = async (job: ExportJob, k: number, image: EncodedImage): Promise<void> => {
    if (pdf) {
      await pdf.addPage(image, sheetMm, withBleed ? album.spec.bleedMm : 0, marksFor(job));
      return;
    }
    const name = names.take(job, k + 1, totalPages, extension);
    if (folder) await folder.write(name, image.data);
    else await zip!.add(name, image.data);
  };

  onProgress({ done: 0, total });
  try {
    deps.warmup?.start(exportPhotoOrder(album, jobs));
  } catch {
    // Reading ahead only speeds the export up.
  }
  try {
    try {
      for (let k = 0; k < total; k++) {
        cancelled(cancel);
        const job = jobs[k]!;
        const rasterOptions: RasterizeOptions = { dpi, withBleed, part: job.part, colorSpace, depth, cancel };
        const raster = await deps.rasterizer.rasterize(album, job.spreadIndex, rasterOptions);
        const next = jobs[k + 1];
        if (next) {
          try {
            // Decodes the next sheet's photos while this one encodes.
            deps.rasterizer.prefetch?.(album, next.spreadIndex, { ...rasterOptions, part: next.part });
          } catch {
            // Its failure surfaces when that sheet is really drawn.
          }
        }
        const image = await deps.encoder.encode(raster, encoding, colorSpace, dpi, (fraction) => {
          cancelled(cancel);
          onProgress({ done: k + Math.min(0.99, fraction), total });
        });
        try {
          await deliver(job, k, image);
        } catch (error) {
          await discardQuietly(deps, image);
          throw error;
        }
        onProgress({ done: k + 1, total });
      }
    } finally {
      try {
        deps.warmup?.stop();
      } catch {
        // As at the start.
      }
      try {
        deps.rasterizer.discard?.();
      } catch {
        // Only memory is at stake.
      }
    }
    return await finishOutput();
  } catch (error) {
    await abortQuietly(pdf ?? zip);
    throw error;
  }

  async function finishOutput(): Promise<string> {
    if (pdf) {
      const name = `${base}_ban-in.pdf`;
      const data: ExportData = await pdf.finish();
      if (folder) {
        await folder.write(name, data);
        return folder.name;
      }
      await deps.saver.save(name, data, "application/pdf");
      return name;
    }
    if (folder) return folder.name;
    const name = `${base}_ban-in-${format.kind === "tiff" ? "tiff" : "jpg"}.zip`;
    await deps.saver.save(name, await zip!.finish(), "application/zip");
    return name;
  }
}
