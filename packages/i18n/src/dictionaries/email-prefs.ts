import type { Dictionary } from "./dictionary";

/** E-mail preferences. */
const dictionary: Dictionary = {};

export default dictionary;
