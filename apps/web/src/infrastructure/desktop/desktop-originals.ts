import type { OriginalsStatus } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { photoShellError } from "./desktop-errors";
import { nativeFolders, type NativeFolders } from "./folder-client";
import { FolderRoles } from "./folder-roles";
import { nativePhotos, type NativePhotos, type RelinkHint } from "./photo-ledger";

export interface RelinkProgress {
  readonly checked: number;
  readonly total: number;
  readonly found: number;
}

export interface RelinkResult {
  /** The asked ids whose original was found, in the order asked. */
  readonly found: string[];
  readonly missing: string[];
  /** Files the shell looked at. */
  readonly scanned: number;
}

export interface DesktopOriginalsDeps {
  /** Whether the page's own database holds each photo's original (photos imported before the shell kept them). */
  readonly hasStoredOriginals: (photoIds: readonly string[]) => Promise<boolean[]>;
  /** Drops the photo's decoded images, so the next use reads the relinked original. */
  readonly forgetImages: (photoId: string) => void;
  readonly photos?: NativePhotos;
  readonly folders?: NativeFolders;
  readonly roles?: FolderRoles;
}

/** The originals check and relink of data safety, inside the shell: the shell reads files by path, nothing to grant. */
export class DesktopOriginals {
  readonly #hasStoredOriginals: DesktopOriginalsDeps["hasStoredOriginals"];
  readonly #forgetImages: DesktopOriginalsDeps["forgetImages"];
  readonly #photos: NativePhotos;
  readonly #folders: NativeFolders;
  readonly #roles: FolderRoles;
  readonly #checking = new Map<string, Promise<OriginalsStatus>>();

  constructor(deps: DesktopOriginalsDeps) {
    this.#hasStoredOriginals = deps.hasStoredOriginals;
    this.#forgetImages = deps.forgetImages;
    this.#photos = deps.photos ?? nativePhotos;
    this.#folders = deps.folders ?? nativeFolders;
    this.#roles = deps.roles ?? new FolderRoles();
  }

  /**
   * The photos whose original the shell reports missing, changed or unknown, unless the page keeps a copy of its
   * own. Screens that open together ask about the same photos at once: they share one answer.
   */
  check(ids: readonly string[]): Promise<OriginalsStatus> {
    const key = ids.join("\n");
    const running = this.#checking.get(key);
    if (running) return running;
    const checking = this.#check(ids).finally(() => this.#checking.delete(key));
    this.#checking.set(key, checking);
    return checking;
  }

  async #check(ids: readonly string[]): Promise<OriginalsStatus> {
    if (ids.length === 0) return { needPermission: 0, missing: [] };
    // The page's copies and the shell's ledger are asked at once: one round trip of waiting instead of two.
    const [stored, reply] = await Promise.all([this.#hasStoredOriginals(ids), this.#photos.status(ids)]);
    const lost = new Set([...reply.missing, ...reply.changed, ...reply.unknown]);
    return { needPermission: 0, missing: ids.filter((id, index) => !stored[index] && lost.has(id)) };
  }

  async regrant(): Promise<void> {}

  /**
   * Lets the user pick the folder the originals were moved to and has the shell find them there. Null when the
   * user cancels. The picked folder serves this one search and is then forgotten, unless it is also one of the
   * folders the page keeps (the shell gives one folder one id).
   */
  async relinkFromFolder(
    ids: readonly string[],
    onProgress: (progress: RelinkProgress) => void,
    onPicked?: () => void,
    hints?: readonly RelinkHint[],
  ): Promise<RelinkResult | null> {
    let picked;
    try {
      picked = await this.#folders.pick(t("Chọn thư mục chứa ảnh gốc"));
    } catch (error) {
      throw photoShellError(error);
    }
    if (!picked) return null;
    try {
      onPicked?.();
      const reply = await this.#photos.relink(picked.id, ids, hints);
      // Every id the shell relinked, asked or not, now reads another file.
      for (const id of reply.found) this.#forgetImages(id);
      const found = new Set(reply.found);
      const result = {
        found: ids.filter((id) => found.has(id)),
        missing: ids.filter((id) => !found.has(id)),
        scanned: reply.scanned,
      };
      onProgress({ checked: ids.length, total: ids.length, found: result.found.length });
      return result;
    } finally {
      void this.#roles.release(picked.id, this.#folders);
    }
  }
}
