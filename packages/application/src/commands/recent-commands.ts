import { MAX_RECENT_COMMANDS } from "@quilmora/domain";
import { z } from "zod";

const commandId = z.string().min(1).max(120);

/** A command id that may be remembered: text of 1 to 120 characters. */
export function isRecentCommandId(id: unknown): id is string {
  return commandId.safeParse(id).success;
}

/** The stored list of recently run commands: anything but a list is empty, and entries that are not ids drop out. */
export function parseRecentCommands(raw: unknown): string[] {
  if (!Array.isArray(raw)) return [];
  return raw.filter(isRecentCommandId).slice(0, MAX_RECENT_COMMANDS);
}

/** The commands run last, most recent first; never throws. */
export interface RecentCommandsStore {
  list(): string[];
  push(id: string): void;
}
