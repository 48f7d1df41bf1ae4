import type { Dictionary } from "./dictionary";

/** Colour handling of imported photos. */
const dictionary: Dictionary = {};

export default dictionary;
