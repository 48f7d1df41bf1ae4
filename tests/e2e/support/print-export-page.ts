// Bundled into the shell's page by the print-export test and benchmark: the page's export wiring (the composition
// root's export services, inside the shell) printing an album whose photos the caller serves.
import {
  ExportCancelled,
  exportForPrint,
  printFolderName,
  type ExportProgress,
  type PrintExportOptions,
} from "@quilmora/application";
import { preflight, type Album } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { z } from "zod";
import { createExportServices } from "../../../apps/web/src/app/export-services";
import { ShellDecoder } from "../../../apps/web/src/infrastructure/desktop/shell-decoder";
import { libraryUrls } from "../../../apps/web/src/infrastructure/elements/library-urls";

// The page's content policy forbids generated code, as the app's own start arranges.
z.config({ jitless: true });

export const PHOTO_ROUTE = "/__print-test/photos/";

/** The photos' files as the test serves them: "{id}-orig.jpg" and "{id}-1600.jpg"; a deleted one answers 404. */
const images = new ImageCache({
  photos: {
    async blob(photoId, level) {
      const reply = await fetch(`${PHOTO_ROUTE}${photoId}-${level}.jpg`);
      return reply.ok ? reply.blob() : null;
    },
  },
  urls: libraryUrls,
});
const { exportDeps, pickOutputFolder } = createExportServices({ images, urls: libraryUrls, desktop: true });

let album: Album | undefined;

// Counts the sheets the shell encoded, each of which first gets its colour tables (the bands themselves travel
// from workers), so the test knows which side encoded the sheets.
let shellSheets = 0;
const send = window.fetch.bind(window);
window.fetch = (input, init) => {
  if (String(input).startsWith("/__desktop/export/color")) shellSheets++;
  return send(input, init);
};

/** The album to print; with `shellDecoder` the shell decodes the originals its ledger knows, as in the app. */
function setup(next: Album, options: { shellDecoder?: boolean } = {}): { folder: string } {
  album = next;
  if (options.shellDecoder) images.nativeDecoder = new ShellDecoder();
  return { folder: printFolderName(album) };
}

function check() {
  const result = preflight(album!);
  return { codes: [...new Set(result.issues.map((issue) => issue.code))], minPpi: result.minPpi };
}

interface Run {
  readonly options: PrintExportOptions;
  /** "0" runs the page's own encoders, as the local-storage switch asks. */
  readonly nativeExport: "0" | "1";
  readonly cancelInSheet2?: boolean;
}

async function run({ options, nativeExport, cancelInSheet2 }: Run) {
  localStorage.setItem("qmr.nativeExport", nativeExport);
  const cancel = { cancelled: false };
  shellSheets = 0;
  const progress: ExportProgress[] = [];
  const onProgress = (step: ExportProgress) => {
    progress.push(step);
    if (cancelInSheet2 && step.done > 1.2) cancel.cancelled = true;
  };
  try {
    const folder = await pickOutputFolder(printFolderName(album!));
    if (!folder) return { error: { name: "no folder" } };
    const name = await exportForPrint(album!, options, exportDeps, onProgress, cancel, folder);
    return { name, shellSheets };
  } catch (error) {
    const { code, detail } = error as { code?: string; detail?: string };
    return {
      error: {
        name: error instanceof ExportCancelled ? "ExportCancelled" : (error as Error).name,
        message: (error as Error).message,
        ...(code ? { code } : {}),
        ...(detail ? { detail } : {}),
      },
    };
  }
}

Object.assign(window, { qmrPrint: { setup, check, run } });
