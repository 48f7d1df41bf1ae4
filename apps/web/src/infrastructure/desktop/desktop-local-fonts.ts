import { AppError, toAppError, type LocalFonts, type LocalFontsResult } from "@quilmora/application";
import { z } from "zod";
import { desktopCall, type DesktopCall } from "./desktop-call";

const familiesSchema = z.object({
  families: z.array(z.unknown()).transform((entries) => entries.filter((entry) => typeof entry === "string")),
});

/** The text entries of the shell's family list, in its order; null when the reply has no list. */
export function parseFontFamilies(raw: unknown): string[] | null {
  const parsed = familiesSchema.safeParse(raw);
  return parsed.success ? parsed.data.families : null;
}

/** Installed fonts as the shell reads them from the system's font folders: no permission is asked. */
export class DesktopLocalFonts implements LocalFonts {
  readonly supported = true;
  readonly #call: DesktopCall;

  constructor(call: DesktopCall = desktopCall) {
    this.#call = call;
  }

  async list(): Promise<LocalFontsResult> {
    let raw: unknown;
    try {
      raw = await this.#call("/__desktop/fonts");
    } catch (error) {
      throw toAppError(error, "QMR-219");
    }
    const families = parseFontFamilies(raw);
    if (!families) throw new AppError("QMR-219", "bad_reply");
    return { status: "ok", families };
  }
}
