// Links between photos and their original files through file handles (the `photoSources` store), and the watch
// that notices originals edited outside the page.
import type { ChangedOriginal, PhotoSourceWatch, SourceState } from "@quilmora/application";
import { z } from "zod";
import { createIdbAccess, openDb, type IdbAccess } from "../storage/idb";
import { handlesSupported, isFileHandle, type FileHandleLike } from "./web-photo-sources";

/** Time for an editor that is still writing to finish before a changed original is read again. */
export const SETTLE_MS = 700;
const READ_ATTEMPTS = 3;
const RETRY_STEP_MS = 150;
/** Failures no retry can mend. */
const FINAL_ERRORS = new Set(["NotFoundError", "NotAllowedError", "SecurityError"]);

interface SourceRecord {
  readonly photoId: string;
  readonly handle: FileHandleLike;
  readonly lastModified: number;
  readonly size: number;
}

const recordSchema = z.object({
  photoId: z.string(),
  handle: z.custom<FileHandleLike>(isFileHandle),
  lastModified: z.number(),
  size: z.number(),
});

export interface HandleSourceOptions {
  readonly db?: IdbAccess;
  readonly supported?: () => boolean;
  readonly sleep?: (ms: number) => Promise<void>;
}

async function permission(handle: FileHandleLike): Promise<PermissionState> {
  if (!handle.queryPermission) return "granted";
  try {
    return await handle.queryPermission({ mode: "read" });
  } catch {
    return "denied";
  }
}

export class HandlePhotoSources implements PhotoSourceWatch<File> {
  readonly #db: IdbAccess;
  readonly #supported: () => boolean;
  readonly #sleep: (ms: number) => Promise<void>;
  #records: Promise<Map<string, SourceRecord>> | null = null;

  constructor(options: HandleSourceOptions = {}) {
    this.#db = options.db ?? createIdbAccess(openDb);
    this.#supported = options.supported ?? handlesSupported;
    this.#sleep = options.sleep ?? ((ms) => new Promise((resolve) => setTimeout(resolve, ms)));
  }

  get supported(): boolean {
    return this.#supported();
  }

  /** Every record read once, on first use; a read error counts as no records. */
  #all(): Promise<Map<string, SourceRecord>> {
    this.#records ??= this.#db.getAll("photoSources").then(
      (rows) => {
        const records = new Map<string, SourceRecord>();
        for (const row of rows) {
          const parsed = recordSchema.safeParse(row);
          if (parsed.success) records.set(parsed.data.photoId, parsed.data);
        }
        return records;
      },
      () => new Map(),
    );
    return this.#records;
  }

  async #save(record: SourceRecord): Promise<void> {
    (await this.#all()).set(record.photoId, record);
    await this.#db.put("photoSources", record);
  }

  /** Up to three reads: memory cards and network drives misread now and then. */
  async #read(handle: FileHandleLike): Promise<File | null> {
    for (let attempt = 1; attempt <= READ_ATTEMPTS; attempt++) {
      try {
        const file = await handle.getFile();
        if (file.size > 0) return file;
      } catch (error) {
        if (error instanceof DOMException && FINAL_ERRORS.has(error.name)) return null;
      }
      if (attempt < READ_ATTEMPTS) await this.#sleep(RETRY_STEP_MS * attempt);
    }
    return null;
  }

  async link(photoId: string, source: unknown, file: File): Promise<void> {
    if (!this.supported || !isFileHandle(source)) return;
    await this.#save({ photoId, handle: source, lastModified: file.lastModified, size: file.size });
  }

  async file(photoId: string): Promise<File | null> {
    const record = (await this.#all()).get(photoId);
    if (!record || (await permission(record.handle)) !== "granted") return null;
    return this.#read(record.handle);
  }

  async state(photoId: string): Promise<SourceState> {
    const record = (await this.#all()).get(photoId);
    if (!record) return "not-linked";
    const state = await permission(record.handle);
    if (state === "prompt") return "needs-permission";
    if (state !== "granted") return "missing";
    return (await this.#read(record.handle)) ? "ok" : "missing";
  }

  async changed(photoIds: readonly string[]): Promise<ChangedOriginal<File>[]> {
    const records = await this.#all();
    const candidates: { photoId: string; first: File }[] = [];
    for (const photoId of photoIds) {
      const record = records.get(photoId);
      if (!record || (await permission(record.handle)) !== "granted") continue;
      // A file that cannot be read was moved or deleted: the current photo stays.
      const first = await this.#read(record.handle);
      if (first && (first.lastModified !== record.lastModified || first.size !== record.size)) {
        candidates.push({ photoId, first });
      }
    }
    if (candidates.length === 0) return [];
    await this.#sleep(SETTLE_MS);
    const settled: ChangedOriginal<File>[] = [];
    for (const { photoId, first } of candidates) {
      const record = records.get(photoId);
      const second = record ? await this.#read(record.handle) : null;
      if (second && second.size > 0 && second.size === first.size && second.lastModified === first.lastModified) {
        settled.push({ photoId, file: second });
      }
    }
    return settled;
  }

  async needsPermission(photoIds: readonly string[]): Promise<number> {
    const records = await this.#all();
    let count = 0;
    for (const photoId of photoIds) {
      const record = records.get(photoId);
      if (record && (await permission(record.handle)) === "prompt") count++;
    }
    return count;
  }

  /** Inside a user's click; a refusal or an expired click is ignored until next time. */
  async regrant(photoIds: readonly string[]): Promise<void> {
    const records = await this.#all();
    for (const photoId of photoIds) {
      const record = records.get(photoId);
      if (!record || (await permission(record.handle)) !== "prompt") continue;
      try {
        await record.handle.requestPermission?.({ mode: "read" });
      } catch {
        // Asked again on the next click.
      }
    }
  }

  async moved(oldId: string, newId: string, file: File): Promise<void> {
    const records = await this.#all();
    const record = records.get(oldId);
    if (!record) return;
    if (oldId !== newId) {
      records.delete(oldId);
      await this.#db.delete("photoSources", oldId);
    }
    await this.#save({ photoId: newId, handle: record.handle, lastModified: file.lastModified, size: file.size });
  }
}
