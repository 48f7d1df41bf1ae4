import { afterEach, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-fixture";
import { JPEG, startTestPartner, type TestPartner } from "./partner-fixture";

const LAN = "lan@studio.test";
const JPEG_BASE64 = JPEG.toString("base64");

let partner: TestPartner | undefined;
let service: TestService | undefined;
afterEach(async () => {
  await service?.close();
  await partner?.close();
});

async function start(dev: boolean): Promise<TestService> {
  let now = () => 0;
  partner = await startTestPartner(() => now());
  const started = await startTestService({
    dev,
    varsheen: {
      partnerBase: partner.base,
      partnerStore: partner.store,
      advanceClock: (ms) => started.advance(ms),
    },
  });
  now = started.now;
  service = started;
  return started;
}

const album = {
  email: "Lan@Studio.test",
  name: "Cưới",
  customerName: "Tuấn & Hằng",
  source: "tunnel",
  files: [
    { fileName: "A.jpg", liked: true, recommended: true, comment: "xin chào", takenAt: 5, dataBase64: JPEG_BASE64 },
    {
      fileName: "B.jpg",
      liked: true,
      recommended: false,
      comment: null,
      takenAt: null,
      copy: "preview",
      dataBase64: JPEG_BASE64,
    },
    { fileName: "C.jpg", liked: true, recommended: false, comment: null, takenAt: null, copy: "edited" },
  ],
};

describe("partner development routes", () => {
  it("do not exist without --dev", async () => {
    const off = await start(false);
    const lan = await off.signIn(LAN);
    for (const [url, body] of [
      ["/api/dev/varsheen/connect", {}],
      ["/api/dev/varsheen/albums", album],
      ["/api/dev/clock", { advanceMs: 1000 }],
    ] as const) {
      expect((await off.post(url, body, lan)).statusCode).toBe(404);
    }
  });

  it("seed partner albums, link the signed-in account and move the clock", async () => {
    const dev = await start(true);
    const seeded = await dev.post("/api/dev/varsheen/albums", album);
    expect(seeded.json()).toEqual({ ok: true, id: expect.stringMatching(/^[0-9a-f]{12}$/) });
    const id = seeded.json<{ id: string }>().id;
    expect((await dev.post("/api/dev/varsheen/albums", { ...album, id: "fixed" })).json()).toEqual({
      ok: true,
      id: "fixed",
    });

    const lan = await dev.signIn(LAN);
    expect((await dev.post("/api/dev/varsheen/connect", {}, lan)).json()).toEqual({ ok: true, varsheenEmail: LAN });
    expect((await dev.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: true });

    // Replacing by id keeps one album of that id with the new content; a photo that stays keeps its id and address.
    const photosBefore = (await dev.get(`/api/varsheen/albums/${id}/photos?pick=all`, lan)).json();
    const replaced = await dev.post("/api/dev/varsheen/albums", {
      ...album,
      id,
      name: "Mới",
      files: album.files.slice(0, 2),
    });
    expect(replaced.json()).toEqual({ ok: true, id });
    const albums = (await dev.get("/api/varsheen/albums", lan)).json<{ albums: { id: string; name: string }[] }>();
    expect(new Map(albums.albums.map((a) => [a.id, a.name]))).toEqual(
      new Map([
        ["fixed", "Cưới"],
        [id, "Mới"],
      ]),
    );

    const photosAfter = (await dev.get(`/api/varsheen/albums/${id}/photos?pick=all`, lan)).json();
    expect(photosAfter.photos).toEqual(photosBefore.photos.slice(0, 2));

    const photos = (await dev.get("/api/varsheen/albums/fixed/photos?pick=all", lan)).json();
    expect(photos.photos).toEqual([
      expect.objectContaining({
        fileName: "A.jpg",
        recommended: true,
        comment: "xin chào",
        takenAt: 5,
        originalUrl: expect.any(String),
        previewUrl: null,
      }),
      expect.objectContaining({ fileName: "B.jpg", originalUrl: null, previewUrl: expect.any(String) }),
      // No bytes: listed without any address.
      expect.objectContaining({ fileName: "C.jpg", originalUrl: null, editedOriginalUrl: null, previewUrl: null }),
    ]);

    const before = dev.now();
    expect((await dev.post("/api/dev/clock", { advanceMs: 120_000 })).json()).toEqual({
      ok: true,
      now: before + 120_000,
    });
  });

  it.each([
    ["no e-mail", { ...album, email: undefined }],
    ["a copy it does not know", { ...album, files: [{ fileName: "A.jpg", copy: "raw", dataBase64: JPEG_BASE64 }] }],
    ["bytes that are not base64", { ...album, files: [{ fileName: "A.jpg", dataBase64: "not base64!" }] }],
    ["a file without name", { ...album, files: [{ fileName: "" }] }],
  ])("refuse a seeded album with %s", async (_case, body) => {
    const dev = await start(true);
    const reply = await dev.post("/api/dev/varsheen/albums", body);
    expect([reply.statusCode, reply.json()]).toEqual([400, { ok: false, reason: "bad_request" }]);
  });

  it("refuse a backwards clock and linking without a session", async () => {
    const dev = await start(true);
    expect((await dev.post("/api/dev/clock", { advanceMs: -1 })).statusCode).toBe(400);
    expect((await dev.post("/api/dev/varsheen/connect", {})).statusCode).toBe(401);
  });
});
