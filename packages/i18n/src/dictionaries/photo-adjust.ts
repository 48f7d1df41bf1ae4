import type { Dictionary } from "./dictionary";

/** Photo framing and adjustments. */
const dictionary: Dictionary = {};

export default dictionary;
