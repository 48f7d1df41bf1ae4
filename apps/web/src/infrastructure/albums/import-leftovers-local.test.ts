import { NO_LEFTOVERS, importBegun } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../storage/key-value";
import { memoryStorage } from "../storage/memory-storage.testing";
import { LocalImportLeftovers } from "./import-leftovers-local";

describe("LocalImportLeftovers", () => {
  it("keeps each album's leftovers apart, reads damaged ones as none, and removes an empty record", () => {
    const storage = memoryStorage();
    const store = new LocalImportLeftovers(new LocalKeyValue(() => storage));
    let told = 0;
    store.onChange(() => (told += 1));
    const running = importBegun(NO_LEFTOVERS, { id: "i1", names: ["A.jpg", "B.jpg"] });
    store.write("me", "a1", running);
    expect(store.read("me", "a1")).toEqual(running);
    expect(store.read("me", "a2")).toEqual(NO_LEFTOVERS);
    expect(store.read("", "a1")).toEqual(NO_LEFTOVERS);
    storage.items.set("quilmora.importLeftovers.me.a3", '{"version":1,"running":"x"}');
    expect(store.read("me", "a3")).toEqual(NO_LEFTOVERS);
    store.write("me", "a1", NO_LEFTOVERS);
    expect(storage.items.has("quilmora.importLeftovers.me.a1")).toBe(false);
    expect(told).toBe(2);
  });
});
