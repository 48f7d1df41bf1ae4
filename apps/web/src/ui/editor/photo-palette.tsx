import { createContext, useContext } from "react";

/** The colours of the current spread's photos, offered to every colour row of the editor. */
export const PhotoPaletteContext = createContext<readonly string[]>([]);

export function usePhotoPalette(): readonly string[] {
  return useContext(PhotoPaletteContext);
}
