const MARGINS = ["margin-top", "margin-right", "margin-bottom", "margin-left"] as const;

/** Elements the capture copies as something else: a canvas as a picture, a frame as its document. */
const STAND_INS = new Set(["CANVAS", "VIDEO", "IFRAME"]);

/**
 * The capture's hooks (`filter`, `onCloneEachNode`) that keep the page's layout in its clone where the copied computed
 * styles lose it. Those are used values, which the clone lays out again as if they were the page's own:
 * - a margin given as `auto` comes back as a length, and on a flex item at times as 0px while the box sits centred
 *   (the editor's spread on its stage): the clone gets `auto` back;
 * - a flex item's width or height is its final size, which the clone's flex layout would take as its basis and grow
 *   or shrink once more (the editor's toolbar): the clone's flex items keep the size they have.
 * The capture clones each node right after `filter` lets it through and hands the clone on once the node's children
 * are cloned, so the elements let through and not yet handed back form a stack.
 */
export function keepingLayout(keep: (node: Node) => boolean) {
  const open: Element[] = [];
  // A frame's document is handed on once for itself and again as the frame's clone, restyled in between.
  const handed = new WeakMap<Node, Element>();
  let paired = true;
  return {
    filter(node: Node): boolean {
      if (!keep(node)) return false;
      if (isElement(node)) open.push(node);
      return true;
    },
    onCloneEachNode(clone: Node): void {
      if (!isElement(clone)) return;
      const original = handed.get(clone) ?? open.pop();
      // The root is cloned without asking the filter.
      if (!original) return;
      handed.set(clone, original);
      // Should the pairs ever come apart, the clone keeps what was copied rather than another element's layout.
      paired &&= original.nodeName === clone.nodeName || STAND_INS.has(original.nodeName);
      if (paired) keepLayoutOf(original, clone);
    },
  };
}

/** By node type: a frame's nodes, the capture's own scratch frame's included, belong to another window's classes. */
function isElement(node: Node): node is Element {
  return node.nodeType === Node.ELEMENT_NODE;
}

function keepLayoutOf(original: Element, clone: Element): void {
  const style = (clone as Partial<ElementCSSInlineStyle>).style;
  if (!style) return;
  // Typed computed values still say `auto` where the used value is a length.
  const computed = original.computedStyleMap?.();
  for (const side of MARGINS) {
    if (computed?.get(side)?.toString() === "auto") style.setProperty(side, "auto");
  }
  const parent = original.parentElement;
  if (parent && getComputedStyle(parent).display.endsWith("flex")) style.setProperty("flex", "0 0 auto");
}
