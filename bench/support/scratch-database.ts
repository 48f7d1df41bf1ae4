// The service's database in a data folder a benchmark fills before the service starts.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { DATABASE_FILE } from "../../apps/service/src/app";
import { openDatabase } from "../../apps/service/src/db";

type Database = ReturnType<typeof openDatabase>;

/** Opens the database of `dataDir` (a seed script's argument), creating the folder as the service would. */
export function openScratchDatabase(dataDir: string | undefined): { dataDir: string; db: Database } {
  if (dataDir === undefined) throw new Error("usage: seed.ts DATA_DIR");
  mkdirSync(dataDir, { recursive: true, mode: 0o700 });
  const db = openDatabase(join(dataDir, DATABASE_FILE));
  // A scratch database: no need to wait for the disk while filling it.
  db.pragma("synchronous = OFF");
  return { dataDir, db };
}

/** Writes the log into the database file and closes it, so that the service opens a whole file. */
export function closeScratchDatabase(db: Database): void {
  db.pragma("wal_checkpoint(TRUNCATE)");
  db.close();
}

/** A seeded Park–Miller generator in [0, 1): the same data on every run. */
export function seededRandom(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 48_271) % 2_147_483_647;
    return state / 2_147_483_647;
  };
}
