import type { PhotoRef } from "../album/album-types";

// One collator for every name tie of the automatic layout, so that all its orders agree with each other.
let collator = new Intl.Collator();

/** The platform's default locale unless fixed; tests fix it so that ties sort alike on every machine. */
export function setNameCollation(locale?: string): void {
  collator = new Intl.Collator(locale);
}

export function compareNames(a: string, b: string): number {
  return collator.compare(a, b);
}

/** Capture time ascending; photos taken at the same moment by name. */
export function compareByTime(a: PhotoRef, b: PhotoRef): number {
  return a.takenAt - b.takenAt || collator.compare(a.name, b.name);
}

export function sortByTime(photos: readonly PhotoRef[]): PhotoRef[] {
  return [...photos].sort(compareByTime);
}
