// Lettering compositions: lines set in the drawing fonts, arranged by one of a few rules, written as filled black
// paths in a view box 1000 wide whose height gives the ratio. The same placement yields the line data, so an
// editable copy of a piece lines up with its art.
import type { HorizontalTypoLine, TypoBar, TypoLine, TypoLines, VerticalTypoLine } from "@quilmora/domain";
import type { DrawingKey } from "../../src/typos/edit-fonts";
import { coord } from "../../src/ornaments/ornaments";
import { drawingFont, type SetLine } from "./drawing-fonts";
import { PathWriter, type PathCommand } from "./path-data";

export const ART_WIDTH = 1000;
export const FLOURISH_COLOR = "#B08D57";

export interface LineSpec {
  readonly text: string;
  readonly key: DrawingKey;
  /** Font size in design units (a main script line is 100). */
  readonly size: number;
  /** Letter spacing in em. */
  readonly tracking: number;
}

export type Composition =
  | { readonly rule: "single"; readonly line: LineSpec }
  | { readonly rule: "scriptCaps"; readonly script: LineSpec; readonly caps: LineSpec }
  /** Lines stacked and centred; the line at `barred` is flanked by two thin rules. */
  | { readonly rule: "stacked"; readonly lines: readonly LineSpec[]; readonly barred: number }
  /** A line turned to read upwards, with lines left-aligned beside it. */
  | { readonly rule: "vertical"; readonly vertical: LineSpec; readonly lines: readonly LineSpec[] };

export interface PieceSpec {
  readonly composition: Composition;
  /** Adds a second-colour flourish under the lettering (multi-colour pieces). */
  readonly flourish?: boolean;
  /** Ratio to reach by padding; otherwise the composition's own, rounded to three decimals. */
  readonly ratio?: number;
}

export interface Piece {
  readonly svg: string;
  readonly ratio: number;
  readonly lines: TypoLines;
}

type Box = { minX: number; maxX: number; minY: number; maxY: number };

/** A line placed in design units: pen origin (ox, oy), optionally turned -90 degrees about it. */
interface Placed {
  readonly spec: LineSpec;
  readonly set: SetLine;
  readonly k: number;
  ox: number;
  oy: number;
  readonly vertical: boolean;
  readonly align: "c" | "l";
}

function place(spec: LineSpec, vertical = false, align: "c" | "l" = "c"): Placed {
  const set = drawingFont(spec.key).set(spec.text, spec.tracking);
  return { spec, set, k: spec.size / set.unitsPerEm, ox: 0, oy: 0, vertical, align };
}

/** Ink of a horizontal line relative to its pen origin, in design units, y downwards. */
function localInk(line: Placed): Box {
  const { ink } = line.set;
  return { minX: ink.minX * line.k, maxX: ink.maxX * line.k, minY: -ink.maxY * line.k, maxY: -ink.minY * line.k };
}

/** Maps a point of the line's own frame (font units, y up) to design units. */
function mapPoint(line: Placed, x: number, y: number): [number, number] {
  const u = x * line.k;
  const v = -y * line.k;
  return line.vertical ? [line.ox + v, line.oy - u] : [line.ox + u, line.oy + v];
}

function inkBox(line: Placed): Box {
  const ink = localInk(line);
  if (!line.vertical) {
    return { minX: line.ox + ink.minX, maxX: line.ox + ink.maxX, minY: line.oy + ink.minY, maxY: line.oy + ink.maxY };
  }
  return { minX: line.ox + ink.minY, maxX: line.ox + ink.maxY, minY: line.oy - ink.maxX, maxY: line.oy - ink.minX };
}

const union = (boxes: readonly Box[]): Box => ({
  minX: Math.min(...boxes.map((b) => b.minX)),
  maxX: Math.max(...boxes.map((b) => b.maxX)),
  minY: Math.min(...boxes.map((b) => b.minY)),
  maxY: Math.max(...boxes.map((b) => b.maxY)),
});

/** Centres a horizontal line's ink on x = 0 with its ink top at `top`; returns its ink bottom. */
function centreBelow(line: Placed, top: number): number {
  const ink = localInk(line);
  line.ox = -(ink.minX + ink.maxX) / 2;
  line.oy = top - ink.minY;
  return line.oy + ink.maxY;
}

function gapAfter(line: Placed): number {
  return 0.22 * line.spec.size;
}

interface Arranged {
  readonly lines: Placed[];
  readonly bars: Box[];
}

function arrange(composition: Composition): Arranged {
  switch (composition.rule) {
    case "single": {
      const line = place(composition.line);
      centreBelow(line, 0);
      return { lines: [line], bars: [] };
    }
    case "scriptCaps": {
      const script = place(composition.script);
      const caps = place(composition.caps);
      const bottom = centreBelow(script, 0);
      centreBelow(caps, bottom + 0.5 * composition.caps.size);
      return { lines: [script, caps], bars: [] };
    }
    case "stacked": {
      const lines = composition.lines.map((spec) => place(spec));
      let top = 0;
      lines.forEach((line, i) => {
        if (i > 0) top += Math.max(gapAfter(lines[i - 1]!), gapAfter(line));
        top = centreBelow(line, top);
      });
      const barred = lines[composition.barred];
      if (!barred) return { lines, bars: [] };
      const ink = inkBox(barred);
      const width = union(lines.map(inkBox));
      const size = barred.spec.size;
      const gap = 0.6 * size;
      const reach = Math.max(width.maxX, ink.maxX + gap + 1.6 * size);
      const thickness = Math.max(0.04 * size, 0.6);
      const middle = (ink.minY + ink.maxY) / 2 - thickness / 2;
      const bar = (minX: number, maxX: number): Box => ({ minX, maxX, minY: middle, maxY: middle + thickness });
      return { lines, bars: [bar(-reach, ink.minX - gap), bar(ink.maxX + gap, reach)] };
    }
    case "vertical": {
      const lines = composition.lines.map((spec) => place(spec, false, "l"));
      let top = 0;
      lines.forEach((line, i) => {
        if (i > 0) top += Math.max(gapAfter(lines[i - 1]!), gapAfter(line));
        const ink = localInk(line);
        line.ox = -ink.minX;
        line.oy = top - ink.minY;
        top = line.oy + ink.maxY;
      });
      const column = union(lines.map(inkBox));
      // The turned line runs the column's full height: ink scales with the size, tracking being in em.
      const trial = place(composition.vertical, true);
      const trialInk = localInk(trial);
      const size = (composition.vertical.size * (column.maxY - column.minY)) / (trialInk.maxX - trialInk.minX);
      const vertical = place({ ...composition.vertical, size }, true);
      const ink = localInk(vertical);
      vertical.ox = column.minX - 0.25 * composition.lines[0]!.size - ink.maxY;
      vertical.oy = (column.minY + column.maxY) / 2 + (ink.minX + ink.maxX) / 2;
      return { lines: [vertical, ...lines], bars: [] };
    }
    default: {
      const never: never = composition;
      throw new Error(`unknown composition ${JSON.stringify(never)}`);
    }
  }
}

/** A tapered swash with a small lozenge at its middle, under the lettering. */
function flourish(box: Box): { box: Box; commands: PathCommand[] } {
  const width = box.maxX - box.minX;
  const half = 0.34 * width;
  const cx = (box.minX + box.maxX) / 2;
  const y = box.maxY + 0.06 * width;
  const t = 0.012 * width;
  const d = 0.03 * width;
  const commands: PathCommand[] = [
    { op: "M", to: [cx - half, y] },
    { op: "Q", c: [cx - half / 2, y - t], to: [cx - d * 1.4, y] },
    { op: "Q", c: [cx - half / 2, y + t * 0.4], to: [cx - half, y] },
    { op: "Z" },
    { op: "M", to: [cx + half, y] },
    { op: "Q", c: [cx + half / 2, y - t], to: [cx + d * 1.4, y] },
    { op: "Q", c: [cx + half / 2, y + t * 0.4], to: [cx + half, y] },
    { op: "Z" },
    { op: "M", to: [cx - d, y] },
    { op: "L", to: [cx, y - d * 0.7] },
    { op: "L", to: [cx + d, y] },
    { op: "L", to: [cx, y + d * 0.7] },
    { op: "Z" },
  ];
  return { box: { minX: cx - half, maxX: cx + half, minY: y - d * 0.7, maxY: y + d * 0.7 }, commands };
}

function glyphCommands(line: Placed, transform: (p: [number, number]) => [number, number]): PathCommand[] {
  const commands: PathCommand[] = [];
  const at = (x: number, y: number, gx: number, gy: number) => transform(mapPoint(line, gx + x, gy + y));
  for (const { glyph, x, y } of line.set.glyphs) {
    for (const { command, args } of glyph.path.commands) {
      switch (command) {
        case "moveTo":
          commands.push({ op: "M", to: at(args[0]!, args[1]!, x, y) });
          break;
        case "lineTo":
          commands.push({ op: "L", to: at(args[0]!, args[1]!, x, y) });
          break;
        case "quadraticCurveTo":
          commands.push({ op: "Q", c: at(args[0]!, args[1]!, x, y), to: at(args[2]!, args[3]!, x, y) });
          break;
        case "bezierCurveTo":
          commands.push({
            op: "C",
            c1: at(args[0]!, args[1]!, x, y),
            c2: at(args[2]!, args[3]!, x, y),
            to: at(args[4]!, args[5]!, x, y),
          });
          break;
        case "closePath":
          commands.push({ op: "Z" });
          break;
      }
    }
  }
  return commands;
}

const pathElement = (commands: readonly PathCommand[], fill: string): string => {
  const writer = new PathWriter();
  for (const command of commands) writer.add(command);
  return `<path fill="${fill}" d="${writer.toString()}"/>`;
};

const round4 = (value: number): number => {
  const rounded = Math.round(value * 1e4) / 1e4;
  return Object.is(rounded, -0) ? 0 : rounded;
};

/** Lays out a piece and writes its SVG and line data. */
export function composePiece(spec: PieceSpec): Piece {
  const { lines, bars } = arrange(spec.composition);
  const boxes = [...lines.map(inkBox), ...bars];
  const extra = spec.flourish ? flourish(union(boxes)) : undefined;
  const content = union(extra ? [...boxes, extra.box] : boxes);
  const contentW = content.maxX - content.minX;
  const contentH = content.maxY - content.minY;
  const margin = 0.03 * Math.max(contentW, contentH);
  let width = contentW + 2 * margin;
  let height = contentH + 2 * margin;
  const ratio = spec.ratio ?? Math.max(0.001, Math.round((height / width) * 1000) / 1000);
  // Pad the short side so the view box has exactly the catalogue's ratio.
  if (height / width < ratio) height = ratio * width;
  else width = height / ratio;
  const scale = ART_WIDTH / width;
  const left = content.minX - (width - contentW) / 2;
  const top = content.minY - (height - contentH) / 2;
  const transform = ([x, y]: [number, number]): [number, number] => [(x - left) * scale, (y - top) * scale];
  const unit = (value: number) => round4((value * scale) / ART_WIDTH);

  const paths = lines.map((line) => pathElement(glyphCommands(line, transform), "#000"));
  for (const bar of bars) {
    const [x0, y0] = transform([bar.minX, bar.minY]);
    const [x1, y1] = transform([bar.maxX, bar.maxY]);
    paths.push(
      pathElement(
        [
          { op: "M", to: [x0, y0] },
          { op: "L", to: [x1, y0] },
          { op: "L", to: [x1, y1] },
          { op: "L", to: [x0, y1] },
          { op: "Z" },
        ],
        "#000",
      ),
    );
  }
  if (extra)
    paths.push(
      pathElement(
        extra.commands.map((c) => transformCommand(c, transform)),
        FLOURISH_COLOR,
      ),
    );

  const lineData: TypoLine[] = lines.map((line) => {
    const ink = inkBox(line);
    const own = localInk(line);
    const common = {
      t: line.spec.text,
      k: line.spec.key,
      s: round4((line.spec.size * scale) / ART_WIDTH),
      w: round4(((own.maxX - own.minX) * scale) / ART_WIDTH),
      tr: line.spec.tracking,
    };
    if (line.vertical) {
      return {
        ...common,
        cx: unit(line.ox - left),
        cy: unit((ink.minY + ink.maxY) / 2 - top),
        rot: -90,
      } satisfies VerticalTypoLine;
    }
    return { ...common, x: unit(ink.minX - left), y: unit(line.oy - top), a: line.align } satisfies HorizontalTypoLine;
  });
  const barData: TypoBar[] = bars.map((bar) => [
    unit(bar.minX - left),
    unit(bar.minY - top),
    unit(bar.maxX - bar.minX),
    unit(bar.maxY - bar.minY),
  ]);

  const viewHeight = coord(ratio * ART_WIDTH);
  const svg =
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${ART_WIDTH} ${viewHeight}" ` +
    `width="${ART_WIDTH}" height="${viewHeight}">${paths.join("")}</svg>\n`;
  return { svg, ratio, lines: { lines: lineData, bars: barData } };
}

function transformCommand(command: PathCommand, t: (p: [number, number]) => [number, number]): PathCommand {
  switch (command.op) {
    case "M":
    case "L":
      return { op: command.op, to: t([...command.to]) };
    case "Q":
      return { op: "Q", c: t([...command.c]), to: t([...command.to]) };
    case "C":
      return { op: "C", c1: t([...command.c1]), c2: t([...command.c2]), to: t([...command.to]) };
    case "Z":
      return command;
  }
}
