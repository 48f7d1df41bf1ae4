// Prints elements per second for our SVG cleaner and for DOMPurify (SVG and SVG-filter profiles), and their ratio
// (ours / peer; above 1 means we are faster). Both sides start from the same text and the same parser (jsdom's
// DOMParser): ours parses, builds its plain tree, cleans and writes; DOMPurify parses, cleans and serialises.
// Each figure is the best of a few runs on one thread.
import createDOMPurify from "dompurify";
import { JSDOM } from "jsdom";
import { cleanSvgTree, type SvgChild, type SvgNode } from "../../packages/application/src/svg-sanitize/svg-sanitize";
import { BACKGROUND_PATTERNS } from "../../packages/library/src/backgrounds/backgrounds";
import { patternSvg } from "../../packages/library/generator/patterns";
import { bestSeconds } from "../support/timing";

const RUNS = 3;
const { window } = new JSDOM("");
const purify = createDOMPurify(window as unknown as Parameters<typeof createDOMPurify>[0]);
const parser = new window.DOMParser();

function toTree(element: Element): SvgNode {
  const children: SvgChild[] = [];
  for (const child of Array.from(element.childNodes)) {
    if (child.nodeType === 1) children.push(toTree(child as Element));
    else if (child.nodeType === 3 || child.nodeType === 4) children.push({ text: child.nodeValue ?? "" });
  }
  return { name: element.tagName, attrs: Array.from(element.attributes, (a) => [a.name, a.value] as const), children };
}

const ours = (text: string) => cleanSvgTree(toTree(parser.parseFromString(text, "image/svg+xml").documentElement)).svg;
const peer = (text: string) =>
  purify.sanitize(text, { USE_PROFILES: { svg: true, svgFilters: true } }) as unknown as string;

const countElements = (text: string) => (text.match(/<[A-Za-z]/g) ?? []).length;

function report(name: string, texts: string[]): void {
  const elements = texts.reduce((sum, text) => sum + countElements(text), 0);
  const oursSeconds = bestSeconds(RUNS, () => texts.forEach(ours));
  const peerSeconds = bestSeconds(RUNS, () => texts.forEach(peer));
  const oursRate = elements / oursSeconds;
  const peerRate = elements / peerSeconds;
  const kept = texts.reduce((sum, text) => sum + countElements(ours(text)), 0);
  // The cleaner alone, on trees built beforehand: the rest of "ours" is jsdom parsing and tree building.
  const trees = texts.map((text) => toTree(parser.parseFromString(text, "image/svg+xml").documentElement));
  const cleanerRate = elements / bestSeconds(RUNS, () => trees.forEach((tree) => cleanSvgTree(tree)));
  console.log(
    `${name.padEnd(30)} ours ${(oursRate / 1e3).toFixed(0).padStart(6)} k el/s   dompurify ${(peerRate / 1e3).toFixed(0).padStart(6)} k el/s` +
      `   ratio ${(oursRate / peerRate).toFixed(2)}   (${elements} elements in, ${kept} kept; cleanSvgTree alone ` +
      `${(cleanerRate / 1e3).toFixed(0)} k el/s)`,
  );
}

/** About 2 MiB: 1,000 groups of 99 short paths, 100,000 elements with the root. */
function largeSvg(): string {
  const parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000">'];
  for (let g = 0; g < 1000; g++) {
    parts.push(`<g fill="#${((g * 2654435761) >>> 8).toString(16).padStart(6, "0").slice(0, 6)}">`);
    for (let p = 0; p < 99; p++) parts.push(`<path d="M${g} ${p}h3"/>`);
    parts.push("</g>");
  }
  parts.push("</svg>");
  return parts.join("");
}

const patterns = BACKGROUND_PATTERNS.map((pattern) => patternSvg(pattern.id));
report(`${patterns.length} generated patterns`, patterns);
const large = largeSvg();
report(`${(large.length / 1048576).toFixed(1)} MiB svg, ${countElements(large)} el`, [large]);
