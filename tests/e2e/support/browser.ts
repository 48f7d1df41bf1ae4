import { chromium, type Browser } from "playwright-core";

// Debian's Chromium, headless, with nothing that reaches out to the network on its own.
export async function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.QUILMORA_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
}
