import type { Dictionary } from "./dictionary";
import libraryContent from "./library-content";
import libraryErrors from "./library-errors";
import libraryTemplates from "./library-templates";

/** Names of the built-in content, then the error catalogue and the print checks. */
const dictionary: Dictionary = { ...libraryTemplates, ...libraryContent, ...libraryErrors };

export default dictionary;
