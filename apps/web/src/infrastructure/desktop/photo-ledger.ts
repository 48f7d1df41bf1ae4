import { z } from "zod";
import { desktopRoute, writeInChunks, type ChunkSource, type WriteProgress } from "./chunked-write";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";
import { textList } from "./reply-schemas";

/** How the shell holds an original: in place, copied into its library folder, or not at all (bytes needed). */
export type PhotoStored = "link" | "copy" | "none";

export interface RegisterItem {
  /** Where the file waits in the page's file table for the shell to find its real path. */
  readonly slot: number;
  readonly id: string;
  readonly name: string;
  readonly size: number;
  /** Milliseconds since 1970, from the file. */
  readonly lastModified: number;
}

export interface PhotoStatusReply {
  readonly ok: string[];
  readonly missing: string[];
  readonly changed: string[];
  readonly unknown: string[];
}

export interface RelinkReply {
  readonly found: string[];
  readonly notFound: string[];
  /** Files looked at. */
  readonly scanned: number;
}

/** A photo's stored name and size; bytes 0 or less when unknown. */
export interface RelinkHint {
  readonly id: string;
  readonly name: string;
  readonly bytes: number;
}

/** The page's client of the shell's ledger of originals; the page sends photo ids, never paths. */
export interface NativePhotos {
  /** Every sent item the reply leaves out counts as "none". */
  register(items: readonly RegisterItem[]): Promise<Map<string, PhotoStored>>;
  /** Sends the original's bytes in chunks; the name goes with the last one. */
  put(id: string, ext: string, data: ChunkSource, progress?: WriteProgress, name?: string): Promise<void>;
  /** The whole original, or null when the shell has none. */
  file(id: string): Promise<Blob | null>;
  status(ids: readonly string[]): Promise<PhotoStatusReply>;
  /** `hints` name photos the ledger may not know, so the shell can match them by name and size too. */
  relink(folderId: string, ids: readonly string[], hints?: readonly RelinkHint[]): Promise<RelinkReply>;
  prefetch(ids: readonly string[]): Promise<void>;
  forget(ids: readonly string[]): Promise<void>;
}

const registerSchema = z.object({
  results: z
    .array(z.unknown())
    .transform((entries) =>
      entries.flatMap((entry) => {
        const parsed = z.object({ id: z.string(), stored: z.enum(["link", "copy", "none"]) }).safeParse(entry);
        return parsed.success ? [parsed.data] : [];
      }),
    )
    .catch([]),
});

const statusSchema = z.object({ ok: textList, missing: textList, changed: textList, unknown: textList });

const relinkSchema = z.object({ found: textList, notFound: textList, scanned: z.number().catch(0) });

const EMPTY = {};

/** The extension the shell stores an uploaded original under. */
export function photoExt(file: { readonly type: string; readonly name: string }): string {
  if (file.type === "image/png") return "png";
  if (file.type === "image/webp") return "webp";
  if (file.type === "image/jpeg") return "jpg";
  const extension = /\.([^.]+)$/.exec(file.name)?.[1]?.toLowerCase();
  return extension === "jpeg" || extension === "png" || extension === "webp" ? extension : "jpg";
}

export function createNativePhotos(
  call: DesktopCall = desktopCall,
  send: () => typeof fetch = () => globalThis.fetch,
): NativePhotos {
  const post = (command: string, json: unknown) => call(`/__desktop/photos/${command}`, { method: "POST", json });
  return {
    async register(items) {
      const reply = registerSchema.safeParse((await post("register", { items })) ?? EMPTY);
      const stored = new Map<string, PhotoStored>(items.map((item) => [item.id, "none"]));
      for (const result of reply.success ? reply.data.results : []) stored.set(result.id, result.stored);
      return stored;
    },
    put(id, ext, data, progress, name) {
      return writeInChunks(
        data,
        (chunk, offset, last) => {
          const query: [string, string | number][] = [
            ["id", id],
            ["ext", ext],
            ["off", offset],
          ];
          if (last) query.push(["last", 1]);
          if (last && name !== undefined) query.push(["name", name]);
          return call(desktopRoute("/__desktop/photos/put", query), { method: "POST", body: chunk });
        },
        progress,
      );
    },
    async file(id) {
      let response: Response;
      try {
        response = await send()(desktopRoute("/__desktop/photos/file", [["id", id]]), { credentials: "same-origin" });
      } catch {
        throw new DesktopError(0, "offline");
      }
      if (response.status === 404) return null;
      if (!response.ok) throw new DesktopError(response.status, "http");
      // Read whole into the page first: decoding many originals straight from the reply's own blob was about
      // three times slower.
      let bytes: ArrayBuffer;
      try {
        bytes = await response.arrayBuffer();
      } catch {
        throw new DesktopError(0, "offline");
      }
      return new Blob([bytes], { type: response.headers.get("Content-Type") || "image/jpeg" });
    },
    async status(ids) {
      const reply = statusSchema.safeParse((await post("status", { ids })) ?? EMPTY);
      return reply.success ? reply.data : { ok: [], missing: [], changed: [], unknown: [] };
    },
    async relink(folder, ids, hints) {
      const body = hints && hints.length > 0 ? { folder, ids, hints } : { folder, ids };
      const reply = relinkSchema.safeParse((await post("relink", body)) ?? EMPTY);
      return reply.success ? reply.data : { found: [], notFound: [], scanned: 0 };
    },
    async prefetch(ids) {
      await post("prefetch", { ids });
    },
    async forget(ids) {
      await post("forget", { ids });
    },
  };
}

export const nativePhotos: NativePhotos = createNativePhotos();
