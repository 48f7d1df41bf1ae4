import { isAbsolute, join, resolve } from "node:path";
import { parseArgs } from "node:util";
import { normalizeEmail } from "@quilmora/domain";
import { DATABASE_FILE } from "../app";
import { prepareDataFolder } from "../data-folder";
import { openDatabase } from "../db";
import { bootstrapOwner } from "./bootstrap";

const USAGE = "usage: npm run admin -w @quilmora/service -- bootstrap EMAIL --data DIR";

let parsed;
try {
  parsed = parseArgs({ args: process.argv.slice(2), options: { data: { type: "string" } }, allowPositionals: true });
} catch (error) {
  process.stderr.write(`${error instanceof Error ? error.message : String(error)}\n${USAGE}\n`);
  process.exit(2);
}
const [command, email, ...rest] = parsed.positionals;
const data = parsed.values.data;
if (command !== "bootstrap" || email === undefined || rest.length > 0 || data === undefined || data.trim() === "") {
  process.stderr.write(`${USAGE}\n`);
  process.exit(2);
}
// npm runs workspace scripts inside the workspace; a relative folder means the one the user typed it in.
const dataDir = isAbsolute(data) ? data : resolve(process.env.INIT_CWD ?? process.cwd(), data);
process.umask(0o077);
prepareDataFolder(dataDir);
const db = openDatabase(join(dataDir, DATABASE_FILE));
let outcome;
try {
  outcome = bootstrapOwner(db, email, Date.now());
} finally {
  db.close();
}
if (outcome === "invalid_email") {
  process.stderr.write(`quilmora-admin: "${email}" is not an e-mail address\n`);
  process.exit(2);
}
if (outcome === "exists") {
  process.stderr.write("quilmora-admin: an administrator already exists; invite others from the console\n");
  process.exit(1);
}
process.stdout.write(`quilmora-admin: ${normalizeEmail(email)} is the owner; sign in at /quan-tri/\n`);
