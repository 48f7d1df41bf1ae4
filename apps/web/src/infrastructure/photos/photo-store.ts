// The web photo store: previews, metadata and (when copied) originals in the page database "quilmora", keyed by
// content id. Images are written before the metadata, so a photo is either whole or absent.
import {
  LEVELS,
  PHOTO_TYPES,
  UnsupportedPhotoError,
  photoAnalysisSchema,
  photoSchema,
  type Level,
  type PhotoStore,
  type PhotoType,
  type PreviewChecksums,
  type RestoredPhoto,
  type StoredPhoto,
  type StoredPhotoFiles,
} from "@quilmora/application";
import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { z } from "zod";
import { createIdbAccess, openDb, type IdbAccess } from "../storage/idb";
import { ownerKey } from "../storage/key-value";
import { PhotoWorkerPool, previewChecksumsSchema } from "./photo-worker-pool";
import type { ProcessedPhoto } from "./process-photo";

const metaSchema = photoSchema
  .pick({ id: true, width: true, height: true, takenAt: true, name: true, color: true, analysis: true })
  .extend({
    ownerId: z.string(),
    bytes: z.number().int().nonnegative(),
    type: z.enum(PHOTO_TYPES),
    restored: z.literal(true).optional(),
    // A damaged checksum costs only a read of the previews at the next backup, never the photo.
    previewChecksums: previewChecksumsSchema.optional().catch(() => undefined),
  });

interface PhotoMeta extends StoredPhoto {
  readonly ownerId: string;
  /** Written from a backup: its previews and sizes are the backup's word until the original is imported. */
  readonly restored?: true;
  /** Taken as the previews were written; photos stored before they were kept have none. */
  readonly previewChecksums?: PreviewChecksums;
}

/** What imports need of the import pool. */
export interface PhotoProcessor {
  readonly size: number;
  process(file: File): Promise<ProcessedPhoto>;
}

/** The platform's storage manager, as far as persistence goes. */
export interface PersistentStorage {
  persisted?(): Promise<boolean>;
  persist?(): Promise<boolean>;
}

export interface PhotoStoreOptions {
  readonly db?: IdbAccess;
  readonly processor?: PhotoProcessor;
  readonly storage?: PersistentStorage | undefined;
  readonly now?: () => number;
}

export type LinkedOriginal = (photoId: string) => Promise<Blob | null | undefined>;

const blobKey = (photoId: string, level: Level) => `${photoId}|${level}`;

const HEIC = /\.(heic|heif)$/i;

function refuse(file: File): UnsupportedPhotoError {
  const quoted = `"${file.name}"`;
  return file.type === "image/heic" || HEIC.test(file.name)
    ? new UnsupportedPhotoError(`${quoted} là ảnh HEIC, bản web chưa đọc được. Hãy chuyển sang JPG rồi thử lại.`)
    : new UnsupportedPhotoError(`${quoted} không phải ảnh JPG, PNG hoặc WebP.`);
}

const isPhotoType = (type: string): type is PhotoType => (PHOTO_TYPES as readonly string[]).includes(type);

function refOf(meta: PhotoMeta): PhotoRef {
  return {
    id: meta.id,
    width: meta.width,
    height: meta.height,
    takenAt: meta.takenAt,
    name: meta.name,
    ...(meta.color ? { color: meta.color } : {}),
    ...(meta.analysis ? { analysis: meta.analysis } : {}),
  };
}

/** What a backup lists of a photo: the store's own marks stay out. */
function recordOf(meta: PhotoMeta): StoredPhoto {
  const { ownerId: _owner, restored: _restored, previewChecksums: _checksums, ...photo } = meta;
  return photo;
}

async function askPersistence(storage: PersistentStorage | undefined): Promise<void> {
  try {
    if (!storage?.persist) return;
    if (storage.persisted && (await storage.persisted())) return;
    await storage.persist();
  } catch {
    // The database still works; the platform may just evict it when the disk fills up.
  }
}

export class IdbPhotoStore implements PhotoStore {
  readonly #owner: () => string;
  readonly #linked: LinkedOriginal;
  readonly #db: IdbAccess;
  readonly #processor: PhotoProcessor;
  readonly #storage: PersistentStorage | undefined;
  readonly #now: () => number;
  /** The page builds one store, so this asks at most once per page load. */
  #persistence: Promise<void> | null = null;

  constructor(
    ownerId: () => string,
    linkedOriginal: LinkedOriginal = async () => null,
    options: PhotoStoreOptions = {},
  ) {
    this.#owner = ownerId;
    this.#linked = linkedOriginal;
    this.#db = options.db ?? createIdbAccess(openDb);
    this.#processor = options.processor ?? new PhotoWorkerPool();
    this.#storage = "storage" in options ? options.storage : globalThis.navigator?.storage;
    this.#now = options.now ?? Date.now;
  }

  get concurrency(): number {
    return this.#processor.size;
  }

  import(file: File): Promise<PhotoRef> {
    return this.#import(file, true);
  }

  /**
   * Imports a photo whose original stays outside this store: `keep` puts it where the photo will find it (a link,
   * the shell's library), before the photo is stored, so that no stored photo ever lacks its original.
   */
  importLinked(file: File, keep?: (photoId: string) => Promise<void>): Promise<PhotoRef> {
    return this.#import(file, false, keep);
  }

  async #import(file: File, copy: boolean, keep?: (photoId: string) => Promise<void>): Promise<PhotoRef> {
    await (this.#persistence ??= askPersistence(this.#storage));
    if (!isPhotoType(file.type)) throw refuse(file);
    const processed = await this.#processor.process(file);
    const existing = await this.#meta(processed.id);
    // A damaged or crafted backup must not show one picture and print another: the original, whose hash proves
    // the id, replaces what the backup said.
    if (existing && !existing.restored) {
      // Already stored: only a missing original is added, such as when a linked original moved.
      if (copy && !(await this.hasStoredOriginal(processed.id))) await this.saveOriginal(processed.id, file);
      await keep?.(processed.id);
      return refOf(existing);
    }
    await keep?.(processed.id);
    const meta: PhotoMeta = {
      id: processed.id,
      width: processed.width,
      height: processed.height,
      takenAt: processed.takenAt ?? (file.lastModified > 0 ? file.lastModified : this.#now()),
      name: file.name,
      ...(processed.color ? { color: processed.color } : {}),
      ...(processed.analysis ? { analysis: processed.analysis } : {}),
      ownerId: ownerKey(this.#owner()),
      bytes: file.size,
      type: file.type,
      ...(processed.thumbChecksums ? { previewChecksums: processed.thumbChecksums } : {}),
    };
    // Previews, original and record in one commit: a page that goes mid-import leaves the photo whole or absent,
    // never a preview without its record.
    await this.#db.putAll([
      { store: "photoBlobs", value: processed.thumbs[512], key: blobKey(processed.id, 512) },
      { store: "photoBlobs", value: processed.thumbs[1600], key: blobKey(processed.id, 1600) },
      ...(copy ? [{ store: "photoBlobs" as const, value: file, key: blobKey(processed.id, "orig") }] : []),
      { store: "photoMeta", value: meta },
    ]);
    return refOf(meta);
  }

  /** The metadata record; one that cannot be read counts as absent, so a new import writes it whole again. */
  async #meta(photoId: string): Promise<PhotoMeta | null> {
    const parsed = metaSchema.safeParse(await this.#db.get("photoMeta", photoId));
    return parsed.success ? (parsed.data as PhotoMeta) : null;
  }

  async saveOriginal(photoId: string, file: Blob): Promise<void> {
    await this.#db.put("photoBlobs", file, blobKey(photoId, "orig"));
  }

  async hasStoredOriginal(photoId: string): Promise<boolean> {
    return (await this.#db.get("photoBlobs", blobKey(photoId, "orig"))) instanceof Blob;
  }

  async hasStoredOriginals(photoIds: readonly string[]): Promise<boolean[]> {
    const blobs = await this.#db.getMany(
      "photoBlobs",
      photoIds.map((id) => blobKey(id, "orig")),
    );
    return blobs.map((blob) => blob instanceof Blob);
  }

  async stored(photoId: string): Promise<StoredPhoto | null> {
    const meta = await this.#meta(photoId);
    if (!meta) return null;
    return recordOf(meta);
  }

  async storedFiles(photoIds: readonly string[]): Promise<(StoredPhotoFiles | null)[]> {
    const metas = await this.#db.getMany("photoMeta", photoIds);
    const blobs = await this.#db.getMany(
      "photoBlobs",
      photoIds.flatMap((id) => LEVELS.map((level) => blobKey(id, level))),
    );
    const blobAt = (index: number) => {
      const blob = blobs[index];
      return blob instanceof Blob ? blob : null;
    };
    return metas.map((raw, index) => {
      const parsed = metaSchema.safeParse(raw);
      if (!parsed.success) return null;
      return {
        photo: recordOf(parsed.data as PhotoMeta),
        previews: { 512: blobAt(index * 2), 1600: blobAt(index * 2 + 1) },
        checksums: parsed.data.previewChecksums ?? null,
      };
    });
  }

  async previewChecksums(photoId: string): Promise<PreviewChecksums | null> {
    return (await this.#meta(photoId))?.previewChecksums ?? null;
  }

  async restoreAll(photos: readonly RestoredPhoto[]): Promise<boolean[]> {
    await (this.#persistence ??= askPersistence(this.#storage));
    const found = await this.#db.getMany(
      "photoMeta",
      photos.map(({ photo }) => photo.id),
    );
    const ownerId = ownerKey(this.#owner());
    // A photo listed twice is written once.
    const seen = new Set<string>();
    const written = photos.map(({ photo }, index) => {
      const fresh = !metaSchema.safeParse(found[index]).success && !seen.has(photo.id);
      seen.add(photo.id);
      return fresh;
    });
    // Previews and records in one commit: a photo is never stored without its previews, and each commit's fixed
    // cost is shared by the whole list.
    await this.#db.putAll(
      photos.flatMap(({ photo, previews, checksums }, index) => {
        if (!written[index]) return [];
        const meta: PhotoMeta = {
          ...photo,
          ownerId,
          restored: true,
          ...(checksums ? { previewChecksums: checksums } : {}),
        };
        return [
          ...LEVELS.map((level) => ({
            store: "photoBlobs" as const,
            value: previews[level],
            key: blobKey(photo.id, level),
          })),
          { store: "photoMeta" as const, value: meta },
        ];
      }),
    );
    return written;
  }

  async analysisOf(photoId: string): Promise<PhotoAnalysis | undefined> {
    return (await this.#meta(photoId))?.analysis;
  }

  async saveAnalysis(photoId: string, analysis: PhotoAnalysis): Promise<void> {
    const meta = await this.#meta(photoId);
    if (!meta) return;
    await this.#db.put("photoMeta", { ...meta, analysis: photoAnalysisSchema.parse(analysis) });
  }

  async remove(photoId: string): Promise<void> {
    await this.#db.delete("photoMeta", photoId);
    for (const level of [...LEVELS, "orig"] as const) await this.#db.delete("photoBlobs", blobKey(photoId, level));
  }

  async blob(photoId: string, level: Level): Promise<Blob | null> {
    const stored = await this.#db.get("photoBlobs", blobKey(photoId, level));
    if (stored instanceof Blob) return stored;
    if (level !== "orig") return null;
    return (await this.#linked(photoId)) ?? null;
  }
}
