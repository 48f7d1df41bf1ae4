import { googleFontCssUrl, FONT_FACES } from "@quilmora/library";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-fixture";
import { parseFamilyParam } from "./font-routes";

let service: TestService;
beforeAll(async () => {
  service = await startTestService();
});
afterAll(async () => {
  await service.close();
});

const get = (url: string) => service.app.inject({ method: "GET", url, headers: { host: "127.0.0.1:47870" } });

describe("font style sheets", () => {
  it("answers every library face's address with a vietnamese rule for each weight and style", async () => {
    for (const face of FONT_FACES) {
      const reply = await get(googleFontCssUrl(face));
      expect(reply.statusCode, face.family).toBe(200);
      const styles = face.italic ? 2 : 1;
      const vietnamese = reply.body.match(/\/\* vietnamese \*\/\n@font-face/g) ?? [];
      expect(vietnamese.length, face.family).toBe(face.weights.length * styles);
      expect(reply.body).toContain(`font-family: '${face.family}';`);
    }
  });

  it("writes relative file addresses, unicode ranges and a cacheable type", async () => {
    const reply = await get("/api/fonts/css2?family=Lora:ital,wght@1,600&display=swap");
    expect(reply.headers["content-type"]).toBe("text/css; charset=utf-8");
    expect(reply.headers["cache-control"]).toBe("public, max-age=86400");
    expect(reply.body).toContain("src: url(files/lora-vietnamese-600-italic.woff2) format('woff2');");
    expect(reply.body).toContain("font-style: italic;");
    expect(reply.body).toMatch(/unicode-range: U\+0102-0103,/);
    expect(reply.body).not.toMatch(/font-style: normal/);
  });

  it.each([
    ["an unknown family", "family=Arial:wght@400", "unknown_family"],
    ["a literal plus in the name", "family=Be%2BVietnam%2BPro:wght@400", "unknown_family"],
    ["no family", "display=swap", "bad_family"],
    ["two families", "family=Lora&family=Anton", "bad_family"],
    ["an italic the family lacks", "family=Anton:ital,wght@1,400", "no_italic"],
    ["a weight the family lacks", "family=Lora:wght@500", "missing_weight"],
    ["an unknown axis", "family=Lora:wdth@100", "bad_axis"],
    ["an ital value other than 0 or 1", "family=Lora:ital,wght@2,400", "bad_axis"],
    ["a pair for the weight axis alone", "family=Lora:wght@0,400", "bad_axis"],
    ["an empty axis list", "family=Lora:wght@", "bad_axis"],
    ["another display", "family=Lora:wght@400&display=block", "bad_display"],
  ])("refuses %s with 400", async (_case, query, reason) => {
    const reply = await get(`/api/fonts/css2?${query}`);
    expect([reply.statusCode, reply.json().reason]).toEqual([400, reason]);
  });

  it("reads blanks written as plus signs and a bare family as its regular face", async () => {
    const plus = await get("/api/fonts/css2?family=Be+Vietnam+Pro:wght@300&display=swap");
    expect(plus.statusCode).toBe(200);
    const bare = await get("/api/fonts/css2?family=Anton");
    expect(bare.body).toContain("font-weight: 400;");
  });
});

describe("font files", () => {
  it("serves a file named in the manifest as woff2, cached for a year", async () => {
    const reply = await get("/api/fonts/files/lora-vietnamese-400-normal.woff2");
    expect(reply.statusCode).toBe(200);
    expect(reply.headers["content-type"]).toBe("font/woff2");
    expect(reply.headers["cache-control"]).toBe("public, max-age=31536000, immutable");
    expect(reply.rawPayload.subarray(0, 4).toString("latin1")).toBe("wOF2");
  });

  it.each([
    "lora-cyrillic-400-normal.woff2",
    "lora-vietnamese-400-normal.woff",
    "nope.woff2",
    "..%2F..%2Fpackage.json",
    "..%2Flora%2Fpackage.json",
    "%2Fetc%2Fpasswd",
  ])("answers 404 for %s", async (name) => {
    const reply = await get(`/api/fonts/files/${name}`);
    expect([reply.statusCode, reply.json().reason]).toEqual([404, "not_found"]);
  });
});

describe("parseFamilyParam", () => {
  it("keeps the requested order of styles and weights", () => {
    expect(parseFamilyParam("Lora:ital,wght@0,600;1,400")).toEqual({
      ok: true,
      family: "Lora",
      axes: [
        { style: "normal", weight: 600 },
        { style: "italic", weight: 400 },
      ],
    });
  });
});
