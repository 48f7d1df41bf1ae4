import {
  isUnsupportedPhoto,
  type AssetBackupStore,
  type DataSafety,
  type OriginalsStatus,
  type PhotoAnalyzer,
  type PhotoFileActions,
  type PhotoSourceWatch,
  type PickedPhoto,
} from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import { ensureFonts, ImageCache } from "@quilmora/renderer";
import { createDataSafety } from "../infrastructure/data-safety/create-data-safety";
import { WorkerPhotoAnalyzer } from "../infrastructure/analysis/worker-photo-analyzer";
import { libraryUrls } from "../infrastructure/elements/library-urls";
import { HandlePhotoSources } from "../infrastructure/photos/handle-photo-sources";
import { DesktopOriginals } from "../infrastructure/desktop/desktop-originals";
import { DesktopPhotoStore } from "../infrastructure/desktop/desktop-photo-store";
import { DesktopPhotoFiles } from "../infrastructure/desktop/photo-files";
import {
  desktopPhotosFromDrop,
  desktopPickPhotoFolder,
  desktopPickPhotos,
  type DropData as DesktopDropData,
} from "../infrastructure/desktop/photo-drop";
import { DesktopPhotoWatch } from "../infrastructure/desktop/photo-watch";
import { ShellDecoder } from "../infrastructure/desktop/shell-decoder";
import { addTiming } from "../infrastructure/export/export-timing";
import { IdbPhotoStore } from "../infrastructure/photos/photo-store";
import { WebPhotoFiles } from "../infrastructure/photos/web-photo-files";
import {
  isLinkableSource,
  pickPhotoFiles,
  pickPhotoFolder,
  photosFromDrop,
  type DropData,
} from "../infrastructure/photos/web-photo-sources";
import { machine } from "../infrastructure/workers/machine-profile";
import type { ExportImages } from "../infrastructure/export/export-adapters";

/** Decoded images for the views: answers at once with what it holds and reports when something better loaded. */
export type PageImages = ExportImages & { onChange(listener: () => void): () => void };

/** The members of `Services` that the photo import and analysis subsystem provides. */
export interface PhotoServices {
  /** Imports a file, linking to its original where a handle allows, else keeping a copy. */
  readonly importPhoto: (file: File, source?: unknown) => Promise<PhotoRef>;
  /** Null where the browser has no picker: the screen then uses a file input. */
  readonly pickPhotos: (multiple?: boolean) => Promise<PickedPhoto[] | null>;
  readonly pickPhotoFolder: () => Promise<PickedPhoto[] | null>;
  /** Called inside the drop event. */
  readonly photosFromDrop: (data: DropData & DesktopDropData) => Promise<PickedPhoto[]>;
  readonly photoSources: PhotoSourceWatch<File> & { regrant(photoIds: readonly string[]): Promise<void> };
  readonly photoFiles: PhotoFileActions;
  readonly originals: {
    check(photoIds: readonly string[]): Promise<OriginalsStatus>;
    /** Inside a user's click. */
    regrant(photoIds: readonly string[]): Promise<void>;
  };
  readonly isUnsupportedPhoto: (error: unknown) => boolean;
  /** Photos imported at once. */
  readonly importConcurrency: number;
  readonly photoAnalyzer: PhotoAnalyzer;
  readonly images: PageImages;
  /** Without a list, the library's core fonts. */
  readonly ensureFonts: (families?: readonly string[]) => Promise<void>;
  /** Version history, backup files and finding moved originals. */
  readonly dataSafety: DataSafety;
}

export interface PhotoWiring {
  readonly owner: () => string;
  /** Safe mode imports one photo at a time. */
  readonly safe?: boolean;
  /** My images, for backups to carry. */
  readonly assets?: AssetBackupStore;
}

function analyzerOver(store: IdbPhotoStore): PhotoAnalyzer {
  return new WorkerPhotoAnalyzer(
    (id) => store.blob(id, 512),
    (id) => store.analysisOf(id),
    (id, analysis) => store.saveAnalysis(id, analysis),
  );
}

/** The web adapters: photos in the page database, originals linked through file handles where possible. */
export function createPhotoServices({ owner, safe = false, assets }: PhotoWiring): PhotoServices {
  const sources = new HandlePhotoSources();
  const store = new IdbPhotoStore(owner, (id) => sources.file(id));
  const images = new ImageCache({ photos: store, urls: libraryUrls, weak: machine().low });

  async function linkOrCopy(file: File, source?: unknown): Promise<PhotoRef> {
    if (!isLinkableSource(source)) return store.import(file);
    return store.importLinked(file, async (photoId) => {
      try {
        await sources.link(photoId, source, file);
      } catch {
        // A print must never lack its original: keep a copy instead of the link.
        await store.saveOriginal(photoId, file);
      }
    });
  }

  async function importPhoto(file: File, source?: unknown): Promise<PhotoRef> {
    const ref = await linkOrCopy(file, source);
    // A photo imported again after a failed load may have its previews now.
    images.forget(ref.id);
    return ref;
  }

  async function check(photoIds: readonly string[]): Promise<OriginalsStatus> {
    let needPermission = 0;
    const missing: string[] = [];
    const stored = await store.hasStoredOriginals(photoIds);
    for (const [index, id] of photoIds.entries()) {
      if (stored[index]) continue;
      const state = await sources.state(id);
      if (state === "needs-permission") needPermission++;
      if (state !== "ok") missing.push(id);
    }
    return { needPermission, missing };
  }

  return {
    importPhoto,
    pickPhotos: pickPhotoFiles,
    pickPhotoFolder,
    photosFromDrop,
    photoSources: sources,
    photoFiles: new WebPhotoFiles(
      (id) => sources.file(id),
      async (id) => (await store.stored(id))?.bytes,
    ),
    originals: { check, regrant: (photoIds) => sources.regrant(photoIds) },
    isUnsupportedPhoto,
    importConcurrency: safe ? 1 : store.concurrency,
    photoAnalyzer: analyzerOver(store),
    images,
    ensureFonts,
    dataSafety: createDataSafety(store, sources, images, assets ? { assets } : {}),
  };
}

/**
 * Inside the shell: originals go to the shell's ledger (never into the page's database), dropped folders are
 * walked, and the shell decodes originals for print unless safe mode is on.
 */
export function createDesktopPhotoServices({ owner, safe = false, assets }: PhotoWiring): PhotoServices {
  const store = new DesktopPhotoStore(owner);
  const images = new ImageCache({ photos: store, urls: libraryUrls, weak: machine().low });
  if (!safe) images.nativeDecoder = new ShellDecoder({ count: (name) => addTiming(name, 1) });
  const originals = new DesktopOriginals({
    hasStoredOriginals: (ids) => store.hasStoredOriginals(ids),
    forgetImages: (id) => images.forget(id),
  });
  const watch = new DesktopPhotoWatch();

  return {
    importPhoto: async (file) => {
      const ref = await store.import(file);
      images.forget(ref.id);
      return ref;
    },
    pickPhotos: desktopPickPhotos,
    pickPhotoFolder: desktopPickPhotoFolder,
    photosFromDrop: async (data) => (await desktopPhotosFromDrop(data)).map((file) => ({ file })),
    photoSources: watch,
    photoFiles: new DesktopPhotoFiles(),
    originals: { check: (ids) => originals.check(ids), regrant: () => originals.regrant() },
    isUnsupportedPhoto,
    importConcurrency: safe ? 1 : store.concurrency,
    photoAnalyzer: analyzerOver(store),
    images,
    ensureFonts,
    // The shell searches the folder itself; the page never sees its files.
    dataSafety: createDataSafety(store, { link: async () => undefined }, images, {
      ...(assets ? { assets } : {}),
      override: (ids, onProgress, onPicked, hints) => originals.relinkFromFolder(ids, onProgress, onPicked, hints),
    }),
  };
}
