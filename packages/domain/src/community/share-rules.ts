// What leaves the computer with a shared layout, and the checks of the sharing form.
import type { Element } from "../elements/element-types";
import type { LayoutTemplate } from "../layout/layout-types";
import {
  COMMUNITY_GROUPS,
  PLACEHOLDER_TEXTS,
  SHARE_ASPECT_MAX,
  SHARE_ASPECT_MIN,
  SHARE_AUTHOR_MAX,
  SHARE_NAME_MAX,
  SHARE_NAME_MIN,
  SHARE_TEXT_MAX,
  type ShareMeta,
} from "./community-types";

export const ANONYMOUS_AUTHOR = "Ẩn danh";

/** Monogram fields this short are initials; longer ones are dates or names. */
const INITIALS_MAX = 2;
const SAMPLE_YEAR = "2026";

/** Album values are plain data, so a JSON round trip is a deep copy. */
const copyOf = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

/** Cut to `max` code units without leaving half of a surrogate pair at the end. */
function cut(text: string, max: number): string {
  if (text.length <= max) return text;
  const end = /[\uD800-\uDBFF]/.test(text.charAt(max - 1)) ? max - 1 : max;
  return text.slice(0, end);
}

export function textCount(layout: Pick<LayoutTemplate, "elements">): number {
  return layout.elements.filter((element) => element.type === "text").length;
}

/**
 * The layout as it may be shared: the design stays (positions, sizes, fonts, colours), the user's content goes.
 * Personal images and QR codes are dropped (the files are the user's own, a QR's link is a client's private film),
 * photo frames are emptied, texts become the chosen texts or sample texts, and monograms show sample initials.
 */
export function sanitizeForSharing(layout: LayoutTemplate, texts: readonly string[]): LayoutTemplate {
  let textIndex = 0;
  const elements: Element[] = [];
  for (const original of layout.elements) {
    if (original.type === "asset" || original.type === "qr") continue;
    const element = copyOf(original);
    if (element.type === "photo") {
      elements.push({ ...element, photoId: null });
    } else if (element.type === "text") {
      const i = textIndex++;
      const chosen = cut((texts[i] ?? "").trim(), SHARE_TEXT_MAX);
      const text = chosen || PLACEHOLDER_TEXTS[i % PLACEHOLDER_TEXTS.length]!;
      elements.push({ ...element, text, maskPhotoId: null });
    } else if (element.type === "design") {
      let initial = 0;
      const fields = Object.fromEntries(
        Object.entries(element.fields).map(([key, value]) => [
          key,
          value.length <= INITIALS_MAX ? (initial++ % 2 === 0 ? "A" : "B") : SAMPLE_YEAR,
        ]),
      );
      elements.push({ ...element, fields });
    } else {
      elements.push(element);
    }
  }
  return { ...layout, elements };
}

const collapse = (text: string) => text.replace(/\s+/g, " ").trim();

/** The name shown for the author of a shared layout. */
export function authorLabel(author: string, anonymous: boolean): string {
  const label = cut(collapse(author), SHARE_AUTHOR_MAX);
  return anonymous || label === "" ? ANONYMOUS_AUTHOR : label;
}

export const SHARE_NAME_MESSAGE = "Tên mẫu từ 3 đến 60 ký tự.";
export const SHARE_GROUP_MESSAGE = "Chọn nhóm cho mẫu.";
export const SHARE_AUTHOR_MESSAGE = "Tên hiển thị tối đa 60 ký tự.";
export const SHARE_ASPECT_MESSAGE = "Tỉ lệ trang không hợp lệ.";

export type ShareMetaErrors = Partial<Record<"name" | "group" | "author" | "aspect", string>>;

/** Errors of the sharing form by field name; empty when valid. */
export function validateShareMeta(meta: ShareMeta): ShareMetaErrors {
  const errors: ShareMetaErrors = {};
  const name = meta.name.trim().length;
  if (name < SHARE_NAME_MIN || name > SHARE_NAME_MAX) errors.name = SHARE_NAME_MESSAGE;
  if (!(COMMUNITY_GROUPS as readonly string[]).includes(meta.group)) errors.group = SHARE_GROUP_MESSAGE;
  if (!meta.anonymous && meta.author.trim().length > SHARE_AUTHOR_MAX) errors.author = SHARE_AUTHOR_MESSAGE;
  if (!(meta.aspect > SHARE_ASPECT_MIN && meta.aspect < SHARE_ASPECT_MAX)) errors.aspect = SHARE_ASPECT_MESSAGE;
  return errors;
}
