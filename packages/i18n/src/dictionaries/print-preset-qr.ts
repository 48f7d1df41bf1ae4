import type { Dictionary } from "./dictionary";

/** Print presets and video QR codes. */
const dictionary: Dictionary = {};

export default dictionary;
