import type { Dictionary } from "./dictionary";

/** Fonts installed on the user's computer. */
const dictionary: Dictionary = {
  "Font trên máy": "Fonts on this computer",
};

export default dictionary;
