import { homedir } from "node:os";
import { join } from "node:path";
import { parseArgs } from "node:util";
import { z } from "zod";

export const DEFAULT_PORT = 47870;

export interface ServiceOptions {
  port: number;
  dataDir: string;
  /** Serves the development routes under "/api/dev/"; never on otherwise. */
  dev: boolean;
}

export const USAGE = "usage: quilmora-service [--port N] [--data DIR] [--dev]";

const portSchema = z
  .string()
  .regex(/^[0-9]{1,5}$/)
  .transform(Number)
  .pipe(z.number().max(65535));

export type ParsedOptions = { ok: true; options: ServiceOptions } | { ok: false; message: string };

/** Reads the command line (arguments after the script). Port 0 asks the system for a free port. */
export function parseOptions(args: readonly string[], env: NodeJS.ProcessEnv): ParsedOptions {
  let values;
  try {
    ({ values } = parseArgs({
      args: [...args],
      options: {
        port: { type: "string" },
        data: { type: "string" },
        dev: { type: "boolean", default: false },
      },
      strict: true,
      allowPositionals: false,
    }));
  } catch (error) {
    return { ok: false, message: error instanceof Error ? error.message : String(error) };
  }
  let port = DEFAULT_PORT;
  if (values.port !== undefined) {
    const parsed = portSchema.safeParse(values.port);
    if (!parsed.success) return { ok: false, message: "--port must be a whole number from 0 to 65535" };
    port = parsed.data;
  }
  if (values.data !== undefined && values.data.trim() === "")
    return { ok: false, message: "--data must name a folder" };
  return { ok: true, options: { port, dataDir: values.data ?? defaultDataDir(env), dev: values.dev === true } };
}

function defaultDataDir(env: NodeJS.ProcessEnv): string {
  const base = env.XDG_DATA_HOME && env.XDG_DATA_HOME !== "" ? env.XDG_DATA_HOME : join(homedir(), ".local", "share");
  return join(base, "quilmora-service");
}
