/** Longest album name the editor keeps. */
export const ALBUM_NAME_MAX = 80;

/** The name to save from what was typed, or null when nothing should change (blank or the same name). */
export function nameToSave(typed: string, current: string): string | null {
  const name = typed.trim().slice(0, ALBUM_NAME_MAX);
  return name === "" || name === current ? null : name;
}
