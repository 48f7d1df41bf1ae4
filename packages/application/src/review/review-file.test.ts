import { DEFAULT_BRAND_OPTIONS } from "@quilmora/domain";
import { JSDOM } from "jsdom";
import { describe, expect, it } from "vitest";
import type { Raster, RasterizeOptions, SpreadRasterizer } from "../ports/export";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { buildReviewHtml, createReviewFile, REVIEW_TEXTS, type ReviewPage } from "./review-file";
import { parseReviewReply } from "./review-reply";

const NAME = `</script><b>"Hà" & 'Nam'`;
const pages: ReviewPage[] = ["s1", "s2", "s3"].map((spreadId, index) => ({
  spreadId,
  label: `Trang ${2 * index + 1}–${2 * index + 2}`,
  image: `data:image/jpeg;base64,${"QUJD".repeat(index + 1)}`,
}));

/** The file as a browser runs it (jsdom has no TextEncoder of its own). */
function open(html: string, storage?: Storage) {
  const dom = new JSDOM(html, {
    runScripts: "dangerously",
    url: "file:///tmp/duyet-album.html",
    beforeParse(window) {
      Object.assign(window, { TextEncoder });
      if (storage) Object.defineProperty(window, "localStorage", { value: storage });
    },
  });
  const doc = dom.window.document;
  const byId = (id: string) => doc.getElementById(id) as HTMLInputElement;
  const click = (id: string) => byId(id).dispatchEvent(new dom.window.Event("click"));
  const type = (id: string, value: string) => {
    byId(id).value = value;
    byId(id).dispatchEvent(new dom.window.Event("input"));
  };
  const current = () => [...doc.querySelectorAll("figure")].findIndex((figure) => figure.className === "on");
  return { dom, doc, byId, click, type, current };
}

describe("buildReviewHtml", () => {
  const html = buildReviewHtml("album1", NAME, pages, REVIEW_TEXTS);

  it("shows a hostile album name literally and loads nothing from outside", () => {
    const { doc } = open(html);
    expect(doc.querySelector("h1")?.textContent).toBe(NAME);
    expect(doc.title).toBe(`Duyệt album · ${NAME}`);
    expect(doc.querySelectorAll("b")).toHaveLength(0);
    expect(doc.querySelectorAll("script")).toHaveLength(1);
    const policy = doc.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute("content");
    expect(policy).toContain("default-src 'none'");
    expect(policy).toContain("img-src data:");
    const sources = [...doc.querySelectorAll("[src], [href]")].map(
      (el) => el.getAttribute("src") ?? el.getAttribute("href"),
    );
    expect(sources.every((source) => source?.startsWith("data:image/jpeg;base64,"))).toBe(true);
    expect([...doc.querySelectorAll("img")].map((img) => img.alt)).toEqual(pages.map((page) => page.label));
  });

  it("wraps around at both ends and follows the arrow keys outside text fields", () => {
    const { dom, doc, byId, click, current } = open(html);
    expect(current()).toBe(0);
    click("prev");
    expect([current(), byId("label").textContent]).toEqual([2, "Trang 5–6"]);
    click("next");
    expect(current()).toBe(0);
    doc.body.dispatchEvent(new dom.window.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
    expect(current()).toBe(1);
    byId("note").dispatchEvent(new dom.window.KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true }));
    expect(current()).toBe(1);
  });

  it("stays on the only spread of a one-spread album", () => {
    const { click, current } = open(buildReviewHtml("album1", "Một mặt", pages.slice(0, 1), REVIEW_TEXTS));
    click("next");
    click("prev");
    expect(current()).toBe(0);
  });

  it("sends a reply that reads back intact, with notes cut to the reply's limit and state kept across a reload", () => {
    const stored = new Map<string, string>();
    const storage = {
      getItem: (key: string) => stored.get(key) ?? null,
      setItem: (key: string, value: string) => void stored.set(key, value),
    } as Storage;
    const first = open(html, storage);
    first.byId("ok").checked = true;
    first.byId("ok").dispatchEvent(new first.dom.window.Event("change"));
    first.click("next");
    first.type("note", "  <đổi ảnh> & 'cười'  ");
    first.byId("ok").checked = true;
    first.byId("ok").dispatchEvent(new first.dom.window.Event("change"));
    first.click("next");
    first.type("note", "x".repeat(5000));
    first.type("from", ` ${NAME} `);
    first.type("msg", "Cảm ơn anh");
    expect(first.byId("sum").textContent).toBe("1 mặt đồng ý · 2 mặt cần sửa · tổng 3 mặt");

    const again = open(html, storage);
    expect(again.byId("from").value).toBe(` ${NAME} `);
    again.click("next");
    expect(again.byId("note").value).toBe("  <đổi ảnh> & 'cười'  ");
    again.click("send");
    expect(again.doc.getElementById("out")?.hidden).toBe(false);
    const text = again.byId("reply").value;
    const lines = text.split("\n");
    expect(lines.slice(0, 8)).toEqual([
      `Duyệt album: ${NAME}`,
      NAME,
      "Cảm ơn anh",
      "",
      "Trang 1–2 — đồng ý",
      "Trang 3–4 — cần sửa: <đổi ảnh> & 'cười'",
      `Trang 5–6 — cần sửa: ${"x".repeat(4000)}`,
      "",
    ]);
    expect(parseReviewReply(`Em gửi ạ\n${text}\ncảm ơn`, "album1")).toEqual({
      albumId: "album1",
      from: NAME,
      message: "Cảm ơn anh",
      items: [
        { spreadId: "s1", ok: true, note: "" },
        { spreadId: "s2", ok: true, note: "<đổi ảnh> & 'cười'" },
        { spreadId: "s3", ok: false, note: "x".repeat(4000) },
      ],
    });
  });

  it("limits the fields as the reply does", () => {
    const { byId } = open(html);
    expect([byId("note").maxLength, byId("msg").maxLength, byId("from").maxLength]).toEqual([4000, 4000, 120]);
  });
});

describe("createReviewFile", () => {
  const album = () => smallAlbum({ spreads: ["s1", "s2", "s3"].map((id) => ({ id, panes: [] })) });

  it("renders each spread small, without bleed, with the mark, and reports progress", async () => {
    const calls: [number, RasterizeOptions][] = [];
    const rasterizer: SpreadRasterizer = {
      rasterize: async (_album, index, options) => {
        calls.push([index, options]);
        return { index };
      },
    };
    const imageUrl = async (raster: Raster, quality: number) =>
      `data:image/jpeg;base64,${btoa(`${(raster as { index: number }).index}@${quality}`)}`;
    const progress: string[] = [];
    const watermark = {
      options: { ...DEFAULT_BRAND_OPTIONS, text: "Hoa Studio" },
      source: "text" as const,
      logo: null,
    };
    const html = await createReviewFile(
      album(),
      { rasterizer, imageUrl },
      REVIEW_TEXTS,
      (done, total) => progress.push(`${done}/${total}`),
      watermark,
    );
    expect(progress).toEqual(["1/3", "2/3", "3/3"]);
    expect(calls.map(([index]) => index)).toEqual([0, 1, 2]);
    expect(calls[0]![1]).toEqual({
      dpi: 150,
      withBleed: false,
      part: "spread",
      colorSpace: "srgb",
      depth: 8,
      maxWidthPx: 1800,
      watermark,
    });
    const { doc } = open(html);
    expect([...doc.querySelectorAll("img")].map((img) => atob(img.src.split(",")[1]!))).toEqual([
      "0@0.82",
      "1@0.82",
      "2@0.82",
    ]);
  });

  it("makes no file when a spread fails to render", async () => {
    let discarded = false;
    const rasterizer: SpreadRasterizer = {
      rasterize: async (_album, index) => {
        if (index === 1) throw new Error("hỏng");
        return {};
      },
      discard: () => void (discarded = true),
    };
    await expect(
      createReviewFile(album(), { rasterizer, imageUrl: async () => "data:," }, REVIEW_TEXTS),
    ).rejects.toThrow("hỏng");
    expect(discarded).toBe(true);
  });
});
