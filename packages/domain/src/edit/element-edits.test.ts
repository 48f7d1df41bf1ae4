import { describe, expect, it } from "vitest";
import { MAX_PANE_ELEMENTS } from "../album/album-limits";
import { album, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import type { ElementPath } from "./edit-types";
import { addElement, findElement, moveLayer, replaceElement, updateElement } from "./element-edits";
import type { LayerMove } from "./element-edits";

const stack = album({
  spreads: [spread("s", pane("p", "left", [photoEl("a", null), photoEl("b", null), photoEl("c", null)]))],
});
const at = (elementId: string): ElementPath => ({ spreadId: "s", paneId: "p", elementId });
const order = (value: typeof stack) => value.spreads[0]!.panes[0]!.elements.map((element) => element.id).join("");

describe("moveLayer", () => {
  it.each<[string, LayerMove, string]>([
    ["b", "top", "acb"],
    ["b", "bottom", "bac"],
    ["b", "up", "acb"],
    ["b", "down", "bac"],
    ["a", "up", "bac"],
    ["c", "down", "acb"],
  ])("moves %s %s to give %s", (id, to, expected) => {
    expect(order(moveLayer(stack, at(id), to))).toBe(expected);
  });

  it.each<[string, LayerMove]>([
    ["c", "up"],
    ["c", "top"],
    ["a", "down"],
    ["a", "bottom"],
    ["x", "top"],
  ])("returns the same album for %s %s", (id, to) => {
    expect(moveLayer(stack, at(id), to)).toBe(stack);
  });
});

describe("updateElement", () => {
  const path: ElementPath = { spreadId: "s1", paneId: "s1l", elementId: "e2" };

  it("merges the patch and leaves the other fields, the input untouched", () => {
    const before = album();
    const next = updateElement(before, path, { text: "Mai", size: 7 });
    expect(findElement(next, path)).toMatchObject({ text: "Mai", size: 7, font: "Inter", type: "text" });
    expect(findElement(before, path)).toMatchObject({ text: "Lan & Minh" });
  });

  it("never changes an element's id or kind, and gives the same album for no change or a wrong path", () => {
    const before = album();
    const next = updateElement(before, path, { id: "zz", type: "photo", text: "Mai" } as never);
    expect(findElement(next, path)).toMatchObject({ id: "e2", type: "text", text: "Mai" });
    expect(updateElement(before, path, { text: "Lan & Minh" })).toBe(before);
    expect(updateElement(before, { ...path, paneId: "s1r" }, { text: "Mai" })).toBe(before);
  });
});

describe("adding past the pane's cap", () => {
  const full = album({
    spreads: [
      spread(
        "s",
        pane(
          "p",
          "left",
          Array.from({ length: MAX_PANE_ELEMENTS }, (_, i) => textEl(`t${i}`)),
        ),
      ),
    ],
  });

  it("refuses a new element and a replacement that grows the list, but allows one that keeps the count", () => {
    expect(addElement(full, "s", "p", textEl("new"))).toBe(full);
    expect(replaceElement(full, at("t5"), [textEl("x"), textEl("y")])).toBe(full);
    const swapped = replaceElement(full, at("t5"), [textEl("x")]);
    expect(swapped.spreads[0]!.panes[0]!.elements[5]!.id).toBe("x");
  });

  it("puts a replacement at the same stacking position", () => {
    const next = replaceElement(stack, at("b"), [textEl("x"), textEl("y")]);
    expect(order(next)).toBe("axyc");
    expect(replaceElement(stack, at("missing"), [textEl("x")])).toBe(stack);
  });
});
