import type { AppUpdatePort, AppUpdateStatus } from "@quilmora/application";
import { z } from "zod";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";

const NOTES_KEPT = 8;

/** A count in bytes: anything but a finite number of at least 0 reads as 0. */
const byteCount = z.number().min(0).catch(0);

const noteLines = z
  .array(z.unknown())
  .catch([])
  .transform((lines) =>
    lines.filter((line): line is string => typeof line === "string" && line.trim() !== "").slice(0, NOTES_KEPT),
  );

const statusSchema = z.object({
  state: z.enum(["idle", "checking", "available", "downloading", "ready", "error"]),
  current: z.string(),
  manual: z
    .unknown()
    .optional()
    .transform((value) => value === true),
  latest: z
    .object({ version: z.string().min(1), notesVi: noteLines, notesEn: noteLines, size: byteCount })
    .nullable()
    .catch(null),
  progress: z.object({ done: byteCount, total: byteCount }).nullable().catch(null),
  error: z
    .unknown()
    .optional()
    .transform((value) => (typeof value === "string" && value !== "" ? value : null)),
});

/** The shell's update status, or null when the state or the running version is not there as it must be. */
export function parseUpdateStatus(raw: unknown): AppUpdateStatus | null {
  const parsed = statusSchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

const refusalSchema = z.object({ ok: z.literal(false), reason: z.string().min(1).optional().catch(undefined) });

/** The shell's {"ok": false, "reason"} answer, from a successful reply or a refused one; null for any other. */
function refusalOf(body: unknown): { reason: string | undefined } | null {
  const parsed = refusalSchema.safeParse(body);
  return parsed.success ? { reason: parsed.data.reason } : null;
}

/** Reads a reply, or the body of a refused call, for the shell's refusal; other failures pass as they came. */
async function unlessRefused(send: () => Promise<unknown>, fallbackReason: string | null): Promise<void> {
  let body: unknown;
  try {
    body = await send();
  } catch (error) {
    const refusal = error instanceof DesktopError ? refusalOf(error.body) : null;
    const reason = refusal?.reason ?? fallbackReason;
    if (refusal && reason !== null) throw new Error(reason, { cause: error });
    throw error;
  }
  const refusal = refusalOf(body);
  const reason = refusal?.reason ?? fallbackReason;
  if (refusal && reason !== null) throw new Error(reason);
}

/** The shell's self-update: it checks, downloads, verifies and applies; this only asks and checks the replies. */
export class DesktopAppUpdate implements AppUpdatePort {
  readonly supported = true;
  readonly #call: DesktopCall;

  constructor(call: DesktopCall = desktopCall) {
    this.#call = call;
  }

  async status(): Promise<AppUpdateStatus> {
    return checked(await this.#call("/__desktop/update"));
  }

  async check(): Promise<AppUpdateStatus> {
    return checked(await this.#call("/__desktop/update/check", { method: "POST" }));
  }

  /** A refusal keeps the shell's reason as the message, as `apply` does; a reply without one is not read. */
  start(): Promise<void> {
    return unlessRefused(() => this.#call("/__desktop/update/start", { method: "POST" }), null);
  }

  /** The shell starts the installer and exits, or in manual mode opens the download page. */
  apply(): Promise<void> {
    return unlessRefused(() => this.#call("/__desktop/update/apply", { method: "POST" }), "apply_failed");
  }
}

function checked(raw: unknown): AppUpdateStatus {
  const status = parseUpdateStatus(raw);
  if (!status) throw new Error("Vỏ trả trạng thái cập nhật sai dạng");
  return status;
}
