import { DECORS, TEXTURES } from "../backgrounds/backgrounds";

const TEXTURE_URLS: ReadonlyMap<string, string> = new Map(TEXTURES.map((entry) => [entry.id, entry.url]));
const DECOR_URLS: ReadonlyMap<string, string> = new Map(DECORS.map((entry) => [entry.id, entry.url]));

/** The file of a library texture or pattern, or "" for an id the library does not have. */
export function textureUrl(id: string): string {
  return TEXTURE_URLS.get(id) ?? "";
}

/** The file of a library decoration, or "" for an id the library does not have. */
export function decorUrl(id: string): string {
  return DECOR_URLS.get(id) ?? "";
}
