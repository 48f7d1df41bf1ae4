import type { PhotoElement } from "../elements/element-types";

/** The slot's real width / height from its percent size on a pane of true aspect `paneAspect`; 1 without height. */
export function slotAspect(element: Pick<PhotoElement, "w" | "h">, paneAspect: number): number {
  return element.h > 0 ? (element.w / element.h) * paneAspect : 1;
}

/** A pane or page shape that can be laid out: positive and finite. */
export const knownAspect = (aspect: number | undefined): aspect is number =>
  aspect !== undefined && Number.isFinite(aspect) && aspect > 0;
