import { describe, expect, it } from "vitest";
import { DesktopError } from "./desktop-call";
import { DesktopAppUpdate, parseUpdateStatus } from "./desktop-app-update";
import { stubShell, type StubReply } from "./testing/stub-shell";

const base = { state: "available", current: "1.3.0" };

describe("parseUpdateStatus", () => {
  it("reads a download in progress with a negative total as 0 and fills the absent fields", () => {
    expect(parseUpdateStatus({ state: "downloading", current: "1.3.0", progress: { done: 5, total: -1 } })).toEqual({
      state: "downloading",
      current: "1.3.0",
      manual: false,
      latest: null,
      progress: { done: 5, total: 0 },
      error: null,
    });
  });

  it("keeps the first 8 non-blank text lines of the notes and reads odd numbers as 0", () => {
    const lines = ["a", 3, "  ", "b", "c", "d", "e", "f", "g", "h", "i"];
    const status = parseUpdateStatus({
      ...base,
      manual: "true",
      error: "sha",
      latest: { version: "1.4.0", notesVi: lines, notesEn: "not a list", size: Number.POSITIVE_INFINITY },
      progress: [1, 2],
    });
    expect(status).toMatchObject({
      manual: false,
      error: "sha",
      latest: { version: "1.4.0", notesVi: ["a", "b", "c", "d", "e", "f", "g", "h"], notesEn: [], size: 0 },
      progress: null,
    });
  });

  it.each([
    ["an unknown state", { state: "paused", current: "1.3.0" }],
    ["no running version", { state: "idle" }],
    ["a list", [base]],
    ["nothing", null],
  ])("fails the whole status for %s", (_case, raw) => {
    expect(parseUpdateStatus(raw)).toBeNull();
  });

  it("drops a latest version without a name and an empty error", () => {
    expect(parseUpdateStatus({ ...base, latest: { version: "" }, error: "" })).toMatchObject({
      latest: null,
      error: null,
    });
  });
});

async function outcome(promise: Promise<unknown>): Promise<string> {
  return promise.then(
    () => "ok",
    (error: unknown) => (error instanceof DesktopError ? `DesktopError ${error.code}` : (error as Error).message),
  );
}

describe("DesktopAppUpdate", () => {
  it("reads the status and the check, and refuses a malformed status", async () => {
    const shell = stubShell({ update: { json: base }, "update/check": { json: { state: "paused", current: "" } } });
    const update = new DesktopAppUpdate(shell.call);
    expect((await update.status()).state).toBe("available");
    expect(await outcome(update.check())).toBe("Vỏ trả trạng thái cập nhật sai dạng");
    expect(shell.seen.map((request) => `${request.method} ${request.route}`)).toEqual([
      "GET update",
      "POST update/check",
    ]);
  });

  it.each<[string, StubReply, string]>([
    ["a plain success", { json: { ok: true, manual: false } }, "ok"],
    ["an empty success", { body: "" }, "ok"],
    ["a refusal while exporting", { status: 409, json: { ok: false, reason: "busy" } }, "busy"],
    ["a failed check of the download", { status: 500, json: { ok: false, reason: "sha" } }, "sha"],
    ["a refusal without a reason", { json: { ok: false } }, "apply_failed"],
    ["another failure", { status: 500, json: { error: "io" } }, "DesktopError io"],
  ])("apply with %s ends as %s", async (_case, reply, expected) => {
    const update = new DesktopAppUpdate(stubShell({ "update/apply": reply }).call);
    expect(await outcome(update.apply())).toBe(expected);
  });

  it.each<[string, StubReply, string]>([
    ["a success, not read", { json: { state: "downloading" } }, "ok"],
    ["a refusal, with its reason kept", { status: 409, json: { ok: false, reason: "no_update" } }, "no_update"],
    ["a refusal without a reason", { status: 409, json: { ok: false } }, "DesktopError http"],
    ["a plain-text failure", { status: 500, body: "boom" }, "DesktopError http"],
  ])("start with %s ends as %s", async (_case, reply, expected) => {
    const update = new DesktopAppUpdate(stubShell({ "update/start": reply }).call);
    expect(await outcome(update.start())).toBe(expected);
  });
});
