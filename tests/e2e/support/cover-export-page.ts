// Bundled into the shell's page by the cover test and benchmark: the page's export wiring exporting an album's
// cover, whose photos the caller serves. Files saved without a folder come back to the caller as bytes.
import { ExportCancelled, exportCover, exportCoverParts, type ExportProgress } from "@quilmora/application";
import { COVER_SPEC_TEXTS_VI, coverView, type Album } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { z } from "zod";
import { NativeOriginalsWarmup } from "../../../apps/web/src/infrastructure/desktop/originals-warmup";
import { pickDesktopOutputFolder } from "../../../apps/web/src/infrastructure/desktop/output-folder";
import { withNativeExport } from "../../../apps/web/src/infrastructure/desktop/with-native-export";
import { createExportDeps } from "../../../apps/web/src/infrastructure/export/export-adapters";
import { inPage } from "../../../apps/web/src/infrastructure/export/file-output";
import { libraryUrls } from "../../../apps/web/src/infrastructure/elements/library-urls";
import { fontsReady } from "../../../packages/renderer/src/testing/fonts-ready";

// The page's content policy forbids generated code, as the app's own start arranges.
z.config({ jitless: true });

export const COVER_PHOTO_ROUTE = "/__cover-test/photos/";

/** The photos' files as the caller serves them: "{id}-orig.jpg" and "{id}-1600.jpg". */
const images = new ImageCache({
  photos: {
    async blob(photoId, level) {
      const reply = await fetch(`${COVER_PHOTO_ROUTE}${photoId}-${level}.jpg`);
      return reply.ok ? reply.blob() : null;
    },
  },
  urls: libraryUrls,
});
/** The last file saved without a folder, read back from the shell first when the shell wrote it. */
let saved: { name: string; type: string; blob: Blob } | null = null;
const inPageDeps = createExportDeps(images, libraryUrls);
const deps = {
  ...withNativeExport(
    {
      ...inPageDeps,
      saver: {
        async save(name, data, type) {
          saved = { name, type, blob: inPage(data) };
        },
      },
    },
    { warmup: new NativeOriginalsWarmup() },
  ),
  textData: inPageDeps.textData,
};

interface Run {
  readonly album: Album;
  readonly options: Parameters<typeof exportCover>[1];
  readonly parts: boolean;
  /** A folder of this name is asked for first. */
  readonly folder?: string;
  /** Cancels once the second job has begun. */
  readonly cancelInJob2?: boolean;
}

async function run({ album, options, parts, folder, cancelInJob2 }: Run) {
  const cancel = { cancelled: false };
  const progress: ExportProgress[] = [];
  const onProgress = (step: ExportProgress) => {
    progress.push(step);
    if (cancelInJob2 && step.done > 1) cancel.cancelled = true;
  };
  saved = null;
  // The cover's fonts, however slowly a loaded machine serves them, are waited for before the timing; a face still
  // missing then is the export's to refuse.
  await fontsReady(coverView(album)?.spreads ?? []).catch(() => undefined);
  const started = performance.now();
  try {
    const output = folder ? await pickDesktopOutputFolder(folder) : undefined;
    if (folder && !output) return { error: { name: "no folder" } };
    const name = parts
      ? await exportCoverParts(album, options, deps, COVER_SPEC_TEXTS_VI, onProgress, cancel, output ?? undefined)
      : await exportCover(album, options, deps, onProgress, cancel, output ?? undefined);
    const seconds = (performance.now() - started) / 1000;
    const file = saved as { name: string; type: string; blob: Blob } | null;
    if (!file) return { name, seconds, total: progress.at(-1)?.total };
    const bytes = new Uint8Array(await file.blob.arrayBuffer());
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return { name, seconds, saved: { name: file.name, type: file.type, base64: btoa(binary) } };
  } catch (error) {
    return {
      error: {
        name: error instanceof ExportCancelled ? "ExportCancelled" : (error as Error).name,
        message: (error as Error).message,
      },
    };
  }
}

Object.assign(window, { qmrCover: { run } });
