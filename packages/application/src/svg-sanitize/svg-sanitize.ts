import { AppError } from "../errors/app-error";
import { hasExternalUrl, removeImportRules, replaceExternalUrls } from "./css-scan";

/** An element of a parsed SVG file; the caller's XML parser builds the tree. */
export interface SvgNode {
  /** Case-sensitive, as in SVG. */
  readonly name: string;
  /** In document order. */
  readonly attrs: readonly (readonly [string, string])[];
  readonly children: readonly SvgChild[];
}

export interface SvgText {
  readonly text: string;
}

export type SvgChild = SvgNode | SvgText;

export interface CleanSvg {
  readonly svg: string;
  /** Pixels, at most 4 decimals. */
  readonly width: number;
  readonly height: number;
}

/** Deepest element depth kept (the root is depth 0); tree building stops at the same depth. */
export const SVG_MAX_DEPTH = 64;
/** Elements kept, and elements a file may draw once its `use` references are expanded. */
export const SVG_MAX_ELEMENTS = 200_000;

const SVG_NS = "http://www.w3.org/2000/svg";
const XLINK_NS = "http://www.w3.org/1999/xlink";

const KEPT_ELEMENTS: ReadonlySet<string> = new Set([
  ...["svg", "g", "defs", "symbol", "use", "switch", "title", "desc", "style", "path", "rect", "circle", "ellipse"],
  ...["line", "polyline", "polygon", "image", "text", "tspan", "textPath", "linearGradient", "radialGradient"],
  ...["stop", "clipPath", "mask", "pattern", "marker", "filter", "feBlend", "feColorMatrix", "feComponentTransfer"],
  ...["feComposite", "feConvolveMatrix", "feDiffuseLighting", "feDisplacementMap", "feDistantLight"],
  ...["feDropShadow", "feFlood", "feFuncA", "feFuncB", "feFuncG", "feFuncR", "feGaussianBlur", "feMerge"],
  ...["feMergeNode", "feMorphology", "feOffset", "fePointLight", "feSpecularLighting", "feSpotLight", "feTile"],
  "feTurbulence",
]);
const TEXT_ONLY: ReadonlySet<string> = new Set(["style", "title", "desc"]);

const DANGEROUS = /javascript:|vbscript:|data:\s*text\/html|expression\s*\(/i;
const SAFE_IMAGE = /^data:image\/(?:png|jpg|jpeg|gif|webp);base64,[A-Za-z0-9+/=\s]*$/i;
// A CSS escape can spell "url(" without the letters (u\72l), and image-set() loads images like url() does.
const HIDDEN_URL = /\\|image-set\(/i;

const isText = (child: SvgChild): child is SvgText => "text" in child;

function cleanAttribute(element: string, wasLink: boolean, name: string, value: string): string | undefined {
  const lower = name.toLowerCase();
  if (lower.startsWith("on") || lower === "xmlns" || lower.startsWith("xmlns:")) return undefined;
  if (name.includes(":") && !lower.startsWith("xlink:") && !lower.startsWith("xml:")) return undefined;
  if (DANGEROUS.test(value)) return undefined;
  if (lower === "href" || lower === "xlink:href") {
    if (wasLink) return undefined;
    const trimmed = value.trim();
    if (trimmed.startsWith("#")) return trimmed;
    if (element === "image" && SAFE_IMAGE.test(trimmed)) return trimmed.replace(/\s+/g, "");
    return undefined;
  }
  if (HIDDEN_URL.test(value)) return undefined;
  if (/url\(/i.test(value) && hasExternalUrl(value)) return undefined;
  if (lower === "style" && /@import/i.test(value)) return undefined;
  if (wasLink && lower.endsWith("href")) return undefined;
  return value;
}

/** Passes over a style sheet before it counts as built to defeat the cleaning. */
const STYLE_PASSES = 8;

/** Style sheet text without imports or outside addresses; empty when an escape could hide one. */
function cleanStyleText(text: string): string {
  if (HIDDEN_URL.test(text)) return "";
  // Removing one piece can join its neighbours into a new "@import" or "url(": repeat until nothing changes. A
  // sheet nested deeper than a few levels is made that way on purpose (each level costs a pass over the whole
  // text), and nothing of it is kept.
  let current = text;
  for (let pass = 0; pass < STYLE_PASSES; pass++) {
    const next = replaceExternalUrls(removeImportRules(current), "none");
    if (next === current) return current;
    current = next;
  }
  return "";
}

interface Budget {
  left: number;
  /** Whether any use was kept: without one there is nothing to expand. */
  uses: boolean;
}

function cleanNode(node: SvgNode, depth: number, budget: Budget): SvgNode | undefined {
  if (depth > SVG_MAX_DEPTH || budget.left <= 0) return undefined;
  const wasLink = node.name === "a";
  const name = wasLink ? "g" : node.name;
  if (!KEPT_ELEMENTS.has(name)) return undefined;
  budget.left -= 1;
  if (name === "use") budget.uses = true;

  const attrs: (readonly [string, string])[] = [];
  for (const [attrName, value] of node.attrs) {
    const kept = cleanAttribute(name, wasLink, attrName, value);
    if (kept !== undefined) attrs.push([attrName, kept]);
  }

  const textOnly = TEXT_ONLY.has(name);
  const children: SvgChild[] = [];
  // Adjacent texts become one when the file is read again (also across a dropped element): join them now, so
  // that cleaning sees now what it will see then.
  let text: string | undefined;
  for (const child of node.children) {
    if (isText(child)) {
      text = text === undefined ? child.text : text + child.text;
    } else if (!textOnly) {
      const cleaned = cleanNode(child, depth + 1, budget);
      if (cleaned) {
        if (text !== undefined) pushText(children, name, text);
        text = undefined;
        children.push(cleaned);
      }
    }
  }
  if (text !== undefined) pushText(children, name, text);
  return { name, attrs, children };
}

function pushText(children: SvgChild[], element: string, text: string): void {
  const cleaned = element === "style" ? cleanStyleText(text) : text;
  if (cleaned !== "") children.push({ text: cleaned });
}

const LENGTH = /^([+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?)\s*(px|pt|pc|mm|cm|in)?$/i;
const UNIT_PX: Readonly<Record<string, number>> = { px: 1, pt: 4 / 3, pc: 16, mm: 96 / 25.4, cm: 96 / 2.54, in: 96 };

/** A length in pixels: a plain number with an optional absolute unit; percentages and font units are none. */
export function svgLengthPx(text: string): number | undefined {
  const match = LENGTH.exec(text.trim());
  if (!match?.[1]) return undefined;
  const px = Number(match[1]) * (UNIT_PX[(match[2] ?? "px").toLowerCase()] ?? 1);
  return Number.isFinite(px) && px > 0 ? px : undefined;
}

const NUMBER = /^[+-]?(?:\d+(?:\.\d*)?|\.\d+)(?:[eE][+-]?\d+)?$/;

/** Rounded to 4 decimals, as every size is written. */
const round4 = (value: number): number => {
  const rounded = Math.round(value * 1e4) / 1e4;
  return Object.is(rounded, -0) ? 0 : rounded;
};

function parseViewBox(text: string | undefined): [number, number, number, number] | undefined {
  if (text === undefined) return undefined;
  const parts = text.trim().split(/[\s,]+/);
  if (parts.length !== 4 || !parts.every((part) => NUMBER.test(part))) return undefined;
  // Rounded first: a box that only rounding keeps above zero would not survive a second cleaning.
  const numbers = parts.map((part) => round4(Number(part))) as [number, number, number, number];
  if (!numbers.every(Number.isFinite) || numbers[2] <= 0 || numbers[3] <= 0) return undefined;
  return numbers;
}

/** A size that rounds to zero counts as none, for the same reason. */
const sizeOf = (text: string | undefined): number | undefined => {
  const px = text === undefined ? undefined : svgLengthPx(text);
  return px === undefined || round4(px) <= 0 ? undefined : round4(px);
};

const attrOf = (node: SvgNode, name: string): string | undefined => node.attrs.find(([key]) => key === name)?.[1];

function usesXlink(node: SvgNode): boolean {
  return (
    node.attrs.some(([name]) => name.toLowerCase().startsWith("xlink:")) ||
    node.children.some((child) => !isText(child) && usesXlink(child))
  );
}

type Expansion = "ok" | "cycle" | "too_many";

/** Containers whose content is drawn only where something refers to it. */
const NOT_DRAWN: ReadonlySet<string> = new Set(["defs", "symbol"]);

interface Counts {
  /** Elements drawn, counting what uses bring in; capped just above the budget. */
  drawn: number;
  /** Elements of the subtree itself. */
  size: number;
}

interface Frame extends Counts {
  node: SvgNode;
  /** Reached through a use rather than as a child. */
  viaUse: boolean;
  next: { node: SvgNode; viaUse: boolean }[];
  index: number;
}

/**
 * How many elements the tree draws once every `use` is replaced by what it references. Nested uses multiply,
 * so a small file can ask for billions; a reference back to itself never ends. Iterative, since a chain of
 * uses can be far longer than the call stack.
 */
function checkExpansion(root: SvgNode): Expansion {
  // A document resolves a repeated id to its first element.
  const byId = new Map<string, SvgNode>();
  documentOrder(root, (node) => {
    const id = attrOf(node, "id");
    if (id !== undefined && !byId.has(id)) byId.set(id, node);
  });
  const targetOf = (node: SvgNode): SvgNode | undefined => {
    if (node.name !== "use") return undefined;
    const href = attrOf(node, "href") ?? attrOf(node, "xlink:href");
    return href?.startsWith("#") ? byId.get(href.slice(1)) : undefined;
  };

  const cap = (value: number) => Math.min(value, SVG_MAX_ELEMENTS + 1);
  const add = (parent: Counts, child: SvgNode, viaUse: boolean, counts: Counts) => {
    if (viaUse) {
      parent.drawn = cap(parent.drawn + counts.drawn);
      return;
    }
    // Definitions count once as elements of the file, not as drawings.
    parent.drawn = cap(parent.drawn + (NOT_DRAWN.has(child.name) ? counts.size : counts.drawn));
    parent.size = cap(parent.size + counts.size);
  };
  const finished = new Map<SvgNode, Counts>();
  const open = new Set<SvgNode>();
  const stack: Frame[] = [];
  const enter = (node: SvgNode, viaUse: boolean) => {
    open.add(node);
    const next = node.children.flatMap((child) => (isText(child) ? [] : [{ node: child, viaUse: false }]));
    const target = targetOf(node);
    if (target) next.push({ node: target, viaUse: true });
    stack.push({ node, viaUse, next, index: 0, drawn: 1, size: 1 });
  };
  enter(root, false);
  while (stack.length > 0) {
    const frame = stack[stack.length - 1] as Frame;
    const edge = frame.next[frame.index];
    if (edge) {
      frame.index += 1;
      if (open.has(edge.node)) return "cycle";
      const known = finished.get(edge.node);
      if (known) add(frame, edge.node, edge.viaUse, known);
      else enter(edge.node, edge.viaUse);
      continue;
    }
    stack.pop();
    open.delete(frame.node);
    finished.set(frame.node, { drawn: frame.drawn, size: frame.size });
    const parent = stack[stack.length - 1];
    if (parent) add(parent, frame.node, frame.viaUse, frame);
  }
  return (finished.get(root)?.drawn ?? 0) > SVG_MAX_ELEMENTS ? "too_many" : "ok";
}

function documentOrder(root: SvgNode, visit: (node: SvgNode) => void): void {
  const stack: SvgNode[] = [root];
  while (stack.length > 0) {
    const node = stack.pop() as SvgNode;
    visit(node);
    for (let i = node.children.length - 1; i >= 0; i--) {
      const child = node.children[i] as SvgChild;
      if (!isText(child)) stack.push(child);
    }
  }
}

const TEXT_SPECIAL = /[&<>]/;
const ATTR_SPECIAL = /[&<>"\n\r\t]/;
const escapeText = (text: string): string =>
  TEXT_SPECIAL.test(text) ? text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") : text;
const escapeAttr = (text: string): string =>
  ATTR_SPECIAL.test(text)
    ? escapeText(text).replace(/"/g, "&quot;").replace(/\n/g, "&#10;").replace(/\r/g, "&#13;").replace(/\t/g, "&#9;")
    : text;

/** Recursive: the tree is cleaned, so at most 65 levels deep. */
function writeNode(node: SvgNode, out: string[]): void {
  let head = `<${node.name}`;
  for (const [name, value] of node.attrs) head += ` ${name}="${escapeAttr(value)}"`;
  if (node.children.length === 0) {
    out.push(`${head}/>`);
    return;
  }
  out.push(`${head}>`);
  for (const child of node.children) {
    if (isText(child)) out.push(escapeText(child.text));
    else writeNode(child, out);
  }
  out.push(`</${node.name}>`);
}

function write(root: SvgNode): string {
  const out: string[] = [];
  writeNode(root, out);
  return out.join("");
}

const refuse = (fileName: string, reason: string) => new AppError("QMR-209", `${fileName}: ${reason}`);

/**
 * Cleans a parsed SVG file of scripts, links, outside references and editor data, normalises its size
 * attributes and writes it as text. Cleaning the result again gives the same text.
 */
export function cleanSvgTree(root: SvgNode, fileName = ""): CleanSvg {
  if (root.name !== "svg") throw refuse(fileName, "không phải SVG");
  const budget: Budget = { left: SVG_MAX_ELEMENTS, uses: false };
  const cleaned = cleanNode(root, 0, budget);
  if (!cleaned) throw refuse(fileName, "SVG không đọc được");

  const expansion = budget.uses ? checkExpansion(cleaned) : "ok";
  if (expansion === "cycle") throw refuse(fileName, "SVG có phần tử use tham chiếu vòng");
  if (expansion === "too_many") throw refuse(fileName, "SVG vẽ quá nhiều phần tử (use lồng nhau)");

  const viewBox = parseViewBox(attrOf(cleaned, "viewBox"));
  let width = sizeOf(attrOf(cleaned, "width"));
  let height = sizeOf(attrOf(cleaned, "height"));
  if (viewBox) {
    const [, , boxWidth, boxHeight] = viewBox;
    if (width !== undefined && height === undefined) height = round4((width * boxHeight) / boxWidth);
    else if (height !== undefined && width === undefined) width = round4((height * boxWidth) / boxHeight);
    else if (width === undefined && height === undefined) [width, height] = [boxWidth, boxHeight];
  }
  if (width === undefined || height === undefined || width <= 0 || height <= 0) {
    throw refuse(fileName, "SVG thiếu cỡ (không có width/height hay viewBox)");
  }

  const box = viewBox ? viewBox.join(" ") : `0 0 ${width} ${height}`;
  const rest = cleaned.attrs.filter(([name]) => name !== "width" && name !== "height" && name !== "viewBox");
  const rootAttrs: (readonly [string, string])[] = [
    ["xmlns", SVG_NS],
    ...(usesXlink(cleaned) ? [["xmlns:xlink", XLINK_NS] as const] : []),
    ["width", String(width)],
    ["height", String(height)],
    ["viewBox", box],
    ...rest,
  ];
  return { svg: write({ ...cleaned, attrs: rootAttrs }), width, height };
}
