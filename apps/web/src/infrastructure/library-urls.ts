import { DECORS, TEXTURES } from "@quilmora/library";
import type { LibraryUrls } from "@quilmora/renderer";

const textures = new Map(TEXTURES.map((asset) => [asset.id, asset.url]));
const decors = new Map(DECORS.map((asset) => [asset.id, asset.url]));

/** Where the page finds the library's images; lettering art joins when the library has it. */
export const libraryUrls: LibraryUrls = {
  texture: (assetId) => textures.get(assetId),
  decor: (assetId) => decors.get(assetId),
  typo: () => undefined,
};
