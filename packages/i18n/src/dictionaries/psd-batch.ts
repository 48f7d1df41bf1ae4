import type { Dictionary } from "./dictionary";

/** Importing several PSD files at once. */
const dictionary: Dictionary = {};

export default dictionary;
