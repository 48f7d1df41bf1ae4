// Runs a reference tool (djpeg, tiffcp, unzip, iccdump, ...) with an argument vector, never a shell. A missing
// tool fails the test with a clear message instead of skipping it.
import { execFile } from "node:child_process";

export interface ToolOutput {
  readonly stdout: Buffer;
  readonly stderr: string;
}

export interface ToolOptions {
  readonly input?: string | Uint8Array;
  readonly cwd?: string;
}

export function runTool(tool: string, args: readonly string[], options: ToolOptions = {}): Promise<ToolOutput> {
  return new Promise((resolve, reject) => {
    // A UTF-8 locale, so that tools read and print file names as UTF-8 whatever the machine's setting.
    const env = { ...process.env, LC_ALL: "C.UTF-8" };
    const child = execFile(
      tool,
      [...args],
      { encoding: "buffer", maxBuffer: 1 << 30, cwd: options.cwd, env },
      (error, stdout, stderr) => {
        const errorText = stderr.toString("utf8");
        if (error && (error as NodeJS.ErrnoException).code === "ENOENT") {
          reject(new Error(`${tool} is not installed; run ./scripts/install-deps to install the reference tools`));
        } else if (error) {
          reject(new Error(`${tool} ${args.join(" ")} failed: ${error.message}\n${errorText}`));
        } else {
          resolve({ stdout, stderr: errorText });
        }
      },
    );
    if (options.input !== undefined) child.stdin?.end(options.input);
  });
}
