import { describe, expect, it } from "vitest";
import type { SettingsStore, StoredSettings } from "../settings/stored-settings";
import { SettingsService } from "./settings-service";

function memoryStore(initial: unknown = null, failing = false) {
  const saved: StoredSettings[] = [];
  const store: SettingsStore = {
    load: () => initial,
    save: (data) => {
      if (failing) throw new Error("quota");
      saved.push(data);
    },
  };
  return { store, saved };
}

describe("SettingsService", () => {
  it("reads stored values key by key and treats a wrong shape as defaults", () => {
    expect(
      new SettingsService(memoryStore({ v: 1, values: { "general.language": "en" } }).store).get()["general.language"],
    ).toBe("en");
    for (const raw of [[], { v: 0, values: {} }, { v: 1 }, "x"]) {
      expect(new SettingsService(memoryStore(raw).store).snapshot().modified).toEqual([]);
    }
  });

  it("saves a change, keeps the snapshot identity when nothing changes, and undoes", () => {
    const { store, saved } = memoryStore();
    const service = new SettingsService(store);
    let told = 0;
    service.subscribe(() => (told += 1));
    const before = service.snapshot();
    service.set("appearance.motion", "system");
    service.set("appearance.motion", "sideways");
    service.set("no.such", true);
    expect(service.snapshot()).toBe(before);
    expect(saved).toHaveLength(0);

    service.set("appearance.motion", "reduce");
    expect(saved.at(-1)).toEqual({ v: 1, values: expect.objectContaining({ "appearance.motion": "reduce" }) });
    expect(service.snapshot()).toMatchObject({ canUndo: true, modified: ["appearance.motion"] });
    expect(service.undo()).toBe("appearance.motion");
    expect(service.get()["appearance.motion"]).toBe("system");
    expect(service.undo()).toBeNull();
    expect(told).toBe(2);
  });

  it("keeps a change that is not an undo step out of the undo stack", () => {
    const service = new SettingsService(memoryStore().store);
    service.set("general.language", "en", { undoable: false });
    expect(service.snapshot().canUndo).toBe(false);
    expect(service.undo()).toBeNull();
    expect(service.get()["general.language"]).toBe("en");
  });

  it("keeps 50 undo steps", () => {
    const service = new SettingsService(memoryStore().store);
    for (let i = 0; i < 51; i += 1) service.set("appearance.largeText", i % 2 === 0);
    const undone = Array.from({ length: 51 }, () => service.undo());
    expect(undone.filter((key) => key !== null)).toHaveLength(50);
    expect(undone.at(-1)).toBeNull();
  });

  it("resets everything as one step and does nothing at the defaults", () => {
    const { store, saved } = memoryStore();
    const service = new SettingsService(store, "desktop");
    service.resetAll();
    expect(saved).toHaveLength(0);
    service.set("appearance.theme", "light");
    service.set("editor.snap", false);
    service.set("export.dpi", 150);
    service.resetAll();
    expect(service.snapshot().modified).toEqual([]);
    expect(service.get()["export.destination"]).toBe("folder");
    expect(service.undo()).toBe("all");
    expect(service.snapshot().modified).toEqual(["appearance.theme", "editor.snap", "export.dpi"]);
  });

  it("keeps a value for the session when the store refuses it", () => {
    const service = new SettingsService(memoryStore(null, true).store);
    service.set("appearance.theme", "light");
    expect(service.get()["appearance.theme"]).toBe("light");
  });
});

describe("SettingsService undo after a reset of everything", () => {
  it("goes on with the change before the reset", () => {
    const service = new SettingsService(memoryStore().store);
    service.set("export.dpi", 150);
    service.set("editor.snap", false);
    service.resetAll();
    expect([service.undo(), service.undo(), service.undo(), service.undo()]).toEqual([
      "all",
      "editor.snap",
      "export.dpi",
      null,
    ]);
    expect(service.snapshot().modified).toEqual([]);
  });
});
