// Many photos imported at once, each joining its album as soon as it is done, failures grouped by cause.
import { AppError, refusalCause, toAppError, type PickedPhoto } from "@quilmora/application";
import { MAX_PHOTOS, type PhotoRef } from "@quilmora/domain";

const NAMES_SHOWN = 8;

export interface ImportErrorGroup {
  readonly error: AppError;
  readonly names: readonly string[];
  /** The files were left out because the album holds its 5,000 photos: nothing is wrong with them. */
  readonly albumFull?: true;
}

/** The cause a group of refused files is told and closed by, as the album's record keeps it. */
export const groupCause = (group: ImportErrorGroup): string =>
  refusalCause({ code: group.error.code, albumFull: group.albumFull });

export interface ImportState {
  readonly running: boolean;
  readonly done: number;
  readonly total: number;
}

export const IDLE_IMPORT: ImportState = { running: false, done: 0, total: 0 };

/** What the album did with a photo handed to it. */
export type JoinOutcome = "added" | "held" | "full";

/** What became of one file: the photo the album holds for it, or why it was refused. */
export type FileOutcome = { readonly photo: PhotoRef } | { readonly failure: ImportFailure };

export interface ImportDeps {
  readonly importPhoto: (file: File, source?: unknown) => Promise<PhotoRef>;
  readonly isUnsupportedPhoto: (error: unknown) => boolean;
  readonly concurrency: number;
  /**
   * Puts a photo that is done into the album, right before the first of `before` the album holds (the photos this
   * import added that were picked after it, in pick order), unless that would leave the album fewer than `keep` free
   * places (it holds at most 5,000): whether the album added it, held it already, or had no room for it.
   */
  readonly join: (photo: PhotoRef, before: readonly string[], keep: number) => JoinOutcome;
  /** Told as each file settles, by its place in the pick. */
  readonly onSettled?: (index: number, outcome: FileOutcome) => void;
  readonly onProgress?: (done: number, total: number) => void;
  readonly log?: (message: string) => void;
  /** Once aborted, no further file starts, and the import ends once the running ones have settled. */
  readonly signal?: AbortSignal;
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
    const cause = refusalCause({ code: failure.error.code, albumFull: failure.albumFull });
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
  readonly imported: number;
  /** Every photo the album took or already held, added or already in the store with the same content, in pick order. */
  readonly photos: readonly PhotoRef[];
  /** The files refused, each with its error. */
  readonly failed: readonly ImportFailure[];
  /** The files never started, in pick order, because the import was called off first (its album deleted). */
  readonly notImported: readonly string[];
}

/** A running import. */
export interface PhotoImport {
  /** Settles once every file has settled, or the import was called off and its running files have. */
  readonly result: Promise<PhotoImportRun>;
  /** Starts no further file; settles once the files running have settled, each done photo in its album. */
  pause(): Promise<void>;
  /** Goes on with the files not started, after a `pause` whose reason went away. */
  resume(): void;
  /** How many files have started and not settled yet. */
  running(): number;
  /** It has files running, or will start more: it has not ended, nor paused with nothing running. */
  pending(): boolean;
}

/** `startPhotoImport` run to its end. */
export function runPhotoImport(entries: readonly (File | PickedPhoto)[], deps: ImportDeps): Promise<PhotoImportRun> {
  return startPhotoImport(entries, deps).result;
}

/**
 * Imports with `concurrency` loops over a shared cursor, so files start in pick order. Each photo joins the album
 * the moment it is done, placed among this import's photos by pick order: the album reads in pick order while
 * slower files finish later, and nothing waits behind a slower file, but for the album's last free places, which go
 * by pick order too: a photo done early waits for those picked before it that are still running. Progress counts
 * each file as it settles.
 */
export function startPhotoImport(entries: readonly (File | PickedPhoto)[], deps: ImportDeps): PhotoImport {
  const list = entries.map(picked);
  let cursor = 0;
  let done = 0;
  let paused = false;
  let loops = 0;
  let ended = false;
  let broken: { readonly error: unknown } | null = null;
  /** The photo the album holds of each file, and the ids this import added, by place in the pick. */
  const held: (PhotoRef | undefined)[] = [];
  const added: (string | undefined)[] = [];
  /** The files refused, by place in the pick: their notes read in pick order, whatever order they failed in. */
  const refused: (ImportFailure | undefined)[] = [];
  /** The files started and not settled, by place; of those, the photos done that wait for a place. */
  const unsettled = new Set<number>();
  const waiting = new Map<number, PhotoRef>();
  const idle: (() => void)[] = [];
  let finish: (run: PhotoImportRun) => void = () => undefined;
  let fail: (error: unknown) => void = () => undefined;
  const result = new Promise<PhotoImportRun>((resolve, reject) => {
    finish = resolve;
    fail = reject;
  });

  const settle = (index: number, outcome: FileOutcome) => {
    unsettled.delete(index);
    waiting.delete(index);
    done++;
    deps.onSettled?.(index, outcome);
    deps.onProgress?.(done, list.length);
  };
  const refuse = (index: number, failure: ImportFailure) => {
    (deps.log ?? console.warn)(`[${failure.error.code}] ${failure.name}`);
    refused[index] = failure;
    settle(index, { failure });
  };
  const addedAfter = (index: number): string[] => {
    const ids: string[] = [];
    for (let place = index + 1; place < added.length; place += 1) {
      const id = added[place];
      if (id !== undefined) ids.push(id);
    }
    return ids;
  };
  const pickedBefore = (index: number) => [...unsettled].filter((place) => place < index).length;
  /** Whether the photo settled: it waits while the album's last places may go to files picked before it. */
  const place = (index: number, photo: PhotoRef): boolean => {
    const keep = pickedBefore(index);
    const joined = deps.join(photo, addedAfter(index), keep);
    if (joined === "full" && keep > 0) {
      waiting.set(index, photo);
      return false;
    }
    if (joined === "full") refuse(index, albumFullFailure(list[index]!.file.name));
    else {
      held[index] = photo;
      if (joined === "added") added[index] = photo.id;
      settle(index, { photo });
    }
    return true;
  };
  /** A file settled: the photos waiting for a place try again, in pick order. */
  const placeWaiting = () => {
    for (const index of [...waiting.keys()].sort((a, b) => a - b)) {
      if (!place(index, waiting.get(index)!)) return;
    }
  };
  const importOne = async (index: number) => {
    const { file, source } = list[index]!;
    unsettled.add(index);
    let photo: PhotoRef;
    try {
      photo = await deps.importPhoto(file, source);
    } catch (error) {
      const appError = deps.isUnsupportedPhoto(error)
        ? new AppError("QMR-201", `${file.name}: ${messageOf(error)}`, { cause: error })
        : toAppError(error, unreadable(error) ? "QMR-217" : "QMR-202", file.name);
      refuse(index, { error: appError, name: file.name });
      placeWaiting();
      return;
    }
    if (place(index, photo)) placeWaiting();
  };

  const calledOff = () => deps.signal?.aborted === true;
  const more = () => cursor < list.length && !paused && !calledOff();
  const end = () => {
    if (ended) return;
    ended = true;
    if (broken) return fail(broken.error);
    const failures = refused.filter((failure): failure is ImportFailure => failure !== undefined);
    const seen = new Set<string>();
    const photos = held.filter((photo): photo is PhotoRef => {
      if (!photo || seen.has(photo.id)) return false;
      seen.add(photo.id);
      return true;
    });
    finish({
      done,
      total: list.length,
      imported: photos.length,
      photos,
      failed: [...failures],
      notImported: list.slice(cursor).map(({ file }) => file.name),
    });
  };
  const loopEnded = () => {
    loops -= 1;
    if (loops > 0) return;
    for (const wake of idle.splice(0)) wake();
    if (!paused || cursor >= list.length || calledOff() || broken) end();
  };
  const startLoops = () => {
    for (let n = Math.max(1, deps.concurrency); n > 0; n -= 1) {
      loops += 1;
      void (async () => {
        while (more() && !broken) await importOne(cursor++);
      })()
        .catch((error: unknown) => (broken ??= { error }))
        .finally(loopEnded);
    }
  };
  startLoops();

  return {
    result,
    pause() {
      paused = true;
      if (loops === 0) return Promise.resolve();
      return new Promise<void>((resolve) => idle.push(resolve));
    },
    resume() {
      if (!paused || ended) return;
      paused = false;
      if (loops > 0) return;
      if (more()) startLoops();
      else end();
    },
    running: () => unsettled.size,
    pending: () => !ended && (!paused || loops > 0),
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
