import { describe, expect, it } from "vitest";
import { fullAlbum, photoEl } from "../../../domain/src/testing/album-fixture";
import { checkSchema } from "./check-schema";
import { layoutPrefsSchema, layoutTemplateSchema, SHARED_LAYOUT_PRIVATE_MESSAGE } from "./layout-schemas";
import { reviewReplySchema } from "./review-reply-schema";

const layout = (elements: unknown[]) => ({
  id: "my-1",
  name: "Trang của tôi",
  category: "Của tôi",
  kind: "page",
  photoCount: 1,
  background: { type: "color", color: "#FFFFFF" },
  elements,
  slotOrientation: ["portrait"],
  grid: { cols: 2 },
  textLang: "vi",
});

const personalImage = fullAlbum().spreads[0]!.panes[0]!.elements.find((e) => e.type === "asset");

describe("layout schemas", () => {
  it("refuses a shared layout holding a personal image, at `elements`, with the stated message", () => {
    const checked = checkSchema(layoutTemplateSchema, layout([photoEl("e1", null), personalImage]));
    expect(checked).toEqual({ ok: false, issues: [{ path: ["elements"], message: SHARED_LAYOUT_PRIVATE_MESSAGE }] });
  });

  it("keeps the same layout among the user's own layouts, without grid and language", () => {
    const checked = checkSchema(layoutPrefsSchema, {
      custom: [layout([personalImage])],
      favorites: ["wedding-3"],
      usage: { "wedding-3": { count: 2, last: 1 } },
    });
    expect(checked.ok).toBe(true);
    if (checked.ok) expect(Object.keys(checked.value.custom[0]!)).not.toContain("grid");
    if (checked.ok) expect(Object.keys(checked.value.custom[0]!)).not.toContain("textLang");
  });

  it("takes a client reply only in its own format", () => {
    const reply = { f: "quilmora-gop-y/1", albumId: "a1", items: [{ spreadId: "s1", ok: true, note: "" }] };
    expect(checkSchema(reviewReplySchema, reply).ok).toBe(true);
    expect(checkSchema(reviewReplySchema, { ...reply, f: "quilmora-gop-y/2" }).ok).toBe(false);
  });
});
