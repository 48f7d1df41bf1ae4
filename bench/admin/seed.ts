// Fills a service data folder for the administration benchmark, as described in `run`, and signs an owner in;
// prints {"cookie", "auditTop", "rareUser"} as JSON.
import { randomBytes } from "node:crypto";
import { Secret, TOTP } from "otpauth";
import { AdminStore } from "../../apps/service/src/admin/admin-store";
import { bootstrapOwner } from "../../apps/service/src/admin/bootstrap";
import { loadOrCreateKey } from "../../apps/service/src/data-folder";
import { closeScratchDatabase, openScratchDatabase, seededRandom } from "../support/scratch-database";

const USERS = 100_000;
const AUDIT_ROWS = 1_000_000;
const OWNER = "chu@quilmora.test";
const ACTIONS = ["user.lock", "user.unlock", "user.note", "user.logout_all", "community.approve", "printer.status"];
const ACTORS = ["admin:chu@quilmora.test", "admin:ban@quilmora.test", "admin:ky@quilmora.test"];
const DAY_MS = 24 * 60 * 60 * 1000;

const { dataDir, db } = openScratchDatabase(process.argv[2]);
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

const random = seededRandom(7);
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
closeScratchDatabase(db);
process.stdout.write(`${JSON.stringify({ cookie: `qm_admin=${token}`, auditTop: top.id, rareUser })}\n`);
