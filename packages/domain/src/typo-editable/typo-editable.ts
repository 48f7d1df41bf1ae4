import type { IdFactory } from "../edit/edit-types";
import {
  DEFAULT_CROP,
  TYPO_ORIGINAL_COLOR,
  type BoxElement,
  type TextElement,
  type TypoElement,
} from "../elements/element-types";
import { isVerticalTypoLine, type EditFont, type TypoLine, type TypoLines } from "../elements/typo-lines";
import { TEXT_SIZE_LIMITS } from "../style-copy/style-copy";

/** A line measured at a font size of 100 px, as the text renderer draws it. */
export interface LineMetrics {
  /** Visible width. */
  readonly width: number;
  readonly ascent: number;
  readonly descent: number;
  /** Letter spacing after the last letter, which the renderer still counts when aligning. */
  readonly trailing?: number;
}

export type MeasureLine = (text: string, font: EditFont, letterSpacingEm: number) => LineMetrics;

/** For a drawing font the caller's table lacks. */
const FALLBACK_FONT: EditFont = Object.freeze({ family: "Montserrat", weight: 500, italic: false, same: false });

/** Ink of art that keeps its own colours, whose texts need one real colour. */
const ORIGINAL_INK = "#1D1D1F";

/** A refitted font of very different shape must not make a line unusually large or small. */
const FIT_RANGE = [0.7, 1.3] as const;

/** Extra room so that a slightly longer text does not wrap, while the alignment point stays. */
const WIDTH_SLACK = 1.15;
const SIZE_SLACK = 0.2;

/** A box in art units: 0 to 1 across, the same unit down. */
interface ArtBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

interface LineBox {
  readonly box: ArtBox;
  readonly rotation: number;
  readonly align: TextElement["align"];
  readonly size: number;
}

function lineBox(line: TypoLine, font: EditFont, measure: MeasureLine, ratio: number): LineBox {
  const metrics = measure(line.t, font, line.tr);
  const fit = metrics.width > 0 ? (line.w * 100) / metrics.width : line.s;
  const size = font.same ? line.s : Math.min(FIT_RANGE[1] * line.s, Math.max(FIT_RANGE[0] * line.s, fit));
  const at = (value: number) => (value * size) / 100;
  const width = at(metrics.width);
  const trail = at(metrics.trailing ?? 0);
  const ascent = at(metrics.ascent);
  const descent = at(metrics.descent);
  const lh = size;
  // From the top of the text box to the baseline.
  const above = (lh - (ascent + descent)) / 2 + ascent;
  const least = Math.max(width, line.w) * WIDTH_SLACK + SIZE_SLACK * size;

  if (isVerticalTypoLine(line)) {
    const toBaseline = -lh / 2 + above;
    const cx = line.cx - toBaseline;
    const cy = line.cy - trail / 2;
    const w = Math.max(least, 2 * Math.min(cy, ratio - cy));
    return { box: { x: cx - w / 2, y: cy - lh / 2, w, h: lh }, rotation: line.rot, align: "center", size };
  }
  const y = line.y - above;
  switch (line.a) {
    case "l":
      return { box: { x: line.x, y, w: Math.max(least, 1 - line.x), h: lh }, rotation: 0, align: "left", size };
    case "r": {
      const right = line.x + line.w + trail;
      const w = Math.max(least, right);
      return { box: { x: right - w, y, w, h: lh }, rotation: 0, align: "right", size };
    }
    case "c": {
      // The renderer centres including the trailing spacing, which moves the letters left by half of it.
      const c = line.x + line.w / 2 + trail / 2;
      const w = Math.max(least, 2 * Math.min(c, 1 - c));
      return { box: { x: c - w / 2, y, w, h: lh }, rotation: 0, align: "center", size };
    }
    default: {
      const exhaustive: never = line.a;
      throw new Error(`unknown line alignment ${String(exhaustive)}`);
    }
  }
}

const hasLettersAllCapitals = (text: string) => /\p{Lu}/u.test(text) && !/\p{Ll}/u.test(text);

/**
 * The texts and bars that replace a typography art: one text per drawn line (blank lines skipped), then one box
 * per bar, all in one new group in the art's place. Ids are drawn in that order, the group's first.
 */
export function editableFromTypo(
  lines: TypoLines,
  typo: TypoElement,
  paneAspect: number,
  fonts: Readonly<Record<string, EditFont>>,
  measure: MeasureLine,
  ids: IdFactory,
): (TextElement | BoxElement)[] {
  const groupId = ids();
  const W = typo.w;
  const across = W * paneAspect;
  const ratio = across > 0 ? typo.h / across : typo.ratio;
  const theta = (typo.rotation * Math.PI) / 180;
  const color = typo.color === TYPO_ORIGINAL_COLOR ? ORIGINAL_INK : typo.color;

  const place = (box: ArtBox) => {
    let cx = box.x + box.w / 2 - 0.5;
    let cy = box.y + box.h / 2 - ratio / 2;
    if (theta !== 0) {
      [cx, cy] = [cx * Math.cos(theta) - cy * Math.sin(theta), cx * Math.sin(theta) + cy * Math.cos(theta)];
    }
    const w = box.w * W;
    const h = box.h * across;
    return { x: typo.x + (cx + 0.5) * W - w / 2, y: typo.y + (cy + ratio / 2) * across - h / 2, w, h };
  };

  const texts = lines.lines
    .filter((line) => line.t.trim() !== "")
    .map((line): TextElement => {
      const font = fonts[line.k] ?? FALLBACK_FONT;
      const { box, rotation, align, size } = lineBox(line, font, measure, ratio);
      return {
        id: ids(),
        type: "text",
        ...place(box),
        rotation: rotation + typo.rotation,
        opacity: typo.opacity,
        locked: false,
        groupId,
        text: line.t,
        font: font.family,
        // Past the stored range every later save of the album would be refused.
        size: Math.min(TEXT_SIZE_LIMITS.max, Math.max(TEXT_SIZE_LIMITS.min, size * W)),
        color,
        align,
        italic: font.italic,
        weight: font.weight,
        letterSpacing: line.tr,
        lineHeight: 1,
        vertical: false,
        maskSlot: null,
        maskPhotoId: null,
        maskCrop: DEFAULT_CROP,
        maskGrayscale: false,
        maskBrightness: 1,
        // Typing small letters still shows capitals, like the art.
        ...(hasLettersAllCapitals(line.t) ? { caps: true } : {}),
      };
    });

  const bars = lines.bars.map(([x, y, w, h]): BoxElement => ({
    id: ids(),
    type: "box",
    ...place({ x, y, w, h }),
    rotation: typo.rotation,
    opacity: typo.opacity,
    locked: false,
    groupId,
    fill: color,
    radius: 0,
    shadow: false,
  }));
  return [...texts, ...bars];
}
