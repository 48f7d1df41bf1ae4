import {
  ERROR_CODES,
  type AlbumPlacesPort,
  type AlbumRepository,
  type BroughtLog,
  type CollectedAlbums,
  type FileData,
  type NoteMemory,
  type PlacesRefusal,
  type PlacesStatus,
} from "@quilmora/application";
import { z } from "zod";
import { idbRequest, type DbOpener } from "../storage/idb-core";
import { openDb } from "../storage/idb";
import { LocalKeyValue, STORAGE_KEYS, type KeyValueStorage } from "../storage/key-value";
import { desktopRoute } from "./chunked-write";
import { desktopCall, desktopReply, DesktopError, type DesktopCall } from "./desktop-call";

const portNumber = z.int().min(1).max(65535);

const albumCount = z.int().min(0);

/** An album's owner as the shell keeps it: the service's user id, as long as an album's owner may be. */
const accountId = z
  .string()
  .min(1)
  .max(64)
  // eslint-disable-next-line no-control-regex -- control characters are what the pattern refuses
  .regex(/^[^\u0000-\u001f\u007f]+$/);

const placeSchema = z.object({
  port: portNumber,
  albums: albumCount.nullable(),
  // Counts the page cannot read are taken as never counted: the account's albums there may then be announced,
  // never hidden.
  accounts: z
    .array(z.object({ account: accountId, albums: albumCount, brought: albumCount }))
    .nullable()
    .catch(null),
});

const statusSchema = z.object({
  port: portNumber,
  usualPort: portNumber,
  requested: z.boolean(),
  // A place the page cannot read is left out; the others still count.
  places: z
    .array(z.unknown())
    .transform((entries) => entries.flatMap((entry) => placeSchema.safeParse(entry).data ?? [])),
  carry: z
    .object({
      from: portNumber,
      to: portNumber,
      stage: z.enum(["collect", "deliver"]),
      files: z.array(z.string().regex(/^[A-Za-z0-9_-]{1,80}\.quilmora$/)),
      // Without the names of the albums left behind the carry-over still delivers the others.
      left: z.array(z.object({ name: z.string().max(480), code: z.enum(ERROR_CODES) })).catch([]),
    })
    .nullable(),
});

/** The shell's answer about the albums' places, or null when it is not one. */
export function parsePlacesStatus(raw: unknown): PlacesStatus | null {
  const parsed = statusSchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

const carryStartSchema = z.object({ ok: z.literal(true), restart: z.boolean() });

/** This origin's albums: all the records, and per owner. */
export interface AlbumCounts {
  readonly albums: number;
  readonly accounts: Readonly<Record<string, number>>;
}

/** The most accounts told per port; the shell keeps no more. */
const ACCOUNTS_MAX = 100;

/** Counts the index's entries by key, in one pass over its keys. */
function countByKey(index: IDBIndex): Promise<Map<IDBValidKey, number>> {
  return new Promise((resolve, reject) => {
    const counts = new Map<IDBValidKey, number>();
    const request = index.openKeyCursor();
    request.onsuccess = () => {
      const cursor = request.result;
      if (!cursor) {
        resolve(counts);
        return;
      }
      counts.set(cursor.key, (counts.get(cursor.key) ?? 0) + 1);
      cursor.continue();
    };
    request.onerror = () => reject(request.error);
  });
}

/**
 * How many album records this origin's database holds, in all and per owner. A record whose owner is no account
 * counts in all only.
 */
export async function idbAlbumCounts(open: DbOpener = openDb): Promise<AlbumCounts> {
  const db = await open();
  const store = db.transaction("albums", "readonly").objectStore("albums");
  const [albums, owners] = await Promise.all([idbRequest(store.count()), countByKey(store.index("ownerId"))]);
  const accounts: Record<string, number> = {};
  for (const [owner, count] of owners) {
    if (Object.keys(accounts).length === ACCOUNTS_MAX) break;
    if (typeof owner === "string" && accountId.safeParse(owner).success) accounts[owner] = count;
  }
  return { albums, accounts };
}

/** A refused restart: the shell's "busy" while an export runs, anything else a restart that did not happen. */
export function desktopRefusal(error: unknown): PlacesRefusal {
  return error instanceof DesktopError && error.code === "busy" ? "busy" : "restart";
}

/**
 * The shell's record of where the page's albums are ("/__desktop/ports"), the restarts that reach them and the
 * backups a carry-over hands from one run to the next. It also keeps the shell told how many albums this port's
 * origin holds, so that a later run on another port knows there are albums here.
 */
export class DesktopAlbumPlaces implements AlbumPlacesPort {
  readonly #call: DesktopCall;
  readonly #send: () => typeof fetch;
  readonly #count: () => Promise<AlbumCounts>;
  /** The counts last told, as sent. */
  #sent: string | null = null;
  #reporting: Promise<void> | null = null;
  #again = false;

  constructor(
    call: DesktopCall = desktopCall,
    send: () => typeof fetch = () => globalThis.fetch,
    count: () => Promise<AlbumCounts> = () => idbAlbumCounts(),
  ) {
    this.#call = call;
    this.#send = send;
    this.#count = count;
  }

  async status(): Promise<PlacesStatus> {
    const status = parsePlacesStatus(await this.#call("/__desktop/ports"));
    if (!status) throw new DesktopError(200, "shape");
    return status;
  }

  async restart(port: number): Promise<void> {
    await this.#call("/__desktop/ports/restart", { method: "POST", json: { port } });
  }

  async startCarry(from: number): Promise<boolean> {
    const reply = carryStartSchema.safeParse(
      await this.#call("/__desktop/ports/carry", { method: "POST", json: { from } }),
    );
    if (!reply.success) throw new DesktopError(200, "shape");
    return reply.data.restart;
  }

  async putCarried(name: string, data: FileData): Promise<void> {
    await this.#call(desktopRoute("/__desktop/ports/carry/put", [["name", name]]), { method: "POST", body: data });
  }

  async collected(albums: CollectedAlbums): Promise<void> {
    const counts = await this.#count();
    await this.#call("/__desktop/ports/carry/collected", { method: "POST", json: { ...counts, ...albums } });
  }

  async readCarried(name: string): Promise<FileData> {
    let response: Response;
    try {
      response = await this.#send()(desktopRoute("/__desktop/ports/carry/file", [["name", name]]), {
        credentials: "same-origin",
      });
    } catch {
      throw new DesktopError(0, "offline");
    }
    if (!response.ok) desktopReply(response.status, await response.text().catch(() => ""));
    return response.blob();
  }

  async endCarry(arrived: number | null): Promise<void> {
    await this.#call("/__desktop/ports/carry/end", { method: "POST", json: { arrived } });
  }

  /**
   * Tells the shell this origin's numbers of albums when they differ from the last ones told; one report at a
   * time, and one more after it when albums changed meanwhile. A failure is left for the next change: until the
   * shell hears, it counts the port's stored data as albums.
   */
  reportAlbums(): Promise<void> {
    if (this.#reporting) {
      this.#again = true;
      return this.#reporting;
    }
    this.#reporting = (async () => {
      do {
        this.#again = false;
        try {
          const counts = await this.#count();
          const told = JSON.stringify(counts);
          if (told !== this.#sent) {
            await this.#call("/__desktop/ports/albums", { method: "POST", json: counts });
            this.#sent = told;
          }
        } catch {
          // Told at the next change.
        }
      } while (this.#again);
      this.#reporting = null;
    })();
    return this.#reporting;
  }

  /** The repository, with the shell told after every album saved or removed. */
  reporting(albums: AlbumRepository): AlbumRepository {
    return {
      list: (ownerId) => albums.list(ownerId),
      get: (id) => albums.get(id),
      save: async (album) => {
        await albums.save(album);
        void this.reportAlbums();
      },
      remove: async (id) => {
        await albums.remove(id);
        void this.reportAlbums();
      },
    };
  }
}

function sessionStore(): KeyValueStorage | null {
  try {
    return globalThis.sessionStorage ?? null;
  } catch {
    return null;
  }
}

/** Session storage lives as long as the shell's window: what the notes remember lasts one run of the program. */
export class SessionNoteMemory implements NoteMemory {
  readonly #storage: () => KeyValueStorage | null;

  constructor(storage: () => KeyValueStorage | null = sessionStore) {
    this.#storage = storage;
  }

  read(key: string): "shown" | "closed" | null {
    try {
      const value = this.#storage()?.getItem(`qmr.placesNote.${key}`);
      return value === "shown" || value === "closed" ? value : null;
    } catch {
      return null;
    }
  }

  write(key: string, state: "shown" | "closed"): void {
    try {
      this.#storage()?.setItem(`qmr.placesNote.${key}`, state);
    } catch {
      // Only a page loaded again shows the note again.
    }
  }
}

/** The most album versions remembered; the oldest go first. */
const BROUGHT_KEPT = 5000;

const broughtSchema = z.array(z.string().max(200)).catch([]);

/** The album versions brought to this origin, as a JSON list in its local storage. */
export class LocalBroughtLog implements BroughtLog {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  has(key: string): boolean {
    return this.#read().includes(key);
  }

  add(key: string): void {
    const keys = this.#read().filter((kept) => kept !== key);
    keys.push(key);
    try {
      this.#kv.writeJson(STORAGE_KEYS.broughtAlbums, keys.slice(-BROUGHT_KEPT));
    } catch {
      // Without the record a later carry-over brings this version again, as a copy beside it: nothing is lost.
    }
  }

  #read(): string[] {
    return broughtSchema.parse(this.#kv.readJson(STORAGE_KEYS.broughtAlbums));
  }
}
