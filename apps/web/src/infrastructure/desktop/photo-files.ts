import type { PhotoApp, PhotoFileActions, PhotoFileDetails } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { z } from "zod";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";
import { openError } from "./desktop-errors";

/** The shell's record of an original's file. */
export interface NativeFileInfo {
  /** True only when the shell says so. */
  readonly exists: boolean;
  /** Full path, for display only. */
  readonly path: string;
  readonly name: string;
  readonly size: number;
  /** Milliseconds since 1970. */
  readonly mtime: number;
  readonly mode: "link" | "copy";
}

const fileInfoSchema = z.object({
  exists: z
    .unknown()
    .optional()
    .transform((value) => value === true),
  path: z.string().catch(""),
  name: z.string().catch(""),
  size: z.number().catch(0),
  mtime: z.number().catch(0),
  mode: z
    .unknown()
    .optional()
    .transform((value): NativeFileInfo["mode"] => (value === "copy" ? "copy" : "link")),
});

const appSchema = z.object({ id: z.string(), name: z.string() });

const appListSchema = z.object({
  apps: z
    .array(z.unknown())
    .transform((apps) => apps.flatMap((app) => appFrom(app) ?? []))
    .catch([]),
});

const addedSchema = z.object({ cancelled: z.literal(true).optional().catch(undefined), app: z.unknown() });

function appFrom(raw: unknown): PhotoApp | null {
  const parsed = appSchema.safeParse(raw);
  return parsed.success ? { id: parsed.data.id, name: parsed.data.name } : null;
}

/** The shell's information on a photo's original; an object that is not one reads as a file that does not exist. */
export async function photoFileInfo(call: DesktopCall, photoId: string): Promise<NativeFileInfo> {
  const reply = await call("/__desktop/photos/info", { method: "POST", json: { id: photoId } });
  const parsed = fileInfoSchema.safeParse(reply ?? {});
  return parsed.success ? parsed.data : { exists: false, path: "", name: "", size: 0, mtime: 0, mode: "link" };
}

/**
 * Where an original lives and opening it, inside the shell: the page sends photo ids and program ids, and paths
 * come back only for display. The remembered programs are program files or application entries the user chose.
 */
export class DesktopPhotoFiles implements PhotoFileActions {
  readonly external = true;
  readonly #call: DesktopCall;

  constructor(call: DesktopCall = desktopCall) {
    this.#call = call;
  }

  /** Photos the shell never stored (samples, partner downloads) give an empty record, not an error. */
  async info(photoId: string): Promise<PhotoFileDetails> {
    let info: NativeFileInfo;
    try {
      info = await photoFileInfo(this.#call, photoId);
    } catch (error) {
      if (error instanceof DesktopError && (error.code === "missing" || error.code === "offline")) return {};
      throw openError(error);
    }
    return {
      path: info.path,
      sizeBytes: info.size,
      ...(info.mtime !== 0 ? { modifiedAt: info.mtime } : {}),
      exists: info.exists,
      mode: info.mode,
    };
  }

  reveal(photoId: string): Promise<void> {
    return this.#post("reveal", { id: photoId });
  }

  openDefault(photoId: string): Promise<void> {
    return this.#post("open", { id: photoId });
  }

  openWith(photoId: string, appId: string): Promise<void> {
    return this.#post("open-with", { id: photoId, appId });
  }

  removeApp(appId: string): Promise<void> {
    return this.#post("apps/remove", { appId });
  }

  async listApps(): Promise<PhotoApp[]> {
    try {
      const parsed = appListSchema.safeParse(await this.#call("/__desktop/photos/apps"));
      return parsed.success ? parsed.data.apps : [];
    } catch {
      return [];
    }
  }

  async addApp(): Promise<PhotoApp | null> {
    let reply: unknown;
    try {
      reply = await this.#call("/__desktop/photos/apps/add", {
        method: "POST",
        json: { title: t("Chọn ứng dụng để mở ảnh") },
      });
    } catch (error) {
      throw openError(error);
    }
    const parsed = addedSchema.safeParse(reply);
    if (!parsed.success || parsed.data.cancelled) return null;
    return appFrom(parsed.data.app);
  }

  async #post(command: string, json: unknown): Promise<void> {
    try {
      await this.#call(`/__desktop/photos/${command}`, { method: "POST", json });
    } catch (error) {
      throw openError(error);
    }
  }
}
