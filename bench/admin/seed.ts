// Fills a service data folder for the administration benchmark, as described in `run`, and signs an owner in;
// prints {"cookie", "auditTop", "rareUser"} as JSON.
import { randomBytes } from "node:crypto";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { Secret, TOTP } from "otpauth";
import { AdminStore } from "../../apps/service/src/admin/admin-store";
import { bootstrapOwner } from "../../apps/service/src/admin/bootstrap";
import { DATABASE_FILE } from "../../apps/service/src/app";
import { loadOrCreateKey } from "../../apps/service/src/data-folder";
import { openDatabase } from "../../apps/service/src/db";

const USERS = 100_000;
const AUDIT_ROWS = 1_000_000;
const OWNER = "chu@quilmora.test";
const ACTIONS = ["user.lock", "user.unlock", "user.note", "user.logout_all", "community.approve", "printer.status"];
const ACTORS = ["admin:chu@quilmora.test", "admin:ban@quilmora.test", "admin:ky@quilmora.test"];
const DAY_MS = 24 * 60 * 60 * 1000;

const dataDir = process.argv[2];
if (dataDir === undefined) throw new Error("usage: seed.ts DATA_DIR");
mkdirSync(dataDir, { recursive: true, mode: 0o700 });
const db = openDatabase(join(dataDir, DATABASE_FILE));
// A scratch database: no need to wait for the disk while filling it.
db.pragma("synchronous = OFF");
const now = Date.now();

const ids: string[] = [];
db.transaction(() => {
  const insert = db.prepare(
    "INSERT INTO users (id, email, created_at, last_login_at, locked_at) VALUES (?, ?, ?, ?, ?)",
  );
  for (let i = 0; i < USERS; i += 1) {
    const id = randomBytes(8).toString("hex");
    ids.push(id);
    const created = now - (i % 900) * DAY_MS - i;
    insert.run(id, `khach${i}@studio.test`, created, i % 3 === 0 ? 0 : created, i % 97 === 0 ? created : null);
  }
})();

let seed = 7;
const random = () => {
  seed = (seed * 48_271) % 2_147_483_647;
  return seed / 2_147_483_647;
};
// One user is acted on only in the oldest rows, so searching for it reads far back.
const rareUser = ids[12_345] ?? "";
db.transaction(() => {
  const insert = db.prepare(
    "INSERT INTO audit_log (at, actor, action, target, reason, data) VALUES (?, ?, ?, ?, ?, '{}')",
  );
  for (let i = 0; i < AUDIT_ROWS; i += 1) {
    const user = i < 20 ? rareUser : (ids[Math.floor(random() * USERS)] ?? "");
    const target = user === rareUser && i >= 20 ? (ids[0] ?? "") : user;
    insert.run(
      now - (AUDIT_ROWS - i) * 1000,
      ACTORS[i % ACTORS.length],
      ACTIONS[Math.floor(random() * ACTIONS.length)],
      `user:${target}`,
      "khách yêu cầu qua điện thoại",
    );
  }
})();

if (bootstrapOwner(db, OWNER, now) !== "ok") throw new Error("the data folder already has administrators");
const admins = new AdminStore(db, loadOrCreateKey(dataDir));
const { secret } = admins.startEnrolment(OWNER);
const code = new TOTP({ label: OWNER, secret: Secret.fromBase32(secret), period: 30 }).generate({ timestamp: now });
if (admins.finishEnrolment(OWNER, code, now) !== "ok") throw new Error("enrolment failed");
const token = admins.openSession(OWNER, now);
admins.markTotp(token, now);
const top = db.prepare("SELECT MAX(id) AS id FROM audit_log").get() as { id: number };
db.pragma("wal_checkpoint(TRUNCATE)");
db.close();
process.stdout.write(`${JSON.stringify({ cookie: `qm_admin=${token}`, auditTop: top.id, rareUser })}\n`);
