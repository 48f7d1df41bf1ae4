import { redactText } from "../journal/redact-text";
import { BUG_CONTEXT_MAX } from "./bug-limits";

const SCHEME_AND_AUTHORITY = /^[A-Za-z][A-Za-z0-9+.-]*:\/\/[^/?#]*/;
const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/i;

/** Numbers, UUIDs, hexadecimal keys and random codes (also ones already masked) name records, not pages. */
function isId(segment: string): boolean {
  if (/^[0-9]{5,}$/.test(segment) || UUID.test(segment) || /^[0-9a-f]{12,}$/i.test(segment)) return true;
  return (
    /^[A-Za-z0-9_-]{20,}$/.test(segment) && (/[0-9]/.test(segment) || (/[a-z]/.test(segment) && /[A-Z]/.test(segment)))
  );
}

function decoded(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/** The page's path without host, query or ids: "/album/0123456789abcdef/xuat?x=1" gives "/album/:id/xuat". */
export function redactPagePath(address: string | null | undefined): string {
  let path = (address ?? "").trim().replace(SCHEME_AND_AUTHORITY, "");
  path = path.replace(/[?#].*$/s, "");
  if (!path.startsWith("/")) path = `/${path}`;
  const segments = path
    .slice(1)
    .split("/")
    .map((segment) => {
      if (segment === "") return segment;
      const text = decoded(segment);
      return isId(text) || redactText(text) !== text ? ":id" : segment;
    });
  return `/${segments.join("/")}`.slice(0, BUG_CONTEXT_MAX.page);
}
