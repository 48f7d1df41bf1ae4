// Sizing an SVG text for drawing: its root tag's width and height are set, and a viewBox is added where missing so
// the drawing scales instead of being cut.
import { AppError } from "../errors/app-error";

/** The root tag with its attributes; quoted values may hold ">". */
const ROOT_TAG = /<svg(?=[\s/>])((?:[^>"']|"[^"]*"|'[^']*')*?)(\/?)>/i;

const attrPattern = (name: string) => new RegExp(`(^|\\s)${name}\\s*=\\s*("[^"]*"|'[^']*')`, "i");

function attrValue(attrs: string, name: string): string | undefined {
  const found = attrPattern(name).exec(attrs);
  return found ? found[2]!.slice(1, -1) : undefined;
}

function plainPx(value: string | undefined): number | undefined {
  const found = value === undefined ? null : /^\s*(\d+(?:\.\d+)?|\.\d+)\s*(?:px)?\s*$/i.exec(value);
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
  const tag = ROOT_TAG.exec(svg);
  if (!tag) return undefined;
  const attrs = tag[1]!;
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
  const tag = ROOT_TAG.exec(svg);
  if (!tag) throw new AppError("QMR-208", "SVG");
  const [whole, attrs, selfClosing] = tag as unknown as [string, string, string];
  const sizeAttr = /\s+(?:width|height)\s*=\s*(?:"[^"]*"|'[^']*')/gi;
  const rest = attrs.replace(sizeAttr, "").trimEnd();
  let added = ` width="${width}" height="${height}"`;
  if (attrValue(attrs, "viewBox") === undefined) {
    const size = svgIntrinsicSize(svg);
    if (size) added += ` viewBox="0 0 ${size.width} ${size.height}"`;
  }
  const at = tag.index;
  return `${svg.slice(0, at)}<svg${rest}${added}${selfClosing}>${svg.slice(at + whole.length)}`;
}
