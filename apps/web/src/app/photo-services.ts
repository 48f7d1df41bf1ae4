import {
  isUnsupportedPhoto,
  type OriginalsStatus,
  type PhotoAnalyzer,
  type PhotoFileActions,
  type PhotoSourceWatch,
  type PickedPhoto,
} from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import { ImageCache } from "@quilmora/renderer";
import { WorkerPhotoAnalyzer } from "../infrastructure/analysis/worker-photo-analyzer";
import { libraryUrls } from "../infrastructure/library-urls";
import { HandlePhotoSources } from "../infrastructure/photos/handle-photo-sources";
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

/** The members of `Services` that the photo import and analysis subsystem provides. */
export interface PhotoServices {
  /** Imports a file, linking to its original where a handle allows, else keeping a copy. */
  readonly importPhoto: (file: File, source?: unknown) => Promise<PhotoRef>;
  /** Null where the browser has no picker: the screen then uses a file input. */
  readonly pickPhotos: (multiple?: boolean) => Promise<PickedPhoto[] | null>;
  readonly pickPhotoFolder: () => Promise<PickedPhoto[] | null>;
  /** Called inside the drop event. */
  readonly photosFromDrop: (data: DropData) => Promise<PickedPhoto[]>;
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
  /** The page's one source of decoded images, over the photo store. */
  readonly images: ImageCache;
}

export interface PhotoWiring {
  readonly owner: () => string;
  /** Safe mode imports one photo at a time. */
  readonly safe?: boolean;
}

/** The web adapters: photos in the page database, originals linked through file handles where possible. */
export function createPhotoServices({ owner, safe = false }: PhotoWiring): PhotoServices {
  const sources = new HandlePhotoSources();
  const store = new IdbPhotoStore(owner, (id) => sources.file(id));

  async function importPhoto(file: File, source?: unknown): Promise<PhotoRef> {
    if (!isLinkableSource(source)) return store.import(file);
    const ref = await store.importLinked(file);
    try {
      await sources.link(ref.id, source, file);
    } catch {
      // A print must never lack its original: keep a copy instead of the link.
      await store.saveOriginal(ref.id, file);
    }
    return ref;
  }

  async function check(photoIds: readonly string[]): Promise<OriginalsStatus> {
    let needPermission = 0;
    const missing: string[] = [];
    for (const id of photoIds) {
      if (await store.hasStoredOriginal(id)) continue;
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
    photoAnalyzer: new WorkerPhotoAnalyzer(
      (id) => store.blob(id, 512),
      (id) => store.analysisOf(id),
      (id, analysis) => store.saveAnalysis(id, analysis),
    ),
    images: new ImageCache({ photos: store, urls: libraryUrls, weak: machine().low }),
  };
}
