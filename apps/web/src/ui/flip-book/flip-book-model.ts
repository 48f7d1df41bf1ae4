/** Pure rules of the flip-book: page size on the stage, which leaves exist and how they stack. */

const STAGE_SIDE_PAD = 32;
const STAGE_TOP_PAD = 16;
const MIN_PAGE_WIDTH = 120;

/** The largest page of the album's aspect (width / height) that fits two side by side on the stage. */
export function flipPageSize(
  stageWidth: number,
  stageHeight: number,
  aspect: number,
): { width: number; height: number } {
  const width = Math.max(
    MIN_PAGE_WIDTH,
    Math.floor(Math.min((stageWidth - STAGE_SIDE_PAD) / 2, (stageHeight - STAGE_TOP_PAD) * aspect)),
  );
  return { width, height: Math.round(width / aspect) };
}

/**
 * Leaf k joins spread k and k + 1. Only the leaves near the shown spread are built; they stay built across a turn,
 * so the turning leaf is already drawn.
 */
export function builtLeaves(shown: number, spreads: number): number[] {
  const leaves: number[] = [];
  for (let k = Math.max(0, shown - 2); k <= Math.min(spreads - 2, shown + 1); k++) leaves.push(k);
  return leaves;
}

/** Turned leaves stack upwards from the spine's left, unturned ones the other way, so the nearest is on top. */
export function leafLevel(leaf: number, turned: boolean, spreads: number): number {
  return turned ? 10 + leaf : 10 + spreads - leaf;
}

export const SWIPE_PX = 40;
export const TURN_MS = 750;
/** A paused animation (hidden tab) never holds the book: the page changes by then at the latest. */
export const TURN_GRACE_MS = 400;
export const TURN_EASING = "cubic-bezier(0.45, 0.1, 0.25, 1)";

export type FlipKeyAction = "next" | "prev" | "first" | "last" | "close";

export function flipKeyAction(key: string): FlipKeyAction | null {
  switch (key) {
    case "ArrowRight":
    case "PageDown":
    case " ":
      return "next";
    case "ArrowLeft":
    case "PageUp":
      return "prev";
    case "Home":
      return "first";
    case "End":
      return "last";
    case "Escape":
      return "close";
    default:
      return null;
  }
}
