import type { PsdSource } from "@quilmora/application";
import { describe, expect, it, vi } from "vitest";
import { lazyPsdReader, type EndablePsdReader } from "./psd-services";

const source = { doc: { width: 1, height: 1, layers: [] }, layerPng: async () => null, close: () => undefined };

function maker(failFirst = false) {
  const made: EndablePsdReader[] = [];
  const make = vi.fn(async () => {
    if (failFirst && make.mock.calls.length === 1) throw new Error("chunk failed to load");
    const reader = { open: vi.fn(async (): Promise<PsdSource> => source), end: vi.fn() };
    made.push(reader);
    return reader;
  });
  return { made, make };
}

describe("the PSD reader of the page's services", () => {
  it("makes its reader on the first opening, reuses it, and makes a fresh one after an end", async () => {
    const { made, make } = maker();
    const reader = lazyPsdReader(make);
    expect(make).not.toHaveBeenCalled();
    await reader.open(new Blob(), "a.psd");
    await reader.open(new Blob(), "b.psd");
    expect(made).toHaveLength(1);
    reader.end();
    await vi.waitFor(() => expect(made[0]!.end).toHaveBeenCalledOnce(), { timeout: 30_000 });
    await reader.open(new Blob(), "c.psd");
    expect(made).toHaveLength(2);
    expect(made[1]!.open).toHaveBeenCalledWith(expect.any(Blob), "c.psd");
  });

  it("tries again after a start that failed", async () => {
    const { made, make } = maker(true);
    const reader = lazyPsdReader(make);
    await expect(reader.open(new Blob(), "a.psd")).rejects.toThrow("chunk failed to load");
    await expect(reader.open(new Blob(), "a.psd")).resolves.toBe(source);
    expect(made).toHaveLength(1);
  });
});
