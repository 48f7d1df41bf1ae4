// @vitest-environment jsdom
import {
  createAlbum,
  summarizeAlbum,
  type AlbumRepository,
  type PersonalAsset,
  type PersonalAssetPreparer,
  type PersonalAssetServices,
  type PreparedAsset,
  type RemoveAssetResult,
} from "@quilmora/application";
import { newAssetElement, type Album } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { usePersonalAssets, type PersonalAssetsState } from "./use-personal-assets";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let view: PersonalAssetsState;
let root: Root;

const see = (next: PersonalAssetsState) => {
  view = next;
};

function Probe({ open }: { open: readonly Album[] }) {
  see(usePersonalAssets(open));
  return null;
}

/** Each file's text is its content; the id is derived from it, and a name with "hỏng" fails. */
const preparer: PersonalAssetPreparer = {
  async prepare(data, name, now) {
    const text = await (data as Blob).text();
    if (name.includes("hỏng")) throw new Error("không giải mã được");
    const id = Array.from(text.padEnd(32, "0").slice(0, 32), (c) => c.charCodeAt(0).toString(16).slice(-2)).join("");
    const file = new Blob([text], { type: "image/png" });
    return {
      asset: { id, name, kind: "raster", width: 10, height: 10, mime: "image/png", bytes: file.size, createdAt: now },
      file,
      preview: file,
      thumb: file,
    };
  },
};

/**
 * The store's behaviour in memory: jsdom's blobs do not survive the fake database's cloning, and the store itself
 * is tested on it elsewhere.
 */
class MemoryAssetStore implements PersonalAssetServices {
  readonly rows = new Map<string, PreparedAsset>();
  readonly #listeners = new Set<() => void>();
  #changed = () => this.#listeners.forEach((listener) => listener());
  async list(): Promise<PersonalAsset[]> {
    return [...this.rows.values()].map((row) => row.asset).sort((a, b) => b.createdAt - a.createdAt);
  }
  async get(id: string) {
    return this.rows.get(id)?.asset ?? null;
  }
  async data(id: string, which: "file" | "preview" | "thumb") {
    return this.rows.get(id)?.[which] ?? null;
  }
  async put(prepared: PreparedAsset) {
    const old = this.rows.get(prepared.asset.id);
    if (old && !old.asset.hidden) return "exists" as const;
    this.rows.set(prepared.asset.id, old ? { ...old, asset: { ...old.asset, hidden: false } } : prepared);
    this.#changed();
    return old ? ("shown" as const) : ("added" as const);
  }
  async update(id: string, change: { name?: string; hidden?: boolean }) {
    const row = this.rows.get(id)!;
    this.rows.set(id, { ...row, asset: { ...row.asset, ...change } });
    this.#changed();
  }
  async remove(id: string) {
    const row = this.rows.get(id) ?? null;
    this.rows.delete(id);
    this.#changed();
    return row;
  }
  async thumbUrl(id: string) {
    return this.rows.has(id) ? `blob:${id}` : null;
  }
  onChange(listener: () => void) {
    this.#listeners.add(listener);
    return () => void this.#listeners.delete(listener);
  }
}

const file = (text: string, name: string) => Object.assign(new Blob([text]), { name });

function albumUsing(name: string, assetId: string): Album {
  let n = 0;
  const album = createAlbum(
    { ownerId: "u1", name, widthCm: 30, heightCm: 30, binding: "flat", bleedMm: 3 },
    { id: () => `${name}-${(n += 1)}`, clock: { now: () => 1 } },
  );
  const [spread] = album.spreads;
  const asset = newAssetElement("a1", { id: assetId, name: "x", kind: "raster", width: 1, height: 1 }, 1, "left");
  const panes = [{ ...spread!.panes[0]!, elements: [asset] }, spread!.panes[1]!];
  return { ...album, spreads: [{ ...spread!, panes }] };
}

async function mount(options: { loading?: boolean } = {}) {
  const store = new MemoryAssetStore();
  const saved: Album[] = [];
  const albums: AlbumRepository = {
    list: async () => saved.map(summarizeAlbum),
    get: async (id) => saved.find((album) => album.id === id) ?? null,
    save: async () => {},
    remove: async () => {},
  };
  const services = {
    personalAssets: store,
    personalAssetPreparer: preparer,
    albums,
    clock: { now: () => 7 },
  } as unknown as Services;
  root = createRoot(document.createElement("div"));
  const render = (loading: boolean, open: readonly Album[] = []) =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={{ user: { id: "u1" }, loading, offline: false } as unknown as SessionState}>
          <Probe open={open} />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    );
  await act(async () => render(options.loading ?? false));
  return {
    store,
    saved,
    render: (loading: boolean, open: readonly Album[]) => act(async () => render(loading, open)),
  };
}

const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 20)));

afterEach(() => act(() => root.unmount()));

describe("usePersonalAssets", () => {
  it("adds three files of which one is broken: two added, one failure with its code, progress ended", async () => {
    await mount();
    await settle();
    expect(view.items).toEqual([]);
    const seen: (PersonalAssetsState["progress"] | undefined)[] = [];
    let result: Awaited<ReturnType<PersonalAssetsState["add"]>> | undefined;
    await act(async () => {
      const adding = view.add([file("một", "a.png"), file("hai", "hỏng.png"), file("ba", "c.png")]);
      seen.push(view.progress);
      result = await adding;
    });
    await settle();
    expect(result).toMatchObject({ added: 2, existing: 0, animated: [] });
    expect(result!.failed.map((error) => error.code)).toEqual(["QMR-209"]);
    expect(view.progress).toBeNull();
    expect(view.items?.map((asset) => asset.name).sort()).toEqual(["a.png", "c.png"]);
  });

  it("hides an image that an unsaved open album uses: gone from the items, still in the lookup", async () => {
    await mount();
    await act(async () => void (await view.add([file("logo", "logo.png")])));
    await settle();
    const id = view.items![0]!.id;
    let result: RemoveAssetResult | undefined;
    await act(async () => {
      result = await view.remove(id, [albumUsing("Đang sửa", id)]);
    });
    await settle();
    expect(result).toMatchObject({ mode: "hidden", usedIn: [{ name: "Đang sửa" }] });
    expect(view.items).toEqual([]);
    expect(view.lookup?.(id)).toMatchObject({ name: "logo.png" });
    await act(async () => view.undoRemove(id, result!));
    await settle();
    expect(view.items?.map((asset) => asset.id)).toEqual([id]);
  });

  it("cleans up once per load after the session is known, sparing images an album or an open album uses", async () => {
    const page = await mount({ loading: true });
    await act(async () => void (await view.add(["a", "b", "c", "d"].map((n) => file(n, `${n}.png`)))));
    await settle();
    const ids = Object.fromEntries(view.items!.map((asset) => [asset.name, asset.id]));
    for (const id of Object.values(ids)) await act(() => page.store.update(id, { hidden: true }));
    page.saved.push(albumUsing("Cưới", ids["a.png"]!));
    await settle();
    expect(page.store.rows.size).toBe(4);

    await page.render(false, [albumUsing("Đang mở", ids["b.png"]!)]);
    await settle();
    expect((await page.store.list()).map((asset) => asset.name).sort()).toEqual(["a.png", "b.png"]);

    await act(async () => void (await view.add([file("e", "e.png")])));
    const e = (await page.store.list()).find((asset) => asset.name === "e.png")!;
    await act(() => page.store.update(e.id, { hidden: true }));
    await page.render(true, []);
    await page.render(false, []);
    await settle();
    expect(page.store.rows.has(e.id)).toBe(true);
  });
});
