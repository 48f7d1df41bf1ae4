// Version history: whole-album snapshots on this machine, so a spoiled album can go back to an earlier state after
// the editor was closed. The first save of each day keeps the version it overwrites.
import type { Album } from "@quilmora/domain";
import { z } from "zod";
import { describeIssue } from "../albums/load-album";
import { renameLegacyFonts } from "../albums/rename-legacy-fonts";
import { uniquePhotos } from "../albums/unique-photos";
import { AppError } from "../errors/app-error";
import type { AlbumListEntry, AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { IdGenerator } from "../ports/id-generator";
import { albumSchema } from "../schemas/album-schema";
import { checkSchema } from "../schemas/check-schema";

export const SNAPSHOT_REASONS = ["daily", "export", "before-revert"] as const;
export type SnapshotReason = (typeof SNAPSHOT_REASONS)[number];

export const SNAPSHOT_KEEP = 30;

export const albumSnapshotInfoSchema = z.object({
  id: z.string().regex(/^[0-9a-f]{16}$/),
  albumId: z.string().max(64),
  ownerId: z.string().max(64),
  takenAt: z.number().finite(),
  reason: z.enum(SNAPSHOT_REASONS),
  albumUpdatedAt: z.number().finite(),
  spreadCount: z.int().min(0),
  photoCount: z.int().min(0),
});

export type AlbumSnapshotInfo = z.output<typeof albumSnapshotInfoSchema>;

export interface AlbumSnapshots {
  /** The album's snapshots, in any order. */
  list(albumId: string): Promise<AlbumSnapshotInfo[]>;
  /** The stored album, unchecked, or null. */
  get(snapshotId: string): Promise<unknown>;
  /** Info and album together, or neither. */
  add(info: AlbumSnapshotInfo, album: Album): Promise<void>;
  remove(snapshotIds: readonly string[]): Promise<void>;
  removeAlbum(albumId: string): Promise<void>;
}

export interface SnapshotDeps {
  readonly id: IdGenerator;
  readonly clock: Clock;
}

/** The local calendar day, "2026-3-7". */
export function localDay(time: number): string {
  const date = new Date(time);
  return `${date.getFullYear()}-${date.getMonth() + 1}-${date.getDate()}`;
}

export async function listSnapshots(store: AlbumSnapshots, albumId: string): Promise<AlbumSnapshotInfo[]> {
  return (await store.list(albumId)).sort((a, b) => b.takenAt - a.takenAt);
}

/** JSON with keys in sorted order, so that two equal albums built in different ways compare equal. */
function canonical(value: unknown): string {
  return JSON.stringify(value, (_key, item: unknown) =>
    item && typeof item === "object" && !Array.isArray(item)
      ? Object.fromEntries(Object.entries(item).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)))
      : item,
  );
}

/** What a snapshot keeps: everything but the album's identity and times. */
function content(album: unknown): string {
  if (!album || typeof album !== "object") return canonical(album);
  const { id: _id, ownerId: _owner, createdAt: _created, updatedAt: _updated, ...rest } = album as Album;
  return canonical(rest);
}

/** Takes a snapshot unless the newest one has the same content; keeps the newest `keep`. */
export async function takeSnapshot(
  store: AlbumSnapshots,
  album: Album,
  reason: SnapshotReason,
  deps: SnapshotDeps,
  keep = SNAPSHOT_KEEP,
): Promise<AlbumSnapshotInfo | null> {
  const existing = await listSnapshots(store, album.id);
  const newest = existing[0];
  if (newest && content(await store.get(newest.id)) === content(album)) return null;
  const info: AlbumSnapshotInfo = {
    id: deps.id(),
    albumId: album.id,
    ownerId: album.ownerId,
    takenAt: deps.clock.now(),
    reason,
    albumUpdatedAt: album.updatedAt,
    spreadCount: album.spreads.length,
    photoCount: album.photos.length,
  };
  await store.add(info, album);
  const beyond = existing.slice(Math.max(0, keep - 1)).map((snapshot) => snapshot.id);
  if (beyond.length > 0) await store.remove(beyond);
  return info;
}

/** The snapshot's album, checked and upgraded as when loading; a damaged one fails with QMR-105. */
export async function loadSnapshot(store: AlbumSnapshots, snapshotId: string): Promise<Album> {
  const raw = await store.get(snapshotId);
  const checked = checkSchema(albumSchema, raw);
  if (!checked.ok) {
    const issue = checked.issues[0];
    throw new AppError("QMR-105", `bản lưu ${snapshotId}${issue ? `: ${describeIssue(issue)}` : ""}`);
  }
  return uniquePhotos(renameLegacyFonts(checked.value));
}

/** The snapshot's content under the current album's identity and times. */
export function applySnapshot(current: Album, snapshot: Album): Album {
  return {
    ...snapshot,
    id: current.id,
    ownerId: current.ownerId,
    createdAt: current.createdAt,
    updatedAt: current.updatedAt,
  };
}

const isBlank = (album: Album): boolean =>
  album.spreads.every((spread) => spread.panes.every((pane) => pane.elements.length === 0)) &&
  (album.cover?.spread.panes.every((pane) => pane.elements.length === 0) ?? true);

/**
 * The album repository with version history: the first save of each day snapshots the version it overwrites, and
 * deleting an album deletes its history. History failures go to `onError` and never block the albums.
 */
export class AlbumRepositoryWithSnapshots implements AlbumRepository {
  readonly #inner: AlbumRepository;
  readonly #store: AlbumSnapshots;
  readonly #deps: SnapshotDeps;
  readonly #onError: (error: unknown) => void;
  /** Album id → the day checked and that check, shared by overlapping saves. */
  readonly #checked = new Map<string, { readonly day: string; readonly done: Promise<void> }>();

  constructor(
    inner: AlbumRepository,
    store: AlbumSnapshots,
    deps: SnapshotDeps,
    onError: (error: unknown) => void = () => undefined,
  ) {
    this.#inner = inner;
    this.#store = store;
    this.#deps = deps;
    this.#onError = onError;
  }

  list(ownerId: string): Promise<AlbumListEntry[]> {
    return this.#inner.list(ownerId);
  }

  get(id: string): Promise<unknown> {
    return this.#inner.get(id);
  }

  async save(album: Album): Promise<void> {
    await this.#dailyCheck(album.id);
    await this.#inner.save(album);
  }

  async remove(id: string): Promise<void> {
    await this.#inner.remove(id);
    this.#checked.delete(id);
    try {
      await this.#store.removeAlbum(id);
    } catch (error) {
      this.#onError(error);
    }
  }

  /** Never fails: a failed check is reported once and the save goes on. */
  #dailyCheck(albumId: string): Promise<void> {
    const day = localDay(this.#deps.clock.now());
    const earlier = this.#checked.get(albumId);
    if (earlier?.day === day) return earlier.done;
    const done = this.#snapshotStored(albumId, day).catch(this.#onError);
    this.#checked.set(albumId, { day, done });
    return done;
  }

  async #snapshotStored(albumId: string, day: string): Promise<void> {
    const checked = checkSchema(albumSchema, await this.#inner.get(albumId));
    if (!checked.ok || isBlank(checked.value)) return;
    const taken = await this.#store.list(albumId);
    if (taken.some((snapshot) => localDay(snapshot.takenAt) === day)) return;
    await takeSnapshot(this.#store, checked.value, "daily", this.#deps);
  }
}
