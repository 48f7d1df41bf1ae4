import type { SvgChild, SvgNode } from "./svg-sanitize";

/**
 * Parses SVG text the way the page does (an XML parser) into the cleaner's tree; throws on bad XML. Tests that
 * use it run in the jsdom environment.
 */
export function parseSvgTree(text: string): SvgNode {
  const doc = new DOMParser().parseFromString(text, "image/svg+xml");
  const root = doc.documentElement;
  if (!root || root.getElementsByTagName("parsererror").length > 0 || root.nodeName === "parsererror") {
    throw new Error(`not well-formed: ${text.slice(0, 200)}`);
  }
  return toNode(root);
}

function toNode(element: Element): SvgNode {
  const children: SvgChild[] = [];
  for (const child of Array.from(element.childNodes)) {
    if (child.nodeType === 1) children.push(toNode(child as Element));
    else if (child.nodeType === 3 || child.nodeType === 4) children.push({ text: child.nodeValue ?? "" });
  }
  return {
    name: element.tagName,
    attrs: Array.from(element.attributes).map((attr) => [attr.name, attr.value] as const),
    children,
  };
}
