// Author profiles of people who share layouts: the slug of the public author page, the links a profile may carry
// and the checks of the profile form.
import { AUTHOR_NAME_MAX, AUTHOR_NAME_MIN, AUTHOR_URL_MAX, type AuthorProfileInput } from "./community-types";

const AUTHOR_SLUG_MAX = 40;

export const AUTHOR_NAME_LENGTH_MESSAGE = "Tên hiển thị từ 2 đến 60 ký tự.";
export const AUTHOR_NAME_SLUG_MESSAGE = "Tên hiển thị cần có chữ hoặc số.";
export const AUTHOR_WEBSITE_MESSAGE = "Link website phải bắt đầu bằng http:// hoặc https://.";
export const AUTHOR_FACEBOOK_MESSAGE = "Link Facebook phải bắt đầu bằng http:// hoặc https://.";

export type AuthorProfileField = "displayName" | "website" | "facebook";
export type AuthorProfileErrors = Partial<Record<AuthorProfileField, string>>;

/** The part of an author page's address after "/tac-gia/": ASCII letters and digits joined by "-"; may be empty. */
export function slugify(name: string): string {
  return name
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, AUTHOR_SLUG_MAX)
    .replace(/-+$/, "");
}

// Matched by pattern rather than a URL parser, which would accept user names, bare hosts and odd schemes: a
// scheme, a host of two or more dotted labels (hyphens only inside a label), an optional port, and a rest that
// starts a path, query or fragment and holds nothing that could break out of an attribute or a page.
const AUTHOR_LINK =
  /^(https?):\/\/((?:[\p{L}\p{Nd}](?:[\p{L}\p{Nd}-]*[\p{L}\p{Nd}])?\.)+[\p{L}\p{Nd}](?:[\p{L}\p{Nd}-]*[\p{L}\p{Nd}])?)(:\d{1,5})?([/?#][^\s<>"'\\]*)?$/iu;

/** The link with its scheme and host in lower case; "" when blank, null when it is not an acceptable web link. */
export function cleanUrl(pasted: string): string | null {
  const text = pasted.trim();
  if (text === "") return "";
  if (text.length > AUTHOR_URL_MAX) return null;
  const match = AUTHOR_LINK.exec(text);
  if (!match) return null;
  const [, scheme = "", host = "", port = "", rest = ""] = match;
  return `${scheme.toLowerCase()}://${host.toLowerCase()}${port}${rest}`;
}

/** The form's errors by field (empty when valid) and the input as it should be sent. */
export function validateAuthorProfile(input: AuthorProfileInput): {
  errors: AuthorProfileErrors;
  clean: AuthorProfileInput;
} {
  const errors: AuthorProfileErrors = {};
  const displayName = input.displayName.replace(/\s+/g, " ").trim();
  const length = [...displayName].length;
  if (length < AUTHOR_NAME_MIN || length > AUTHOR_NAME_MAX) errors.displayName = AUTHOR_NAME_LENGTH_MESSAGE;
  else if (slugify(displayName) === "") errors.displayName = AUTHOR_NAME_SLUG_MESSAGE;
  const website = cleanUrl(input.website);
  if (website === null) errors.website = AUTHOR_WEBSITE_MESSAGE;
  const facebook = cleanUrl(input.facebook);
  if (facebook === null) errors.facebook = AUTHOR_FACEBOOK_MESSAGE;
  return {
    errors,
    clean: { displayName, website: website ?? "", facebook: facebook ?? "", public: input.public === true },
  };
}
