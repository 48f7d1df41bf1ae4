import { spawn } from "node:child_process";
import path from "node:path";

/**
 * Keeps a client of ours connected to the test display for the whole run, as a desktop session's own programs
 * are. A bare Xvfb resets whenever its last client leaves and drops a connection made meanwhile: a browser that
 * starts just as the window before it closed (the installed copy after its installer, the updated copy after the
 * old one, a restart on another port) then ends at once with "Missing X server or $DISPLAY".
 */
export default async function holdDisplay(): Promise<(() => Promise<void>) | undefined> {
  if (!process.env.DISPLAY) return undefined;
  const child = spawn("/usr/bin/python3", [path.join(import.meta.dirname, "x11.py"), "hold-display"], {
    stdio: ["pipe", "pipe", "inherit"],
  });
  await new Promise<void>((resolve, reject) => {
    child.stdout.once("data", () => resolve());
    child.once("exit", (code) => reject(new Error(`the display's session client ended with ${code}`)));
  });
  return async () => {
    const ended = new Promise((resolve) => child.once("exit", resolve));
    child.stdin.end();
    await ended;
  };
}
