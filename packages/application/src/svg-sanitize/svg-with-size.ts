// Sizing an SVG text for drawing: its root tag's width and height are set, and a viewBox is added where missing so
// the drawing scales instead of being cut.
import { AppError } from "../errors/app-error";

const ROOT_OPEN = /<svg(?=[\s/>])/i;

interface RootTag {
  readonly index: number;
  readonly length: number;
  /** Everything between "<svg" and the end of the tag. */
  readonly attrs: string;
  readonly selfClosing: "/" | "";
}

/**
 * The first svg tag with its attributes; quoted values may hold ">". Scanned by hand: a pattern tried from every
 * "<svg" in turn is quadratic on a file of many unclosed tags.
 */
function rootTag(svg: string): RootTag | undefined {
  const open = ROOT_OPEN.exec(svg);
  if (!open) return undefined;
  const from = open.index + 4;
  for (let at = from; at < svg.length; at++) {
    const char = svg[at];
    if (char === ">" || (char === "/" && svg[at + 1] === ">")) {
      const selfClosing = char === "/" ? "/" : "";
      return {
        index: open.index,
        length: at + selfClosing.length + 1 - open.index,
        attrs: svg.slice(from, at),
        selfClosing,
      };
    }
    if (char === '"' || char === "'") {
      const close = svg.indexOf(char, at + 1);
      if (close < 0) return undefined;
      at = close;
    }
  }
  return undefined;
}

const attrPattern = (name: string) => new RegExp(`(^|\\s)${name}\\s*=\\s*("[^"]*"|'[^']*')`, "i");

function attrValue(attrs: string, name: string): string | undefined {
  const found = attrPattern(name).exec(attrs);
  return found ? found[2]!.slice(1, -1) : undefined;
}

function plainPx(value: string | undefined): number | undefined {
  // Trimmed first: blanks on both sides of an optional part would be tried in every split of a long run.
  const found = value === undefined ? null : /^(\d+(?:\.\d+)?|\.\d+)(?:\s*px)?$/i.exec(value.trim());
  const px = found ? Number(found[1]) : Number.NaN;
  return px > 0 && Number.isFinite(px) ? px : undefined;
}

function viewBoxSize(value: string | undefined): { width: number; height: number } | undefined {
  if (value === undefined) return undefined;
  const parts = value
    .trim()
    .split(/[\s,]+/)
    .map(Number);
  if (parts.length !== 4 || !parts.every(Number.isFinite)) return undefined;
  const [, , width, height] = parts as [number, number, number, number];
  return width > 0 && height > 0 ? { width, height } : undefined;
}

/** Width and height of the root tag: plain pixel sizes, else the viewBox scaled to the one size given. */
export function svgIntrinsicSize(svg: string): { width: number; height: number } | undefined {
  const tag = rootTag(svg);
  if (!tag) return undefined;
  const { attrs } = tag;
  const width = plainPx(attrValue(attrs, "width"));
  const height = plainPx(attrValue(attrs, "height"));
  if (width !== undefined && height !== undefined) return { width, height };
  const box = viewBoxSize(attrValue(attrs, "viewBox"));
  if (!box) return undefined;
  if (width !== undefined) return { width, height: (width * box.height) / box.width };
  if (height !== undefined) return { width: (height * box.width) / box.height, height };
  return box;
}

/** The same SVG with its root sized to the given pixels; QMR-208 when the text has no root svg tag. */
export function svgWithSize(svg: string, width: number, height: number): string {
  const tag = rootTag(svg);
  if (!tag) throw new AppError("QMR-208", "SVG");
  const { attrs, selfClosing } = tag;
  // Starting only where a run of blanks starts: tried from inside a long run, each start would scan the rest of it.
  const sizeAttr = /(?<!\s)\s+(?:width|height)\s*=\s*(?:"[^"]*"|'[^']*')/gi;
  const rest = attrs.replace(sizeAttr, "").trimEnd();
  let added = ` width="${width}" height="${height}"`;
  if (attrValue(attrs, "viewBox") === undefined) {
    const size = svgIntrinsicSize(svg);
    if (size) added += ` viewBox="0 0 ${size.width} ${size.height}"`;
  }
  const at = tag.index;
  return `${svg.slice(0, at)}<svg${rest}${added}${selfClosing}>${svg.slice(at + tag.length)}`;
}
