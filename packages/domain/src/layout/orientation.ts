import type { SlotOrientation } from "./layout-types";

export function orientationOf(width: number, height: number): SlotOrientation {
  const ratio = width / height;
  if (ratio > 1.12) return "landscape";
  if (ratio < 0.89) return "portrait";
  return "square";
}
