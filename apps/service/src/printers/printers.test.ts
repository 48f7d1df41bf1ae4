import { parsePrinterList, type PrinterApplication } from "@quilmora/domain";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-fixture";
import { jpegSize } from "./jpeg-size";

const DAY = 24 * 60 * 60 * 1000;

/** The markers a JPEG reader walks (no image data is needed to read the size), padded to `bytes` when asked. */
function jpeg(width: number, height: number, bytes = 0): Buffer {
  const app0 = Buffer.from([0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0]);
  const sof = Buffer.from([0xff, 0xc0, 0x00, 0x11, 8, height >> 8, height & 255, width >> 8, width & 255, 3]);
  const components = Buffer.from([1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1]);
  const head = Buffer.concat([Buffer.from([0xff, 0xd8]), app0, sof, components]);
  const scan = Buffer.from([0xff, 0xda, 0x00, 0x0c, 3, 1, 0, 2, 0x11, 3, 0x11, 0, 0x3f, 0]);
  const data = Buffer.alloc(Math.max(4, bytes - head.length - scan.length - 2), 0x55);
  return Buffer.concat([head, scan, data, Buffer.from([0xff, 0xd9])]);
}

const PHOTO = jpeg(1600, 1200).toString("base64");

const APPLICATION: PrinterApplication = {
  brandName: "  Xưởng   in Thử ",
  legalName: "Công ty TNHH In Thử",
  taxCode: "0312345678-001",
  foundedYear: 2012,
  province: "ho-chi-minh",
  address: "5 đường Mẫu, phường Thử",
  lat: 10.7745,
  lng: 106.6635,
  hours: "8:00–18:00",
  contactName: "Chị Lan",
  contactRole: "",
  phone: "+84 90.123.4567",
  zalo: "",
  email: "Don@InThu.test",
  website: "https://inthu.test",
  facebook: "",
  products: ["layflat", "photobook", "layflat"],
  sizes: "30×30",
  papers: "",
  covers: "",
  minPages: null,
  maxPages: null,
  singleCopy: true,
  fileFormats: ["jpg", "pdf"],
  dpi: 300,
  bleedMm: 3,
  colorSpace: "sRGB",
  fileDelivery: "Email",
  turnaroundDays: 7,
  rush: false,
  shipsNationwide: true,
  payment: "Chuyển khoản",
  priceNote: "",
  agreeTruthful: true,
  agreePublic: true,
  agreeContact: true,
};

const PHOTOS = [
  { kind: "storefront", data: PHOTO },
  { kind: "workshop", data: PHOTO },
  { kind: "workshop", data: PHOTO },
  { kind: "sample", data: PHOTO },
  { kind: "sample", data: PHOTO },
  { kind: "sample", data: PHOTO },
];

let service: TestService;
beforeAll(async () => {
  service = await startTestService({ dev: true });
});
afterAll(async () => {
  await service.close();
});

const apply = (application: Partial<PrinterApplication> = {}, photos: unknown[] = PHOTOS) =>
  service.post("/api/printers/apply", { application: { ...APPLICATION, ...application }, photos });

const listedIds = async () =>
  ((await service.get("/api/printers")).json() as { printers: { id: string }[] }).printers.map((lab) => lab.id);

const setStatus = (id: string, status: string) => service.post("/api/dev/printers/status", { id, status });

/** The newest confirmation mail to the address: the lab's id and the link's path. */
async function confirmation(email: string) {
  const { mails } = (await service.get("/api/dev/mails")).json() as { mails: { to: string; body: string }[] };
  const body = mails.find((mail) => mail.to === email)?.body ?? "";
  const link = /http:\/\/localhost:80(\/api\/printers\/confirm\?token=[A-Za-z0-9_-]{43})\n/.exec(body)?.[1];
  const id = /mã hồ sơ (p-[0-9a-f]{12})/.exec(body)?.[1];
  if (link === undefined || id === undefined) throw new Error(`no confirmation mail to ${email}: ${body}`);
  return { id, link };
}

describe("the lab directory", () => {
  it("serves the invented labs that photographers may see, in the page's own reading", async () => {
    const body = (await service.get("/api/printers")).json() as { printers: { id: string; status: string }[] };
    expect(body.printers.length).toBeGreaterThan(4);
    expect(new Set(body.printers.map((lab) => lab.status))).toEqual(new Set(["verified", "unverified"]));
    expect(body.printers.map((lab) => lab.id)).not.toContain("album-da-nghi");
    expect(parsePrinterList(body)).toHaveLength(body.printers.length);
  });

  it("is seeded once: a moderator's change survives a restart", async () => {
    expect((await setStatus("album-hoa-sen", "hidden")).json()).toEqual({
      ok: true,
      id: "album-hoa-sen",
      status: "hidden",
    });
    await service.restart();
    expect(await listedIds()).not.toContain("album-hoa-sen");
    await setStatus("album-hoa-sen", "unverified");
    expect(await listedIds()).toContain("album-hoa-sen");
  });
});

describe("lab sign-up", () => {
  it("lists a lab and its photos only once its address is confirmed and a moderator approved it", async () => {
    const reply = await apply();
    expect([reply.statusCode, reply.json()]).toEqual([200, { ok: true }]);
    const { id, link } = await confirmation("don@inthu.test");
    expect(await listedIds()).not.toContain(id);
    expect((await service.get(`/api/printers/${id}/photos/1`)).statusCode).toBe(404);
    expect((await setStatus(id, "verified")).json()).toEqual({ ok: false, reason: "unconfirmed" });

    const confirmed = await service.get(link);
    expect([confirmed.statusCode, confirmed.headers.location]).toEqual([303, "/nha-in/dang-ky?xac-nhan=ok"]);
    expect((await service.get(link)).headers.location).toBe("/nha-in/dang-ky?xac-nhan=loi");
    expect(await listedIds()).not.toContain(id);

    await setStatus(id, "verified");
    const lab = ((await service.get("/api/printers")).json() as { printers: Record<string, unknown>[] }).printers.find(
      (entry) => entry.id === id,
    );
    expect(lab).toMatchObject({
      name: "Xưởng in Thử",
      status: "verified",
      email: "don@inthu.test",
      phone: "0901234567",
      products: ["layflat", "photobook"],
      fileSpec: "300 DPI, sRGB, xén 3 mm mỗi cạnh, nhận file qua Email",
    });
    const photos = lab?.photos as { kind: string; url: string }[];
    expect(photos.map((photo) => photo.kind)).toEqual(PHOTOS.map((photo) => photo.kind));
    const served = await service.get(photos[5]!.url);
    expect([served.statusCode, served.headers["content-type"]]).toEqual([200, "image/jpeg"]);
    expect(served.rawPayload.equals(Buffer.from(PHOTO, "base64"))).toBe(true);

    await setStatus(id, "hidden");
    expect(await listedIds()).not.toContain(id);
    expect((await service.get(photos[0]!.url)).statusCode).toBe(404);
  });

  it("refuses a confirmation link after 3 days, or one never given", async () => {
    await apply({ email: "late@inthu.test" });
    const { link } = await confirmation("late@inthu.test");
    service.advance(3 * DAY);
    expect((await service.get(link)).headers.location).toBe("/nha-in/dang-ky?xac-nhan=loi");
    for (const query of ["", "?token=abc", `?token=${"A".repeat(43)}`]) {
      expect((await service.get(`/api/printers/confirm${query}`)).headers.location).toBe(
        "/nha-in/dang-ky?xac-nhan=loi",
      );
    }
  });

  it.each([
    ["a 9-digit tax code", { taxCode: "031234567" }, PHOTOS, "taxCode"],
    ["a founding year of 1949", { foundedYear: 1949 }, PHOTOS, "foundedYear"],
    [
      "four storefront photos",
      {},
      [...PHOTOS, ...Array(3).fill({ kind: "storefront", data: PHOTO })],
      "photo-storefront",
    ],
    ["no commitments", { agreePublic: false }, PHOTOS, "agree"],
  ])("checks the form again with the shared rules: %s", async (_case, change, photos, field) => {
    const reply = await apply({ email: "rules@inthu.test", ...change }, photos);
    expect(reply.statusCode).toBe(400);
    expect(reply.json()).toMatchObject({ ok: false, reason: "invalid", fields: { [field]: expect.any(String) } });
  });

  it.each([
    ["a PNG", Buffer.from("89504e470d0a1a0a0000000d49484452", "hex")],
    ["a photo 1601 px wide", jpeg(1601, 1200)],
    ["a photo 1601 px high", jpeg(1200, 1601)],
    ["a cut-off JPEG", jpeg(1600, 1200, 4000).subarray(0, 2000)],
    ["a JPEG over 1 MB", jpeg(1600, 1200, 1024 * 1024 + 1)],
  ])("refuses %s among the photos", async (_case, bytes) => {
    const photos = [...PHOTOS.slice(0, 5), { kind: "sample", data: bytes.toString("base64") }];
    const reply = await apply({ email: "photos@inthu.test" }, photos);
    expect(reply.json()).toMatchObject({
      ok: false,
      reason: "bad_photo",
      fields: { "photo-sample": expect.any(String) },
    });
  });

  it("takes a photo of exactly 1 MB, and refuses bodies over 28 MB", async () => {
    const full = jpeg(1600, 1200, 1024 * 1024).toString("base64");
    const heavy = await apply({ email: "heavy@inthu.test" }, [...PHOTOS.slice(0, 5), { kind: "sample", data: full }]);
    expect(heavy.json()).toEqual({ ok: true });
    const huge = Array.from({ length: 20 }, () => ({ kind: "sample", data: "A".repeat(1_500_000) }));
    const reply = await apply({ email: "huge@inthu.test" }, huge);
    expect([reply.statusCode, reply.json()]).toEqual([413, { ok: false, reason: "too_large" }]);
  });

  it("takes 3 applications a day per order address", async () => {
    for (let n = 0; n < 3; n++)
      expect((await apply({ email: n === 1 ? "BUSY@inthu.test" : "busy@inthu.test" })).statusCode).toBe(200);
    const fourth = await apply({ email: "busy@inthu.test" });
    expect([fourth.statusCode, fourth.json()]).toEqual([429, { ok: false, reason: "too_many" }]);
    expect((await apply({ email: "calm@inthu.test" })).statusCode).toBe(200);
    service.advance(DAY);
    expect((await apply({ email: "busy@inthu.test" })).statusCode).toBe(200);
  });

  it("refuses a body that is not a form with photos", async () => {
    for (const body of [
      {},
      { application: { ...APPLICATION, lat: "10" }, photos: PHOTOS },
      { application: APPLICATION },
    ]) {
      expect((await service.post("/api/printers/apply", body)).json()).toEqual({ ok: false, reason: "bad_request" });
    }
  });

  it("offers the moderator's route only in development", async () => {
    const plain = await startTestService();
    try {
      expect((await plain.post("/api/dev/printers/status", { id: "album-hoa-sen", status: "hidden" })).statusCode).toBe(
        404,
      );
    } finally {
      await plain.close();
    }
  });
});

describe("jpegSize", () => {
  it("reads the frame header past other segments and fill bytes, whatever the frame kind", () => {
    const progressive = jpeg(800, 600);
    progressive[progressive.indexOf(0xc0, 2)] = 0xc2;
    const filled = Buffer.concat([Buffer.from([0xff, 0xd8, 0xff]), jpeg(640, 480).subarray(2)]);
    expect([jpegSize(jpeg(1600, 1200)), jpegSize(progressive), jpegSize(filled)]).toEqual([
      { width: 1600, height: 1200 },
      { width: 800, height: 600 },
      { width: 640, height: 480 },
    ]);
  });
});
