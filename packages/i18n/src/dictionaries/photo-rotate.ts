import type { Dictionary } from "./dictionary";

/** Turning and mirroring photos in their frames. */
const dictionary: Dictionary = {};

export default dictionary;
