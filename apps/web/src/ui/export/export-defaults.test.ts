import { defaultSettings, personalImageCheck, preflight, type Album, type Element } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { album, pane, photoEl, spread } from "../../../../../packages/domain/src/testing/album-fixture";
import { exportBlock, exportInitialFromSettings, goalFromQuery, printOptionsOf, progressView } from "./export-defaults";

const logo = (id: string, name: string): Element => ({
  id,
  type: "asset",
  assetId: id.repeat(64).slice(0, 64),
  name,
  ratio: 1,
  shadow: false,
  x: 10,
  y: 10,
  w: 20,
  h: 20,
  rotation: 0,
  opacity: 1,
  locked: false,
});

/** Three spreads; the frames on spreads 1 and 3 hold photos that left the album. */
function lostPhotos(extra: Element[] = []): Album {
  return album({
    spreads: [
      spread("s1", pane("s1f", "full", [photoEl("e1", "gone-1"), ...extra])),
      spread("s2", pane("s2f", "full", [photoEl("e2", "p2")])),
      spread("s3", pane("s3f", "full", [photoEl("e3", "gone-2")])),
    ],
  });
}

describe("exportBlock", () => {
  // This machine holds none of the personal images.
  const nothingHere = () => undefined;

  it.each([
    ["no errors", album(), undefined, null],
    ["photos missing on spreads 1 and 3", lostPhotos(), undefined, "QMR-401 trang 1–2, 5–6"],
    [
      "a missing personal image, even beside missing photos, each name once",
      lostPhotos([logo("a", "logo.png"), logo("b", "chu-ky.png"), logo("c", "logo.png")]),
      nothingHere,
      "QMR-210 logo.png, chu-ky.png",
    ],
  ])("%s", (_case, value, lookup, expected) => {
    const block = exportBlock(preflight(value, lookup && personalImageCheck(lookup)).issues);
    expect(block ? `${block.code} ${block.detail}` : null).toBe(expected);
  });
});

describe("progressView", () => {
  it.each([
    [0, 1, 1, 0],
    [2.4, 10, 3, 24],
    [9.99, 10, 10, 100],
    [10, 10, 10, 100],
  ])("%s of %s: sheet %s, %s %%", (done, total, sheet, percent) => {
    expect(progressView(done, total)).toEqual({ sheet, percent });
  });
});

describe("exportInitialFromSettings", () => {
  const values = defaultSettings("desktop");

  it.each([
    ["auto", { kind: "pdf", images: "jpeg" }],
    ["pdf", { kind: "pdf", images: "jpeg" }],
    ["jpg", { kind: "jpg" }],
    ["tiff", { kind: "tiff", bits: 8, compression: "lzw" }],
  ] as const)("reads the format %s", (format, expected) => {
    const initial = exportInitialFromSettings(
      { ...values, "export.format": format },
      { desktop: true, foldersSupported: true },
    );
    expect(initial.settings.format).toEqual(expected);
  });

  it("writes to a folder only where folders can be written, and reveals it only on the desktop", () => {
    const folder = { ...values, "export.destination": "folder" as const, "export.openFolderWhenDone": true };
    expect(exportInitialFromSettings(folder, { desktop: true, foldersSupported: true })).toMatchObject({
      destination: "folder",
      openFolderWhenDone: true,
    });
    expect(exportInitialFromSettings(folder, { desktop: false, foldersSupported: false })).toMatchObject({
      destination: "download",
      openFolderWhenDone: false,
    });
  });

  it("sends the naming template only when one is set", () => {
    const { settings } = exportInitialFromSettings(values, { desktop: true, foldersSupported: true });
    expect(printOptionsOf({ ...settings, naming: "  " })).not.toHaveProperty("naming");
    expect(printOptionsOf({ ...settings, naming: "{ten}_{so}" }).naming).toBe("{ten}_{so}");
  });
});

describe("goalFromQuery", () => {
  it.each([
    ["nha-in", "printer"],
    ["duyet", "review"],
    [null, "print"],
    ["other", "print"],
  ] as const)("muc=%s preselects %s", (muc, goal) => {
    expect(goalFromQuery(muc)).toBe(goal);
  });
});
