import type { ExportData, ExportDeps, FileBundle, PdfBuilder } from "@quilmora/application";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeNativeExport } from "./fake-native-export.testing";
import { NativeImageEncoder } from "./native-image-encoder";
import { NativePdfBuilder } from "./native-pdf-builder";
import { createSlotPool } from "./slot-pool";
import { nativeFileToBlob, withNativeExport } from "./with-native-export";

/** The page's own dependencies, recording what reaches them. */
function pageDeps() {
  const received: [string, ExportData][] = [];
  const bundle: FileBundle = {
    add: async (name, data) => void received.push([`zip ${name}`, data]),
    finish: async () => new Blob(["zip"]),
  };
  const pdf: PdfBuilder = {
    addPage: async (image) => void received.push(["pdf page", image.data]),
    finish: async () => new Blob(["pdf"]),
  };
  const deps: ExportDeps = {
    rasterizer: { rasterize: async () => ({}) },
    encoder: { encode: async () => ({ width: 1, height: 1, encoding: { kind: "flate" }, data: new Blob([]) }) },
    pdf: () => pdf,
    zip: () => bundle,
    saver: { save: async (name, data) => void received.push([`save ${name}`, data]) },
  };
  return { deps, received };
}

async function pool(slots: number) {
  const made = createSlotPool({ kind: "body", requestSlots: async () => ({ slots, size: 64 }) });
  await made.ready;
  return made;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("withNativeExport", () => {
  it("reads shell files back, deleting the shell's copy, before the page's ZIP and saver take them", async () => {
    const shell = fakeNativeExport();
    const page = pageDeps();
    const deps = withNativeExport(page.deps, { slots: await pool(2), client: shell });
    expect(deps.encoder).toBeInstanceOf(NativeImageEncoder);
    const zip = deps.zip();
    await zip.add("01-02.jpg", { nativeJob: "sheet-1", bytes: 9 });
    const blob = new Blob(["from the page"]);
    await zip.add("03-04.jpg", blob);
    await deps.saver.save("album.pdf", { nativeJob: "pdf-1", bytes: 9 }, "application/pdf");
    expect(shell.calls).toEqual(["read sheet-1", "abort sheet-1", "read pdf-1", "abort pdf-1"]);
    expect(await Promise.all(page.received.map(async ([what, data]) => [what, await (data as Blob).text()]))).toEqual([
      ["zip 01-02.jpg", "bytes of sheet-1"],
      ["zip 03-04.jpg", "from the page"],
      ["save album.pdf", "bytes of pdf-1"],
    ]);
  });

  it("makes the shell's PDF while slots are on, and else the page's reading sheets back", async () => {
    const shell = fakeNativeExport();
    const page = pageDeps();
    expect(withNativeExport(page.deps, { slots: await pool(2), client: shell }).pdf("srgb")).toBeInstanceOf(
      NativePdfBuilder,
    );
    for (const slots of [await pool(0), await pool(2)]) {
      if (slots.count > 0) vi.stubGlobal("localStorage", { getItem: () => "0" });
      const builder = withNativeExport(page.deps, { slots, client: shell }).pdf("srgb");
      expect(builder).not.toBeInstanceOf(NativePdfBuilder);
      await builder.addPage(
        { width: 1, height: 1, encoding: { kind: "jpeg", quality: 1 }, data: { nativeJob: "s", bytes: 1 } },
        { width: 10, height: 10 },
        0,
      );
    }
    expect(page.received.map(([what]) => what)).toEqual(["pdf page", "pdf page"]);
    expect(page.received.every(([, data]) => data instanceof Blob)).toBe(true);
  });

  it("passes an abort on to the page's PDF and ZIP", async () => {
    const page = pageDeps();
    const aborted: string[] = [];
    const deps = withNativeExport(
      {
        ...page.deps,
        pdf: (space) => ({ ...page.deps.pdf(space), abort: async () => void aborted.push("pdf") }),
        zip: () => ({ ...page.deps.zip(), abort: async () => void aborted.push("zip") }),
      },
      { slots: await pool(0), client: fakeNativeExport() },
    );
    await deps.pdf("srgb").abort?.();
    await deps.zip().abort?.();
    expect(aborted).toEqual(["pdf", "zip"]);
  });

  it("keeps the given read-ahead of originals", async () => {
    const warmup = { start: () => undefined, stop: () => undefined };
    const page = pageDeps();
    expect(withNativeExport(page.deps, { slots: await pool(0), warmup }).warmup).toBe(warmup);
    expect(withNativeExport(page.deps, { slots: await pool(0) }).warmup).toBeUndefined();
  });
});

describe("nativeFileToBlob", () => {
  it("keeps the shell's file when asked to and maps a failed read to QMR-409", async () => {
    const shell = fakeNativeExport();
    expect(await (await nativeFileToBlob({ nativeJob: "j", bytes: 1 }, false, shell)).text()).toBe("bytes of j");
    expect(shell.calls).toEqual(["read j"]);
    shell.failing.set("read", "gone");
    await expect(nativeFileToBlob({ nativeJob: "j", bytes: 1 }, true, shell)).rejects.toMatchObject({
      code: "QMR-409",
    });
    expect(shell.calls).toEqual(["read j", "read j"]);
  });
});
