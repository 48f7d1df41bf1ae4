import { randomBytes } from "node:crypto";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { request as httpRequest } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startTestService, type TestService } from "../test-fixture";
import { ObjectStore } from "./object-store";
import { PRINT_FILE_MAX_BYTES, PRINT_FILES_PER_DAY } from "./routes";

const HOUR = 60 * 60 * 1000;
const DAY = 24 * HOUR;

interface Answer {
  status: number;
  headers: Record<string, string | string[] | undefined>;
  body: Buffer;
}

/** A request with exactly the given headers: fetch would set its own Content-Length. */
function send(method: string, url: string, headers: Record<string, string> = {}, body?: Buffer): Promise<Answer> {
  return new Promise((resolve, reject) => {
    const req = httpRequest(url, { method, headers }, (res) => {
      const chunks: Buffer[] = [];
      res.on("data", (chunk: Buffer) => chunks.push(chunk));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end(body);
  });
}

const put = (url: string, body: Buffer, length = String(body.length)) =>
  send("PUT", url, { "content-length": length, "content-type": "application/pdf" }, body);

let service: TestService;
let store: ObjectStore;
let folder: string;
let cookie: string;

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), "quilmora-object-store-"));
  let clock = () => 0;
  store = new ObjectStore(folder, randomBytes(32), () => clock());
  const signer = await store.listen(0);
  service = await startTestService({ printFileStore: signer });
  clock = () => service.now();
  cookie = await service.signIn("lan@studio.test");
});

afterAll(async () => {
  await store.close();
  await service.close();
  rmSync(folder, { recursive: true, force: true });
});

async function ticket(name = "album.pdf", size = 11, who = cookie) {
  const reply = await service.post("/api/print-files", { name, size }, who);
  return { status: reply.statusCode, body: reply.json() as Record<string, unknown> };
}

async function uploadAddresses(size: number) {
  const { body } = await ticket("Cưới Lan & Minh.pdf", size);
  expect(body.ok).toBe(true);
  return { uploadUrl: String(body.uploadUrl), downloadUrl: String(body.downloadUrl), expiresAt: body.expiresAt };
}

describe("print-file tickets", () => {
  it("tells the page the storage terms, and that storage is off without a store", async () => {
    expect((await service.get("/api/print-files/config")).json()).toEqual({
      enabled: true,
      keepDays: 7,
      maxBytes: 2 * 1024 ** 3,
    });
    const bare = await startTestService();
    try {
      expect((await bare.get("/api/print-files/config")).json()).toMatchObject({ enabled: false });
      const signedIn = await bare.signIn("an@studio.test");
      expect((await bare.post("/api/print-files", { name: "a.pdf", size: 1 }, signedIn)).json()).toEqual({
        ok: false,
        reason: "not_configured",
      });
    } finally {
      await bare.close();
    }
  });

  it("refuses a ticket to someone signed out", async () => {
    expect(await ticket("a.pdf", 10, "")).toEqual({ status: 401, body: { ok: false, reason: "login_required" } });
  });

  it.each([
    ["an empty name", { name: " ", size: 10 }, "bad_file"],
    ["a name with a folder", { name: "../a.pdf", size: 10 }, "bad_file"],
    ["a control character", { name: "a\nb.pdf", size: 10 }, "bad_file"],
    ["an empty file", { name: "a.pdf", size: 0 }, "bad_file"],
    ["a fractional size", { name: "a.pdf", size: 1.5 }, "bad_file"],
    ["a size as text", { name: "a.pdf", size: "10" }, "bad_file"],
    ["one byte over the limit", { name: "a.pdf", size: PRINT_FILE_MAX_BYTES + 1 }, "too_large"],
  ])("refuses %s", async (_case, body, reason) => {
    const reply = await service.post("/api/print-files", body, cookie);
    expect(reply.json()).toEqual({ ok: false, reason });
  });

  it("hands out 20 tickets a day per account, then says quota", async () => {
    const other = await service.signIn("minh@studio.test");
    const limit = await ticket("a.pdf", PRINT_FILE_MAX_BYTES, other);
    expect(limit.body).toMatchObject({ ok: true, expiresAt: service.now() + 7 * DAY });
    for (let n = 1; n < PRINT_FILES_PER_DAY; n++) expect((await ticket("a.pdf", 1, other)).body.ok).toBe(true);
    expect(await ticket("a.pdf", 1, other)).toEqual({ status: 429, body: { ok: false, reason: "quota" } });
    // Someone else's allowance is their own.
    expect((await ticket("a.pdf", 1)).body.ok).toBe(true);
    service.advance(DAY);
    expect((await ticket("a.pdf", 1, other)).body.ok).toBe(true);
  });
});

describe("the print-file store", () => {
  const bytes = Buffer.from("%PDF-1.7 album body");

  it("takes one PUT of the ticket's size and serves it back for 7 days", async () => {
    const { uploadUrl, downloadUrl } = await uploadAddresses(bytes.length);
    expect(uploadUrl.length).toBeLessThanOrEqual(4096);
    expect(downloadUrl).toMatch(/^http:\/\/127\.0\.0\.1:[0-9]+\/o\/[^?]+\/C%C6%B0%E1%BB%9Bi%20Lan%20%26%20Minh\.pdf\?/);

    expect((await put(uploadUrl, bytes)).status).toBe(200);
    const again = await put(uploadUrl, bytes);
    expect([again.status, JSON.parse(again.body.toString())]).toEqual([409, { ok: false, reason: "already_uploaded" }]);

    const download = await send("GET", downloadUrl);
    expect(download.status).toBe(200);
    expect(download.body.equals(bytes)).toBe(true);
    expect(download.headers["content-disposition"]).toBe(
      "attachment; filename*=UTF-8''C%C6%B0%E1%BB%9Bi%20Lan%20%26%20Minh.pdf",
    );

    service.advance(7 * DAY - 1);
    expect((await send("GET", downloadUrl)).status).toBe(200);
    service.advance(1);
    expect((await send("GET", downloadUrl)).status).toBe(404);
    expect(readdirSync(folder).filter((name) => downloadUrl.includes(`/o/${name.split(".")[0]}/`))).toEqual([]);
  });

  it("refuses a wrong size, a changed address and an expired one without spending the ticket", async () => {
    const { uploadUrl, downloadUrl } = await uploadAddresses(bytes.length);
    const shorter = await put(uploadUrl, bytes.subarray(1));
    expect([shorter.status, JSON.parse(shorter.body.toString()).reason]).toEqual([400, "wrong_size"]);

    const url = new URL(uploadUrl);
    const changed = [
      ["size", String(bytes.length + 1)],
      ["by", String(Number(url.searchParams.get("by")) + HOUR)],
      ["keep", String(Number(url.searchParams.get("keep")) + DAY)],
      ["sig", `${url.searchParams.get("sig")?.slice(0, -2)}AA`],
    ] as const;
    for (const [key, value] of changed) {
      const forged = new URL(url);
      forged.searchParams.set(key, value);
      const body = key === "size" ? Buffer.concat([bytes, Buffer.from("x")]) : bytes;
      const reply = await put(forged.href, body);
      expect([key, reply.status]).toEqual([key, 403]);
    }
    // The download address is signed for its own name.
    const renamed = downloadUrl.replace("Minh.pdf", "Minh2.pdf");
    expect((await send("GET", renamed)).status).toBe(404);

    expect((await put(uploadUrl, bytes)).status).toBe(200);

    const late = await uploadAddresses(bytes.length);
    service.advance(HOUR);
    const expired = await put(late.uploadUrl, bytes);
    expect([expired.status, JSON.parse(expired.body.toString()).reason]).toEqual([403, "expired"]);
  });

  it("refuses a body without a length, and a chunked one", async () => {
    const { uploadUrl } = await uploadAddresses(bytes.length);
    const chunked = await send("PUT", uploadUrl, { "transfer-encoding": "chunked" }, bytes);
    expect(chunked.status).toBe(411);
    expect((await put(uploadUrl, bytes)).status).toBe(200);
  });

  it("answers the preflight of a page from any origin, without credentials", async () => {
    const { uploadUrl } = await uploadAddresses(bytes.length);
    const preflight = await send("OPTIONS", uploadUrl, {
      origin: "http://127.0.0.1:47861",
      "access-control-request-method": "PUT",
      "access-control-request-headers": "content-type",
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers).toMatchObject({
      "access-control-allow-origin": "*",
      "access-control-allow-methods": "PUT",
      "access-control-allow-headers": "content-type",
    });
    expect(preflight.headers["access-control-allow-credentials"]).toBeUndefined();
    const uploaded = await send("PUT", uploadUrl, { "content-length": String(bytes.length), origin: "null" }, bytes);
    expect([uploaded.status, uploaded.headers["access-control-allow-origin"]]).toEqual([200, "*"]);
  });

  it("answers only loopback host names", async () => {
    const { uploadUrl } = await uploadAddresses(bytes.length);
    const rebound = await send("PUT", uploadUrl, { host: "store.evil.example", "content-length": "19" }, bytes);
    expect(rebound.status).toBe(403);
  });

  it("drops a claim whose upload failed once its address has expired", async () => {
    const { uploadUrl } = await uploadAddresses(bytes.length);
    const id = new URL(uploadUrl).pathname.split("/")[2];
    // The connection breaks after half the body: the PUT is spent and nothing half-written stays.
    await new Promise<void>((resolve) => {
      const req = httpRequest(uploadUrl, { method: "PUT", headers: { "content-length": String(bytes.length) } });
      req.on("error", () => resolve());
      req.write(bytes.subarray(0, 5), () => setTimeout(() => req.destroy(), 50));
      req.on("close", () => resolve());
    });
    await expect
      .poll(
        () =>
          readdirSync(folder)
            .filter((name) => name.startsWith(`${id}.`))
            .sort(),
        { timeout: 10_000 },
      )
      .toEqual([`${id}.claim`]);
    expect((await put(uploadUrl, bytes)).status).toBe(409);
    service.advance(HOUR);
    store.sweep();
    expect(readdirSync(folder).filter((name) => name.startsWith(`${id}`))).toEqual([]);
  });
});
