import type { DesktopSetupPort, SetupInfo } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { z } from "zod";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";

const text = z.string();
const textOrNull = z
  .unknown()
  .optional()
  .transform((value) => (typeof value === "string" && value !== "" ? value : null));
const textOrEmpty = z
  .unknown()
  .optional()
  .transform((value) => (typeof value === "string" ? value : ""));

const setupInfoSchema = z.object({
  mode: z.enum(["app", "install", "uninstall"]),
  version: text,
  installedVersion: textOrNull,
  installDir: textOrEmpty,
  dataDir: textOrEmpty,
  libraryOutside: textOrNull,
  oldNsis: z
    .unknown()
    .optional()
    .transform((value) => value === true),
  language: z
    .unknown()
    .optional()
    .transform((value) => (value === "vi" || value === "en" ? value : null)),
});

/** The shell's install information, or null unless the mode is known and the version is text. */
export function parseSetupInfo(raw: unknown): SetupInfo | null {
  const parsed = setupInfoSchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

const refusalSchema = z.object({ ok: z.literal(false), reason: z.unknown().optional() });

/** The shell's {"ok": false, "reason"} as an error with the reason as message, whatever the HTTP status. */
function refusal(body: unknown): Error | null {
  const parsed = refusalSchema.safeParse(body);
  if (!parsed.success) return null;
  const { reason } = parsed.data;
  return new Error(typeof reason === "string" && reason !== "" ? reason : "failed");
}

/** The setup window's road to the shell, which copies, links and removes; the page only asks. */
export class DesktopSetup implements DesktopSetupPort {
  readonly #call: DesktopCall;

  constructor(call: DesktopCall = desktopCall) {
    this.#call = call;
  }

  async mode(): Promise<SetupInfo> {
    const info = parseSetupInfo(await this.#call("/__desktop/install/mode"));
    if (!info) throw new Error(t("Vỏ trả thông tin cài đặt sai dạng"));
    return info;
  }

  install(options: { readonly desktopShortcut: boolean }): Promise<void> {
    return this.#act("/__desktop/install/run", { desktopShortcut: options.desktopShortcut });
  }

  uninstall(options: { readonly removeData: boolean }): Promise<void> {
    return this.#act("/__desktop/install/uninstall", { removeData: options.removeData });
  }

  /** The shell may exit before it answers, so nothing that happens here is a failure. */
  async quit(): Promise<void> {
    try {
      await this.#call("/__desktop/install/quit", { method: "POST", json: {} });
    } catch {
      // See above.
    }
  }

  async #act(path: string, body: object): Promise<void> {
    let reply: unknown;
    try {
      reply = await this.#call(path, { method: "POST", json: body });
    } catch (error) {
      throw (error instanceof DesktopError ? refusal(error.body) : null) ?? error;
    }
    const refused = refusal(reply);
    if (refused) throw refused;
  }
}
