import type { Browser, Page } from "playwright-core";
import { launchChromium, TSX_NAME_HELPER } from "./browser";
import type { ForwardingServer } from "./forwarding-server";
import { startService, type RunningService } from "./service";
import { startShell, type RunningShell } from "./shell";

/** The stand-in service, the shell pointed at it, and a Chromium page that passes for the shell's own window. */
export interface DesktopSession {
  readonly service: RunningService;
  readonly shell: RunningShell;
  readonly browser: Browser;
  readonly page: Page;
  close(): Promise<void>;
}

export interface DesktopSessionOptions {
  readonly viewport?: { width: number; height: number };
  /** Marks the editor's first-run guide as seen: it would hold every key and click; its own test covers it. */
  readonly editorGuideSeen?: boolean;
  /** The shell to start, when not the test build (a benchmark's optimised one). */
  readonly program?: string;
  /** Switches added to Chromium's. */
  readonly chromiumArgs?: readonly string[];
  /** Scroll bars take their room, as in the shell's window; headless hides them otherwise. */
  readonly scrollbars?: boolean;
  /** Every page of the session's context gets tsx's name helper: the caller runs under tsx. */
  readonly tsxNames?: boolean;
  /** A forwarding server through which the shell reaches the service, to watch or hold its requests. */
  readonly beforeService?: (serviceBase: string) => Promise<ForwardingServer>;
}

/**
 * Starts everything and opens the shell's session address; what started is stopped again if a later step fails.
 * Every page of the session's context gets the start script's values, so a second page is the shell's too.
 */
export async function openDesktopSession(options: DesktopSessionOptions = {}): Promise<DesktopSession> {
  let service: RunningService | undefined;
  let forwarder: ForwardingServer | undefined;
  let shell: RunningShell | undefined;
  let browser: Browser | undefined;
  const close = async () => {
    await browser?.close();
    await shell?.stop();
    await forwarder?.close();
    await service?.stop();
  };
  try {
    service = await startService();
    forwarder = await options.beforeService?.(service.base);
    const apiBase = forwarder?.base ?? service.base;
    shell = await startShell({ env: { QUILMORA_API_BASE: apiBase }, program: options.program });
    browser = await launchChromium({ args: options.chromiumArgs, scrollbars: options.scrollbars });
    const context = await browser.newContext({ viewport: options.viewport ?? { width: 1280, height: 860 } });
    if (options.tsxNames) await context.addInitScript({ content: TSX_NAME_HELPER });
    // What the shell's start script sets before any page script runs.
    await context.addInitScript((guideSeen) => {
      Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x86_64" } });
      if (guideSeen) localStorage.setItem("qmr.tour.editor.v1", "1");
    }, options.editorGuideSeen ?? false);
    const page = await context.newPage();
    await page.goto(shell.address);
    return { service, shell, browser, page, close };
  } catch (error) {
    await close().catch(() => undefined);
    throw error;
  }
}
