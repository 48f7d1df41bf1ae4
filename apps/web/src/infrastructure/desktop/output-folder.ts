import type { OutputFolder } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { z } from "zod";
import { LocalKeyValue } from "../storage/key-value";
import { desktopRoute, type ChunkSource } from "./chunked-write";
import { desktopCall, type DesktopCall } from "./desktop-call";
import { folderError, nativeExportError } from "./desktop-errors";
import { nativeFolders, type NativeFolders } from "./folder-client";
import { DESKTOP_FOLDER_KEYS, FolderRoles } from "./folder-roles";

const NUMBERED_NAMES = 999;

/** A finished file of the shell's export writer, which stays in the shell until it is saved. */
const shellFileSchema = z.object({ nativeJob: z.string(), bytes: z.number() });
type ShellFile = z.infer<typeof shellFileSchema>;

function isShellFile(data: unknown): data is ShellFile {
  if (data instanceof Blob || data instanceof ArrayBuffer || ArrayBuffer.isView(data)) return false;
  return shellFileSchema.safeParse(data).success;
}

export interface OutputFolderDeps {
  readonly folders: NativeFolders;
  readonly kv: LocalKeyValue;
  readonly roles: FolderRoles;
  /** Moves a finished export file of the shell into the folder. */
  readonly call: DesktopCall;
  readonly now: () => number;
}

function defaultDeps(): OutputFolderDeps {
  const kv = new LocalKeyValue();
  return { folders: nativeFolders, kv, roles: new FolderRoles(kv), call: desktopCall, now: Date.now };
}

/**
 * The first free subfolder name: `subName`, then `subName (2)` up to 999, a name being free when it holds no files.
 * A listing that fails stops the search: taking the name as free would mix this export into earlier print files.
 */
async function freeSubfolder(folders: NativeFolders, id: string, subName: string, now: () => number): Promise<string> {
  for (let k = 1; k <= NUMBERED_NAMES; k++) {
    const name = k === 1 ? subName : `${subName} (${k})`;
    if ((await folders.list(id, name)).length === 0) return name;
  }
  return `${subName} (${now()})`;
}

/**
 * Inside the shell, each export goes into a fresh subfolder of a folder the user picks in the system's dialog.
 * Null when the user cancels.
 */
export async function pickDesktopOutputFolder(
  subName: string,
  deps: OutputFolderDeps = defaultDeps(),
): Promise<OutputFolder | null> {
  const { folders, kv, roles } = deps;
  let picked;
  try {
    picked = await folders.pick(t("Chọn thư mục để lưu file xuất"));
  } catch (error) {
    throw folderError(error, "QMR-404");
  }
  if (!picked) return null;

  const before = kv.read(DESKTOP_FOLDER_KEYS.output);
  try {
    kv.write(DESKTOP_FOLDER_KEYS.output, picked.id);
  } catch {
    // Blocked storage: the next export asks for the folder again.
  }
  if (before !== null && before !== picked.id) void roles.release(before, folders);

  let sub: string;
  try {
    sub = await freeSubfolder(folders, picked.id, subName, deps.now);
    await folders.mkdir(picked.id, sub);
  } catch (error) {
    throw folderError(error, "QMR-404");
  }
  const { id } = picked;
  return {
    name: `${picked.name}/${sub}`,
    async reveal() {
      try {
        await folders.reveal(id, sub);
      } catch (error) {
        throw folderError(error, "QMR-404");
      }
    },
    async write(fileName: string, data: ChunkSource | ShellFile) {
      const rel = `${sub}/${fileName}`;
      if (isShellFile(data)) {
        try {
          const query: [string, string][] = [
            ["job", data.nativeJob],
            ["id", id],
            ["rel", rel],
          ];
          await deps.call(desktopRoute("/__desktop/export/save", query), { method: "POST" });
        } catch (error) {
          throw nativeExportError(error);
        }
        return;
      }
      try {
        await folders.write(id, rel, data);
      } catch (error) {
        throw folderError(error, "QMR-404");
      }
    },
  };
}
