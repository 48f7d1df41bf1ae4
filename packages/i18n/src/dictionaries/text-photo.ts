import type { Dictionary } from "./dictionary";

/** Photos inside text letters. */
const dictionary: Dictionary = {};

export default dictionary;
