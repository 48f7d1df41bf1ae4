import { summarizeAlbum, type AlbumRepository, type AlbumSummary } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { z } from "zod";
import { createIdbAccess, openDb } from "./idb";
import type { IdbAccess } from "./idb";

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
   * The owner's albums, newest first. A record that cannot be summarised is left out and logged, so one damaged
   * album never hides the others; opening it still reports what is wrong.
   */
  async list(ownerId: string): Promise<AlbumSummary[]> {
    const records = await this.#db.byIndex("albums", "ownerId", ownerId);
    const summaries: AlbumSummary[] = [];
    for (const record of records) {
      const checked = summarySource.safeParse(record);
      if (!checked.success) {
        const issue = checked.error.issues[0];
        this.#log(
          `[QMR-102] album ${recordId(record)} left out of the list: ${issue?.path.join(".")} – ${issue?.message}`,
        );
        continue;
      }
      summaries.push(summarizeAlbum(checked.data));
    }
    return summaries.sort((a, b) => b.updatedAt - a.updatedAt);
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

function recordId(record: unknown): string {
  const id = typeof record === "object" && record !== null ? (record as { id?: unknown }).id : undefined;
  return typeof id === "string" ? id : "?";
}
