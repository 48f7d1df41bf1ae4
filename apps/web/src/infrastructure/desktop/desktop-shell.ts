import type { DesktopShellInfo } from "@quilmora/application";
import { z } from "zod";

/** The window value the shell's start script sets before any page script runs. */
const shellSchema = z.object({
  version: z.string().min(1),
  platform: z.enum(["windows", "macos", "linux"]),
  arch: z.string().min(1),
});

/**
 * The shell's window value, read afresh at every call, or null when the page runs as a web site (or the value
 * has the wrong shape). Only the three known fields are kept.
 */
export function desktopShell(scope: object = globalThis): DesktopShellInfo | null {
  const parsed = shellSchema.safeParse((scope as { __QUILMORA_DESKTOP__?: unknown }).__QUILMORA_DESKTOP__);
  return parsed.success ? parsed.data : null;
}
