/**
 * The export dependencies inside the shell: the shell encodes sheets and assembles PDFs while it offers slots,
 * and every other dependency reads a shell file back into a blob before it uses it. Without slots everything
 * behaves exactly as the page's own dependencies.
 */
import type { ExportData, ExportDeps, FileBundle, FileSaver, OriginalsWarmup, PdfBuilder } from "@quilmora/application";
import { nativeExportError } from "./desktop-errors";
import { isNativeFile, nativeExport, type NativeExport, type NativeFile } from "./native-export";
import { NativeImageEncoder } from "./native-image-encoder";
import { NativePdfBuilder } from "./native-pdf-builder";
import { nativeExportOn, sharedSlots, type SlotPool } from "./slot-pool";

/** Reads a shell file back; with `dispose` the job is then aborted, which deletes the shell's temporary file. */
export async function nativeFileToBlob(
  file: NativeFile,
  dispose = true,
  client: NativeExport = nativeExport,
): Promise<Blob> {
  let blob: Blob;
  try {
    blob = await client.read(file.nativeJob);
  } catch (error) {
    throw nativeExportError(error);
  }
  if (dispose) await client.abort(file.nativeJob);
  return blob;
}

async function inPage(data: ExportData, client: NativeExport): Promise<Blob> {
  return isNativeFile(data) ? nativeFileToBlob(data, true, client) : data;
}

function readingBackPdf(builder: PdfBuilder, client: NativeExport): PdfBuilder {
  return {
    async addPage(image, sheetMm, bleedMm, marks) {
      await builder.addPage({ ...image, data: await inPage(image.data, client) }, sheetMm, bleedMm, marks);
    },
    finish: () => builder.finish(),
    abort: async () => builder.abort?.(),
  };
}

function readingBackBundle(bundle: FileBundle, client: NativeExport): FileBundle {
  return {
    async add(name, data) {
      await bundle.add(name, await inPage(data, client));
    },
    finish: () => bundle.finish(),
    abort: async () => bundle.abort?.(),
  };
}

function readingBackSaver(saver: FileSaver, client: NativeExport): FileSaver {
  return {
    async save(name, data, mimeType) {
      await saver.save(name, await inPage(data, client), mimeType);
    },
  };
}

export interface NativeExportOptions {
  /** The shell's read-ahead of originals, which the bridge to the shell's originals provides. */
  readonly warmup?: OriginalsWarmup;
  readonly slots?: SlotPool;
  readonly client?: NativeExport;
}

export function withNativeExport(deps: ExportDeps, options: NativeExportOptions = {}): ExportDeps {
  const slots = options.slots ?? sharedSlots;
  const client = options.client ?? nativeExport;
  const warmup = options.warmup ?? deps.warmup;
  return {
    ...deps,
    encoder: new NativeImageEncoder(deps.encoder, slots, client),
    ...(warmup ? { warmup } : {}),
    // Decided when the PDF is made: slots that arrive later still serve the sheets, which are read back then.
    pdf: (colorSpace) =>
      nativeExportOn(slots)
        ? new NativePdfBuilder(colorSpace, "Quilmora", client)
        : readingBackPdf(deps.pdf(colorSpace), client),
    zip: () => readingBackBundle(deps.zip(), client),
    saver: readingBackSaver(deps.saver, client),
  };
}
