import type { Element, ElementBase, PhotoElement } from "./element-types";

export function isPhoto(element: Element): element is PhotoElement {
  return element.type === "photo";
}

/** Common defaults of a new element. */
export function baseDefaults(): Pick<ElementBase, "rotation" | "opacity" | "locked"> {
  return { rotation: 0, opacity: 1, locked: false };
}
