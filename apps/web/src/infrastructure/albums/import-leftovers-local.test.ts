import { NO_LEFTOVERS, importBegun } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { memoryStorage } from "../storage/memory-storage.testing";
import { LocalImportLeftovers } from "./import-leftovers-local";

const file = (name: string) => ({ name, size: 10, modified: 1 });

describe("LocalImportLeftovers", () => {
  it("keeps each album's leftovers apart, reads damaged or older ones as none, and removes an empty record", () => {
    const storage = memoryStorage();
    const store = new LocalImportLeftovers(new LocalKeyValue(() => storage));
    let told = 0;
    store.onChange(() => (told += 1));
    const running = importBegun(NO_LEFTOVERS, { id: "i1", files: [file("A.jpg"), file("B.jpg")] });
    store.write("me", "a1", running);
    expect(new LocalImportLeftovers(new LocalKeyValue(() => storage)).read("me", "a1")).toEqual(running);
    expect(store.read("me", "a2")).toEqual(NO_LEFTOVERS);
    expect(store.read("", "a1")).toEqual(NO_LEFTOVERS);
    storage.items.set("quilmora.importLeftovers.me.a3", '{"version":2,"imports":"x"}');
    storage.items.set("quilmora.importLeftovers.me.a4", '{"version":1,"running":[],"missing":null}');
    expect([store.read("me", "a3"), store.read("me", "a4")]).toEqual([NO_LEFTOVERS, NO_LEFTOVERS]);
    store.write("me", "a1", NO_LEFTOVERS);
    expect(storage.items.has("quilmora.importLeftovers.me.a1")).toBe(false);
    expect(told).toBe(2);
  });

  it("keeps a change that is not lasting on the page only, telling nobody, until the next lasting write", () => {
    const storage = memoryStorage();
    const store = new LocalImportLeftovers(new LocalKeyValue(() => storage));
    let told = 0;
    store.onChange(() => (told += 1));
    const begun = importBegun(NO_LEFTOVERS, { id: "i1", files: [file("A.jpg")] });
    store.write("me", "a1", begun, false);
    expect(store.read("me", "a1")).toBe(begun);
    expect([storage.items.has("quilmora.importLeftovers.me.a1"), told]).toEqual([false, 0]);
    store.write("me", "a1", begun);
    store.remove("me", "a1");
    expect([storage.items.has("quilmora.importLeftovers.me.a1"), store.read("me", "a1"), told]).toEqual([
      false,
      NO_LEFTOVERS,
      2,
    ]);
  });
});
