// Finding outside addresses and imports in style text, each character looked at a bounded number of times: a
// pattern that searches for the closing ")" from every "url(" is quadratic on a file full of "url(" and no ")".

const URL_OPEN = /url\(/gi;
// Sticky: tested at one position only.
const SAFE_TARGET = /#|data:image\/(?:png|jpg|jpeg|gif|webp);/iy;
const IMPORT = /@import/gi;
const SPACE = /\s/;

/**
 * The first "url(" at or after `from` that points outside the file, up to its closing ")": one not followed (after
 * white space and a quote) by "#" or an embedded image. An address without a closing ")" is not one.
 */
function nextExternalUrl(text: string, from: number): { start: number; end: number } | null {
  URL_OPEN.lastIndex = from;
  for (let found = URL_OPEN.exec(text); found; found = URL_OPEN.exec(text)) {
    let at = found.index + 4;
    while (at < text.length && SPACE.test(text[at]!)) at++;
    if (text[at] === '"' || text[at] === "'") at++;
    SAFE_TARGET.lastIndex = at;
    if (SAFE_TARGET.test(text)) continue;
    const close = text.indexOf(")", found.index + 4);
    // No ")" is left for this address, nor for any later one.
    if (close < 0) return null;
    return { start: found.index, end: close + 1 };
  }
  return null;
}

export function hasExternalUrl(text: string): boolean {
  return nextExternalUrl(text, 0) !== null;
}

/** Every address pointing outside replaced by `by`, left to right. */
export function replaceExternalUrls(text: string, by: string): string {
  let out = "";
  let cursor = 0;
  for (let url = nextExternalUrl(text, 0); url; url = nextExternalUrl(text, url.end)) {
    out += text.slice(cursor, url.start) + by;
    cursor = url.end;
  }
  return cursor === 0 ? text : out + text.slice(cursor);
}

/** Every "@import" removed up to and including the next ";", or to the end when none follows. */
export function removeImportRules(text: string): string {
  let out = "";
  let cursor = 0;
  IMPORT.lastIndex = 0;
  for (let found = IMPORT.exec(text); found; found = IMPORT.exec(text)) {
    const semicolon = text.indexOf(";", found.index + 7);
    out += text.slice(cursor, found.index);
    cursor = semicolon < 0 ? text.length : semicolon + 1;
    IMPORT.lastIndex = cursor;
  }
  return cursor === 0 ? text : out + text.slice(cursor);
}
