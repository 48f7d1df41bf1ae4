// Runs a reference tool (djpeg, iccdump, transicc, ...) with an argument vector, never a shell. A missing tool
// fails the test with a clear message instead of skipping it.
import { execFile } from "node:child_process";

export interface ToolOutput {
  readonly stdout: Buffer;
  readonly stderr: string;
}

export function runTool(tool: string, args: readonly string[], input?: string | Uint8Array): Promise<ToolOutput> {
  return new Promise((resolve, reject) => {
    const child = execFile(tool, [...args], { encoding: "buffer", maxBuffer: 1 << 30 }, (error, stdout, stderr) => {
      const errorText = stderr.toString("utf8");
      if (error && (error as NodeJS.ErrnoException).code === "ENOENT") {
        reject(new Error(`${tool} is not installed; run ./scripts/install-deps to install the reference tools`));
      } else if (error) {
        reject(new Error(`${tool} ${args.join(" ")} failed: ${error.message}\n${errorText}`));
      } else {
        resolve({ stdout, stderr: errorText });
      }
    });
    if (input !== undefined) child.stdin?.end(input);
  });
}
