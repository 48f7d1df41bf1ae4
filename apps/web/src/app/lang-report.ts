import type { Lang } from "@quilmora/i18n";

export const LANG_SYNCED_KEY = "qmr.langSynced";

interface MarkStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
}

/**
 * Tells the web service the signed-in user's language once per user and language, across page loads. The
 * mark is kept only when the service took the report, so a refused or lost report is sent again next time.
 */
export async function reportLanguage(
  userId: string,
  lang: Lang,
  send: (lang: Lang) => Promise<boolean>,
  storage: MarkStore | null,
): Promise<void> {
  const mark = `${userId}:${lang}`;
  try {
    if (storage?.getItem(LANG_SYNCED_KEY) === mark) return;
  } catch {
    // An unreadable mark only means the report is sent again.
  }
  let taken: boolean;
  try {
    taken = await send(lang);
  } catch {
    taken = false;
  }
  if (!taken) return;
  try {
    storage?.setItem(LANG_SYNCED_KEY, mark);
  } catch {
    // Blocked storage: the report is repeated on the next load.
  }
}
