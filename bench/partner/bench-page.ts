// The page side of the partner benchmark: a partner album's photos downloaded by the page's downloader, first
// dropped as they arrive (the downloads alone), then handed to the album's import in the shell.
import {
  importFromVarsheen,
  isUnsupportedPhoto,
  type VarsheenGateway,
  type VarsheenImportResult,
} from "@quilmora/application";
import type { PhotoRef, VarsheenPhoto } from "@quilmora/domain";
import { DesktopPhotoStore } from "../../apps/web/src/infrastructure/desktop/desktop-photo-store";
import { PhotoWorkerPool } from "../../apps/web/src/infrastructure/photos/photo-worker-pool";
import { FetchVarsheenDownloader } from "../../apps/web/src/infrastructure/varsheen/fetch-varsheen-downloader";
import { wrapWorker } from "../../apps/web/src/infrastructure/workers/watched-worker-pool";
import { runPhotoImport } from "../../apps/web/src/ui/photos/photo-import";

const ALBUM = "bench";

/** The service's listing, read by the driver, answered as the service would. */
const listed = (photos: readonly VarsheenPhoto[]): VarsheenGateway => ({
  status: async () => null,
  connect: async () => ({ ok: false, reason: "disabled" }),
  disconnect: async () => false,
  albums: async () => ({ ok: true, albums: [] }),
  photos: async () => ({ ok: true, photos }),
});

function checked(result: VarsheenImportResult, count: number): void {
  if (!result.ok) throw new Error(`the import did not start: ${result.reason}`);
  if (result.failed.length > 0) throw new Error(`${result.failed.length} failed: ${String(result.failed[0]!.error)}`);
  if (result.downloaded !== count) throw new Error(`${result.downloaded} of ${count} arrived`);
}

export interface Downloads {
  readonly seconds: number;
  readonly bytes: number;
}

/** Every photo downloaded three at a time, each file dropped as soon as its batch is handed over. */
export async function download(photos: readonly VarsheenPhoto[]): Promise<Downloads> {
  let bytes = 0;
  const start = performance.now();
  const result = await importFromVarsheen(
    {
      gateway: listed(photos),
      downloader: new FetchVarsheenDownloader(),
      accept: async (files) => {
        for (const file of files) bytes += file.size;
      },
      onBatchError: () => undefined,
    },
    ALBUM,
    "all",
  );
  const seconds = (performance.now() - start) / 1000;
  checked(result, photos.length);
  return { seconds, bytes };
}

export interface Imported {
  readonly seconds: number;
  readonly photos: number;
  readonly workers: number;
}

/** Every photo downloaded and imported as the photos page does: the shell keeps the originals. */
export async function importAll(photos: readonly VarsheenPhoto[], photoScript: string): Promise<Imported> {
  const processor = new PhotoWorkerPool({
    create: () => wrapWorker(() => new Worker(photoScript, { type: "module", name: "photo-worker" })),
  });
  const store = new DesktopPhotoStore(() => ALBUM, { processor });
  const held: PhotoRef[] = [];
  const start = performance.now();
  const result = await importFromVarsheen(
    {
      gateway: listed(photos),
      downloader: new FetchVarsheenDownloader(),
      accept: async (files) => {
        const run = await runPhotoImport(files, {
          importPhoto: (file) => store.import(file),
          isUnsupportedPhoto,
          concurrency: store.concurrency,
          join: (photo) => {
            held.push(photo);
            return "added";
          },
        });
        return { photos: run.photos, failed: run.failed };
      },
      onBatchError: () => undefined,
    },
    ALBUM,
    "all",
  );
  const seconds = (performance.now() - start) / 1000;
  checked(result, photos.length);
  return { seconds, photos: held.length, workers: store.concurrency };
}
