import type { LibraryFolder, LibraryFolderPicker } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { photoShellError } from "./desktop-errors";
import { nativeFolders, type NativeFolders } from "./folder-client";

/**
 * The folder the shell copies originals into, picked in the system's dialog. The chosen id goes into the setting
 * `storage.libraryFolder`, from which the shell places the copies.
 */
export class DesktopLibraryFolder implements LibraryFolderPicker {
  readonly #folders: NativeFolders;

  constructor(folders: NativeFolders = nativeFolders) {
    this.#folders = folders;
  }

  async pick(): Promise<LibraryFolder | null> {
    try {
      const picked = await this.#folders.pick(t("Chọn thư mục kho ảnh gốc"));
      return picked && { id: picked.id, name: picked.name };
    } catch (error) {
      throw photoShellError(error);
    }
  }

  /** The folder's name while it still exists; null for an empty id, a missing folder or any failure. */
  async name(id: string): Promise<string | null> {
    if (id === "") return null;
    try {
      const folder = await this.#folders.status(id);
      return folder.exists ? folder.name : null;
    } catch {
      return null;
    }
  }
}
