// The command-line tools the benchmarks make their inputs with and run as peers.
import { execFileSync } from "node:child_process";

const missing = (command: string) => `${command} is not installed; run ./scripts/install-deps`;

/** Runs `command` to its end, its output dropped; a missing tool says how to get it. */
export function runTool(command: string, args: readonly string[]): void {
  try {
    execFileSync(command, args, { stdio: ["ignore", "ignore", "pipe"], maxBuffer: 1 << 26 });
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") throw new Error(missing(command), { cause: error });
    throw error;
  }
}

/** Fails before any work when one of `commands` is not on the PATH. */
export function requireTools(commands: readonly string[]): void {
  for (const command of commands) {
    try {
      execFileSync("which", [command], { stdio: "ignore" });
    } catch {
      throw new Error(missing(command));
    }
  }
}
