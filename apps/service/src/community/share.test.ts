import { newAssetElement, newPhoto, newQr } from "@quilmora/domain";
import { LAYOUTS } from "@quilmora/library";
import Database from "better-sqlite3";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { DATABASE_FILE } from "../app";
import { startTestService, type TestService } from "../test-fixture";
import {
  agedAccounts,
  HOUR,
  jpeg,
  layoutOf,
  MINUTE,
  review,
  share,
  shareBody,
  shared,
  twoFrames,
  webp,
} from "./community-fixture";

const SECOND = 1000;

const base64 = (bytes: Buffer) => bytes.toString("base64");
const manyFrames = (count: number) =>
  Array.from({ length: count }, (_, i) => ({ ...newPhoto(`p${i}`, null, i, i, 5, 5), slot: i }));
const qr = newQr("e9", "https://phim.example/minh-lan", { size: 21, modules: "0".repeat(111) }, 1);
const personalImage = newAssetElement(
  "e9",
  { id: "a".repeat(64), name: "logo.png", kind: "raster", width: 400, height: 200 },
  1,
  "left",
);

async function mineOf(service: TestService, cookie: string) {
  return (await service.get("/api/community/mine", cookie)).json() as {
    items: { id: string; clientRef: string; status: string }[];
  };
}

describe("what a share must be", () => {
  let service: TestService;
  let cookie: string;
  beforeAll(async () => {
    service = await startTestService({ dev: true });
    [cookie] = (await agedAccounts(service, "lan@x.vn")) as [string];
  });
  afterAll(async () => {
    await service.close();
  });

  it.each<[string, unknown, number, string, Record<string, unknown>?]>([
    ["no confirmation of own work", shareBody({ ownWork: undefined }), 400, "own_work_required"],
    ["a confirmation that is not true", shareBody({ ownWork: "yes" }), 400, "own_work_required"],
    [
      "a name of 2 characters",
      shareBody({}, { name: " ab " }),
      400,
      "invalid",
      { fields: { name: expect.any(String) } },
    ],
    [
      "an unknown group",
      shareBody({}, { group: "Wedding" }),
      400,
      "invalid",
      { fields: { group: expect.any(String) } },
    ],
    ["a page aspect of 5", shareBody({}, { aspect: 5 }), 400, "invalid", { fields: { aspect: expect.any(String) } }],
    ["meta that is not a record", shareBody({ meta: "Cưới" }), 400, "invalid"],
    ["a local id of 65 characters", shareBody({ clientRef: "x".repeat(65) }), 400, "invalid"],
    [
      "no photo frame",
      shareBody({ layout: layoutOf(twoFrames().filter((e) => e.type !== "photo")) }),
      400,
      "bad_layout",
    ],
    ["61 elements", shareBody({ layout: layoutOf(manyFrames(61)) }), 400, "bad_layout"],
    ["a QR code", shareBody({ layout: layoutOf([...twoFrames(), qr]) }), 400, "bad_layout"],
    ["a personal image", shareBody({ layout: layoutOf([...twoFrames(), personalImage]) }), 400, "bad_layout"],
    [
      "an element of unknown kind",
      shareBody({ layout: layoutOf([...twoFrames(), { type: "video" }]) }),
      400,
      "bad_layout",
    ],
    ["no preview", shareBody({ preview: undefined }), 400, "bad_preview"],
    [
      "a PNG preview",
      shareBody({
        preview: "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",
      }),
      400,
      "bad_preview",
    ],
    [
      "a GIF preview",
      shareBody({ preview: base64(Buffer.from("GIF89a\x01\x00\x01\x00\x00\x00\x00", "latin1")) }),
      400,
      "bad_preview",
    ],
    [
      "a WebP cut short in its header",
      shareBody({ preview: base64(webp(900, 900).subarray(0, 24)) }),
      400,
      "bad_preview",
    ],
    [
      "a preview as a data address",
      shareBody({ preview: `data:image/webp;base64,${base64(webp(900, 900))}` }),
      400,
      "bad_preview",
    ],
    ["a WebP 1,201 px wide", shareBody({ preview: base64(webp(1201, 600)) }), 400, "bad_preview"],
    ["a JPEG 1,201 px high", shareBody({ preview: base64(jpeg(900, 1201)) }), 400, "bad_preview"],
    [
      "a preview of 1 MB and a byte",
      shareBody({ preview: base64(Buffer.concat([webp(900, 900), Buffer.alloc(1024 * 1024 + 1 - 30)])) }),
      400,
      "bad_preview",
    ],
  ])("refuses %s", async (_case, body, status, reason, extra = {}) => {
    const reply = await share(service, cookie, body);
    expect([reply.statusCode, reply.json()]).toEqual([status, { ok: false, reason, ...extra }]);
    expect((await mineOf(service, cookie)).items).toEqual([]);
  });

  it("takes WebP and JPEG previews up to 1,200 px and 1 MB, and layouts of 60 elements", async () => {
    const padded = Buffer.concat([jpeg(1200, 1200), Buffer.alloc(1024 * 1024 - jpeg(1200, 1200).length)]);
    for (const [clientRef, preview, layout] of [
      ["webp", base64(webp(1200, 600)), layoutOf()],
      ["jpeg", base64(padded), layoutOf(manyFrames(60))],
    ] as const) {
      const reply = await share(service, cookie, shareBody({ clientRef, preview, layout }));
      expect(reply.json(), clientRef).toEqual({ ok: true, id: expect.stringMatching(/^[0-9a-f]{16}$/) });
    }
    expect((await mineOf(service, cookie)).items.map((item) => [item.clientRef, item.status])).toEqual([
      ["jpeg", "pending"],
      ["webp", "pending"],
    ]);
  });

  it("answers a body over 2 MB with too_large and keeps nothing", async () => {
    const before = (await mineOf(service, cookie)).items.length;
    const reply = await share(service, cookie, shareBody({ padding: "x".repeat(2 * 1024 * 1024) }));
    expect([reply.statusCode, reply.json()]).toEqual([413, { ok: false, reason: "too_large" }]);
    expect((await mineOf(service, cookie)).items).toHaveLength(before);
  });

  it("needs a session", async () => {
    const reply = await service.post("/api/community/layouts", shareBody());
    expect([reply.statusCode, reply.json()]).toEqual([401, { ok: false, reason: "login_required" }]);
  });
});

describe("what an account may share", () => {
  let service: TestService;
  afterEach(async () => {
    await service.close();
  });

  it("waits until the account is 24 hours old", async () => {
    service = await startTestService({ dev: true });
    const [cookie] = (await agedAccounts(service, "moi@x.vn")) as [string];
    const fresh = (await service.post("/api/dev/login", { email: "moi2@x.vn" })).cookies[0]?.value ?? "";
    service.advance(24 * HOUR - 2 * MINUTE);
    const early = await share(service, fresh);
    expect([early.statusCode, early.json()]).toEqual([403, { ok: false, reason: "account_too_new" }]);
    service.advance(MINUTE);
    expect((await share(service, fresh)).json()).toMatchObject({ ok: true });
    expect((await share(service, cookie)).json()).toMatchObject({ ok: true });
  });

  it("takes 5 attempts a minute, refused ones too, and says when to try again", async () => {
    service = await startTestService({ dev: true });
    const [cookie] = (await agedAccounts(service, "nhanh@x.vn")) as [string];
    const bad = shareBody({ preview: "" });
    for (let i = 0; i < 5; i += 1) {
      expect((await service.post("/api/community/layouts", bad, cookie)).json()).toMatchObject({
        reason: "bad_preview",
      });
      service.advance(10 * SECOND);
    }
    const refused = await service.post("/api/community/layouts", shareBody(), cookie);
    expect([refused.statusCode, refused.json()]).toEqual([429, { ok: false, reason: "too_many", retryAfterSec: 10 }]);
    service.advance(10 * SECOND);
    expect((await service.post("/api/community/layouts", shareBody(), cookie)).json()).toMatchObject({ ok: true });
  });

  it("takes 10 shares in 24 hours", async () => {
    service = await startTestService({ dev: true });
    const [cookie] = (await agedAccounts(service, "ngay@x.vn")) as [string];
    const first = service.now();
    for (let i = 0; i < 10; i += 1) await shared(service, cookie, shareBody({ clientRef: `l${i}` }));
    const refused = await share(service, cookie, shareBody({ clientRef: "l10" }));
    expect([refused.statusCode, refused.json()]).toEqual([429, { ok: false, reason: "daily_limit" }]);
    service.advance(first + 24 * HOUR - service.now());
    expect((await share(service, cookie, shareBody({ clientRef: "l10" }))).json()).toMatchObject({ ok: true });
  });

  it("holds at most 20 shares pending", async () => {
    service = await startTestService({ dev: true });
    const [cookie] = (await agedAccounts(service, "cho@x.vn")) as [string];
    const ids: string[] = [];
    for (let i = 0; i < 20; i += 1) {
      if (i === 10) service.advance(24 * HOUR);
      ids.push(await shared(service, cookie, shareBody({ clientRef: `l${i}` })));
    }
    service.advance(24 * HOUR);
    const refused = await share(service, cookie, shareBody({ clientRef: "l20" }));
    expect([refused.statusCode, refused.json()]).toEqual([429, { ok: false, reason: "too_many_pending" }]);
    await review(service, ids[0]!, "reject", "Chưa đẹp");
    expect((await share(service, cookie, shareBody({ clientRef: "l20" }))).json()).toMatchObject({ ok: true });
  });

  it("holds one share pending per local layout and account", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn")) as [string, string];
    const id = await shared(service, lan);
    const again = await share(service, lan);
    expect([again.statusCode, again.json()]).toEqual([409, { ok: false, reason: "already_pending" }]);
    await shared(service, minh);
    await review(service, id, "reject", "Trùng ý tưởng");
    await shared(service, lan);
  });
});

describe("duplicates", () => {
  let service: TestService;
  let cookies: string[];
  beforeAll(async () => {
    service = await startTestService({ dev: true });
    cookies = await agedAccounts(service, "a@x.vn", "b@x.vn");
  });
  afterAll(async () => {
    await service.close();
  });

  function nearDupOf(id: string): unknown {
    const db = new Database(join(service.dataDir, DATABASE_FILE), { readonly: true });
    try {
      const row = db.prepare("SELECT near_dup FROM community_layouts WHERE id = ?").get(id) as {
        near_dup: string | null;
      };
      return row.near_dup === null ? null : JSON.parse(row.near_dup);
    } finally {
      db.close();
    }
  }

  it("refuses a built-in composition, exact or 95 % alike", async () => {
    const builtin = LAYOUTS.find((t) => t.kind === "page" && t.grid === undefined && t.photoCount === 2)!;
    const exact = await share(service, cookies[0]!, shareBody({ layout: builtin, clientRef: "b1" }));
    expect([exact.statusCode, exact.json()]).toEqual([
      409,
      {
        ok: false,
        reason: "duplicate",
        code: "QMR-708",
        similarTo: { id: builtin.id, name: builtin.name, source: "builtin", similarity: 1 },
      },
    ]);
    // The widest element moved by 1.2 % changes the key but little of the composition.
    const widest = builtin.elements.reduce((a, b) => (b.w > a.w ? b : a));
    const nudged = {
      ...builtin,
      elements: builtin.elements.map((e) => (e === widest ? { ...e, x: e.x + 1.2 } : e)),
    };
    const close = (await share(service, cookies[0]!, shareBody({ layout: nudged, clientRef: "b2" }))).json();
    expect(close).toMatchObject({ reason: "duplicate", similarTo: { id: builtin.id, source: "builtin" } });
    expect(close.similarTo.similarity).toBeGreaterThanOrEqual(0.95);
    expect(close.similarTo.similarity).toBeLessThan(1);
  });

  it("compares with approved community layouts only: same key, 95 %, or kept as a near duplicate", async () => {
    const [a, b] = cookies as [string, string];
    const original = await shared(service, a, shareBody({ clientRef: "c1" }, { name: "Bản gốc" }));
    // Pending, it is no reason to refuse another account's equal layout.
    const twin = await shared(service, b, shareBody({ clientRef: "c1" }));
    await review(service, twin, "reject");
    await review(service, original, "approve");

    const recoloured = layoutOf(twoFrames().map((e) => (e.type === "box" ? { ...e, fill: "#ff0000" } : e)));
    const sameKey = (await share(service, b, shareBody({ layout: recoloured, clientRef: "c2" }))).json();
    expect(sameKey).toEqual({
      ok: false,
      reason: "duplicate",
      code: "QMR-708",
      similarTo: { id: original, name: "Bản gốc", source: "community", similarity: 1 },
    });

    const cases: [number, "duplicate" | "near" | "new"][] = [
      [1, "duplicate"],
      [6, "near"],
      [12, "new"],
    ];
    for (const [shift, expected] of cases) {
      const reply = (
        await share(service, b, shareBody({ layout: layoutOf(twoFrames(shift)), clientRef: `s${shift}` }))
      ).json();
      if (expected === "duplicate") {
        expect(reply, `shift ${shift}`).toMatchObject({ reason: "duplicate", similarTo: { id: original } });
        continue;
      }
      expect(reply, `shift ${shift}`).toMatchObject({ ok: true });
      const near = nearDupOf(reply.id);
      if (expected === "new") expect(near).toBeNull();
      else {
        expect(near).toEqual({ id: original, name: "Bản gốc", similarity: expect.any(Number), builtin: false });
        expect((near as { similarity: number }).similarity).toBeGreaterThanOrEqual(0.85);
        expect((near as { similarity: number }).similarity).toBeLessThan(0.95);
      }
    }
  });
});
