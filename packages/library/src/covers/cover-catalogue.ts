import { coverTemplatePhotoCount, type CoverStyle, type CoverTemplate } from "@quilmora/domain";
import {
  bigWordsOverPhoto,
  frontAndBackPhotos,
  fullBleedFront,
  fullWrapPhoto,
  heroAndStrip,
  magazineMasthead,
  photoGridFamily,
  spineSideBand,
  splitFront,
  tallStrip,
  titleOverPhoto,
  titleUnderPhoto,
} from "./families-photo";
import { archFrame, backCoverMessage, bigScriptNames, bigType, circleFrame, darkLuxury } from "./families-classic";
import { centredNames, filmStrip, initials, mattedFrame, smallWindow, stackedDate, triptych } from "./families-plain";

/** The family functions in catalogue order; each yields its four variants. */
const FAMILY_BUILDERS: readonly (() => readonly CoverTemplate[])[] = [
  centredNames,
  stackedDate,
  initials,
  smallWindow,
  mattedFrame,
  triptych,
  filmStrip,
  magazineMasthead,
  titleOverPhoto,
  bigWordsOverPhoto,
  splitFront,
  titleUnderPhoto,
  spineSideBand,
  fullBleedFront,
  fullWrapPhoto,
  frontAndBackPhotos,
  heroAndStrip,
  photoGridFamily,
  tallStrip,
  archFrame,
  circleFrame,
  darkLuxury,
  backCoverMessage,
  bigType,
  bigScriptNames,
];

export const COVER_TEMPLATES: readonly CoverTemplate[] = Object.freeze(FAMILY_BUILDERS.flatMap((build) => build()));

/** Family names in catalogue order. */
export const COVER_FAMILIES: readonly string[] = Object.freeze([
  ...new Set(COVER_TEMPLATES.map((template) => template.family)),
]);

/** Vietnamese labels of the filter tags; translated for display. */
export const COVER_STYLE_LABELS: Readonly<Record<CoverStyle, string>> = Object.freeze({
  minimal: "Tối giản",
  classic: "Cổ điển",
  modern: "Hiện đại",
  fullbleed: "Ảnh tràn bìa",
  multi: "Nhiều ảnh",
  type: "Chữ là chính",
});

export const DEFAULT_COVER_TEMPLATE_ID = "d20-vom-1";

const BY_ID = new Map(COVER_TEMPLATES.map((template) => [template.id, template]));

export function coverTemplateById(id: string | null | undefined): CoverTemplate | undefined {
  return id ? BY_ID.get(id) : undefined;
}

export function defaultCoverTemplate(): CoverTemplate {
  const first = COVER_TEMPLATES[0];
  if (!first) throw new Error("the cover catalogue is empty");
  return BY_ID.get(DEFAULT_COVER_TEMPLATE_ID) ?? first;
}

/** Photo counts from 4 on share one filter. */
export const MANY_PHOTOS = 4;

/** Templates with the style (any when none) and that many photo slots (`MANY_PHOTOS` meaning that or more). */
export function filterCoverTemplates(style: CoverStyle | null, photos: number | null): readonly CoverTemplate[] {
  return COVER_TEMPLATES.filter((template) => {
    if (style !== null && !template.styles.includes(style)) return false;
    if (photos === null) return true;
    const count = coverTemplatePhotoCount(template);
    return photos >= MANY_PHOTOS ? count >= MANY_PHOTOS : count === photos;
  });
}
