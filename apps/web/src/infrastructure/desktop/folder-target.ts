import { AppError, type AutoBackupTarget, type BackupFolderStatus, type ErrorCode } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { LocalKeyValue } from "../storage/key-value";
import type { ChunkSource } from "./chunked-write";
import { folderError } from "./desktop-errors";
import { nativeFolders, type NativeFolders } from "./folder-client";
import { DESKTOP_FOLDER_KEYS, FolderRoles } from "./folder-roles";

export interface FolderTargetConfig {
  /** The local-storage key that remembers the folder id. */
  readonly storageKey: string;
  /** The folder dialog's title, in Vietnamese; translated when the dialog opens. */
  readonly title: string;
  readonly errorCode: ErrorCode;
  /** Told the folder's full path after each pick (when the shell gave one). */
  readonly onPicked?: (path: string) => void;
}

export const AUTO_BACKUP_FOLDER: FolderTargetConfig = Object.freeze({
  storageKey: DESKTOP_FOLDER_KEYS.autoBackup,
  title: "Chọn thư mục sao lưu",
  errorCode: "QMR-404",
});

/** The partner service's agent folder; the composition root adds the callback that keeps the agent path. */
export const VARSHEEN_AGENT_FOLDER: FolderTargetConfig = Object.freeze({
  storageKey: DESKTOP_FOLDER_KEYS.varsheenAgent,
  title: "Chọn thư mục Varsheen Agent",
  errorCode: "QMR-213",
});

export interface FolderTargetDeps {
  readonly folders: NativeFolders;
  readonly kv: LocalKeyValue;
  readonly roles: FolderRoles;
}

function defaultDeps(): FolderTargetDeps {
  const kv = new LocalKeyValue();
  return { folders: nativeFolders, kv, roles: new FolderRoles(kv) };
}

const joined = (dir: string, file: string): string => (dir === "" ? file : `${dir}/${file}`);

/**
 * A folder picked once in the system's dialog and remembered by its id: the dialog is the permission, so it is
 * never asked again. Storage that cannot be read or written counts as no folder: the user then picks again.
 */
export class DesktopFolderTarget implements AutoBackupTarget {
  readonly #config: FolderTargetConfig;
  readonly #deps: FolderTargetDeps;
  /** Subfolders made since the last pick, so each is made once. */
  readonly #made = new Set<string>();

  constructor(config: FolderTargetConfig, deps: FolderTargetDeps = defaultDeps()) {
    this.#config = config;
    this.#deps = deps;
  }

  supported(): boolean {
    return true;
  }

  async status(): Promise<BackupFolderStatus | null> {
    const id = this.#id();
    if (id === null) return null;
    try {
      const folder = await this.#deps.folders.status(id);
      return folder.exists ? { name: folder.name, permission: "granted" } : null;
    } catch {
      return null;
    }
  }

  async allow(): Promise<boolean> {
    return (await this.status()) !== null;
  }

  async pick(): Promise<string | null> {
    const { folders, kv, roles } = this.#deps;
    let picked;
    try {
      picked = await folders.pick(t(this.#config.title));
    } catch (error) {
      throw folderError(error, this.#config.errorCode);
    }
    if (!picked) return null;
    const before = this.#id();
    try {
      kv.write(this.#config.storageKey, picked.id);
    } catch {
      // Read back as no folder: the next use asks for one again.
    }
    this.#made.clear();
    if (before !== null && before !== picked.id) void roles.release(before, folders);
    if (picked.path !== "") this.#config.onPicked?.(picked.path);
    return picked.name;
  }

  async forget(): Promise<void> {
    const before = this.#id();
    this.#deps.kv.remove(this.#config.storageKey);
    this.#made.clear();
    if (before !== null) await this.#deps.roles.release(before, this.#deps.folders);
  }

  async write(dir: string, fileName: string, data: ChunkSource): Promise<void> {
    const id = this.#chosen();
    try {
      await this.#make(id, dir);
      await this.#deps.folders.write(id, joined(dir, fileName), data);
    } catch (error) {
      this.#made.delete(dir);
      throw folderError(error, this.#config.errorCode);
    }
  }

  async list(dir: string): Promise<string[]> {
    const id = this.#chosen();
    try {
      await this.#make(id, dir);
      return await this.#deps.folders.list(id, dir);
    } catch (error) {
      this.#made.delete(dir);
      throw folderError(error, this.#config.errorCode);
    }
  }

  async remove(dir: string, fileName: string): Promise<void> {
    const id = this.#chosen();
    try {
      await this.#deps.folders.remove(id, joined(dir, fileName));
    } catch (error) {
      throw folderError(error, this.#config.errorCode);
    }
  }

  #id(): string | null {
    const id = this.#deps.kv.read(this.#config.storageKey);
    return id === null || id === "" ? null : id;
  }

  #chosen(): string {
    const id = this.#id();
    if (id === null) throw new AppError(this.#config.errorCode, t("chưa chọn thư mục"));
    return id;
  }

  async #make(id: string, dir: string): Promise<void> {
    if (dir === "" || this.#made.has(dir)) return;
    this.#made.add(dir);
    await this.#deps.folders.mkdir(id, dir);
  }
}
