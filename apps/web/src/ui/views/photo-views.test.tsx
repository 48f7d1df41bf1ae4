// @vitest-environment jsdom
import type { PhotoRef } from "@quilmora/domain";
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { PhotoThumb } from "./photo-thumb";
import { PhotoViewer } from "./photo-viewer";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const photo = (id: string, extra: Partial<PhotoRef> = {}): PhotoRef => ({
  id,
  width: 3000,
  height: 2000,
  takenAt: 1_700_000_000_000,
  name: `${id}.jpg`,
  ...extra,
});

/** A cache whose images are swapped by hand, reporting to every listener at once as the real one does. */
function fakeImages() {
  const held = new Map<string, { width: number; height: number }>();
  const listeners = new Set<() => void>();
  return {
    held,
    photo: vi.fn((id: string, _px: number) => held.get(id) ?? null),
    onChange(listener: () => void) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    report: () => listeners.forEach((listener) => listener()),
  };
}

let root: Root;
let images: ReturnType<typeof fakeImages>;
/** Canvas drawings by the canvas's accessible name or index. */
let drawings: HTMLCanvasElement[];

function mount(node: React.ReactNode, clientNotes = true) {
  const services = { images, ensureFonts: async () => undefined } as unknown as Services;
  const session = { clientNotes } as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>{node}</SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

beforeEach(() => {
  images = fakeImages();
  drawings = [];
  const contextOf = (canvas: HTMLCanvasElement) =>
    ({
      clearRect() {},
      save() {},
      restore() {},
      translate() {},
      drawImage: () => drawings.push(canvas),
    }) as unknown as CanvasRenderingContext2D;
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockImplementation(function (this: HTMLCanvasElement) {
    return contextOf(this);
  } as never);
  // Every observed element counts as in view.
  vi.stubGlobal(
    "IntersectionObserver",
    class {
      constructor(private readonly report: IntersectionObserverCallback) {}
      observe(target: Element) {
        this.report([{ target, isIntersecting: true } as IntersectionObserverEntry], this as never);
      }
      unobserve() {}
      disconnect() {}
    },
  );
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("PhotoThumb", () => {
  it("redraws on a cache report only the thumbnails whose image object changed", () => {
    for (const id of ["a", "b", "c"]) images.held.set(id, { width: 512, height: 341 });
    mount(
      <>
        {["a", "b", "c"].map((id) => (
          <PhotoThumb key={id} photoId={id} label={id} />
        ))}
      </>,
    );
    const canvases = [...document.querySelectorAll("canvas")];
    expect(drawings).toEqual(canvases);
    expect(canvases[0]!.width).toBe(160);

    drawings = [];
    images.held.set("b", { width: 1600, height: 1067 });
    act(() => images.report());
    expect(drawings).toEqual([canvases[1]]);

    drawings = [];
    act(() => images.report());
    expect(drawings).toEqual([]);
  });

  it("names the canvas by its label, or hides it from assistive technology without one", () => {
    mount(
      <>
        <PhotoThumb photoId="a" label="Cô dâu" />
        <PhotoThumb photoId="b" />
      </>,
    );
    const [named, hidden] = document.querySelectorAll("canvas");
    expect(named!.getAttribute("aria-label")).toBe("Cô dâu");
    expect(hidden!.getAttribute("aria-hidden")).toBe("true");
  });
});

describe("PhotoViewer", () => {
  const list = [photo("p1"), photo("p2"), photo("p3")];
  let toggled: string[];
  let closed: string[];

  /** The viewer over a list the test can change, as a screen hiding used photos would. */
  function Host({ start }: { start: string }) {
    const [photos, setPhotos] = useState(list);
    hostSet = setPhotos;
    return (
      <PhotoViewer
        photos={photos}
        startId={start}
        onToggleFavorite={(p) => toggled.push(p.id)}
        onClose={(id) => closed.push(id)}
      />
    );
  }
  let hostSet: (photos: PhotoRef[]) => void;

  const viewer = () => document.querySelector<HTMLElement>(".viewer")!;
  const position = () => viewer().querySelector(".viewer-facts .viewer-fact")!.textContent;
  const press = (key: string, extra: KeyboardEventInit = {}) => {
    const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...extra });
    act(() => void viewer().dispatchEvent(event));
    return event;
  };

  beforeEach(() => {
    toggled = [];
    closed = [];
  });

  it("lets undo and redo through to the page and stops every other key", () => {
    const reached: string[] = [];
    const onWindow = (event: KeyboardEvent) => reached.push(`${event.ctrlKey ? "Ctrl+" : ""}${event.key}`);
    window.addEventListener("keydown", onWindow);
    try {
      mount(<Host start="p2" />);
      press("z", { ctrlKey: true, code: "KeyZ" });
      press("y", { metaKey: true, code: "KeyY" });
      press("k", { ctrlKey: true, code: "KeyK" });
      press("a");
      expect(reached).toEqual(["Ctrl+z", "y"]);
      // Held modifiers do nothing else: Ctrl+F marks no favourite.
      press("f", { ctrlKey: true, code: "KeyF" });
      expect(toggled).toEqual([]);
    } finally {
      window.removeEventListener("keydown", onWindow);
    }
  });

  it("moves with the arrows, Home and End, toggles with F or S in either case, and closes with Escape", () => {
    mount(<Host start="p2" />);
    expect(position()).toBe("Ảnh 2 / 3");
    press("End");
    expect(position()).toBe("Ảnh 3 / 3");
    press("ArrowRight");
    expect(position()).toBe("Ảnh 3 / 3");
    press("Home");
    expect(position()).toBe("Ảnh 1 / 3");
    press("PageDown");
    expect(position()).toBe("Ảnh 2 / 3");
    press("f", { code: "KeyF" });
    press("S", { code: "KeyS", shiftKey: true });
    // A layout that types another letter on the F key still toggles by the physical key.
    press("а", { code: "KeyF" });
    expect(toggled).toEqual(["p2", "p2", "p2"]);
    press("Escape");
    expect(closed).toEqual(["p2"]);
  });

  it("stays at the new last photo when the shown last photo leaves the list, and closes when none is left", () => {
    mount(<Host start="p3" />);
    act(() => hostSet([list[0]!, list[1]!]));
    expect(position()).toBe("Ảnh 2 / 2");
    expect(viewer().querySelector(".viewer-name")!.textContent).toBe("p2.jpg");
    // The viewer follows the photo now shown, not the one that left.
    press("ArrowLeft");
    expect(position()).toBe("Ảnh 1 / 2");
    act(() => hostSet([]));
    expect(closed).toEqual(["p1"]);
  });

  it.each([
    ["a photo the client left alone", {}, true, ["Ảnh 1 / 1"]],
    [
      "an unpicked photo with a note, client notes on",
      { varsheen: { photoId: "v1", liked: false, recommended: false, unpicked: true, comment: "Sáng hơn" } },
      true,
      ["Ảnh 1 / 1", "Khách đã bỏ chọn", "Khách góp ý: Sáng hơn"],
    ],
    [
      "a photo with a note, client notes off",
      { varsheen: { photoId: "v1", liked: true, recommended: false, comment: "Sáng hơn" } },
      false,
      ["Ảnh 1 / 1"],
    ],
  ] as const)("shows the partner facts of %s", (_, extra, notes, facts) => {
    mount(
      <PhotoViewer photos={[photo("p1", extra)]} startId="p1" onToggleFavorite={() => {}} onClose={() => {}} />,
      notes,
    );
    const shown = [...viewer().querySelectorAll(".viewer-fact")].map((fact) => fact.textContent);
    expect(shown).toEqual(facts);
  });

  it("asks the cache for the neighbours at 1600 pixels and holds the page still while open", () => {
    mount(<Host start="p2" />);
    const asked = images.photo.mock.calls.filter(([, px]) => px === 1600).map(([id]) => id);
    expect(asked).toEqual(expect.arrayContaining(["p1", "p3"]));
    expect(document.documentElement.style.overflow).toBe("hidden");
    expect(document.activeElement).toBe(viewer());
    act(() => root.unmount());
    expect(document.documentElement.style.overflow).toBe("");
    mount(<p />);
  });
});
