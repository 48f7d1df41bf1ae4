import type { BackgroundAsset } from "@quilmora/library";

/** Textures without a group of their own. */
export const OTHER_THEME = "Khác";

export interface ThemeGroup {
  readonly name: string;
  readonly textures: readonly BackgroundAsset[];
}

/** The themes in the library's order that have textures, then any other groups in order of appearance. */
export function themeGroups(themes: readonly string[], textures: readonly BackgroundAsset[]): ThemeGroup[] {
  const byGroup = new Map<string, BackgroundAsset[]>();
  for (const texture of textures) {
    const name = texture.group || OTHER_THEME;
    const list = byGroup.get(name);
    if (list) list.push(texture);
    else byGroup.set(name, [texture]);
  }
  const first = themes.filter((theme) => byGroup.has(theme));
  const rest = [...byGroup.keys()].filter((name) => !themes.includes(name));
  return [...first, ...rest].map((name) => ({ name, textures: byGroup.get(name)! }));
}
