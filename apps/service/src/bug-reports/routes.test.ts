import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { DATABASE_FILE } from "../app";
import { SESSION_COOKIE } from "../auth/session-cookie";
import { startTestService, type TestService } from "../test-fixture";
import { SHOT_KEEP_MS } from "./bug-report-store";
import { BUG_REPORT_BODY_LIMIT } from "./routes";

const HOUR = 60 * 60 * 1000;
const JPEG = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4]);

const context = {
  appVersion: "1.3.0",
  platform: "linux",
  shellVersion: "1.3.0",
  browser: "Chrome 156",
  os: "Linux (x86_64)",
  lang: "vi",
  viewport: "1920x1080",
  theme: "light",
  page: "/album/:id",
  errorCodes: ["QMR-902"],
};

function manual(extra: Record<string, unknown> = {}) {
  return { message: "Không xuất được file in", context, log: "", ...extra };
}

function auto(error: string, extra: Record<string, unknown> = {}) {
  const { viewport: _v, theme: _t, ...rest } = context;
  return { kind: "error", error, log: "", context: { ...rest, safeMode: false }, ...extra };
}

let service: TestService;
afterEach(async () => {
  await service.close();
});

function postFrom(address: string, url: string, body: unknown, cookie?: string) {
  return service.app.inject({
    method: "POST",
    url,
    payload: body as object,
    remoteAddress: address,
    cookies: cookie === undefined ? {} : { [SESSION_COOKIE]: cookie },
  });
}

async function items(): Promise<Record<string, unknown>[]> {
  const reply = await service.get("/api/dev/bug-reports");
  expect(reply.statusCode).toBe(200);
  return reply.json().items;
}

describe("manual bug reports", () => {
  it("takes an anonymous report, cleans it again and lists it with its screenshot", async () => {
    service = await startTestService({ dev: true });
    const reply = await service.post(
      "/api/bug-reports",
      manual({
        message: "Lỗi khi mở C:\\Users\\An\\Cưới\\a.png, gửi an@x.vn",
        email: " lan@example.com ",
        log: "10:00:00 U TypeError: boom at 0912 345 678 | at drawSpread (editor-a1b2c3d4.js:1:2)",
        screenshot: JPEG.toString("base64"),
        extra: "dropped",
      }),
    );
    expect(reply.statusCode).toBe(201);
    const { id } = reply.json();
    expect(id).toEqual(expect.any(Number));

    const [item] = await items();
    expect(item).toMatchObject({
      id,
      source: "manual",
      status: "new",
      email: "lan@example.com",
      message: "Lỗi khi mở [đường dẫn], gửi [email]",
      log: "10:00:00 U TypeError: boom at [điện thoại] | at drawSpread (editor-a1b2c3d4.js:1:2)",
      signature: "TypeError: boom at [điện thoại] @ drawSpread editor",
      userId: null,
      hasShot: true,
      platform: "linux",
    });
    const shot = await service.get(`/api/dev/bug-reports/${id}/screenshot`);
    expect(shot.headers["content-type"]).toBe("image/jpeg");
    expect(shot.rawPayload.equals(JPEG)).toBe(true);
  });

  it("keeps the account of a signed-in sender", async () => {
    service = await startTestService({ dev: true });
    const cookie = await service.signIn("lan@example.com");
    const userId = (await service.get("/api/auth/me", cookie)).json().user.id;
    expect((await service.post("/api/bug-reports", manual(), cookie)).statusCode).toBe(201);
    expect((await items())[0]).toMatchObject({ userId, hasShot: false });
  });

  it.each([
    ["a description of four letters", manual({ message: "  abcd  " })],
    ["no context", { message: "hello world", log: "" }],
    ["a platform outside the list", manual({ context: { ...context, platform: "beos" } })],
    ["a log over 20,000 characters", manual({ log: "x".repeat(20_001) })],
    ["a screenshot with a data prefix", manual({ screenshot: `data:image/jpeg;base64,${JPEG.toString("base64")}` })],
    ["a screenshot that is not a JPEG", manual({ screenshot: Buffer.from("GIF89a...").toString("base64") })],
    ["an empty screenshot", manual({ screenshot: "" })],
    ["a body that is not an object", [1, 2]],
  ])("refuses %s with 400", async (_case, body) => {
    service = await startTestService({ dev: true });
    const reply = await service.post("/api/bug-reports", body);
    expect(reply.statusCode).toBe(400);
    expect(await items()).toEqual([]);
  });

  it("refuses a screenshot over 1,500,000 bytes with 400 and a body over 2.1 MiB with 413", async () => {
    service = await startTestService({ dev: true });
    const big = Buffer.concat([JPEG, Buffer.alloc(1_500_001 - JPEG.length)]);
    expect((await service.post("/api/bug-reports", manual({ screenshot: big.toString("base64") }))).statusCode).toBe(
      400,
    );
    const huge = await service.post("/api/bug-reports", manual({ log: "x".repeat(BUG_REPORT_BODY_LIMIT) }));
    expect([huge.statusCode, huge.json().reason]).toEqual([413, "too_large"]);
  });

  it("takes 10 an hour per sender, counting the account rather than the address", async () => {
    service = await startTestService();
    for (let i = 0; i < 10; i += 1)
      expect((await postFrom("10.0.0.1", "/api/bug-reports", manual())).statusCode).toBe(201);
    const refused = await postFrom("10.0.0.1", "/api/bug-reports", manual());
    expect([refused.statusCode, refused.json().reason]).toEqual([429, "too_many"]);
    expect((await postFrom("10.0.0.2", "/api/bug-reports", manual())).statusCode).toBe(201);
    const cookie = await service.signIn("lan@example.com");
    expect((await postFrom("10.0.0.1", "/api/bug-reports", manual(), cookie)).statusCode).toBe(201);

    service.advance(HOUR);
    expect((await postFrom("10.0.0.1", "/api/bug-reports", manual())).statusCode).toBe(201);
  });

  it("answers 503 daily_cap once the day's reports are taken, until the next day", async () => {
    service = await startTestService({ bugReportDailyCap: 3 });
    for (const address of ["10.0.0.1", "10.0.0.2", "10.0.0.3"]) {
      expect((await postFrom(address, "/api/bug-reports", manual())).statusCode).toBe(201);
    }
    const refused = await postFrom("10.0.0.4", "/api/bug-reports", manual());
    expect([refused.statusCode, refused.json().reason]).toEqual([503, "daily_cap"]);
    service.advance(24 * HOUR);
    expect((await postFrom("10.0.0.4", "/api/bug-reports", manual())).statusCode).toBe(201);
  });

  it("deletes screenshots 90 days after the report, keeping the report", async () => {
    service = await startTestService({ dev: true });
    const { id } = (await service.post("/api/bug-reports", manual({ screenshot: JPEG.toString("base64") }))).json();
    service.advance(SHOT_KEEP_MS - 1);
    expect((await service.get(`/api/dev/bug-reports/${id}/screenshot`)).statusCode).toBe(200);
    service.advance(1);
    expect((await service.get(`/api/dev/bug-reports/${id}/screenshot`)).statusCode).toBe(404);
    expect((await items())[0]).toMatchObject({ id, hasShot: false });

    const db = new Database(join(service.dataDir, DATABASE_FILE), { readonly: true });
    try {
      expect(db.prepare("SELECT COUNT(*) AS n FROM bug_reports WHERE shot IS NOT NULL").get()).toEqual({ n: 0 });
    } finally {
      db.close();
    }
  });
});

describe("automatic bug reports", () => {
  it("merges reports of one signature, counting hits, versions and platforms", async () => {
    service = await startTestService({ dev: true });
    const first = auto("TypeError: 3 of 12 photos | at drawSpread (editor-a1b2c3d4.js:10:20)");
    const second = auto("TypeError: 5 of 40 photos | at drawSpread (editor-zzzzzzzz.js:11:2)", {
      context: { ...first.context, appVersion: "1.3.1", platform: "windows" },
    });
    expect((await service.post("/api/bug-reports/auto", first)).statusCode).toBe(202);
    expect((await service.post("/api/bug-reports/auto", second)).statusCode).toBe(202);
    expect((await service.post("/api/bug-reports/auto", auto("RangeError: other"))).statusCode).toBe(202);

    const [other, merged] = await items();
    expect(other).toMatchObject({ source: "auto", hits: 1, message: "RangeError: other" });
    expect(merged).toMatchObject({
      source: "auto",
      hits: 2,
      signature: "TypeError: # of # photos @ drawSpread editor",
      message: "TypeError: 5 of 40 photos | at drawSpread (editor-zzzzzzzz.js:11:2)",
      versions: ["1.3.0", "1.3.1"],
      platforms: ["linux", "windows"],
      hasShot: false,
    });
  });

  it.each([
    ["an unknown field", auto("TypeError: x", { screenshot: "AAAA" })],
    ["an unknown context field", auto("TypeError: x", { context: { ...auto("x").context, theme: "dark" } })],
    ["a short error line", auto("ab")],
    ["an error line over 600 characters", auto("e".repeat(601))],
    ["another kind", auto("TypeError: x", { kind: "hang" })],
  ])("refuses %s with 400", async (_case, body) => {
    service = await startTestService();
    expect((await service.post("/api/bug-reports/auto", body)).statusCode).toBe(400);
  });

  it("refuses bodies over 16 KiB and takes 60 an hour per sender", async () => {
    service = await startTestService();
    const big = auto("TypeError: x", { log: "x".repeat(16 * 1024) });
    expect((await service.post("/api/bug-reports/auto", big)).statusCode).toBe(413);
    for (let i = 0; i < 60; i += 1) {
      expect((await postFrom("10.0.0.1", "/api/bug-reports/auto", auto(`TypeError: x${i}`))).statusCode).toBe(202);
    }
    const refused = await postFrom("10.0.0.1", "/api/bug-reports/auto", auto("TypeError: y"));
    expect([refused.statusCode, refused.json().reason]).toEqual([429, "too_many"]);
    expect((await postFrom("10.0.0.2", "/api/bug-reports/auto", auto("TypeError: y"))).statusCode).toBe(202);
  });
});

it("offers the listing only to a service started with --dev", async () => {
  service = await startTestService();
  expect((await service.get("/api/dev/bug-reports")).statusCode).toBe(404);
  expect((await service.get("/api/dev/bug-reports/1/screenshot")).statusCode).toBe(404);
});
