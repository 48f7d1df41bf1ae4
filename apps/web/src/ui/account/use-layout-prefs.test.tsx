// @vitest-environment jsdom
import { toggleFavorite, type LayoutPrefs } from "@quilmora/domain";
import { act, useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { LocalKeyValue, type KeyValueStorage } from "../../infrastructure/storage/key-value";
import { LocalLayoutPrefsStore } from "../../infrastructure/settings/layout-prefs-local";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { useLayoutPrefs, type UseLayoutPrefs } from "./use-layout-prefs";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const views: Record<string, UseLayoutPrefs> = {};
let setUserId: (id: string) => void = () => {};
let root: Root;

const see = (name: string, view: UseLayoutPrefs) => {
  views[name] = view;
};
const keepSetter = (set: (id: string) => void) => {
  setUserId = set;
};

function Panel({ name }: { name: string }) {
  see(name, useLayoutPrefs());
  return null;
}

function App({ services }: { services: Services }) {
  const [userId, setId] = useState("u1");
  keepSetter(setId);
  const session = { user: { id: userId, email: "" }, loading: false, offline: false } as unknown as SessionState;
  return (
    <ServicesCtx.Provider value={services}>
      <SessionCtx.Provider value={session}>
        <Panel name="library" />
        <Panel name="pagePanel" />
      </SessionCtx.Provider>
    </ServicesCtx.Provider>
  );
}

function memory(initial: Record<string, string>) {
  const items = new Map(Object.entries(initial));
  const storage: KeyValueStorage = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
  return { items, storage };
}

async function mount(storage: KeyValueStorage) {
  const layoutPrefs = new LocalLayoutPrefsStore(new LocalKeyValue(() => storage));
  root = createRoot(document.createElement("div"));
  await act(async () => root.render(<App services={{ layoutPrefs } as unknown as Services} />));
  return layoutPrefs;
}

const record = (favorites: string[]): string => JSON.stringify({ custom: [], favorites, usage: {} });

afterEach(() => act(() => root.unmount()));

describe("useLayoutPrefs", () => {
  it("shows a favourite marked in one panel in the other at once, and stores it", async () => {
    const { items, storage } = memory({ "quilmora.layouts.u1": record(["a"]) });
    await mount(storage);
    expect(views["pagePanel"]!.prefs.favorites).toEqual(["a"]);
    act(() => views["library"]!.change((prefs) => toggleFavorite(prefs, "b")));
    expect(views["pagePanel"]!.prefs.favorites).toEqual(["a", "b"]);
    expect(JSON.parse(items.get("quilmora.layouts.u1")!).favorites).toEqual(["a", "b"]);
  });

  it("empties at once on another account, then shows that account's record", async () => {
    const { storage } = memory({ "quilmora.layouts.u1": record(["a"]), "quilmora.layouts.u2": record(["z"]) });
    const store = await mount(storage);
    const seen: LayoutPrefs[] = [];
    const read = vi.spyOn(store, "read").mockImplementation((owner) => {
      seen.push(views["library"]!.prefs);
      return JSON.parse(owner === "u2" ? record(["z"]) : record(["a"]));
    });
    await act(async () => setUserId("u2"));
    expect(read).toHaveBeenCalledWith("u2");
    expect(views["library"]!.prefs.favorites).toEqual(["z"]);
    // While the new record was being read, nothing of the old account was left in memory.
    expect(seen.every((prefs) => prefs.favorites.length === 0)).toBe(true);
  });

  it("opens a damaged record as empty; the next change overwrites it and the old text is set aside", async () => {
    const { items, storage } = memory({ "quilmora.layouts.u1": "{broken" });
    await mount(storage);
    expect(views["library"]!.prefs.favorites).toEqual([]);
    act(() => views["library"]!.change((prefs) => toggleFavorite(prefs, "a")));
    expect(JSON.parse(items.get("quilmora.layouts.u1")!).favorites).toEqual(["a"]);
    expect(items.get("quilmora.layouts.u1.bad")).toBe("{broken");
  });

  it("keeps a change in memory and warns when storage refuses it; an unchanged value writes nothing", async () => {
    const { storage } = memory({});
    const setItem = vi.fn(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    await mount({ ...storage, setItem });
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    act(() => views["library"]!.change((prefs) => toggleFavorite(prefs, "a")));
    expect(views["pagePanel"]!.prefs.favorites).toEqual(["a"]);
    expect(warn).toHaveBeenCalledWith("[QMR] lưu kho mẫu", expect.any(DOMException));
    setItem.mockClear();
    act(() => views["library"]!.change((prefs) => prefs));
    expect(setItem).not.toHaveBeenCalled();
    warn.mockRestore();
  });
});
