// Fills a service data folder for the feedback benchmark, as described in `run`; prints the bench account's session
// cookie value.
import { randomBytes } from "node:crypto";
import { SessionStore } from "../../apps/service/src/auth/session-store";
import { NoticeStore } from "../../apps/service/src/notices/notice-store";
import { closeScratchDatabase, openScratchDatabase, seededRandom } from "../support/scratch-database";

const ACCOUNTS = 10_000;
const NOTICES = 2_000;
/** Every tenth notice goes to everyone; the others to a list of this many addresses with the bench account. */
const EVERYONE_EVERY = 10;
const LIST_SIZE = 100;
const DAY_MS = 24 * 60 * 60 * 1000;

const { db } = openScratchDatabase(process.argv[2]);
const now = Date.now();
const emailOf = (i: number) => `khach${i}@studio.test`;

db.transaction(() => {
  const insert = db.prepare("INSERT INTO users (id, email, created_at, last_login_at) VALUES (?, ?, ?, ?)");
  for (let i = 0; i < ACCOUNTS; i += 1) {
    const created = now - (i % 700) * DAY_MS;
    insert.run(randomBytes(8).toString("hex"), emailOf(i), created, created);
  }
})();

const benchId = (db.prepare("SELECT id FROM users WHERE email = ?").get(emailOf(0)) as { id: string }).id;
const notices = new NoticeStore(db);
const random = seededRandom(1);
db.transaction(() => {
  for (let n = 0; n < NOTICES; n += 1) {
    const emails = [
      emailOf(0),
      ...Array.from({ length: LIST_SIZE - 1 }, () => emailOf(1 + Math.floor(random() * (ACCOUNTS - 1)))),
    ];
    notices.send(
      {
        title: `Thông báo số ${n}`,
        body: `Quilmora có bản cập nhật mới, xem https://quilmora.vn/tin/${n}.`,
        linkUrl: n % 3 === 0 ? `https://quilmora.vn/tin/${n}` : null,
        linkLabel: null,
        forGuests: n % 5 === 0,
        // Some notices have run out already.
        expiresAt: n % 7 === 0 ? now - DAY_MS : null,
        createdBy: "bench",
      },
      n % EVERYONE_EVERY === 0 ? { kind: "all" } : { kind: "all", emails },
      now - (NOTICES - n) * 60_000,
    );
  }
})();
// The bench account has read all but its newest few.
db.prepare("UPDATE notice_recipients SET read_at = ? WHERE user_id = ? AND notice_id <= ?").run(
  now,
  benchId,
  NOTICES - 5,
);
const token = new SessionStore(db).create(benchId, now);
closeScratchDatabase(db);
process.stdout.write(`${token}\n`);
