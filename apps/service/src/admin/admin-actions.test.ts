import Database from "better-sqlite3";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DATABASE_FILE, MAILBOX_FILE } from "../app";
import { BugReportStore } from "../bug-reports/bug-report-store";
import { agedAccounts, shared, shareBody } from "../community/community-fixture";
import { Mailbox } from "../mailbox";
import { startTestService, type TestService } from "../test-fixture";
import { adminGet, adminPost, auditRows, bootstrap, enrollAdmin, type TestAdmin } from "./admin-fixture";

const OWNER = "chu@quilmora.test";
const REASON = "đã kiểm tra";

let service: TestService;
let owner: TestAdmin;
/** Session cookies of two users old enough to share layouts. */
let lan: string;
let binh: string;

beforeEach(async () => {
  service = await startTestService({ dev: true });
  [lan = "", binh = ""] = await agedAccounts(service, "lan@example.com", "binh@example.com");
  bootstrap(service, OWNER);
  owner = await enrollAdmin(service, OWNER);
});
afterEach(async () => {
  await service.close();
});

/** Writes beside the running service, as another process on the same database would. */
function withDb<T>(run: (db: Database.Database) => T): T {
  const db = new Database(join(service.dataDir, DATABASE_FILE));
  try {
    return run(db);
  } finally {
    db.close();
  }
}

/** A self-registered lab copied from the first seeded one; confirmed or not. */
function applyingLab(id: string, confirmed: boolean): void {
  withDb((db) => {
    const seed = db.prepare("SELECT record FROM printers ORDER BY id LIMIT 1").get() as { record: string };
    const record = { ...(JSON.parse(seed.record) as object), id, name: `Xưởng ${id}`, email: `${id}@inthu.test` };
    db.prepare(
      `INSERT INTO printers (id, status, record, application, email, email_confirmed_at, created_at, updated_at)
       VALUES (?, 'pending', ?, '{}', ?, ?, 0, 0)`,
    ).run(id, JSON.stringify(record), `${id}@inthu.test`, confirmed ? 1 : null);
  });
}

function bugReport(userId: string | null, signature: string | null = null): number {
  return withDb((db) =>
    new BugReportStore(db).add(
      {
        source: "manual",
        userId,
        email: "",
        message: "Ảnh không hiện",
        context: { appVersion: "1.2.0", platform: "web", page: "/album/:id" },
        log: "",
        signature,
        shot: null,
      },
      service.now(),
    ),
  );
}

async function userId(cookie: string): Promise<string> {
  return (await service.get("/api/auth/me", cookie)).json().user.id as string;
}

describe("every action leaves one audit row", () => {
  it("records the actor, the target and the reason of each change in its own transaction", async () => {
    const lanId = await userId(lan);
    const layout = await shared(service, lan);
    const other = await shared(service, lan, shareBody({ clientRef: "local-2" }, { name: "Ba khung" }));
    applyingLab("lab-a", true);
    const bug = bugReport(lanId);
    const actions: [string, () => Promise<{ json(): unknown }>, string, string, string][] = [
      [
        "user.lock",
        () => adminPost(service, `/users/${lanId}/lock`, { locked: true, reason: REASON }, owner.cookie),
        "user.lock",
        `user:${lanId}`,
        REASON,
      ],
      [
        "user.unlock",
        () => adminPost(service, `/users/${lanId}/lock`, { locked: false, reason: REASON }, owner.cookie),
        "user.unlock",
        `user:${lanId}`,
        REASON,
      ],
      [
        "user.logout_all",
        () => adminPost(service, `/users/${lanId}/logout`, { reason: REASON }, owner.cookie),
        "user.logout_all",
        `user:${lanId}`,
        REASON,
      ],
      [
        "user.note",
        () => adminPost(service, `/users/${lanId}/note`, { note: "khách quen" }, owner.cookie),
        "user.note",
        `user:${lanId}`,
        "",
      ],
      [
        "community.approve",
        () => adminPost(service, `/community/${layout}/approve`, { reason: REASON }, owner.cookie),
        "community.approve",
        `community:${layout}`,
        REASON,
      ],
      [
        "community.reject",
        () => adminPost(service, `/community/${other}/reject`, { reason: REASON }, owner.cookie),
        "community.reject",
        `community:${other}`,
        REASON,
      ],
      [
        "community.remove",
        () =>
          adminPost(service, `/community/${layout}/remove`, { reason: REASON, category: "copyright" }, owner.cookie),
        "community.remove",
        `community:${layout}`,
        REASON,
      ],
      [
        "printer.status",
        () => adminPost(service, "/printers/lab-a/status", { status: "verified", reason: REASON }, owner.cookie),
        "printer.status",
        "printer:lab-a",
        REASON,
      ],
      [
        "printer.update",
        () =>
          adminPost(
            service,
            "/printers/lab-a/profile",
            { patch: { phone: "0901234567" }, reason: REASON },
            owner.cookie,
          ),
        "printer.update",
        "printer:lab-a",
        REASON,
      ],
      [
        "printer.note",
        () => adminPost(service, "/printers/lab-a/note", { note: "đã gọi" }, owner.cookie),
        "printer.note",
        "printer:lab-a",
        "",
      ],
      [
        "bug.status",
        () => adminPost(service, `/bugs/${bug}/status`, { status: "doing" }, owner.cookie),
        "bug.status",
        `bug:${bug}`,
        "",
      ],
      [
        "bug.note",
        () => adminPost(service, `/bugs/${bug}/note`, { note: "xem lại" }, owner.cookie),
        "bug.note",
        `bug:${bug}`,
        "",
      ],
      [
        "bug.reply",
        () => adminPost(service, `/bugs/${bug}/replies`, { message: "Đã sửa" }, owner.cookie),
        "bug.reply",
        `bug:${bug}`,
        "",
      ],
      [
        "notice.send",
        () =>
          adminPost(service, "/notices", { title: "Chào", body: "Bản mới", audience: { kind: "all" } }, owner.cookie),
        "notice.send",
        "notice:2",
        "",
      ],
      [
        "notice.retract",
        () => adminPost(service, "/notices/2/retract", {}, owner.cookie),
        "notice.retract",
        "notice:2",
        "",
      ],
      [
        "admin.invite",
        () =>
          adminPost(
            service,
            "/admins/invite",
            { email: "moi@quilmora.test", role: "tech", reason: REASON },
            owner.cookie,
          ),
        "admin.invite",
        "admin:moi@quilmora.test",
        REASON,
      ],
      [
        "admin.update",
        () =>
          adminPost(
            service,
            "/admins/update",
            { email: "moi@quilmora.test", role: "sale", reason: REASON },
            owner.cookie,
          ),
        "admin.update",
        "admin:moi@quilmora.test",
        REASON,
      ],
    ];
    for (const [name, run, action, target, reason] of actions) {
      const before = auditRows(service).length;
      const reply = await run();
      expect([name, reply.json()]).toEqual([name, expect.objectContaining({ ok: true })]);
      const rows = auditRows(service);
      expect([name, rows.length - before, rows.at(-1)]).toEqual([
        name,
        1,
        { actor: `admin:${OWNER}`, action, target, reason },
      ]);
    }
  });

  it("writes no row for a refused action", async () => {
    applyingLab("lab-c", true);
    const before = auditRows(service).length;
    const refused = [
      await adminPost(service, "/users/nobody/lock", { locked: true, reason: REASON }, owner.cookie),
      await adminPost(service, "/community/nothing/approve", { reason: REASON }, owner.cookie),
      await adminPost(service, "/printers/lab-c/status", { status: "hidden", reason: "ab " }, owner.cookie),
    ];
    expect(refused.map((reply) => reply.json().reason)).toEqual(["not_found", "not_found", "reason_required"]);
    expect(auditRows(service).length).toBe(before);
  });
});

describe("moderation", () => {
  it("publishes an approved layout and keeps only name, status and reason of a rejected one", async () => {
    const good = await shared(service, lan);
    const bad = await shared(service, lan, shareBody({ clientRef: "local-2" }, { name: "Chữ sát mép" }));
    const pending = (await adminGet(service, "/community", owner.cookie)).json().items;
    expect(pending.map((item: { name: string }) => item.name)).toEqual(["Hai khung lệch", "Chữ sát mép"]);
    expect((await adminGet(service, `/community/${bad}/preview`, owner.cookie)).statusCode).toBe(200);
    // Removal is for published layouts only.
    expect(
      (await adminPost(service, `/community/${good}/remove`, { reason: REASON }, owner.cookie)).json().reason,
    ).toBe("invalid_status");
    await adminPost(service, `/community/${good}/approve`, { reason: REASON }, owner.cookie);
    await adminPost(service, `/community/${bad}/reject`, { reason: "Chữ quá sát mép" }, owner.cookie);
    const library = (await service.get("/api/community/layouts?sort=new", binh)).json();
    expect(library.items.map((item: { id: string }) => item.id)).toEqual([good]);
    const mine = (await service.get("/api/community/mine", lan)).json().items;
    expect(mine.find((item: { id: string }) => item.id === bad)).toMatchObject({
      name: "Chữ sát mép",
      status: "rejected",
      reason: "Chữ quá sát mép",
    });
    expect((await adminGet(service, `/community/${bad}/preview`, owner.cookie)).statusCode).toBe(404);
    expect(
      withDb((db) => db.prepare("SELECT layout, length(preview) AS n FROM community_layouts WHERE id = ?").get(bad)),
    ).toEqual({
      layout: "null",
      n: 0,
    });
    const rejected = (await adminGet(service, "/community?status=rejected", owner.cookie)).json().items;
    expect(rejected[0]).toMatchObject({ id: bad, reviewedBy: OWNER, status: "rejected" });
  });

  it("approves a self-registered lab only once its e-mail is confirmed", async () => {
    applyingLab("lab-new", false);
    const approve = () =>
      adminPost(service, "/printers/lab-new/status", { status: "verified", reason: REASON }, owner.cookie);
    expect((await approve()).json()).toEqual({ ok: false, reason: "unconfirmed" });
    withDb((db) => db.prepare("UPDATE printers SET email_confirmed_at = 1 WHERE id = 'lab-new'").run());
    const listed = (await adminGet(service, "/printers?status=pending", owner.cookie)).json().printers;
    expect(listed).toEqual([expect.objectContaining({ id: "lab-new", source: "apply", emailVerified: true })]);
    expect((await approve()).json()).toEqual({ ok: true });
    const directory = (await service.get("/api/printers")).json().printers;
    expect(directory.find((lab: { id: string }) => lab.id === "lab-new")).toMatchObject({ status: "verified" });
    const mails = new Mailbox(join(service.dataDir, MAILBOX_FILE), service.now).list();
    expect(mails[0]).toMatchObject({ to: "lab-new@inthu.test", subject: expect.stringContaining("đã được duyệt") });
  });

  it("refuses a correction that would break the lab's record", async () => {
    applyingLab("lab-b", true);
    for (const patch of [{}, { lat: "10.7" }, { email: "x".repeat(300) }, { name: "Khác" }]) {
      const reply = await adminPost(service, "/printers/lab-b/profile", { patch, reason: REASON }, owner.cookie);
      expect([patch, reply.json()]).toEqual([patch, { ok: false, reason: "invalid" }]);
    }
  });
});

describe("users", () => {
  it("signs a locked user out everywhere and finds them under the locked filter", async () => {
    const id = await userId(lan);
    await adminPost(service, `/users/${id}/lock`, { locked: true, reason: REASON }, owner.cookie);
    expect((await service.get("/api/auth/me", lan)).json().user).toBeNull();
    const locked = (await adminGet(service, "/users?filter=locked", owner.cookie)).json();
    expect(locked).toMatchObject({ total: 1, page: 0, rows: [{ id, email: "lan@example.com", disabled: true }] });
    const searched = (await adminGet(service, "/users?search=BINH&page=0", owner.cookie)).json();
    expect(searched.rows.map((row: { email: string }) => row.email)).toEqual(["binh@example.com"]);
    const detail = (await adminGet(service, `/users/${id}`, owner.cookie)).json();
    expect(detail.audit).toEqual([expect.objectContaining({ action: "user.lock", reason: REASON })]);

    const signIn = async () => {
      await service.post("/api/auth/request-code", { email: "lan@example.com" });
      return service.post("/api/auth/verify", { email: "lan@example.com", code: service.lastCode("lan@example.com") });
    };
    const refused = await signIn();
    expect([refused.statusCode, refused.json().reason, refused.headers["set-cookie"]]).toEqual([
      403,
      "locked",
      undefined,
    ]);
    await adminPost(service, `/users/${id}/lock`, { locked: false, reason: REASON }, owner.cookie);
    service.advance(61_000); // past the wait before another code is sent
    expect((await signIn()).statusCode).toBe(200);
  });
});

describe("notices and bug reports", () => {
  it("counts and sends only to accounts that are not locked, and a retracted notice leaves the bell", async () => {
    await adminPost(service, `/users/${await userId(binh)}/lock`, { locked: true, reason: REASON }, owner.cookie);
    const audience = { kind: "all", emails: ["lan@example.com", "binh@example.com", "ai@example.com"] };
    expect((await adminPost(service, "/notices/audience", { audience }, owner.cookie)).json()).toEqual({
      ok: true,
      count: 1,
    });
    const nobody = { title: "Chào", body: "Bản mới", audience: { kind: "all", emails: ["ai@example.com"] } };
    expect((await adminPost(service, "/notices", nobody, owner.cookie)).json()).toEqual({
      ok: false,
      reason: "no_recipients",
    });
    const sent = (await adminPost(service, "/notices", { ...nobody, audience }, owner.cookie)).json();
    expect(sent).toMatchObject({ ok: true, recipients: 1 });
    expect((await service.get("/api/notices", lan)).json().items).toHaveLength(1);
    const rows = (await adminGet(service, "/notices", owner.cookie)).json().rows;
    expect(rows[0]).toMatchObject({
      id: sent.id,
      recipients: 1,
      readCount: 0,
      active: true,
      audience: { emailCount: 3 },
    });
    await adminPost(service, `/notices/${sent.id}/retract`, {}, owner.cookie);
    expect((await service.get("/api/notices", lan)).json().items).toEqual([]);
    expect((await adminGet(service, "/notices", owner.cookie)).json().rows[0].active).toBe(false);
  });

  it("lists cases by page with counts per status, groups them by signature, and replies only to accounts", async () => {
    const lanId = await userId(lan);
    const ids = Array.from({ length: 31 }, (_, i) =>
      bugReport(i === 0 ? lanId : null, i < 3 ? "TypeError @ a.ts" : null),
    );
    await adminPost(service, `/bugs/${ids[1]}/status`, { status: "done" }, owner.cookie);
    const first = (await adminGet(service, "/bugs?status=all&page=1", owner.cookie)).json();
    expect(first).toMatchObject({ total: 31, counts: { new: 30, doing: 0, done: 1 } });
    expect(first.items).toHaveLength(30);
    expect(
      (await adminGet(service, "/bugs?status=all&page=2", owner.cookie)).json().items.map((i: { id: number }) => i.id),
    ).toEqual([ids[0]]);
    const groups = (await adminGet(service, "/bugs/groups?source=manual", owner.cookie)).json().items;
    expect(groups).toEqual([expect.objectContaining({ signature: "TypeError @ a.ts", reports: 3, open: 2 })]);
    expect((await adminGet(service, "/bugs/999", owner.cookie)).statusCode).toBe(404);
    expect((await adminPost(service, `/bugs/${ids[2]}/replies`, { message: "Chào" }, owner.cookie)).json()).toEqual({
      ok: false,
      reason: "no_account",
    });
    await adminPost(service, `/bugs/${ids[0]}/replies`, { message: "Đã sửa ở bản 1.2.1" }, owner.cookie);
    const replies = (await adminGet(service, `/bugs/${ids[0]}/replies`, owner.cookie)).json();
    expect(replies).toEqual({
      canReply: true,
      rows: [expect.objectContaining({ message: "Đã sửa ở bản 1.2.1", createdBy: OWNER, read: false })],
    });
    expect((await service.get("/api/notices", lan)).json().items[0]).toMatchObject({ bugId: ids[0] });
  });
});
