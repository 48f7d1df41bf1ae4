import type { OriginalsStatus, PrintPresetStore } from "@quilmora/application";
import type { Album, Element as AlbumElement, PhotoRef, PrintPreset, Spread } from "@quilmora/domain";
import { act, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Saved presets in memory; `refuse` makes every save throw as a full or blocked local storage does. */
export class MemoryPresetStore implements PrintPresetStore {
  stored: unknown = [];
  refuse: Error | null = null;
  saves = 0;

  load(): unknown {
    return this.stored;
  }

  save(list: readonly PrintPreset[]): void {
    if (this.refuse) throw this.refuse;
    this.saves += 1;
    this.stored = JSON.parse(JSON.stringify(list));
  }
}

export interface FakeServices {
  readonly printPresets?: PrintPresetStore;
  readonly id?: () => string;
  readonly originals?: { check(ids: readonly string[]): Promise<OriginalsStatus> };
}

export function servicesWith(fake: FakeServices): Services {
  return {
    printPresets: new MemoryPresetStore(),
    id: () => "0000000000000000",
    originals: { check: async () => ({ missing: [], needPermission: 0 }), regrant: async () => undefined },
    ...fake,
  } as unknown as Services;
}

let root: Root | null = null;
let host: HTMLElement | null = null;

/** Renders into a fresh container of the document; `unmount` clears it after each test. */
export function mount(node: ReactNode, services: Services): HTMLElement {
  host = document.createElement("div");
  document.body.append(host);
  const created = createRoot(host);
  root = created;
  act(() => created.render(<ServicesCtx.Provider value={services}>{node}</ServicesCtx.Provider>));
  return host;
}

/** Renders again into the container of the last `mount`, keeping the components' state. */
export function rerender(node: ReactNode, services: Services): void {
  const current = root;
  if (!current) throw new Error("nothing mounted");
  act(() => current.render(<ServicesCtx.Provider value={services}>{node}</ServicesCtx.Provider>));
}

export function unmount(): void {
  const current = root;
  if (current) act(() => current.unmount());
  host?.remove();
  root = null;
  host = null;
}

export function click(element: Element | null | undefined): void {
  if (!(element instanceof HTMLElement)) throw new Error("nothing to click");
  act(() => element.click());
}

/** Sets a form control's value the way typing does, so React's change handler runs. */
export function type(element: Element | null | undefined, value: string): void {
  if (!(element instanceof HTMLInputElement || element instanceof HTMLSelectElement)) throw new Error("no field");
  const proto = element instanceof HTMLInputElement ? HTMLInputElement.prototype : HTMLSelectElement.prototype;
  act(() => {
    Object.getOwnPropertyDescriptor(proto, "value")?.set?.call(element, value);
    element.dispatchEvent(new Event(element instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
  });
}

export function button(container: HTMLElement, text: string): HTMLButtonElement | undefined {
  return [...container.querySelectorAll("button")].find((entry) => entry.textContent?.trim() === text);
}

/** A check box or radio button by the text of its label. */
export function labelled(container: HTMLElement, text: string): HTMLInputElement {
  const label = [...container.querySelectorAll("label")].find((entry) => entry.textContent?.trim() === text);
  const input = label?.querySelector("input");
  if (!input) throw new Error(`no check box "${text}"`);
  return input;
}

const box = { x: 20, y: 20, w: 30, h: 30, rotation: 0, opacity: 1, locked: false } as const;

export const photoFrame = (id: string, photoId: string | null): AlbumElement => ({
  ...box,
  id,
  type: "photo",
  photoId,
  slot: 0,
  crop: { x: 50, y: 50, zoom: 1 },
  shape: "rect",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
});

export const textBox = (id: string, text: string): AlbumElement => ({
  ...box,
  id,
  type: "text",
  text,
  font: "Inter",
  size: 5,
  color: "#222222",
  align: "center",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.2,
  vertical: false,
  maskSlot: null,
  maskPhotoId: null,
  maskCrop: { x: 50, y: 50, zoom: 1 },
  maskGrayscale: false,
  maskBrightness: 1,
});

export const photoRef = (id: string): PhotoRef => ({ id, width: 6000, height: 4000, takenAt: 0, name: `${id}.jpg` });

/** A spread of two pages; the left one holds the elements. */
export const spreadOf = (id: string, ...elements: AlbumElement[]): Spread => ({
  id,
  panes: [
    { id: `${id}l`, side: "left", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements },
    { id: `${id}r`, side: "right", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] },
  ],
});

/** A 30 × 30 cm lay-flat album of blank spreads, 3 mm bleed. */
export function testAlbum(extra: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "album-1",
    ownerId: "",
    name: "Cưới Lan & Minh",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [],
    spreads: [spreadOf("s0"), spreadOf("s1")],
    createdAt: 0,
    updatedAt: 0,
    ...extra,
  };
}
