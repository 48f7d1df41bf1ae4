import { describe, expect, it } from "vitest";
import { planVarsheenImport, varsheenAlbumTitle, varsheenImportSummary, varsheenUnreachable } from "./varsheen-plan";
import { varsheenPhoto as vp } from "./varsheen.testing";

const noAddress = { originalUrl: null } as const;

describe("partner album title", () => {
  it.each([
    [{ customerName: "  Tuấn   &\tHằng ", name: "Album 12" }, "Tuấn & Hằng"],
    [{ customerName: " ", name: " Lễ cưới " }, "Lễ cưới"],
    [{ customerName: "", name: "" }, "Album Varsheen"],
    [{ customerName: "x".repeat(100), name: "" }, "x".repeat(80)],
  ])("%j gives %s", (album, title) => {
    expect(varsheenAlbumTitle(album)).toBe(title);
  });
});

describe("partner import plan", () => {
  const order = (photos: Parameters<typeof planVarsheenImport>[0]) =>
    planVarsheenImport(photos, "all").map((i) => i.fileName);

  it("orders by taken time, else by file name in natural order", () => {
    expect(order([vp("a", { takenAt: 10 }), vp("b", { takenAt: 5 })])).toEqual(["b.jpg", "a.jpg"]);
    expect(order([vp("1", { fileName: "IMG_10" }), vp("2", { fileName: "img_2" })])).toEqual(["img_2", "IMG_10"]);
  });

  it("takes the best copy and leaves photos without an address out", () => {
    const photos = [
      vp("edited", { editedOriginalUrl: "https://x/e", editedPreviewUrl: "https://x/ep" }),
      vp("original", { previewUrl: "https://x/p" }),
      vp("editedPreview", { ...noAddress, previewUrl: "https://x/p", editedPreviewUrl: "https://x/ep" }),
      vp("preview", { ...noAddress, previewUrl: "https://x/p" }),
      vp("none", noAddress),
    ];
    const items = planVarsheenImport(photos, "all");
    expect(items.map((i) => [i.photoId, i.quality, i.url])).toEqual([
      ["edited", "edited", "https://x/e"],
      ["editedPreview", "preview", "https://x/ep"],
      ["original", "original", "https://img.example.com/original"],
      ["preview", "preview", "https://x/p"],
    ]);
    expect(varsheenUnreachable(photos, "all")).toEqual(["none.jpg"]);
    expect(varsheenImportSummary(items)).toEqual({ edited: 1, original: 1, preview: 2, total: 4 });
  });

  it("keeps one photo per name in any letter case; a photo without address does not reserve its name", () => {
    const items = planVarsheenImport(
      [
        vp("a", { fileName: "A.jpg", ...noAddress }),
        vp("b", { fileName: "a.JPG" }),
        vp("c", { fileName: "a.jpg" }),
        vp("d", { fileName: "  " }),
      ],
      "all",
    );
    expect(items.map((i) => i.photoId)).toEqual(["b"]);
  });

  it("with pick liked takes and lists only liked photos", () => {
    const photos = [vp("a"), vp("b", { liked: false }), vp("c", { liked: false, ...noAddress }), vp("d", noAddress)];
    expect(planVarsheenImport(photos, "liked").map((i) => i.photoId)).toEqual(["a"]);
    expect(varsheenUnreachable(photos, "liked")).toEqual(["d.jpg"]);
  });
});
