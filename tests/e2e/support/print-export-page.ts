// Bundled into a page on the shell's origin by the print-export test: the page's export wiring (the composition
// root's export services, inside the shell) printing an album whose photos the test serves.
import {
  ExportCancelled,
  exportForPrint,
  printFolderName,
  type ExportProgress,
  type PrintExportOptions,
} from "@quilmora/application";
import { preflight, type Album, type PhotoRef } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { z } from "zod";
import { pane, photoEl, spread, textEl } from "../../../packages/domain/src/testing/album-fixture";
import { createExportServices } from "../../../apps/web/src/app/export-services";
import { libraryUrls } from "../../../apps/web/src/infrastructure/library-urls";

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

const frame = (id: string, photoId: string, x: number, y: number, w: number, h: number) =>
  photoEl(id, photoId, 0, { x, y, w, h, crop: { x: 50, y: 50, zoom: 1 } });

/**
 * "Đám cưới Hà & Nam", 20 × 20 cm pages printed flat with 3 mm bleed: a spread of two photos and a Lora title,
 * and a spread whose right page holds the 800 × 600 photo in a 180 × 140 mm frame.
 */
export function weddingAlbum(photos: readonly PhotoRef[]): Album {
  return {
    schemaVersion: 1,
    id: "album-ha-nam",
    ownerId: "user-1",
    name: "Đám cưới Hà & Nam",
    spec: { pageWidthMm: 200, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 5 },
    photos,
    spreads: [
      spread(
        "s1",
        pane("s1f", "full", [
          frame("a", "p_a", 0, 0, 50, 100),
          frame("b", "p_b", 55, 10, 40, 55),
          textEl("t", {
            x: 55,
            y: 75,
            w: 40,
            h: 12,
            text: "Hà & Nam",
            font: "Lora",
            size: 8,
            color: "#5A3A22",
            maskCrop: { x: 50, y: 50, zoom: 1 },
          }),
        ]),
      ),
      spread("s2", pane("s2f", "full", [frame("c", "p_c", 0, 0, 50, 100), frame("d", "p_small", 52.5, 15, 45, 70)])),
    ],
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
  };
}

let album: Album | undefined;

// Counts the bands the shell was sent, so the test knows which side encoded the sheets.
let shellBands = 0;
const send = window.fetch.bind(window);
window.fetch = (input, init) => {
  if (String(input).startsWith("/__desktop/export/band")) shellBands++;
  return send(input, init);
};

function setup(photos: PhotoRef[]): { folder: string } {
  album = weddingAlbum(photos);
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
  shellBands = 0;
  const progress: ExportProgress[] = [];
  const onProgress = (step: ExportProgress) => {
    progress.push(step);
    if (cancelInSheet2 && step.done > 1.2) cancel.cancelled = true;
  };
  try {
    const folder = await pickOutputFolder(printFolderName(album!));
    if (!folder) return { error: { name: "no folder" } };
    const name = await exportForPrint(album!, options, exportDeps, onProgress, cancel, folder);
    return { name, shellBands };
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
