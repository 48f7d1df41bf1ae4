export const PRINTER_PHOTO_PREFIX = "/api/admin/printers/";

/** Undoes percent-encoding until nothing changes, so "%252e" is seen as the "." it may become on the server. */
function fullyDecoded(segment: string): string | null {
  let current = segment;
  for (let round = 0; round < 4; round += 1) {
    let next: string;
    try {
      next = decodeURIComponent(current);
    } catch {
      return null;
    }
    if (next === current) return current;
    current = next;
  }
  return null;
}

/** A segment that is, or may be decoded into, a step up or a separator. */
function isUnsafeSegment(segment: string): boolean {
  const decoded = fullyDecoded(segment);
  return decoded === null || decoded === "." || decoded === ".." || /[/\\]/.test(decoded);
}

/**
 * Whether a lab photo address may be fetched with the console's header: its normalised path lies under the
 * printers path of the console API and neither it nor the address as written holds a "." or ".." segment, plain
 * or encoded, that could lead the request elsewhere.
 */
export function isPrinterPhotoPath(address: string, normalisedPath: string): boolean {
  if (!normalisedPath.startsWith(PRINTER_PHOTO_PREFIX)) return false;
  const rest = normalisedPath.slice(PRINTER_PHOTO_PREFIX.length);
  if (rest === "" || rest.split("/").some(isUnsafeSegment)) return false;
  const writtenPath = address.split(/[?#]/, 1)[0] ?? "";
  return !writtenPath.split(/[/\\]/).some((segment) => {
    const decoded = fullyDecoded(segment);
    return decoded === null || decoded === "." || decoded === "..";
  });
}
