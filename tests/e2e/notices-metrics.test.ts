import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import { startForwardingServer, type ForwardingServer } from "./support/forwarding-server";
import { startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";

interface Seen {
  readonly method: string;
  readonly path: string;
  readonly cookie: string | undefined;
}

/** Stands between the shell and the service and notes what the shell's proxy sends on. */
async function startRecorder(target: string): Promise<ForwardingServer & { seen: Seen[] }> {
  const seen: Seen[] = [];
  const server = await startForwardingServer(target, (incoming, pass) => {
    seen.push({ method: incoming.method ?? "", path: incoming.url ?? "", cookie: incoming.headers.cookie });
    pass();
  });
  return { ...server, seen };
}

interface MetricRow {
  readonly event: string;
  readonly prop: string;
  readonly value: string;
  readonly n: number;
}

const EMAIL = "thu@studio.test";

describe("notices and usage counts inside the shell", () => {
  let service: RunningService;
  let recorder: Awaited<ReturnType<typeof startRecorder>>;
  let shell: RunningShell;
  let browser: Browser;
  let page: Page;
  const hosts = new Set<string>();

  const dev = async (path: string, body?: unknown) => {
    const reply = await fetch(`${service.base}${path}`, {
      method: body === undefined ? "GET" : "POST",
      headers: body === undefined ? {} : { "content-type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    expect(reply.status, path).toBeLessThan(300);
    return (await reply.json()) as Record<string, unknown>;
  };
  const metricRows = async () => (await dev("/api/dev/metrics")).rows as MetricRow[];
  const forwarded = (prefix: string) => recorder.seen.filter((seen) => seen.path.startsWith(prefix));
  const bell = () => page.locator(".notice-bell");

  beforeAll(async () => {
    service = await startService();
    recorder = await startRecorder(service.base);
    shell = await startShell({ env: { QUILMORA_API_BASE: recorder.base } });
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    context.on("request", (request) => hosts.add(new URL(request.url()).host));
    page = await context.newPage();
    // The value the shell's start script sets before any page script runs. The editor's first-run guide is taken
    // as seen: its card opens 700 ms after the editor, in real time, and on a loaded machine it would cover the menu.
    await page.addInitScript(() => {
      Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x86_64" } });
      localStorage.setItem("qmr.tour.editor.v1", "1");
    });
    // The page's timers run on a clock the test moves, so the 90-second poll needs no real wait.
    await page.clock.install();
    await dev("/api/dev/notices", {
      title: "Chào bạn mới",
      body: "Hướng dẫn: https://quilmora.vn/huong-dan.",
      audience: { kind: "all" },
      forGuests: true,
    });
  });

  afterAll(async () => {
    await browser?.close();
    await shell?.stop();
    await recorder?.close();
    await service?.stop();
  });

  it("shows a guest the public notice on the sign-in page, still read after a reload, and never polls", async () => {
    await page.goto(shell.address);
    await page.waitForURL(/\/dang-nhap/);
    await expect.poll(() => bell().getAttribute("aria-label")).toBe("Thông báo (1 chưa đọc)");
    await bell().click();
    const dialog = page.getByRole("dialog", { name: "Thông báo" });
    await expect.poll(() => dialog.locator(".notice-new .notice-title").textContent()).toBe("MớiChào bạn mới");
    await dialog.getByRole("button", { name: "Xong" }).click();
    await page.reload();
    await page.getByLabel("Email").waitFor();
    // Unread ones would still carry the mark while the dialog is open.
    await bell().click();
    await dialog.locator(".notice").waitFor();
    expect(await dialog.locator(".notice-new").count()).toBe(0);
    expect(await bell().getAttribute("aria-label")).toBe("Thông báo");
    await dialog.getByRole("button", { name: "Xong" }).click();
    await page.clock.fastForward(200_000);
    expect(forwarded("/api/notices/pulse")).toEqual([]);
  });

  it("brings a later notice and a report reply on the next poll, marks them read, and answers the reply", async () => {
    await signIn(page, service, `${shell.origin}/album`, EMAIL);
    await closeMovedPortNote(page);
    await page.getByRole("button", { name: "Báo lỗi", exact: true }).click();
    const report = page.getByRole("dialog", { name: "Báo lỗi" });
    await report.getByLabel("Bạn gặp chuyện gì?").fill("Nút xuất file không phản hồi.");
    await report.getByRole("button", { name: "Gửi báo lỗi" }).click();
    const sent = page.getByRole("heading", { name: /^Đã gửi báo lỗi #\d+\. Cảm ơn bạn!$/ });
    await sent.waitFor();
    const bugId = Number(/#(\d+)/.exec((await sent.textContent()) ?? "")?.[1]);
    await page.getByRole("button", { name: "Đóng" }).click();

    await dev(`/api/dev/bug-reports/${bugId}/reply`, {
      message: "Đã sửa trong bản 1.3.1. Đừng dán javascript:alert(1) vào đâu.",
    });
    await dev("/api/dev/notices", {
      title: "Bản 1.3.1",
      body: "Có gì mới: https://quilmora.vn/ban-moi.",
      linkUrl: "https://quilmora.vn/tai",
      linkLabel: "Tải về",
      audience: { kind: "all" },
    });
    expect(await bell().getAttribute("aria-label")).toBe("Thông báo");
    await page.clock.fastForward(91_000);
    await expect.poll(() => bell().getAttribute("aria-label")).toBe("Thông báo (2 chưa đọc)");

    await bell().click();
    const dialog = page.getByRole("dialog", { name: "Thông báo" });
    const titles = dialog.locator(".notice-new .notice-title");
    await expect
      .poll(() => titles.allTextContents())
      .toEqual(["MớiBản 1.3.1", `MớiQuilmora trả lời báo lỗi #${bugId}`]);
    // Read at the service, as the page sees it.
    await expect
      .poll(async () => ((await (await shell.fetch("/api/notices")).json()) as { unread: number }).unread)
      .toBe(0);
    const reply = dialog.locator(".notice").nth(1);
    expect(await reply.locator(".notice-body").textContent()).toBe(
      "Đã sửa trong bản 1.3.1. Đừng dán javascript:alert(1) vào đâu.",
    );
    expect(await reply.locator("a").count()).toBe(0);
    const links = await dialog
      .locator(".notice")
      .first()
      .locator("a")
      .evaluateAll((anchors) =>
        anchors.map((anchor) => [
          anchor.getAttribute("href"),
          anchor.getAttribute("target"),
          anchor.getAttribute("rel"),
        ]),
      );
    expect(links).toEqual([
      ["https://quilmora.vn/ban-moi", "_blank", "noopener noreferrer"],
      ["https://quilmora.vn/tai", "_blank", "noopener noreferrer"],
    ]);

    await reply.getByRole("button", { name: "Trả lời" }).click();
    const answer = page.getByRole("dialog", { name: "Báo lỗi" });
    expect(await answer.getByLabel("Bạn gặp chuyện gì?").inputValue()).toBe(`Về báo lỗi #${bugId}: `);
    expect(await page.getByRole("dialog", { name: "Thông báo" }).count()).toBe(0);
    await answer.getByRole("button", { name: "Huỷ" }).click();
  });

  it("counts a new album once the page is left, sends nothing after the Help menu switches counting off, and no cookie", async () => {
    await page.goto(`${shell.origin}/album/moi`);
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await page.waitForURL(/\/album\/[0-9a-f]+\/anh$/);
    const albumPath = new URL(page.url()).pathname.replace(/\/anh$/, "");
    expect(forwarded("/api/metrics")).toEqual([]);
    await page.reload();
    await expect
      .poll(async () => (await metricRows()).filter((row) => row.event === "album_created"))
      .toEqual([
        { event: "album_created", prop: "", value: "", n: 1 },
        { event: "album_created", prop: "source", value: "blank", n: 1 },
      ]);

    // The editor's opening is queued when counting goes off.
    await page.goto(`${shell.origin}${albumPath}`);
    await page.getByRole("menuitem", { name: "Trợ giúp" }).waitFor();
    const before = forwarded("/api/metrics").length;
    expect(before).toBeGreaterThan(0);
    await page.getByRole("menuitem", { name: "Trợ giúp" }).click();
    await page.getByRole("menuitemcheckbox", { name: "Gửi số liệu dùng app ẩn danh" }).click();
    await page.clock.fastForward(31_000);
    await page.reload();
    await page.getByRole("menuitem", { name: "Trợ giúp" }).waitFor();
    expect(forwarded("/api/metrics").length).toBe(before);
    expect((await metricRows()).some((row) => row.event === "editor_opened")).toBe(false);
    expect(forwarded("/api/metrics").map((seen) => seen.cookie)).toEqual(
      forwarded("/api/metrics").map(() => undefined),
    );
    // The notices, by contrast, carry the stored sign-in.
    expect(forwarded("/api/notices/pulse").length).toBeGreaterThan(0);
    expect(forwarded("/api/notices/pulse").every((seen) => seen.cookie !== undefined)).toBe(true);
  });

  it("shows About, the shortcut keys, the data folder and a stale preset, and signs out from Account", async () => {
    await page.evaluate(() => {
      const stored = JSON.parse(localStorage.getItem("quilmora.settings") ?? "{}") as {
        values: Record<string, unknown>;
      };
      stored.values["color.printPreset"] = "lab-da-xoa";
      localStorage.setItem("quilmora.settings", JSON.stringify(stored));
    });
    await page.goto(`${shell.origin}/cai-dat?nhom=gioi-thieu`);
    const settings = page.getByRole("dialog");
    await expect.poll(() => settings.locator(".set-facts").textContent()).toContain("1.3.0 (Linux, x86_64)");
    // The release build's page names its own version, never "dev".
    expect(await settings.locator(".set-facts dd").first().textContent()).toBe("1.3.0");

    const group = (name: string) => settings.getByRole("navigation").getByRole("button", { name }).click();
    await group("Phím tắt");
    const keys = settings.locator(".set-keys li", { hasText: "Mở Cài đặt" }).first().locator("kbd");
    expect(await keys.allTextContents()).toEqual(["Ctrl", ","]);

    await group("Lưu trữ và sao lưu");
    expect(await settings.locator('[data-key="storage.libraryFolder"] .set-folder-name').textContent()).toBe(
      "Thư mục dữ liệu của app",
    );

    await group("Màu và in");
    const preset = settings.locator('[data-key="color.printPreset"] select');
    await expect.poll(() => preset.locator("option:checked").textContent()).toBe("Quy cách này không còn nữa");
    expect(await preset.locator('optgroup[label="Có sẵn"] option').count()).toBeGreaterThan(0);

    await group("Tài khoản");
    await settings.getByRole("button", { name: "Đăng xuất" }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe("/dang-nhap");
    await page.getByLabel("Email").waitFor();
    expect(await page.getByRole("dialog").count()).toBe(0);

    expect([...hosts]).toEqual([new URL(shell.origin).host]);
  });
});
