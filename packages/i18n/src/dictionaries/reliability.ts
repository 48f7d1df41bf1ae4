import type { Dictionary } from "./dictionary";

/** The error journal. */
const dictionary: Dictionary = {};

export default dictionary;
