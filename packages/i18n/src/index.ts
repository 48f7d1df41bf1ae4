export { LANGS, getLang, isLang, setLang } from "./lang";
export type { Lang } from "./lang";
export { fillPlaceholders, hasEnglish, libraryName, placeholdersOf, t } from "./translate";
export type { TextValues } from "./translate";
export { fmtDate, fmtNumber } from "./format";
export { DICTIONARY_MODULES, EN } from "./dictionaries";
export type { Dictionary } from "./dictionaries/dictionary";
