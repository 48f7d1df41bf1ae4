import type { OriginalsSummary } from "@quilmora/application";
import { z } from "zod";
import { BrowserStorageInfo } from "../browser/browser-storage-info";
import { desktopCall, type DesktopCall } from "./desktop-call";

/** A whole count: a finite number of at least 0, rounded down; anything else reads as 0. */
const wholeCount = z
  .number()
  .min(0)
  .transform((value) => Math.floor(value))
  .catch(0);

const summarySchema = z.object({ link: wholeCount, copy: wholeCount, copyBytes: wholeCount });

/** The shell's counts of original photos kept in place and copied; null unless the reply is an object. */
export function parseOriginalsSummary(raw: unknown): OriginalsSummary | null {
  const parsed = summarySchema.safeParse(raw);
  return parsed.success ? parsed.data : null;
}

type StorageManagerSource = ConstructorParameters<typeof BrowserStorageInfo>[0];

/** The web view's own storage, plus the summary of the originals the shell keeps. */
export class DesktopStorageInfo extends BrowserStorageInfo {
  readonly #call: DesktopCall;

  constructor(call: DesktopCall = desktopCall, manager?: StorageManagerSource) {
    super(manager);
    this.#call = call;
  }

  async originals(): Promise<OriginalsSummary | null> {
    try {
      return parseOriginalsSummary(await this.#call("/__desktop/photos/summary"));
    } catch {
      return null;
    }
  }
}
