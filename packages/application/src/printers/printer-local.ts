import { EMPTY_PROFILE, type PhotographerProfile, type PrinterMemo } from "@quilmora/domain";
import type { PrinterMemoStore, ProfileStore } from "./printer-ports";
import { photographerProfileSchema, readPrinterMemos } from "./printer-readers";

/** Nothing readable gives no memos: the only loss is that nothing is preselected or prefilled. */
export function loadPrinterMemos(store: PrinterMemoStore, account: string): PrinterMemo[] {
  try {
    return readPrinterMemos(store.read(account));
  } catch {
    return [];
  }
}

/** False when storage refuses the write (full or blocked). */
export function savePrinterMemos(store: PrinterMemoStore, account: string, memos: readonly PrinterMemo[]): boolean {
  try {
    store.write(account, memos);
    return true;
  } catch {
    return false;
  }
}

/** The stored sender details, or empty ones with the signed-in user's e-mail. */
export function loadProfile(store: ProfileStore, account: string, fallbackEmail: string): PhotographerProfile {
  try {
    const profile = photographerProfileSchema.safeParse(store.read(account));
    if (profile.success) return profile.data;
  } catch {
    // Unreadable storage is the same as nothing stored.
  }
  return { ...EMPTY_PROFILE, email: fallbackEmail };
}

/** False when storage refuses; composing goes on regardless. */
export function saveProfile(store: ProfileStore, account: string, profile: PhotographerProfile): boolean {
  try {
    store.write(account, profile);
    return true;
  } catch {
    return false;
  }
}
