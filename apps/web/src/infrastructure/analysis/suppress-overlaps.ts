import type { RawFace } from "@quilmora/domain";

/** Suppression threshold: a face overlapping a stronger one by more than this is the same face. */
export const FACE_IOU_LIMIT = 0.3;

function iou(a: RawFace, b: RawFace): number {
  const w = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
  const h = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
  if (w <= 0 || h <= 0) return 0;
  const overlap = w * h;
  return overlap / (a.w * a.h + b.w * b.h - overlap);
}

/** Greedy suppression, strongest first: the detector's own threshold is looser than ours. */
export function suppressOverlaps(faces: readonly RawFace[], limit = FACE_IOU_LIMIT): RawFace[] {
  const kept: RawFace[] = [];
  for (const face of [...faces].sort((a, b) => b.score - a.score)) {
    if (kept.every((other) => iou(face, other) <= limit)) kept.push(face);
  }
  return kept;
}
