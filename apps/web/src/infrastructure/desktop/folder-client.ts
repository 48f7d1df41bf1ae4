import { z } from "zod";
import { desktopRoute, writeInChunks, type ChunkSource, type WriteProgress } from "./chunked-write";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";
import { textList } from "./reply-schemas";

/** A folder the user picked in the system's dialog; the page writes only through its id. */
export interface PickedFolder {
  readonly id: string;
  /** The folder's own name, for display. */
  readonly name: string;
  /** Its full path, for display only. */
  readonly path: string;
}

export interface FolderStatus extends PickedFolder {
  /** False once the folder was deleted, renamed or its drive removed. */
  readonly exists: boolean;
}

const displayText = z.string().catch("");

const pickedSchema = z.object({
  cancelled: z.literal(true).optional().catch(undefined),
  id: z.string().min(1),
  name: displayText,
  path: displayText,
});

const statusSchema = z.object({
  id: z.string(),
  name: displayText,
  path: displayText,
  exists: z.boolean(),
});

const fileListSchema = z.object({ files: textList });

/** The page's client of the shell's folder routes: every write, listing or removal names a folder id. */
export interface NativeFolders {
  /** Null when the user cancelled; picking the same folder again gives the same id. */
  pick(title: string): Promise<PickedFolder | null>;
  status(id: string): Promise<FolderStatus>;
  write(id: string, rel: string, data: ChunkSource, progress?: WriteProgress): Promise<void>;
  /** The files (not subfolders, not partial files) of `rel`; a folder that does not exist yet lists empty. */
  list(id: string, rel?: string): Promise<string[]>;
  mkdir(id: string, rel: string): Promise<void>;
  remove(id: string, rel: string): Promise<void>;
  forget(id: string): Promise<void>;
  reveal(id: string, rel?: string): Promise<void>;
}

export function createNativeFolders(call: DesktopCall = desktopCall): NativeFolders {
  const post = (command: string, id: string, rel: string) =>
    call(
      desktopRoute(`/__desktop/folders/${command}`, [
        ["id", id],
        ["rel", rel],
      ]),
      { method: "POST" },
    );
  return {
    async pick(title) {
      const reply = await call("/__desktop/folders/pick", { method: "POST", json: { title } });
      const picked = pickedSchema.safeParse(reply);
      if (!picked.success || picked.data.cancelled) return null;
      const { id, name, path } = picked.data;
      return { id, name, path };
    },
    async status(id) {
      const reply = statusSchema.safeParse(await call(desktopRoute("/__desktop/folders/status", [["id", id]])));
      if (!reply.success) throw new DesktopError(200, "bad_reply");
      return reply.data;
    },
    write(id, rel, data, progress) {
      return writeInChunks(
        data,
        (chunk, offset, last) => {
          const query: [string, string | number][] = [
            ["id", id],
            ["rel", rel],
            ["off", offset],
          ];
          if (last) query.push(["last", 1]);
          return call(desktopRoute("/__desktop/folders/write", query), { method: "POST", body: chunk });
        },
        progress,
      );
    },
    async list(id, rel = "") {
      const reply = await call(
        desktopRoute("/__desktop/folders/list", [
          ["id", id],
          ["rel", rel],
        ]),
      );
      const parsed = fileListSchema.safeParse(reply);
      return parsed.success ? parsed.data.files : [];
    },
    async mkdir(id, rel) {
      await post("mkdir", id, rel);
    },
    async remove(id, rel) {
      await post("remove", id, rel);
    },
    async forget(id) {
      await call(desktopRoute("/__desktop/folders/forget", [["id", id]]), { method: "POST" });
    },
    async reveal(id, rel = "") {
      await post("reveal", id, rel);
    },
  };
}

export const nativeFolders: NativeFolders = createNativeFolders();
