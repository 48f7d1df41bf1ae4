import { z } from "zod";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";
import type { NativeFolders } from "./folder-client";

/** Local-storage keys holding folder ids the shell gave the page. */
export const DESKTOP_FOLDER_KEYS = {
  /** The last print output folder. */
  output: "quilmora.desktopOutputFolder",
  autoBackup: "quilmora.desktopFolder.autoBackup",
  varsheenAgent: "quilmora.desktopFolder.varsheenAgent",
} as const;

const storedLibraryFolder = z.object({ values: z.object({ "storage.libraryFolder": z.string() }) });

/** The library folder id of the settings record the page keeps in local storage; empty when there is none. */
function libraryFolderSetting(kv: LocalKeyValue): string {
  const parsed = storedLibraryFolder.safeParse(kv.readJson(STORAGE_KEYS.settings));
  return parsed.success ? parsed.data.values["storage.libraryFolder"] : "";
}

/**
 * The places that hold a folder id: the output folder, the two remembered folders and the library folder setting.
 * The shell gives one folder one id, so the same id may serve several of them at once, and forgetting it for one
 * would cut off the others.
 */
export class FolderRoles {
  readonly #kv: LocalKeyValue;
  readonly #libraryFolder: () => string;

  constructor(kv: LocalKeyValue = new LocalKeyValue(), libraryFolder: () => string = () => libraryFolderSetting(kv)) {
    this.#kv = kv;
    this.#libraryFolder = libraryFolder;
  }

  holds(id: string): boolean {
    if (id === "") return false;
    return Object.values(DESKTOP_FOLDER_KEYS).some((key) => this.#kv.read(key) === id) || this.#libraryFolder() === id;
  }

  /** Asks the shell to forget the id unless a role still holds it; never fails (the shell keeps it then). */
  async release(id: string, folders: NativeFolders): Promise<void> {
    if (id === "" || this.holds(id)) return;
    await folders.forget(id).catch(() => undefined);
  }
}
