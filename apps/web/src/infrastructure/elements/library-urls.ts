import { decorUrl, textureUrl, typoUrl } from "@quilmora/library";
import type { LibraryUrls } from "@quilmora/renderer";

/** Where the page finds the library's images; an unknown id has none. */
export const libraryUrls: LibraryUrls = {
  texture: (assetId) => textureUrl(assetId) || undefined,
  decor: (assetId) => decorUrl(assetId) || undefined,
  typo: (assetId) => typoUrl(assetId) || undefined,
};
