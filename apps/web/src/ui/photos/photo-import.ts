// Many photos imported at once, handed to the screen in small batches, failures grouped by cause.
import { AppError, toAppError, type PickedPhoto } from "@quilmora/application";
import { MAX_PHOTOS, type PhotoRef } from "@quilmora/domain";

/** Photos reach the screen every 12 imports or 1.5 s. */
export const IMPORT_BATCH = 12;
export const IMPORT_BATCH_MS = 1500;
const NAMES_SHOWN = 8;

export interface ImportErrorGroup {
  readonly error: AppError;
  readonly names: readonly string[];
  /** The files were left out because the album holds its 5,000 photos: nothing is wrong with them. */
  readonly albumFull?: true;
}

export interface ImportState {
  readonly running: boolean;
  readonly done: number;
  readonly total: number;
  readonly errors: readonly ImportErrorGroup[];
}

export const IDLE_IMPORT: ImportState = { running: false, done: 0, total: 0, errors: [] };

export interface ImportDeps {
  readonly importPhoto: (file: File, source?: unknown) => Promise<PhotoRef>;
  readonly isUnsupportedPhoto: (error: unknown) => boolean;
  readonly concurrency: number;
  readonly now: () => number;
  /** Gives back the photos of the batch that the album did not take: it holds at most 5,000. */
  readonly onBatch: (photos: PhotoRef[]) => readonly PhotoRef[] | void;
  readonly onProgress?: (done: number, total: number) => void;
  readonly log?: (message: string) => void;
}

/** One file the import refused, with why. */
export interface ImportFailure {
  readonly error: AppError;
  readonly name: string;
  readonly albumFull?: true;
}

const picked = (entry: File | PickedPhoto): PickedPhoto => (entry instanceof File ? { file: entry } : entry);
const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * The browser could not open the picked file itself (gone since it was picked, no permission, or a path the
 * browser could not turn into a file): nothing is known of its content, so it is no damaged photo.
 */
const unreadable = (error: unknown): boolean =>
  error instanceof DOMException && (error.name === "NotReadableError" || error.name === "NotFoundError");

/** A photo imported into the store but not into an album that is full: refused like a file that failed. */
export function albumFullFailure(name: string): ImportFailure {
  return { error: new AppError("QMR-203", `${name} · album đã đủ ${MAX_PHOTOS} ảnh`), name, albumFull: true };
}

/** The failures as one note per cause (a full album apart from its code's other causes), each naming its first files. */
export function importErrorGroups(failures: readonly ImportFailure[]): ImportErrorGroup[] {
  const byCause = new Map<string, { first: ImportFailure; names: string[] }>();
  for (const failure of failures) {
    const cause = failure.albumFull ? "album-full" : failure.error.code;
    const group = byCause.get(cause);
    if (group) group.names.push(failure.name);
    else byCause.set(cause, { first: failure, names: [failure.name] });
  }
  return [...byCause.values()].map(({ first: { error, albumFull }, names }) => {
    const listed = names.slice(0, NAMES_SHOWN).join(", ") + (names.length > NAMES_SHOWN ? "…" : "");
    const last = error.detail ? ` · ${error.detail.split(" · ").at(-1)}` : "";
    const grouped = new AppError(error.code, `${names.length} file: ${listed}${last}`);
    return albumFull ? { error: grouped, names, albumFull } : { error: grouped, names };
  });
}

export interface PhotoImportRun {
  readonly done: number;
  readonly total: number;
  readonly errors: ImportErrorGroup[];
  readonly imported: number;
  /** Every photo the album took or already held, added or already in the store with the same content, in pick order. */
  readonly photos: readonly PhotoRef[];
  /** The files refused, each with its error. */
  readonly failed: readonly ImportFailure[];
}

type Settled = { readonly ref: PhotoRef; readonly name: string } | { readonly failure: ImportFailure };

/** A running import, with what its page does when it is left before the import ends. */
export interface PhotoImport {
  readonly result: Promise<PhotoImportRun>;
  /**
   * Hands every photo already stored to the album at once, in pick order among them, without waiting for the
   * files still running: those join later, in pick order after them.
   */
  handOverNow(): void;
  /** Keeps the photos out of the album until `until` settles (a save on leaving is being written), then goes on. */
  holdBack(until: Promise<unknown>): void;
  /** Photos already stored wait for the album: a page torn down now would lose them. */
  holding(): boolean;
}

/** `startPhotoImport` run to its end. */
export function runPhotoImport(entries: readonly (File | PickedPhoto)[], deps: ImportDeps): Promise<PhotoImportRun> {
  return startPhotoImport(entries, deps).result;
}

/**
 * Imports with `concurrency` loops over a shared cursor. Photos reach the album in the order they were picked,
 * whatever finishes first: the files finished in front of the first one still running are handed over, so that
 * the same pick always gives the same list. Progress counts each file as it finishes.
 */
export function startPhotoImport(entries: readonly (File | PickedPhoto)[], deps: ImportDeps): PhotoImport {
  const list = entries.map(picked);
  let cursor = 0;
  let done = 0;
  /** Files finished behind one still running, by their place in the pick, and how many of them are photos. */
  const waiting = new Map<number, Settled>();
  let waitingPhotos = 0;
  /** Places handed over early, ahead of a file still running, which the pick order then passes by. */
  const handedEarly = new Set<number>();
  let front = 0;
  let batch: { readonly ref: PhotoRef; readonly name: string }[] = [];
  let photos: PhotoRef[] = [];
  let handedAt = deps.now();
  const failures: ImportFailure[] = [];
  let heldBack = 0;
  let resumed: Promise<void> = Promise.resolve();
  const handOver = () => {
    const handed = batch;
    batch = [];
    handedAt = deps.now();
    if (handed.length === 0) return;
    const leftOut = new Set(deps.onBatch(handed.map(({ ref }) => ref)) ?? []);
    if (leftOut.size === 0) return;
    for (const { ref, name } of handed) {
      if (!leftOut.has(ref)) continue;
      const failure = albumFullFailure(name);
      (deps.log ?? console.warn)(`[${failure.error.code}] ${name}`);
      failures.push(failure);
    }
    photos = photos.filter((ref) => !leftOut.has(ref));
  };
  const take = (outcome: Settled) => {
    if ("failure" in outcome) {
      failures.push(outcome.failure);
      return;
    }
    batch.push(outcome);
    photos.push(outcome.ref);
    if (batch.length >= IMPORT_BATCH && heldBack === 0) handOver();
  };
  const settle = (index: number, outcome: Settled) => {
    waiting.set(index, outcome);
    if ("ref" in outcome) waitingPhotos++;
    for (;;) {
      if (handedEarly.delete(front)) {
        front++;
        continue;
      }
      const next = waiting.get(front);
      if (!next) break;
      waiting.delete(front++);
      if ("ref" in next) waitingPhotos--;
      take(next);
    }
    if (batch.length > 0 && heldBack === 0 && deps.now() - handedAt > IMPORT_BATCH_MS) handOver();
  };
  const loop = async () => {
    while (cursor < list.length) {
      const index = cursor++;
      const { file, source } = list[index]!;
      let outcome: Settled;
      try {
        outcome = { ref: await deps.importPhoto(file, source), name: file.name };
      } catch (error) {
        const appError = deps.isUnsupportedPhoto(error)
          ? new AppError("QMR-201", `${file.name}: ${messageOf(error)}`, { cause: error })
          : toAppError(error, unreadable(error) ? "QMR-217" : "QMR-202", file.name);
        (deps.log ?? console.warn)(`[${appError.code}] ${file.name}`);
        outcome = { failure: { error: appError, name: file.name } };
      }
      settle(index, outcome);
      done++;
      deps.onProgress?.(done, list.length);
    }
  };
  const run = async (): Promise<PhotoImportRun> => {
    await Promise.all(Array.from({ length: Math.max(1, deps.concurrency) }, loop));
    while (heldBack > 0) await resumed;
    handOver();
    return {
      done,
      total: list.length,
      errors: importErrorGroups(failures),
      imported: photos.length,
      photos,
      failed: failures.map(({ name, error }) => ({ name, error })),
    };
  };
  return {
    result: run(),
    handOverNow() {
      for (const index of [...waiting.keys()].sort((a, b) => a - b)) {
        take(waiting.get(index)!);
        waiting.delete(index);
        handedEarly.add(index);
      }
      waitingPhotos = 0;
      handOver();
    },
    holdBack(until) {
      heldBack++;
      const over = until.then(
        () => undefined,
        () => undefined,
      );
      resumed = Promise.all([resumed, over]).then(() => undefined);
      void over.then(() => {
        if (--heldBack === 0 && batch.length > 0) handOver();
      });
    },
    holding: () => batch.length > 0 || waitingPhotos > 0,
  };
}

/** When the samples were "taken": 20 October 2026, 08:00 UTC, then 7 minutes apart, in list order. */
export const SAMPLES_TAKEN_AT = Date.UTC(2026, 9, 20, 8, 0);
const SAMPLE_STEP_MS = 7 * 60_000;

/** The built-in sample photos as JPEG files "anh-mau-01.jpg"…, timed so that layout keeps their order. */
export async function sampleFiles(urls: readonly string[], fetchBlob: (url: string) => Promise<Blob>): Promise<File[]> {
  const blobs = await Promise.all(urls.map(fetchBlob));
  return blobs.map(
    (blob, i) =>
      new File([blob], `anh-mau-${String(i + 1).padStart(2, "0")}.jpg`, {
        type: "image/jpeg",
        lastModified: SAMPLES_TAKEN_AT + i * SAMPLE_STEP_MS,
      }),
  );
}
