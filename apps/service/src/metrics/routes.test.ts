import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { DATABASE_FILE } from "../app";
import { START_TIME, startTestService, type TestService } from "../test-fixture";
import { METRICS_BODY_LIMIT } from "./routes";

let service: TestService;
afterEach(async () => {
  await service.close();
});

const day = (ms: number) => new Date(ms).toISOString().slice(0, 10);

async function rows(on = day(START_TIME)): Promise<unknown[]> {
  const reply = await service.get(`/api/dev/metrics?day=${on}`);
  expect(reply.statusCode).toBe(200);
  return reply.json().rows;
}

/** Row counts of every table, to show that a request leaves nothing but the day's sums. */
function tableCounts(): Record<string, number> {
  const db = new Database(join(service.dataDir, DATABASE_FILE), { readonly: true });
  try {
    const names = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table'").pluck().all() as string[];
    return Object.fromEntries(
      names.map((name) => [name, db.prepare(`SELECT COUNT(*) FROM "${name}"`).pluck().get() as number]),
    );
  } finally {
    db.close();
  }
}

describe("POST /api/metrics", () => {
  it("counts a batch per UTC day, dropping what is outside the catalogue, and keeps nothing else", async () => {
    service = await startTestService({ dev: true });
    const before = tableCounts();
    const batch = [
      { e: "export_done", p: { goal: "print", format: "webp" } },
      { e: "export_done", p: { format: "pdf", goal: "print" } },
      { e: "toString" },
      { e: "error_shown", p: { code: "QMR-50" } },
      { e: "album_created", p: { source: "blank", email: "an@x.vn" } },
      "editor_opened",
      null,
    ];
    const reply = await service.app.inject({
      method: "POST",
      url: "/api/metrics",
      payload: { events: batch },
      headers: { cookie: "qm_session=anything" },
    });
    expect([reply.statusCode, reply.body]).toEqual([204, ""]);
    expect(reply.headers["set-cookie"]).toBeUndefined();
    expect(await rows()).toEqual([
      { event: "album_created", prop: "", value: "", n: 1 },
      { event: "album_created", prop: "source", value: "blank", n: 1 },
      { event: "error_shown", prop: "", value: "", n: 1 },
      { event: "export_done", prop: "", value: "", n: 2 },
      { event: "export_done", prop: "format", value: "pdf", n: 1 },
      { event: "export_done", prop: "goal", value: "print", n: 2 },
    ]);
    const after = tableCounts();
    expect({ ...after, metric_counts: 0 }).toEqual({ ...before, metric_counts: 0 });

    // Just past midnight UTC the counting starts a new day.
    service.advance(Date.UTC(2026, 0, 6) - START_TIME);
    await service.post("/api/metrics", { events: [{ e: "editor_opened" }] });
    expect(await rows("2026-01-06")).toEqual([{ event: "editor_opened", prop: "", value: "", n: 1 }]);
    expect(await rows()).toHaveLength(6);
  });

  it("adds 50 hits of one batch to the counts of earlier batches", async () => {
    service = await startTestService({ dev: true });
    const events = Array.from({ length: 50 }, () => ({ e: "photos_added", p: { bucket: "21-100" } }));
    for (let i = 0; i < 2; i += 1) expect((await service.post("/api/metrics", { events })).statusCode).toBe(204);
    expect(await rows()).toEqual([
      { event: "photos_added", prop: "", value: "", n: 100 },
      { event: "photos_added", prop: "bucket", value: "21-100", n: 100 },
    ]);
  });

  it.each([
    ["51 hits", { events: Array.from({ length: 51 }, () => ({ e: "editor_opened" })) }, 400],
    ["events that are no list", { events: { e: "editor_opened" } }, 400],
    ["a list instead of an object", [{ e: "editor_opened" }], 400],
    ["a body over 32 KiB", { events: [{ e: "editor_opened", p: { pad: "x".repeat(METRICS_BODY_LIMIT) } }] }, 413],
  ])("refuses %s and counts nothing", async (_case, body, status) => {
    service = await startTestService({ dev: true });
    expect((await service.post("/api/metrics", body)).statusCode).toBe(status);
    expect(await rows()).toEqual([]);
  });

  it("refuses a malformed day in the development listing", async () => {
    service = await startTestService({ dev: true });
    expect((await service.get("/api/dev/metrics?day=2026-1-5")).statusCode).toBe(400);
    expect((await service.get("/api/dev/metrics?day=2026-01-05' OR 1=1")).statusCode).toBe(400);
  });
});
