import type {
  AlbumPlacesPort,
  AlbumRepository,
  BroughtLog,
  FileData,
  NoteMemory,
  PlacesRefusal,
  PlacesStatus,
} from "@quilmora/application";
import { z } from "zod";
import { idbRequest, type DbOpener } from "../storage/idb-core";
import { openDb } from "../storage/idb";
import { LocalKeyValue, STORAGE_KEYS, type KeyValueStorage } from "../storage/key-value";
import { desktopRoute } from "./chunked-write";
import { desktopCall, desktopReply, DesktopError, type DesktopCall } from "./desktop-call";

const portNumber = z.int().min(1).max(65535);

const placeSchema = z.object({ port: portNumber, albums: z.int().min(0).nullable(), carried: z.boolean() });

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
    })
    .nullable(),
});

/** The shell's answer about the albums' places, or null when it is not one. */
export function parsePlacesStatus(raw: unknown): PlacesStatus | null {
  const parsed = statusSchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

const carryStartSchema = z.object({ ok: z.literal(true), restart: z.boolean() });

/** How many album records this origin's database holds, whoever they belong to. */
export async function idbAlbumCount(open: DbOpener = openDb): Promise<number> {
  const db = await open();
  return idbRequest(db.transaction("albums", "readonly").objectStore("albums").count());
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
  readonly #count: () => Promise<number>;
  #sent: number | null = null;
  #reporting: Promise<void> | null = null;
  #again = false;

  constructor(
    call: DesktopCall = desktopCall,
    send: () => typeof fetch = () => globalThis.fetch,
    count: () => Promise<number> = () => idbAlbumCount(),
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

  async collected(): Promise<void> {
    const albums = await this.#count();
    await this.#call("/__desktop/ports/carry/collected", { method: "POST", json: { albums } });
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

  async endCarry(carried: boolean): Promise<void> {
    await this.#call("/__desktop/ports/carry/end", { method: "POST", json: { carried } });
  }

  /**
   * Tells the shell this origin's number of albums when it differs from the last one told; one report at a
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
          const albums = await this.#count();
          if (albums !== this.#sent) {
            await this.#call("/__desktop/ports/albums", { method: "POST", json: { albums } });
            this.#sent = albums;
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

  read(kind: string): "shown" | "closed" | null {
    try {
      const value = this.#storage()?.getItem(`qmr.placesNote.${kind}`);
      return value === "shown" || value === "closed" ? value : null;
    } catch {
      return null;
    }
  }

  write(kind: string, state: "shown" | "closed"): void {
    try {
      this.#storage()?.setItem(`qmr.placesNote.${kind}`, state);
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
