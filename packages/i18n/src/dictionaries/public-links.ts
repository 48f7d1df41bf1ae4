import type { Dictionary } from "./dictionary";

/** Links to the maker's public pages. */
const dictionary: Dictionary = {};

export default dictionary;
