import type { Dictionary } from "./dictionary";

/** Choosing replacement fonts for a PSD file. */
const dictionary: Dictionary = {};

export default dictionary;
