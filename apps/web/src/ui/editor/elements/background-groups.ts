import type { BackgroundAsset } from "@quilmora/library";

/** Textures without a group of their own. */
export const OTHER_THEME = "Khác";

interface Grouped {
  readonly group: string;
}

export interface ThemeGroup<Texture extends Grouped = BackgroundAsset> {
  /** Typed as the textures' group names, the library's literals, which the browser shows translated. */
  readonly name: Texture["group"] | typeof OTHER_THEME;
  readonly textures: readonly Texture[];
}

/** The themes in the library's order that have textures, then any other groups in order of appearance. */
export function themeGroups<Texture extends Grouped>(
  themes: readonly string[],
  textures: readonly Texture[],
): ThemeGroup<Texture>[] {
  const byGroup = new Map<ThemeGroup<Texture>["name"], Texture[]>();
  for (const texture of textures) {
    const name = texture.group || OTHER_THEME;
    const list = byGroup.get(name);
    if (list) list.push(texture);
    else byGroup.set(name, [texture]);
  }
  const names = [...byGroup.keys()];
  const first = names.filter((name) => themes.includes(name)).sort((a, b) => themes.indexOf(a) - themes.indexOf(b));
  const rest = names.filter((name) => !themes.includes(name));
  return [...first, ...rest].map((name) => ({ name, textures: byGroup.get(name)! }));
}
