import { MAX_PANE_ELEMENTS } from "../album/album-limits";
import type { Album, Background, Pane } from "../album/album-types";
import type { Element } from "../elements/element-types";
import type { ElementPath } from "./edit-types";
import { mapPane } from "./map-panes";

/** Fields of one element kind; its id and kind are never changed by a patch. */
export type ElementPatch = Element extends infer E ? (E extends Element ? Partial<E> : never) : never;

export type LayerMove = "top" | "bottom" | "up" | "down";

export function findElement(album: Album, path: ElementPath): Element | undefined {
  const spread = album.spreads.find((candidate) => candidate.id === path.spreadId);
  const pane = spread?.panes.find((candidate) => candidate.id === path.paneId);
  return pane?.elements.find((element) => element.id === path.elementId);
}

function mapElements(
  album: Album,
  path: ElementPath,
  map: (elements: readonly Element[], index: number) => readonly Element[],
) {
  return mapPane(album, path.spreadId, path.paneId, (pane) => {
    const index = pane.elements.findIndex((element) => element.id === path.elementId);
    if (index < 0) return pane;
    const elements = map(pane.elements, index);
    return elements === pane.elements ? pane : { ...pane, elements };
  });
}

/** A shallow merge of `patch` into the addressed element; the same album when the path finds nothing. */
export function updateElement(album: Album, path: ElementPath, patch: ElementPatch): Album {
  return mapElements(album, path, (elements, index) => {
    const element = elements[index]!;
    const { id: _id, type: _type, ...fields } = patch as Record<string, unknown>;
    const current = element as unknown as Record<string, unknown>;
    const changed = Object.entries(fields).some(([key, value]) => current[key] !== value);
    if (!changed) return elements;
    const next = [...elements];
    next[index] = { ...element, ...fields } as Element;
    return next;
  });
}

/** Appends on top of the pane's other elements; refused (same album) when the pane is full or missing. */
export function addElement(album: Album, spreadId: string, paneId: string, element: Element): Album {
  return mapPane(album, spreadId, paneId, (pane) =>
    pane.elements.length >= MAX_PANE_ELEMENTS ? pane : { ...pane, elements: [...pane.elements, element] },
  );
}

export function removeElement(album: Album, path: ElementPath): Album {
  return mapElements(album, path, (elements, index) => elements.filter((_, at) => at !== index));
}

/**
 * The addressed element becomes the given list at the same stacking position. Refused when the pane would
 * hold more elements than an album may.
 */
export function replaceElement(album: Album, path: ElementPath, replacement: readonly Element[]): Album {
  return mapElements(album, path, (elements, index) => {
    if (elements.length - 1 + replacement.length > MAX_PANE_ELEMENTS) return elements;
    return [...elements.slice(0, index), ...replacement, ...elements.slice(index + 1)];
  });
}

export function moveLayer(album: Album, path: ElementPath, to: LayerMove): Album {
  return mapElements(album, path, (elements, index) => {
    const rest = elements.filter((_, at) => at !== index);
    const target = ((): number => {
      switch (to) {
        case "top":
          return rest.length;
        case "bottom":
          return 0;
        case "up":
          return Math.min(rest.length, index + 1);
        case "down":
          return Math.max(0, index - 1);
        default: {
          const unknown: never = to;
          return unknown;
        }
      }
    })();
    if (target === index) return elements;
    return [...rest.slice(0, target), elements[index]!, ...rest.slice(target)];
  });
}

export function setBackground(album: Album, spreadId: string, paneId: string, background: Background): Album {
  return mapPane(album, spreadId, paneId, (pane): Pane =>
    pane.background === background ? pane : { ...pane, background },
  );
}
