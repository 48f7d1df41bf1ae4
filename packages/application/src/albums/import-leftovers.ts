import type { VarsheenPick, VarsheenSource } from "@quilmora/domain";
import { z } from "zod";
import { ERROR_CODES, type ErrorCode } from "../errors/error-catalog";

/**
 * A picked file as an album's import record knows it, without reading it again: two files of one name (two cameras'
 * DSC_0001.jpg) differ in size or modification time.
 */
export interface PickedFile {
  readonly name: string;
  readonly size: number;
  /** Its modification time, in ms. */
  readonly modified: number;
}

/** The partner download a file came from: it is fetched again that way, not picked on this computer. */
export interface PartnerOrigin {
  readonly albumId: string;
  readonly pick: VarsheenPick;
  readonly source?: VarsheenSource;
}

/** A file the record tells of, with where it came from when that was a partner download. */
export interface LeftFile extends PickedFile {
  readonly from?: PartnerOrigin;
}

/** Why an import refused a file. */
export interface Refusal {
  readonly code: ErrorCode;
  readonly detail: string;
  /** Left out because the album holds its 5,000 photos: nothing is wrong with the file. */
  readonly albumFull?: true;
}

export type RefusedFile = LeftFile & Refusal;

/**
 * What became of one file of an import: "waiting" to be imported (not started, or running), "joined" (the album took
 * or held its photo, which is not yet known to be stored), "done" (its photo is stored, or it was refused).
 */
export type RecordedFile = PickedFile &
  ({ readonly state: "waiting" | "done" } | { readonly state: "joined"; readonly photo: string });

/** An import into the album, kept until every file's outcome is safe. */
export interface RecordedImport {
  readonly id: string;
  readonly from?: PartnerOrigin;
  /** Every file it was given, in pick order. */
  readonly files: readonly RecordedFile[];
  /** Its refusals, told once it has ended. */
  readonly refused: readonly RefusedFile[];
  /** It has ended on the page: its files never started are missing already, its refusals told. */
  readonly ended?: true;
}

/** Files the album is told of, out of how many picked files (each counted once) they were among. */
export interface FileNote<F extends LeftFile> {
  readonly picked: readonly string[];
  readonly files: readonly F[];
}

/**
 * What an album keeps of the imports into it from one page load to the next: the imports not yet safe, the files
 * an import never imported because it was cut short (or whose photos a failed save lost), the files refused, and a
 * last save that failed with no screen showing the album.
 */
export interface ImportLeftovers {
  readonly version: 2;
  readonly imports: readonly RecordedImport[];
  /** `picked` counts the files of the cut imports picked on this computer; partner files are fetched again. */
  readonly missing: FileNote<LeftFile> | null;
  readonly refused: FileNote<RefusedFile> | null;
  readonly unsaved: { readonly code: ErrorCode; readonly detail: string } | null;
}

const originSchema = z.object({
  albumId: z.string(),
  pick: z.enum(["liked", "all"]),
  source: z.enum(["google_drive", "tunnel", "other"]).optional(),
});
const pickedSchema = z.object({
  name: z.string(),
  size: z.number().int().nonnegative(),
  modified: z.number(),
});
const leftSchema = pickedSchema.extend({ from: originSchema.optional() });
const refusalSchema = {
  code: z.enum(ERROR_CODES),
  detail: z.string(),
  albumFull: z.literal(true).optional(),
};
const refusedSchema = leftSchema.extend(refusalSchema);
const recordedFileSchema = z.union([
  pickedSchema.extend({ state: z.enum(["waiting", "done"]) }),
  pickedSchema.extend({ state: z.literal("joined"), photo: z.string() }),
]);
const noteSchema = <F extends z.ZodTypeAny>(file: F) => z.object({ picked: z.array(z.string()), files: z.array(file) });

export const importLeftoversSchema = z.object({
  version: z.literal(2),
  imports: z.array(
    z.object({
      id: z.string(),
      from: originSchema.optional(),
      files: z.array(recordedFileSchema),
      refused: z.array(refusedSchema),
      ended: z.literal(true).optional(),
    }),
  ),
  missing: noteSchema(leftSchema).nullable(),
  refused: noteSchema(refusedSchema).nullable(),
  unsaved: z.object({ code: z.enum(ERROR_CODES), detail: z.string() }).nullable(),
});

export const NO_LEFTOVERS: ImportLeftovers = { version: 2, imports: [], missing: null, refused: null, unsaved: null };

export const isEmptyLeftovers = (leftovers: ImportLeftovers): boolean =>
  leftovers.imports.length === 0 && !leftovers.missing && !leftovers.refused && !leftovers.unsaved;

/** Where each album's leftovers are kept, by user and album. */
export interface ImportLeftoversStore {
  read(userId: string, albumId: string): ImportLeftovers;
  /**
   * Never throws: a store that refuses only loses the notes. Not `lasting`, the change is kept on this page only
   * until the next lasting write, and nobody is told of it.
   */
  write(userId: string, albumId: string, leftovers: ImportLeftovers, lasting?: boolean): void;
  /** The album was deleted: nothing of it is kept. */
  remove(userId: string, albumId: string): void;
  /** Tells `listener` of every lasting write; returns what stops telling. */
  onChange(listener: () => void): () => void;
}

/**
 * How the record knows a file again: a partner file by its partner album and name (a new download gets a new time),
 * a file of this computer by its size, modification time and name.
 */
export function leftFileKey(file: LeftFile): string {
  return file.from ? `varsheen/${file.from.albumId}/${file.name}` : `${file.size}/${file.modified}/${file.name}`;
}

const keyIn = (from: PartnerOrigin | undefined) => (file: PickedFile) => leftFileKey(from ? { ...file, from } : file);

const picked = (file: PickedFile): PickedFile => ({ name: file.name, size: file.size, modified: file.modified });
const left = (file: PickedFile, from: PartnerOrigin | undefined): LeftFile =>
  from ? { ...picked(file), from } : picked(file);

/** `note` with `files` added (a file already there replaced) and the keys of `pick` counted once. */
function noted<F extends LeftFile>(
  note: FileNote<F> | null,
  files: readonly F[],
  pick: readonly string[],
): FileNote<F> {
  const adding = new Set(files.map(leftFileKey));
  const kept = (note?.files ?? []).filter((file) => !adding.has(leftFileKey(file)));
  return { picked: [...new Set([...(note?.picked ?? []), ...pick])], files: [...kept, ...files] };
}

/** `note` without the files `drop` names; null once none is left. The same value when none was there. */
function without<F extends LeftFile>(note: FileNote<F> | null, drop: (file: F) => boolean): FileNote<F> | null {
  if (!note || !note.files.some(drop)) return note;
  const files = note.files.filter((file) => !drop(file));
  return files.length === 0 ? null : { ...note, files };
}

const changeImport = (
  leftovers: ImportLeftovers,
  id: string,
  change: (run: RecordedImport) => RecordedImport,
): ImportLeftovers => ({
  ...leftovers,
  imports: leftovers.imports.map((run) => (run.id === id ? change(run) : run)),
});

const setFile = (run: RecordedImport, index: number, file: RecordedFile): RecordedImport => ({
  ...run,
  files: run.files.map((was, at) => (at === index ? file : was)),
});

export function importBegun(
  leftovers: ImportLeftovers,
  run: { readonly id: string; readonly files: readonly PickedFile[]; readonly from?: PartnerOrigin },
): ImportLeftovers {
  const files = run.files.map((file): RecordedFile => ({ ...picked(file), state: "waiting" }));
  const begun: RecordedImport = { id: run.id, ...(run.from ? { from: run.from } : {}), files, refused: [] };
  return { ...leftovers, imports: [...leftovers.imports.filter(({ id }) => id !== run.id), begun] };
}

/**
 * The album took or held the photo of file `index`: done at once when it is stored already. The file is missing
 * and refused no more, whichever import left it out.
 */
export function fileJoined(
  leftovers: ImportLeftovers,
  id: string,
  index: number,
  photo: string,
  stored: (photo: string) => boolean,
): ImportLeftovers {
  const run = leftovers.imports.find((candidate) => candidate.id === id);
  const file = run?.files[index];
  if (!run || !file) return leftovers;
  const state: RecordedFile = stored(photo)
    ? { ...picked(file), state: "done" }
    : { ...picked(file), state: "joined", photo };
  const key = leftFileKey(left(file, run.from));
  const isKey = (other: LeftFile) => leftFileKey(other) === key;
  return {
    ...changeImport(leftovers, id, (was) => setFile(was, index, state)),
    missing: without(leftovers.missing, isKey),
    refused: without(leftovers.refused, isKey),
  };
}

/** The import refused file `index`: told as refused once the import has ended, and never as missing. */
export function fileRefused(leftovers: ImportLeftovers, id: string, index: number, refusal: Refusal): ImportLeftovers {
  const run = leftovers.imports.find((candidate) => candidate.id === id);
  const file = run?.files[index];
  if (!run || !file) return leftovers;
  const refused: RefusedFile = { ...left(file, run.from), ...refusal };
  const key = leftFileKey(refused);
  return {
    ...changeImport(leftovers, id, (was) => ({
      ...setFile(was, index, { ...picked(file), state: "done" }),
      refused: [...was.refused, refused],
    })),
    missing: without(leftovers.missing, (other) => leftFileKey(other) === key),
  };
}

/** Where the photos of joined files stand, for `importsSettled`. */
export interface StoredState {
  /** The album as stored holds the photo. */
  stored(photo: string): boolean;
  /** The album open on the page holds the photo; unknown (no copy open) when absent. */
  held?(photo: string): boolean;
  /**
   * The photos not stored by now are lost, and so are the files still waiting of imports that did not end: the page
   * went with them, or the album's last save failed.
   */
  readonly lost: boolean;
}

/** The import ended on the page: its files never started are missing, its refusals told. */
export function importEnded(leftovers: ImportLeftovers, id: string): ImportLeftovers {
  return endImport(leftovers, id);
}

function endImport(leftovers: ImportLeftovers, id: string, lostPhoto?: (photo: string) => boolean): ImportLeftovers {
  const run = leftovers.imports.find((candidate) => candidate.id === id);
  if (!run) return leftovers;
  const lost = (file: RecordedFile) =>
    (file.state === "waiting" && !run.ended) || (file.state === "joined" && lostPhoto?.(file.photo) === true);
  const missing = run.files.filter(lost).map((file) => left(file, run.from));
  const pick = run.from ? [] : run.files.map(keyIn(run.from));
  const files = run.files.map((file): RecordedFile => (lost(file) ? { ...picked(file), state: "done" } : file));
  const ended: RecordedImport = { ...run, files, refused: [], ended: true };
  let next = changeImport(leftovers, id, () => ended);
  if (missing.length > 0) next = { ...next, missing: noted(next.missing, missing, pick) };
  if (run.refused.length > 0) {
    // Told in pick order, whatever order the files failed in.
    const keys = run.files.map(keyIn(run.from));
    const refused = [...run.refused].sort((a, b) => keys.indexOf(leftFileKey(a)) - keys.indexOf(leftFileKey(b)));
    next = { ...next, refused: noted(next.refused, refused, keys) };
  }
  return dropSettled(next);
}

/** Ended imports with nothing left to settle go. */
function dropSettled(leftovers: ImportLeftovers): ImportLeftovers {
  const open = (run: RecordedImport) => !run.ended || run.files.some((file) => file.state !== "done");
  return leftovers.imports.every(open) ? leftovers : { ...leftovers, imports: leftovers.imports.filter(open) };
}

/**
 * The joined files against where their photos stand: a stored photo is safe, and so is one the open album no longer
 * holds (the user took it out). With `lost`, the photos not stored are lost, their files missing, and the imports
 * still recorded as running (the page went with them) end. The same value when nothing changed.
 */
export function importsSettled(leftovers: ImportLeftovers, state: StoredState): ImportLeftovers {
  let next = leftovers;
  for (const run of leftovers.imports) {
    const safe = (file: RecordedFile) =>
      file.state === "joined" && (state.stored(file.photo) || state.held?.(file.photo) === false);
    if (run.files.some(safe)) {
      next = changeImport(next, run.id, (was) => ({
        ...was,
        files: was.files.map((file): RecordedFile => (safe(file) ? { ...picked(file), state: "done" } : file)),
      }));
    }
    if (state.lost) next = endImport(next, run.id, (photo) => !state.stored(photo));
  }
  return next === leftovers ? leftovers : dropSettled(next);
}

/** The album was closed with its last save failed: told until the user closes the note. */
export function albumUnsaved(
  leftovers: ImportLeftovers,
  failure: { code: ErrorCode; detail: string },
): ImportLeftovers {
  return { ...leftovers, unsaved: { code: failure.code, detail: failure.detail } };
}

/** The user closed the note on missing files: of this computer's files, or of one partner album's. */
export function missingDismissed(leftovers: ImportLeftovers, partnerAlbumId?: string): ImportLeftovers {
  const note = without(leftovers.missing, (file) => file.from?.albumId === partnerAlbumId);
  return note === leftovers.missing ? leftovers : { ...leftovers, missing: note };
}

/** The user closed the note on refused files of one cause. */
export function refusalsDismissed(leftovers: ImportLeftovers, cause: string): ImportLeftovers {
  const note = without(leftovers.refused, (file) => refusalCause(file) === cause);
  return note === leftovers.refused ? leftovers : { ...leftovers, refused: note };
}

export function unsavedDismissed(leftovers: ImportLeftovers): ImportLeftovers {
  return leftovers.unsaved ? { ...leftovers, unsaved: null } : leftovers;
}

/** Refused files are told one note per cause: a full album apart from its code's other causes. */
export const refusalCause = (refusal: Pick<Refusal, "code" | "albumFull">): string =>
  refusal.albumFull ? `${refusal.code}-full` : refusal.code;
