import { BUSY_MAX, BUSY_PHASES, RUN_ID_MAX, RUNS_MAX, type CrashState } from "@quilmora/domain";
import { z } from "zod";

const time = z.number().finite();

export const runRecordSchema = z.object({
  id: z.string().max(RUN_ID_MAX),
  startedAt: time,
  aliveAt: time,
  busy: z.array(z.enum(BUSY_PHASES)).max(BUSY_MAX),
  clean: z.boolean(),
  safe: z.boolean(),
});

/** The stored ledger of runs; anything else reads as the empty ledger. */
export const crashStateSchema: z.ZodType<CrashState> = z.object({
  runs: z.array(runRecordSchema).max(RUNS_MAX),
  crashes: z.number().int().min(0),
  lastCrashAt: time,
  safeMode: z.boolean(),
});
