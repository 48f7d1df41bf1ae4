// The administration API's users search and audit "more" reads against the same statements in the sqlite3
// command-line tool on the same database; see `run`. Arguments: the data folder, the service's port and the JSON
// that seed.ts printed.
import { execFileSync } from "node:child_process";
import { Agent, get } from "node:http";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { DATABASE_FILE } from "../../apps/service/src/app";

const [dataDir, port, seeded] = process.argv.slice(2);
if (dataDir === undefined || port === undefined || seeded === undefined) {
  throw new Error("usage: admin-bench.ts DATA_DIR PORT SEED_JSON");
}
const { cookie, auditTop, rareUser } = JSON.parse(seeded) as { cookie: string; auditTop: number; rareUser: string };
const database = join(dataDir, DATABASE_FILE);
const rounds = Number(process.env.BENCH_ADMIN_RUNS ?? "25");
const GOAL = 3;

/** The statements the routes run, with the values written in. */
const USER_COLUMNS = `u.id, u.email, u.created_at, u.last_login_at, u.locked_at IS NOT NULL AS disabled,
  COALESCE(n.note, '') AS note`;
function usersSql(search: string, page: number): string {
  const where = `WHERE u.email LIKE '%${search}%' ESCAPE '\\'`;
  return `SELECT COUNT(*) AS n FROM users u ${where};
    SELECT ${USER_COLUMNS} FROM users u LEFT JOIN user_notes n ON n.user_id = u.id ${where}
    ORDER BY u.created_at DESC, u.id DESC LIMIT 50 OFFSET ${page * 50};`;
}
function auditSql(search: string, before: number): string {
  const columns = "id, at, actor, action, target, reason, data";
  if (search === "") return `SELECT ${columns} FROM audit_log WHERE id < ${before} ORDER BY id DESC LIMIT 50;`;
  const pattern = `'%${search}%'`;
  return `SELECT ${columns} FROM audit_log WHERE id < ${before}
    AND (actor LIKE ${pattern} ESCAPE '\\' OR action LIKE ${pattern} ESCAPE '\\' OR target LIKE ${pattern} ESCAPE '\\')
    ORDER BY id DESC LIMIT 50;`;
}

interface Case {
  name: string;
  path: string;
  sql: string;
}

const middle = Math.floor(auditTop / 2);
const cases: Case[] = [
  { name: "users search, 111 matches", path: "/users?search=khach123&page=0", sql: usersSql("khach123", 0) },
  { name: "users search, every account, page 2", path: "/users?search=studio&page=1", sql: usersSql("studio", 1) },
  { name: "audit more, no search", path: `/audit?before=${middle}`, sql: auditSql("", middle) },
  {
    name: "audit more, search by action",
    path: `/audit?search=user.lock&before=${middle}`,
    sql: auditSql("user.lock", middle),
  },
  {
    name: "audit more, search by a rare user id",
    path: `/audit?search=${rareUser}&before=${middle}`,
    sql: auditSql(rareUser, middle),
  },
];

const agent = new Agent({ keepAlive: true, maxSockets: 1 });

/** One request over a kept connection, the reply read whole; ms. */
function ours(path: string): Promise<number> {
  const start = performance.now();
  return new Promise((resolve, reject) => {
    const request = get(
      {
        host: "127.0.0.1",
        port: Number(port),
        path: `/api/admin${path}`,
        agent,
        headers: { "x-quilmora-admin": "1", cookie },
      },
      (reply) => {
        const chunks: Buffer[] = [];
        reply.on("data", (chunk: Buffer) => chunks.push(chunk));
        reply.on("end", () => {
          if (reply.statusCode !== 200)
            reject(
              new Error(`${path} answered ${reply.statusCode}: ${Buffer.concat(chunks).toString().slice(0, 200)}`),
            );
          else resolve(performance.now() - start);
        });
      },
    );
    request.on("error", reject);
  });
}

/** One run of the command-line tool as one request: start, open the database, run, print JSON; ms. */
function peerRun(sql: string): number {
  const start = performance.now();
  execFileSync("sqlite3", ["-readonly", "-json", database, sql], { maxBuffer: 64 * 1024 * 1024 });
  return performance.now() - start;
}

function toolSession(sql: string, times: number): number {
  const script = `.mode json\n.output /dev/null\n${Array.from({ length: times }, () => sql).join("\n")}\n`;
  const start = performance.now();
  execFileSync("sqlite3", ["-readonly", database], { input: script });
  return performance.now() - start;
}

/**
 * The statements alone inside one running tool, JSON written: the time of a session that runs them enough times to
 * last about a second, less that of an empty session, per repetition; ms.
 */
function peerStatements(sql: string): { ms: number; times: number } {
  const empty = median(Array.from({ length: 3 }, () => toolSession("", 0)));
  const estimate = Math.max((toolSession(sql, 5) - empty) / 5, 0.05);
  const times = Math.min(Math.max(Math.round(1000 / estimate), 5), 2000);
  const full = median(Array.from({ length: 3 }, () => toolSession(sql, times)));
  return { ms: Math.max(full - empty, 0) / times, times };
}

function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? (sorted[mid] ?? 0) : ((sorted[mid - 1] ?? 0) + (sorted[mid] ?? 0)) / 2;
}

let missed = false;
console.log(
  `admin: ms per request, median of ${rounds} alternating requests; "statements" is the tool running the same statements ` +
    `many times in one session (its start-up taken off), "one run" is a whole sqlite3 run per request`,
);
for (const c of cases) {
  for (let i = 0; i < 3; i += 1) {
    await ours(c.path);
    peerRun(c.sql);
  }
  const a: number[] = [];
  const b: number[] = [];
  for (let i = 0; i < rounds; i += 1) {
    a.push(await ours(c.path));
    b.push(peerRun(c.sql));
  }
  const ourMs = median(a);
  const runMs = median(b);
  const statements = peerStatements(c.sql);
  const statementsMs = statements.ms;
  // The goal's peer is the tool answering one request; its statements alone are printed for the record.
  const ratio = ourMs / runMs;
  if (ratio > GOAL) missed = true;
  console.log(
    `  ${c.name.padEnd(38)} ours ${ourMs.toFixed(2).padStart(7)}  one run ${runMs.toFixed(2).padStart(7)}` +
      `  ratio ${ratio.toFixed(2).padStart(6)} (goal <= ${GOAL})  statements ${statementsMs.toFixed(2).padStart(7)}` +
      ` x${String(statements.times).padEnd(4)} ratio ${(ourMs / Math.max(statementsMs, 0.001)).toFixed(2)}`,
  );
}
if (missed) console.log("  goal missed");
agent.destroy();
process.exit(missed ? 1 : 0);
