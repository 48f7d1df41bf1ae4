const NAMING_MAX = 120;
/** Characters no file system of the supported platforms accepts in a file name. */
const FORBIDDEN = /[\\/:*?"<>|]/;

/** An export file-name pattern: placeholders such as "{ten}" aside, nothing a file name cannot hold. */
export function namingValid(pattern: string): boolean {
  return pattern.length <= NAMING_MAX && !FORBIDDEN.test(pattern.replace(/\{[a-z]+\}/g, ""));
}
