import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import {
  cleanLocalFamilies,
  LocalFontsStore,
  matchLocalFont,
  withChosenLocalFaces,
  type LocalFonts,
  type LocalFontsResult,
} from "./local-fonts";

describe("cleanLocalFamilies", () => {
  it("keeps one spelling of each usable name, sorted without regard to case or accents", () => {
    expect(cleanLocalFamilies(["Arial", "arial ", "", "@MS Gothic", ".SF NS", 12, null])).toEqual(["Arial"]);
    expect(cleanLocalFamilies([" Zapf", "Ébène", "eagle", "Đàn", "dz", "Bé"])).toEqual([
      "Bé",
      "Đàn",
      "dz",
      "eagle",
      "Ébène",
      "Zapf",
    ]);
  });

  it.each([["a\u0001b"], ['Quote"d'], ["Back\\slash"], ["x".repeat(121)]])("drops %j", (name) => {
    expect(cleanLocalFamilies([name, "Ok"])).toEqual(["Ok"]);
  });

  it("keeps a name of exactly 120 characters", () => {
    expect(cleanLocalFamilies(["x".repeat(120)])).toHaveLength(1);
  });
});

/** A port whose answers the test hands out one by one. */
function scriptedPort(supported = true) {
  const pending: ((result: LocalFontsResult | Error) => void)[] = [];
  const port: LocalFonts = {
    supported,
    list: () =>
      new Promise((resolve, reject) => {
        pending.push((result) => (result instanceof Error ? reject(result) : resolve(result)));
      }),
  };
  return { port, pending };
}

describe("LocalFontsStore", () => {
  it("asks once for two loads at a time and never again once ready", async () => {
    const { port, pending } = scriptedPort();
    const store = new LocalFontsStore(port);
    const states: string[] = [];
    store.subscribe(() => states.push(store.getSnapshot().state));
    const first = store.load();
    const second = store.load();
    expect(second).toBe(first);
    expect(pending).toHaveLength(1);
    pending[0]?.({ status: "ok", families: ["Lora ", "arial", "Arial"] });
    await first;
    await store.load();
    expect(pending).toHaveLength(1);
    expect(store.getSnapshot()).toEqual({ state: "ready", families: ["arial", "Lora"], error: null });
    expect(states).toEqual(["loading", "ready"]);
    expect(store.has("LORA")).toBe(true);
    expect(store.has("Lor")).toBe(false);
  });

  it("asks again after a refusal and after a failure, wrapping foreign errors as QMR-219", async () => {
    const { port, pending } = scriptedPort();
    const store = new LocalFontsStore(port);
    const denied = store.load();
    pending[0]?.({ status: "denied" });
    await denied;
    expect(store.getSnapshot().state).toBe("denied");
    const failed = store.load();
    expect(pending).toHaveLength(2);
    const cause = new TypeError("boom");
    pending[1]?.(cause);
    await failed;
    const { state, error } = store.getSnapshot();
    expect(state).toBe("error");
    expect(error?.code).toBe("QMR-219");
    expect(error?.cause).toBe(cause);
    const again = store.load();
    pending[2]?.(new AppError("QMR-219", "SecurityError"));
    await again;
    expect(store.getSnapshot().error?.detail).toBe("SecurityError");
  });

  it("starts unsupported without a port that can list, and then never asks", async () => {
    const { port, pending } = scriptedPort(false);
    const store = new LocalFontsStore(port);
    await store.load();
    expect(store.getSnapshot().state).toBe("unsupported");
    expect(pending).toHaveLength(0);
  });

  it("keeps the snapshot object until something changes; an unsubscribed listener hears nothing", async () => {
    const { port, pending } = scriptedPort();
    const store = new LocalFontsStore(port);
    const before = store.getSnapshot();
    expect(store.getSnapshot()).toBe(before);
    let calls = 0;
    store.subscribe(() => calls++)();
    const loading = store.load();
    pending[0]?.({ status: "unsupported" });
    await loading;
    expect(calls).toBe(0);
    expect(store.getSnapshot()).not.toBe(before);
    expect(store.getSnapshot().state).toBe("unsupported");
  });
});

describe("matchLocalFont", () => {
  const installed = ["Arial", "Didot", "Helvetica Neue", "Helvetica", "Cormorant", "Đà Lạt Sans", "Abc"];
  it.each([
    ["Didot-Bold", "Didot"],
    ["ArialMT", "Arial"],
    ["Arial-BoldMT", "Arial"],
    ["HelveticaNeue-Light", "Helvetica Neue"],
    ["HelveticaNeueBold", "Helvetica Neue"],
    ["CormorantGaramond-Medium", "Cormorant"],
    ["DaLatSans-Regular", "Đà Lạt Sans"],
    ["AbcDef", null],
    ["-Bold", null],
    ["Unknown-Regular", null],
  ])("%s gives %s", (psdName, family) => {
    expect(matchLocalFont(psdName, installed)).toBe(family);
  });
});

describe("withChosenLocalFaces", () => {
  const library = [{ family: "Lora", kind: "serif", weights: [400, 600], italic: true }];
  it("adds each picked installed family once and nothing for a picked library font", () => {
    expect(withChosenLocalFaces(library, { A: "Lora" })).toEqual(library);
    expect(withChosenLocalFaces(library, { A: "Didot", B: "Didot", C: "Lora" })).toEqual([
      ...library,
      { family: "Didot", kind: "sans", weights: [400, 700], italic: true },
    ]);
  });
});
