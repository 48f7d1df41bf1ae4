import type { SnapBox } from "@quilmora/domain";

/** A box in px of the trim, y growing downwards. */
export interface LabelBox {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

/** A label above the spread: its text's width, the span it names (px of the trim) and the lowest row it may take. */
export interface TopLabel {
  readonly width: number;
  readonly from: number;
  readonly to: number;
  readonly minRow: number;
}

/** Where a label goes: its left edge in px of the trim and its row, 0 being the one nearest the spread. */
export interface LabelSpot {
  readonly left: number;
  readonly row: number;
}

/** The rows above the spread, in px: their height, from one to the next, and from the bleed's edge to the first. */
export const LABEL_ROWS = { height: 16, pitch: 20, gap: 6 } as const;
/** Room kept between two labels side by side, and around what they keep off. */
const SPACE = 6;
/** A row further up counts as this many px of sliding sideways: a short slide is the smaller move for the eye. */
const ROW_COST = 24;

/** The top and bottom of a row, in px of the trim. */
export function labelRow(row: number, bleedPx: number): { top: number; bottom: number } {
  const bottom = -(bleedPx + LABEL_ROWS.gap + row * LABEL_ROWS.pitch);
  return { top: bottom - LABEL_ROWS.height, bottom };
}

/** How many rows fit in `room` px above the trim (the bleed included). */
export function labelRowsIn(room: number, bleedPx: number): number {
  return Math.max(0, Math.floor((room - bleedPx - LABEL_ROWS.gap - LABEL_ROWS.height) / LABEL_ROWS.pitch) + 1);
}

const meets = (a: LabelBox, b: LabelBox, space: number) =>
  a.left < b.right + space && b.left < a.right + space && a.top < b.bottom && b.top < a.bottom;

/**
 * Places the labels above the spread in the order given, each where it still names its part (over the part's middle,
 * or within the part) and meets neither a label placed before it nor anything in `keepOff` (a selected element's
 * handles): centred in its lowest row when that is free, else slid aside or a row higher, whichever moves it less, in
 * the `rows` rows there is room for and within `bounds` sideways. A label with nowhere free stays centred in its
 * lowest row.
 */
export function placeTopLabels(
  labels: readonly TopLabel[],
  keepOff: readonly LabelBox[],
  room: { readonly rows: number; readonly bleedPx: number; readonly left: number; readonly right: number },
): LabelSpot[] {
  const placed: LabelBox[] = [];
  return labels.map((label) => {
    const centred = (label.from + label.to) / 2 - label.width / 2;
    const names = (left: number) =>
      (left <= (label.from + label.to) / 2 && left + label.width >= (label.from + label.to) / 2) ||
      (left >= label.from && left + label.width <= label.to);
    let best: (LabelSpot & { cost: number }) | null = null;
    for (let row = label.minRow; row < room.rows; row++) {
      const { top, bottom } = labelRow(row, room.bleedPx);
      const blockers = [...placed, ...keepOff].filter((box) => box.top < bottom && top < box.bottom);
      const lefts = [centred, ...blockers.flatMap((box) => [box.left - SPACE - label.width, box.right + SPACE])];
      for (const left of lefts) {
        const box = { left, top, right: left + label.width, bottom };
        if (!names(left) || left < room.left || box.right > room.right) continue;
        if (blockers.some((other) => meets(box, other, SPACE))) continue;
        const cost = Math.abs(left - centred) + ROW_COST * (row - label.minRow);
        if (!best || cost < best.cost) best = { left, row, cost };
      }
    }
    const spot = best ? { left: best.left, row: best.row } : { left: centred, row: label.minRow };
    placed.push({ left: spot.left, right: spot.left + label.width, ...labelRow(spot.row, room.bleedPx) });
    return spot;
  });
}

/**
 * The boxes of a selected element's handles, in px of the trim: its four corners and the rotation handle on its
 * line above the top edge, as editor.css draws them, turned with the element about its centre.
 */
export function handleBoxes(frame: SnapBox, rotation: number): LabelBox[] {
  const { w, h } = frame;
  const unturned: LabelBox[] = [
    { left: -6, top: -6, right: 4, bottom: 4 },
    { left: w - 4, top: -6, right: w + 6, bottom: 4 },
    { left: -6, top: h - 4, right: 4, bottom: h + 6 },
    { left: w - 4, top: h - 4, right: w + 6, bottom: h + 6 },
    // The round handle and its line down towards the frame.
    { left: w / 2 - 6, top: -30, right: w / 2 + 4, bottom: -6 },
  ];
  const turn = (rotation * Math.PI) / 180;
  const [cos, sin] = [Math.cos(turn), Math.sin(turn)];
  const [cx, cy] = [w / 2, h / 2];
  return unturned.map((box) => {
    const corners = [
      [box.left, box.top],
      [box.right, box.top],
      [box.left, box.bottom],
      [box.right, box.bottom],
    ].map(([x, y]) => [
      frame.x + cx + (x! - cx) * cos - (y! - cy) * sin,
      frame.y + cy + (x! - cx) * sin + (y! - cy) * cos,
    ]);
    const xs = corners.map(([x]) => x!);
    const ys = corners.map(([, y]) => y!);
    return { left: Math.min(...xs), top: Math.min(...ys), right: Math.max(...xs), bottom: Math.max(...ys) };
  });
}
