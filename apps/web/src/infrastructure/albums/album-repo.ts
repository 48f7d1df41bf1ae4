import { AppError, summarizeAlbum, type AlbumListEntry, type AlbumRepository } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { z } from "zod";
import { createIdbAccess, openDb } from "../storage/idb";
import type { IdbAccess } from "../storage/idb";

/** Just the fields a summary reads; the record as a whole is checked only when the album is opened. */
const summarySource = z.object({
  id: z.string(),
  name: z.string(),
  updatedAt: z.number(),
  spec: z.object({ pageWidthMm: z.number(), pageHeightMm: z.number() }),
  spreads: z.array(z.unknown()),
  photos: z.array(z.unknown()),
});

export type RepoLog = (message: string) => void;

/** Albums in the main database's `albums` store, one record per album, exactly as saved. */
export class IdbAlbumRepository implements AlbumRepository {
  readonly #db: IdbAccess;
  readonly #log: RepoLog;

  constructor(db: IdbAccess = createIdbAccess(openDb), log: RepoLog = (message) => console.warn(message)) {
    this.#db = db;
    this.#log = log;
  }

  /**
   * The owner's albums, newest first. A record that cannot be summarised is listed as damaged, so one damaged
   * album never hides the others and never vanishes without a word. One without an id of text cannot be
   * addressed at all: it is left out and logged.
   */
  async list(ownerId: string): Promise<AlbumListEntry[]> {
    const records = await this.#db.byIndex("albums", "ownerId", ownerId);
    const entries: AlbumListEntry[] = [];
    for (const record of records) {
      const checked = summarySource.safeParse(record);
      if (checked.success) {
        entries.push(summarizeAlbum(checked.data));
        continue;
      }
      const issue = checked.error.issues[0];
      const problem = `${issue?.path.join(".")} – ${issue?.message}`;
      const id = field(record, "id");
      this.#log(`[QMR-102] album ${typeof id === "string" ? id : "?"}: ${problem}`);
      if (typeof id !== "string") continue;
      const name = field(record, "name");
      const updatedAt = field(record, "updatedAt");
      entries.push({
        id,
        name: typeof name === "string" ? name : "",
        updatedAt: typeof updatedAt === "number" && Number.isFinite(updatedAt) ? updatedAt : 0,
        damage: new AppError("QMR-102", problem),
      });
    }
    return entries.sort((a, b) => b.updatedAt - a.updatedAt);
  }

  async get(id: string): Promise<unknown> {
    return (await this.#db.get("albums", id)) ?? null;
  }

  async save(album: Album): Promise<void> {
    await this.#db.put("albums", album);
  }

  async remove(id: string): Promise<void> {
    await this.#db.delete("albums", id);
  }
}

function field(record: unknown, name: string): unknown {
  return typeof record === "object" && record !== null ? (record as Record<string, unknown>)[name] : undefined;
}
