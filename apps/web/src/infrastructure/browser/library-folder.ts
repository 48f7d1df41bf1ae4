import type { LibraryFolderPicker } from "@quilmora/application";

/** In a browser there is no library folder for originals: both questions answer null. */
export const noLibraryFolder: LibraryFolderPicker = Object.freeze({
  pick: async () => null,
  name: async () => null,
});
