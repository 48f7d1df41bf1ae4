import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import type { HttpJson, HttpResult } from "../http";
import { HttpAdminGateway } from "./http-admin-gateway";

const ORIGIN = "https://quilmora.test";
const ADMIN_HEADER = { "X-Quilmora-Admin": "1" };

interface FetchCall {
  readonly path: string;
  readonly init: RequestInit | undefined;
}

function setup(result: HttpResult = { status: 200, data: {} }, image?: () => Promise<Response>) {
  const calls: Parameters<HttpJson>[] = [];
  const fetches: FetchCall[] = [];
  const blobs: Blob[] = [];
  const http: HttpJson = (...args) => {
    calls.push(args);
    return Promise.resolve(result);
  };
  const fetcher = ((path: string, init?: RequestInit) => {
    fetches.push({ path, init });
    return image ? image() : Promise.resolve(new Response(new Blob(["jpg"], { type: "image/jpeg" })));
  }) as typeof fetch;
  const gateway = new HttpAdminGateway({
    http,
    fetch: fetcher,
    origin: () => ORIGIN,
    createObjectUrl: (blob) => {
      blobs.push(blob);
      return `blob:${ORIGIN}/${blobs.length}`;
    },
  });
  return { gateway, calls, fetches, blobs };
}

const CONFIRM = { reason: "khách nhờ", totp: "123456" };

describe("console gateway actions", () => {
  it.each([
    ["401 without a body", { status: 401, data: {} }, { ok: false, reason: "login_required" }],
    ["403 without a body", { status: 403, data: {} }, { ok: false, reason: "no_permission" }],
    ["502 with an HTML page", { status: 502, data: {} }, { ok: false, reason: "network" }],
    ["no connection", { status: 0, data: { ok: false, reason: "network" } }, { ok: false, reason: "network" }],
    [
      "the service's refusal",
      { status: 409, data: { ok: false, reason: "last_owner" } },
      { ok: false, reason: "last_owner" },
    ],
    ["a refusal without a reason", { status: 403, data: { ok: false } }, { ok: false, reason: "no_permission" }],
    ["an ok that is not a flag", { status: 200, data: { ok: "yes" } }, { ok: false, reason: "network" }],
    ["success", { status: 200, data: { ok: true, id: 7 } }, { ok: true, id: 7 }],
  ])("reads %s", async (_case, result, expected) => {
    const { gateway } = setup(result);
    expect(await gateway.lockUser("u1", true, CONFIRM)).toEqual(expected);
  });

  it("sends each action with the console header, its encoded path and its body", async () => {
    const { gateway, calls } = setup({ status: 200, data: { ok: true } });
    await gateway.lockUser("u/1", false, { reason: "mở lại" });
    await gateway.updateAdmin("b@q.vn", { status: "disabled" }, CONFIRM);
    await gateway.reviewCommunity("c 1", "remove", CONFIRM, "copyright");
    await gateway.reviewCommunity("c2", "approve", { reason: "đẹp" });
    await gateway.setPrinterStatus("p1", "hidden", CONFIRM);
    await gateway.retractNotice(4);
    expect(calls).toEqual([
      ["POST", "/api/admin/users/u%2F1/lock", { locked: false, reason: "mở lại", totp: undefined }, ADMIN_HEADER],
      ["POST", "/api/admin/admins/update", { email: "b@q.vn", status: "disabled", ...CONFIRM }, ADMIN_HEADER],
      ["POST", "/api/admin/community/c%201/remove", { ...CONFIRM, category: "copyright" }, ADMIN_HEADER],
      ["POST", "/api/admin/community/c2/approve", { reason: "đẹp", totp: undefined }, ADMIN_HEADER],
      ["POST", "/api/admin/printers/p1/status", { status: "hidden", ...CONFIRM }, ADMIN_HEADER],
      ["POST", "/api/admin/notices/4/retract", {}, ADMIN_HEADER],
    ]);
  });

  it("refuses a success that lacks the fields the next step needs", async () => {
    expect(await setup({ status: 200, data: { ok: true, next: "enroll" } }).gateway.verifyCode("a@q.vn", "1")).toEqual({
      ok: true,
      next: "enroll",
    });
    expect(await setup({ status: 200, data: { ok: true } }).gateway.verifyCode("a@q.vn", "1")).toEqual({
      ok: false,
      reason: "network",
    });
    expect(await setup({ status: 200, data: { ok: true, secret: "" } }).gateway.enrollStart()).toEqual({
      ok: false,
      reason: "network",
    });
  });
});

describe("console gateway reads", () => {
  const ROW = { id: "u1", email: "a@q.vn", createdAt: 1, lastLoginAt: 0, disabled: false, note: "" };

  it("leaves an empty search out, keeps page 0 and encodes values", async () => {
    const { gateway, calls } = setup({ status: 200, data: { total: 1, page: 0, pageSize: 50, rows: [ROW] } });
    expect(await gateway.users("", "all", 0)).toEqual({ total: 1, page: 0, pageSize: 50, rows: [ROW] });
    await gateway.users("an@q.vn & co", "locked", 2);
    await gateway.audit("", 120);
    await gateway.printers("");
    expect(calls.map(([method, path, , headers]) => [method, path, headers])).toEqual([
      ["GET", "/api/admin/users?filter=all&page=0", ADMIN_HEADER],
      ["GET", "/api/admin/users?search=an%40q.vn%20%26%20co&filter=locked&page=2", ADMIN_HEADER],
      ["GET", "/api/admin/audit?before=120", ADMIN_HEADER],
      ["GET", "/api/admin/printers", ADMIN_HEADER],
    ]);
  });

  it.each([
    ["a refusal", { status: 403, data: { ok: false, reason: "no_permission" } }],
    ["the shell's 404", { status: 404, data: {} }],
    ["a reply of another form", { status: 200, data: { rows: "none" } }],
  ])("gives null for %s", async (_case, result) => {
    const { gateway } = setup(result);
    expect(await gateway.users("", "all", 0)).toBeNull();
    expect(await gateway.admins()).toBeNull();
    expect(await gateway.overview()).toBeNull();
  });

  it("takes the administrator from the sign-in check and drops permissions it does not know", async () => {
    const admin = { email: "a@q.vn", role: "sale", totpFresh: false, perms: ["users.view", "rockets.launch"] };
    expect(await setup({ status: 200, data: { admin } }).gateway.me()).toEqual({ ...admin, perms: ["users.view"] });
    expect(await setup({ status: 200, data: { admin: null } }).gateway.me()).toBeNull();
  });
});

describe("console gateway bug and notice reads", () => {
  it("gives null for an unknown case and an error coded by status otherwise", async () => {
    expect(await setup({ status: 404, data: {} }).gateway.getBug(3)).toBeNull();
    await expect(setup({ status: 500, data: {} }).gateway.getBug(3)).rejects.toMatchObject({
      code: "QMR-503",
      detail: "HTTP 500",
    });
  });

  it.each([
    [0, "QMR-501"],
    [401, "QMR-502"],
    [403, "QMR-503"],
    [404, "QMR-503"],
    [502, "QMR-503"],
  ])("fails the notice list on status %i with %s", async (status, code) => {
    const failure = setup({ status, data: {} }).gateway.listNotices();
    await expect(failure).rejects.toBeInstanceOf(AppError);
    await expect(failure).rejects.toMatchObject({ code, detail: `HTTP ${status}` });
  });

  it("leaves the source out when it is all and sends the signature encoded", async () => {
    const { gateway, calls } = setup({
      status: 200,
      data: { items: [], total: 0, counts: { new: 0, doing: 0, done: 0 } },
    });
    await gateway.listBugs("all", 1, { source: "all" });
    await gateway.listBugs("new", 2, { source: "auto", signature: "TypeError @ a < b" });
    expect(calls.map(([, path]) => path)).toEqual([
      "/api/admin/bugs?status=all&page=1",
      "/api/admin/bugs?status=new&page=2&source=auto&signature=TypeError%20%40%20a%20%3C%20b",
    ]);
  });
});

describe("console gateway images", () => {
  it.each([
    "/api/admin/users/u1",
    "/api/admin/printers/",
    "/api/adminprinters/p1.jpg",
    "/api/admin/printers/../users/u1",
    "/api/admin/printers/p1/../../users",
    "/api/admin/printers/p1/../p2/a.jpg",
    "/api/admin/printers/%2e%2e/users",
    "/api/admin/printers/%2E./users",
    "/api/admin/printers/%252e%252e/users",
    "/api/admin/printers/p1/%2e/a.jpg",
    "/api/admin/printers/p1%2f..%2f..%2fusers",
    "/api/admin/printers\\..\\users",
    "https://elsewhere.test/api/admin/printers/p1/a.jpg",
    "//elsewhere.test/api/admin/printers/p1/a.jpg",
    "javascript:alert(1)",
  ])("fetches nothing for %s", async (address) => {
    const { gateway, fetches } = setup();
    expect(await gateway.printerPhoto(address)).toBeNull();
    expect(fetches).toEqual([]);
  });

  it("downloads a lab photo of the console API with its header and hands out an object address", async () => {
    const { gateway, fetches } = setup();
    expect(await gateway.printerPhoto("/api/admin/printers/p1/photos/0")).toBe(`blob:${ORIGIN}/1`);
    expect(await gateway.printerPhoto(`${ORIGIN}/api/admin/printers/p%201/logo?v=2`)).toBe(`blob:${ORIGIN}/2`);
    expect(fetches.map(({ path }) => path)).toEqual([
      "/api/admin/printers/p1/photos/0",
      "/api/admin/printers/p%201/logo?v=2",
    ]);
    expect(fetches[0]?.init).toMatchObject({ credentials: "same-origin", headers: ADMIN_HEADER });
  });

  it("keeps anything but a raster image as opaque bytes", async () => {
    const page = () => Promise.resolve(new Response(new Blob(["<script>"], { type: "text/html" })));
    const { gateway, blobs } = setup(undefined, page);
    await gateway.communityPreview("c1");
    expect(blobs[0]?.type).toBe("application/octet-stream");
  });

  it("gives null for a failed preview and an error for a failed screenshot", async () => {
    const missing = () => Promise.resolve(new Response("", { status: 404 }));
    expect(await setup(undefined, missing).gateway.communityPreview("c1")).toBeNull();
    const broken = () => Promise.resolve(new Response("", { status: 500 }));
    await expect(setup(undefined, broken).gateway.bugShotUrl(9)).rejects.toMatchObject({
      code: "QMR-503",
      detail: "HTTP 500",
    });
    const offline = () => Promise.reject(new TypeError("Failed to fetch"));
    await expect(setup(undefined, offline).gateway.bugShotUrl(9)).rejects.toMatchObject({ code: "QMR-501" });
    expect(await setup(undefined, offline).gateway.printerPhoto("/api/admin/printers/p1/logo")).toBeNull();
  });
});
