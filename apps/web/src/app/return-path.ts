export const DEFAULT_RETURN_PATH = "/album";

/**
 * The page to open after sign-in, from the address's "tiep": only a path of this page's own origin that begins
 * with a single "/" is taken ("//host" or "/\host" would leave the origin); anything else opens the album list.
 */
export function safeReturnPath(raw: string | null, origin: string): string {
  if (raw === null || !raw.startsWith("/") || raw.startsWith("//") || raw.startsWith("/\\")) {
    return DEFAULT_RETURN_PATH;
  }
  // Browsers drop tabs and line breaks inside addresses, which could turn a harmless-looking path into "//".
  if (/\p{Cc}/u.test(raw)) return DEFAULT_RETURN_PATH;
  let url: URL;
  try {
    url = new URL(raw, origin);
  } catch {
    return DEFAULT_RETURN_PATH;
  }
  if (url.origin !== origin) return DEFAULT_RETURN_PATH;
  return `${url.pathname}${url.search}${url.hash}`;
}

/** "/dang-nhap?tiep=" and the path alone, encoded: the query and the fragment are not carried. */
export function signInPath(pathname: string): string {
  return `/dang-nhap?tiep=${encodeURIComponent(pathname)}`;
}
