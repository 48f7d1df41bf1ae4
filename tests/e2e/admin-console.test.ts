// The staff console tried as a new owner would, in Chromium on the web site the stand-in service serves: the
// first owner is made on the command line, signs in with the mailed code and sets up an authenticator from the QR
// code; invites a sales administrator (after 16 minutes, so the console asks for a fresh code), who sees only their
// own screens and moderates a layout pair and a lab; the owner locks a user, sends a notice to two pasted addresses
// and answers a bug report; the audit log shows it all, newest first. Users, shares, the lab and the report are made
// through the service's own routes; what they see afterwards is read there too.
import { execFile } from "node:child_process";
import { mkdir, readFile, writeFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import type { Element, LayoutTemplate } from "@quilmora/domain";
import jsQR from "jsqr";
import { TOTP, URI } from "otpauth";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { photoEl } from "../../packages/domain/src/testing/album-fixture";
import { launchChromium } from "./support/browser";
import { startService, type RunningService } from "./support/service";

const run = promisify(execFile);
const WAIT = { timeout: 60_000 };
const REPO = fileURLToPath(new URL("../../", import.meta.url));
const HOUR = 3600_000;

const OWNER = "chu@quilmora.test";
const SALE = "ban-hang@quilmora.test";
const AUTHOR = "tac-gia@studio.test";
const READER = "nguoi-xem@studio.test";
const LOCKED = "bi-khoa@studio.test";
const REPORTER = "bao-loi@studio.test";

const INVITE_REASON = "Thêm người duyệt kho mẫu";
const APPROVE_REASON = "Bố cục cân đối, không có thông tin riêng";
const REJECT_REASON = "Ảnh chồng lên nhau";
const LAB_REASON = "Đã gọi điện xác minh xưởng";
const LOCK_REASON = "Gửi thư rác cho khách";
const NOTICE_TITLE = "Bảo trì máy chủ tối thứ bảy";
const BUG_ANSWER = "Đã sửa ở bản 1.3.1, bạn cập nhật giúp nhé.";
const LAB_NAME = "Xưởng in Hạ Long";

/** Only the sales role's screens: overview, users, labs, layouts and notices. */
const SALE_LINKS = ["tong-quan", "nguoi-dung", "nha-in", "kho-mau", "thong-bao"];

const frame = (slot: number, x: number, y: number, w: number, h: number) =>
  photoEl(`f${slot}`, null, slot, { x, y, w, h, crop: { x: 50, y: 50, zoom: 1 } });
const layout = (id: string, elements: readonly Element[]): LayoutTemplate => ({
  id,
  name: id,
  category: "Mẫu của tôi",
  kind: "page",
  photoCount: elements.length,
  background: { type: "color", color: "#FFFFFF" },
  elements,
  slotOrientation: elements.map(() => "portrait" as const),
});
/** Two compositions far from each other, each shared under its own name. */
const SHARES = {
  approved: {
    name: "Ba khung so le",
    layout: layout("u-2000000000000001", [frame(0, 6, 6, 30, 40), frame(1, 40, 30, 25, 60), frame(2, 70, 5, 24, 24)]),
  },
  rejected: {
    name: "Khung chéo góc",
    layout: layout("u-2000000000000002", [frame(0, 3, 52, 45, 44), frame(1, 58, 4, 38, 30)]),
  },
};

/** The markers a JPEG reader walks: the lab's photos are only measured, never shown here. */
function jpegHeader(width: number, height: number): string {
  const app0 = [0xff, 0xe0, 0, 16, 0x4a, 0x46, 0x49, 0x46, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0];
  const sof = [0xff, 0xc0, 0, 11, 8, height >> 8, height & 255, width >> 8, width & 255, 1, 1, 0x11, 0];
  return Buffer.from([0xff, 0xd8, ...app0, ...sof, 0xff, 0xd9]).toString("base64");
}

/** The header of a WebP image: all the service reads of a preview. */
function webpHeader(width: number, height: number): string {
  const bytes = Buffer.alloc(30);
  bytes.write("RIFF", 0, "latin1");
  bytes.writeUInt32LE(22, 4);
  bytes.write("WEBPVP8X", 8, "latin1");
  bytes.writeUInt32LE(10, 16);
  bytes.writeUIntLE(width - 1, 24, 3);
  bytes.writeUIntLE(height - 1, 27, 3);
  return bytes.toString("base64");
}

interface AuditLine {
  readonly who: string;
  readonly action: string;
  readonly target: string;
  readonly reason: string;
}

describe("administration console", () => {
  const keep = process.env.QMR_E2E_KEEP;
  const report: Record<string, unknown> = {};
  let service: RunningService;
  let browser: Browser;
  let owner: Page;
  let sale: Page;
  let ownerCode: TOTP;
  /** The service's clock minus this machine's: TOTP codes follow the service's time. */
  let clockOffset = 0;
  /** Session cookies and account ids of the users made through the service. */
  const users = new Map<string, { cookie: string; id: string }>();
  const shareIds = { approved: "", rejected: "" };
  let labId = "";
  let bugId = 0;

  const api = async (route: string, email?: string, body?: unknown) => {
    const headers: Record<string, string> = {};
    if (email !== undefined) headers.cookie = users.get(email)!.cookie;
    if (body !== undefined) headers["content-type"] = "application/json";
    return fetch(`${service.base}${route}`, {
      method: body === undefined ? "GET" : "POST",
      headers,
      body: body === undefined ? undefined : JSON.stringify(body),
      redirect: "manual",
    });
  };
  const advanceClock = async (ms: number) => {
    const reply = (await (await api("/api/dev/clock", undefined, { advanceMs: ms })).json()) as { now: number };
    clockOffset = reply.now - Date.now();
  };
  const codeOf = (totp: TOTP) => totp.generate({ timestamp: Date.now() + clockOffset });
  const nav = (page: Page) => page.getByRole("navigation");
  const open = async (page: Page, screen: string) => {
    await nav(page).locator(`a[href="/quan-tri/${screen}"]`).click();
    await page.waitForURL(`${service.base}/quan-tri/${screen}`, WAIT);
  };
  /** The innermost box holding the text and the button: one card of a list. */
  const card = (page: Page, text: string, button: string) =>
    page
      .locator("article, li, section, div")
      .filter({ hasText: text })
      .filter({ has: page.getByRole("button", { name: button, exact: true }) })
      .last();
  /** Goes through the confirmation dialog with a written reason. */
  const confirm = async (page: Page, title: string, reason: string, button: string) => {
    const dialog = page.getByRole("dialog");
    await dialog.getByText(title, { exact: true }).waitFor(WAIT);
    await dialog.getByLabel("Lý do (bắt buộc, lưu vào nhật ký)").fill(reason);
    await dialog.getByRole("button", { name: button, exact: true }).click();
    await dialog.waitFor({ state: "detached", ...WAIT });
  };

  /** Signs in with the mailed code and enrols an authenticator from the QR code; returns the authenticator. */
  const signInAndEnrol = async (page: Page, email: string): Promise<TOTP> => {
    await page.goto(`${service.base}/quan-tri/`);
    await page.getByRole("heading", { name: "Đăng nhập quản trị" }).waitFor(WAIT);
    await page.getByLabel("Email quản trị viên").fill(email);
    await page.getByRole("button", { name: "Gửi mã", exact: true }).click();
    await page.getByText("Nếu email này là quản trị viên, mã 6 số vừa được gửi tới hộp thư.").waitFor(WAIT);
    await page.getByLabel("Mã 6 số trong email").fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Tiếp tục", exact: true }).click();

    await page.getByRole("heading", { name: "Cài ứng dụng xác thực" }).waitFor(WAIT);
    const qr = page.getByRole("img", { name: "Mã QR để thêm Quilmora Admin vào ứng dụng xác thực" });
    await qr.waitFor(WAIT);
    // Read back as an authenticator's camera would: the pixels the page drew, not the text behind them.
    const image = await qr.evaluate(async (element) => {
      const img = element as HTMLImageElement;
      await img.decode();
      const canvas = document.createElement("canvas");
      canvas.width = img.naturalWidth;
      canvas.height = img.naturalHeight;
      const context = canvas.getContext("2d")!;
      context.drawImage(img, 0, 0);
      const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
      return { rgba: Array.from(data), width, height };
    });
    const scanned = jsQR(Uint8ClampedArray.from(image.rgba), image.width, image.height);
    expect(scanned?.data, "the enrolment QR code does not scan").toMatch(/^otpauth:\/\/totp\//);
    const totp = URI.parse(scanned!.data);
    expect(totp).toBeInstanceOf(TOTP);
    const shown = /Không quét được\? Nhập khoá này:\s*([A-Z2-7 ]+)/.exec(await page.locator("body").innerText());
    expect(shown?.[1]?.replace(/ /g, "")).toBe(totp.secret.base32);

    await page.getByLabel("Mã 6 số ứng dụng đang hiện").fill(codeOf(totp as TOTP));
    await page.getByRole("button", { name: "Tiếp tục", exact: true }).click();
    await nav(page).getByRole("link").first().waitFor(WAIT);
    return totp as TOTP;
  };

  beforeAll(async () => {
    service = await startService();
    for (const email of [AUTHOR, READER, LOCKED, REPORTER]) {
      const reply = await api("/api/dev/login", undefined, { email });
      expect(reply.status).toBe(200);
      const { user } = (await reply.json()) as { user: { id: string } };
      users.set(email, { cookie: reply.headers.getSetCookie()[0]!.split(";")[0]!, id: user.id });
    }
    // Sharing waits for an account's first day.
    await advanceClock(25 * HOUR);
    browser = await launchChromium();
    const viewport = { width: 1400, height: 900 };
    owner = await (await browser.newContext({ viewport })).newPage();
    sale = await (await browser.newContext({ viewport })).newPage();
  }, 120_000);

  afterAll(async () => {
    if (keep) {
      await mkdir(keep, { recursive: true });
      const file = path.join(keep, "report.json");
      const earlier = JSON.parse(await readFile(file, "utf8").catch(() => "{}")) as Record<string, unknown>;
      await writeFile(file, `${JSON.stringify({ ...earlier, ...report }, null, 2)}\n`);
    }
    await browser?.close();
    await service?.stop();
  });

  it("makes the first owner on the command line and signs them in with an authenticator", async () => {
    await run(
      "npm",
      ["run", "--silent", "admin", "-w", "@quilmora/service", "--", "bootstrap", OWNER, "--data", service.data],
      {
        cwd: REPO,
      },
    );

    ownerCode = await signInAndEnrol(owner, OWNER);
    const links = await nav(owner)
      .locator('a[href^="/quan-tri/"]')
      .evaluateAll((anchors) => anchors.map((anchor) => anchor.getAttribute("href")));
    expect(links.filter((href) => href !== "/quan-tri/")).toEqual(
      ["tong-quan", "nguoi-dung", "nha-in", "kho-mau", "bao-loi", "thong-bao", "quan-tri-vien", "nhat-ky"].map(
        (screen) => `/quan-tri/${screen}`,
      ),
    );
  }, 180_000);

  it("asks a fresh code to invite a sales administrator, who then sees only their own screens", async () => {
    // The code given at sign-in has gone stale: the console learns it from the service's refusal.
    await advanceClock(16 * 60_000);
    await open(owner, "quan-tri-vien");
    const invite = owner
      .locator("section, div, form")
      .filter({ has: owner.getByRole("heading", { name: "Mời người mới" }) })
      .last();
    await invite.getByRole("textbox").fill(SALE);
    await invite.getByRole("button", { name: "Mời", exact: true }).click();
    const dialog = owner.getByRole("dialog");
    await dialog.getByText(`Mời ${SALE} làm Bán hàng?`, { exact: true }).waitFor(WAIT);
    await dialog.getByLabel("Lý do (bắt buộc, lưu vào nhật ký)").fill(INVITE_REASON);
    await dialog.getByRole("button", { name: "Mời", exact: true }).click();
    await dialog.getByText("Cần nhập mã 6 số trong ứng dụng xác thực.").waitFor(WAIT);
    expect(await dialog.getByLabel("Lý do (bắt buộc, lưu vào nhật ký)").inputValue()).toBe(INVITE_REASON);
    const codeField = dialog.getByLabel("Mã 6 số trong ứng dụng xác thực");
    expect(await codeField.inputValue()).toBe("");
    await codeField.fill(codeOf(ownerCode));
    await dialog.getByRole("button", { name: "Mời", exact: true }).click();
    await dialog.waitFor({ state: "detached", ...WAIT });
    await owner.getByRole("row").filter({ hasText: SALE }).getByText("Chờ cài TOTP").waitFor(WAIT);

    await signInAndEnrol(sale, SALE);
    const links = await nav(sale)
      .locator('a[href^="/quan-tri/"]')
      .evaluateAll((anchors) => anchors.map((anchor) => [anchor.getAttribute("href"), anchor.textContent?.trim()]));
    const saleLinks = links.filter(([href]) => href !== "/quan-tri/");
    report.saleLinks = saleLinks.map(([href, label]) => ({ href, label }));
    expect(saleLinks.map(([href]) => href)).toEqual(SALE_LINKS.map((screen) => `/quan-tri/${screen}`));
    await sale.goto(`${service.base}/quan-tri/nhat-ky`);
    await sale.getByText("Không có trang này.", { exact: true }).waitFor(WAIT);
  }, 180_000);

  it("lets the sales administrator publish one layout, reject another and list a confirmed lab", async () => {
    for (const key of ["approved", "rejected"] as const) {
      const { name, layout: shared } = SHARES[key];
      const reply = await api("/api/community/layouts", AUTHOR, {
        layout: shared,
        meta: { name, group: "Cưới", author: "Studio Hải Âu", anonymous: false, aspect: 1 },
        clientRef: shared.id,
        preview: webpHeader(600, 600),
        ownWork: true,
      });
      const body = (await reply.json()) as { ok: boolean; id: string };
      expect(body, JSON.stringify(body)).toMatchObject({ ok: true });
      shareIds[key] = body.id;
    }
    const applied = await api("/api/printers/apply", undefined, {
      application: {
        brandName: LAB_NAME,
        legalName: "Công ty TNHH In Hạ Long",
        taxCode: "5701234567",
        foundedYear: 2015,
        province: "ho-chi-minh",
        address: "12 đường Bãi Cháy",
        lat: 10.7745,
        lng: 106.6635,
        hours: "8:00–17:00",
        contactName: "Anh Tùng",
        contactRole: "",
        phone: "+84 203 384 1234",
        zalo: "",
        email: "don@in-ha-long.test",
        website: "",
        facebook: "",
        products: ["photobook"],
        sizes: "30×30",
        papers: "",
        covers: "",
        minPages: null,
        maxPages: null,
        singleCopy: true,
        fileFormats: ["pdf"],
        dpi: 300,
        bleedMm: 3,
        colorSpace: "sRGB",
        fileDelivery: "Email",
        turnaroundDays: 7,
        rush: false,
        shipsNationwide: true,
        payment: "Chuyển khoản",
        priceNote: "",
        agreeTruthful: true,
        agreePublic: true,
        agreeContact: true,
      },
      photos: ["storefront", "workshop", "workshop", "sample", "sample", "sample"].map((kind) => ({
        kind,
        data: jpegHeader(1600, 1200),
      })),
    });
    expect(applied.status).toBe(200);
    const { mails } = (await (await api("/api/dev/mails")).json()) as { mails: { to: string; body: string }[] };
    const mail = mails.find((entry) => entry.to === "don@in-ha-long.test")?.body ?? "";
    labId = /mã hồ sơ (p-[0-9a-f]+)/.exec(mail)?.[1] ?? "";
    const link = /http:\/\/\S+\/api\/printers\/confirm\?token=\S+/.exec(mail)?.[0];
    expect(link, mail).toBeTruthy();
    const confirmed = await fetch(link!, { redirect: "manual" });
    expect(confirmed.headers.get("location")).toMatch(/xac-nhan=ok$/);

    await open(sale, "kho-mau");
    const approved = card(sale, SHARES.approved.name, "Duyệt");
    await approved.getByRole("button", { name: "Duyệt", exact: true }).click();
    await confirm(sale, `Duyệt mẫu "${SHARES.approved.name}"?`, APPROVE_REASON, "Duyệt");
    await approved.waitFor({ state: "detached", ...WAIT });
    const rejected = card(sale, SHARES.rejected.name, "Từ chối");
    await rejected.getByRole("button", { name: "Từ chối", exact: true }).click();
    await confirm(sale, `Từ chối mẫu "${SHARES.rejected.name}"?`, REJECT_REASON, "Từ chối");
    await rejected.waitFor({ state: "detached", ...WAIT });

    // Another user finds the approved one in the library; the author is told why the other was turned down.
    const library = (await (await api("/api/community/layouts", READER)).json()) as { items: { id: string }[] };
    expect(library.items.map((item) => item.id)).toContain(shareIds.approved);
    expect(library.items.map((item) => item.id)).not.toContain(shareIds.rejected);
    const mine = (await (await api("/api/community/mine", AUTHOR)).json()) as {
      items: { id: string; status: string; reason: string }[];
    };
    expect(mine.items.find((item) => item.id === shareIds.rejected)).toMatchObject({
      status: "rejected",
      reason: REJECT_REASON,
    });

    await open(sale, "nha-in");
    const lab = card(sale, LAB_NAME, "Duyệt");
    await lab.getByText("Email đã xác nhận").waitFor(WAIT);
    await lab.getByRole("button", { name: "Duyệt", exact: true }).click();
    await confirm(sale, `Duyệt ${LAB_NAME}?`, LAB_REASON, "Duyệt");
    await lab.waitFor({ state: "detached", ...WAIT });
    const listed = (await (await api("/api/printers")).json()) as { printers: { id: string }[] };
    expect(listed.printers.map((printer) => printer.id)).toContain(labId);
  }, 180_000);

  it("lets the owner lock a user, who is signed out at their next call", async () => {
    const me = async () => ((await (await api("/api/auth/me", LOCKED)).json()) as { user: unknown }).user;
    expect(await me()).not.toBeNull();
    await open(owner, "nguoi-dung");
    await owner.getByLabel("Tìm theo email").fill(LOCKED);
    await owner.getByRole("link", { name: LOCKED }).click();
    await owner.getByRole("heading", { name: LOCKED }).waitFor(WAIT);
    await owner.getByRole("button", { name: "Khoá tài khoản", exact: true }).click();
    await confirm(owner, "Khoá tài khoản?", LOCK_REASON, "Khoá");
    await owner.getByRole("button", { name: "Mở khoá", exact: true }).waitFor(WAIT);
    expect(await me()).toBeNull();
  }, 120_000);

  it("sends a notice to two pasted addresses, which reaches both and only them", async () => {
    await open(owner, "thong-bao");
    await owner.getByLabel("Tiêu đề").fill(NOTICE_TITLE);
    await owner.getByLabel("Nội dung").fill("Quilmora tạm dừng đồng bộ từ 22 giờ đến 23 giờ.");
    // Pasted as it comes from a spreadsheet and a mail client: capitals, semicolons and angle brackets.
    await owner.getByLabel(/^Hoặc dán danh sách email/).fill(`${AUTHOR.toUpperCase()}; Người xem <${READER}>`);
    await owner.getByText("2 tài khoản sẽ nhận (đã loại tài khoản bị khoá).").waitFor(WAIT);
    await owner.getByRole("button", { name: "Xem lại trước khi gửi" }).click();
    await owner.getByRole("button", { name: "Gửi ngay" }).click();
    await owner.getByText("Đã gửi cho 2 tài khoản.").waitFor(WAIT);
    await owner.getByText("Danh sách 2 email").waitFor(WAIT);

    const titles = async (email: string) =>
      ((await (await api("/api/notices", email)).json()) as { items: { title: string }[] }).items.map(
        (item) => item.title,
      );
    expect(await titles(AUTHOR)).toContain(NOTICE_TITLE);
    expect(await titles(READER)).toContain(NOTICE_TITLE);
    expect(await titles(REPORTER)).not.toContain(NOTICE_TITLE);
  }, 120_000);

  it("answers a bug report into the reporter's notice bell", async () => {
    const sent = await api("/api/bug-reports", REPORTER, {
      message: "Xuất PDF bị treo ở trang 12.",
      context: {
        appVersion: "1.3.0",
        platform: "web",
        browser: "Chromium",
        os: "Linux",
        lang: "vi",
        page: "/album",
        errorCodes: [],
        viewport: "1400x900",
        theme: "light",
      },
      log: "",
    });
    expect(sent.status).toBe(201);
    bugId = ((await sent.json()) as { id: number }).id;

    await open(owner, "bao-loi");
    await owner.getByRole("link", { name: `#${bugId}`, exact: true }).click();
    await owner.getByRole("heading", { name: new RegExp(`^Ca #${bugId}`) }).waitFor(WAIT);
    await owner.getByLabel(/^Lời nhắn cho khách/).fill(BUG_ANSWER);
    await owner.getByRole("button", { name: "Gửi trả lời" }).click();
    await owner.getByText("Đã gửi vào chuông của khách.").waitFor(WAIT);

    const bell = (await (await api("/api/notices", REPORTER)).json()) as {
      items: { bugId: number | null; body: string }[];
    };
    expect(bell.items.find((item) => item.bugId === bugId)?.body).toBe(BUG_ANSWER);
  }, 120_000);

  it("keeps every step in the audit log, newest first, with who did it and why", async () => {
    await open(owner, "nhat-ky");
    const table = owner.getByRole("table");
    const lines = async (): Promise<AuditLine[]> =>
      (
        await table
          .locator("tbody tr")
          .evaluateAll((rows) =>
            rows.map((row) => [...(row as HTMLTableRowElement).cells].map((cell) => cell.textContent?.trim() ?? "")),
          )
      ).map(([, who = "", action = "", target = "", reason = ""]) => ({ who, action, target, reason }));
    await expect.poll(async () => (await lines()).some((line) => line.action === "Trả lời báo lỗi"), WAIT).toBe(true);
    const audit = await lines();
    report.audit = audit;

    const steps: [string, (line: AuditLine) => boolean][] = [
      ["bug reply", (l) => l.action === "Trả lời báo lỗi" && l.who === OWNER],
      ["notice", (l) => l.action === "Gửi thông báo" && l.who === OWNER],
      ["lock", (l) => l.action === "Khoá tài khoản" && l.who === OWNER && l.reason === LOCK_REASON],
      ["lab", (l) => l.who === SALE && l.reason === LAB_REASON && l.target.includes(labId)],
      ["reject", (l) => l.who === SALE && l.reason === REJECT_REASON && l.target.includes(shareIds.rejected)],
      ["approve", (l) => l.who === SALE && l.reason === APPROVE_REASON && l.target.includes(shareIds.approved)],
      ["sale enrolled", (l) => l.action === "Cài ứng dụng xác thực" && l.who === SALE],
      ["invite", (l) => l.action === "Mời quản trị viên" && l.who === OWNER && l.reason === INVITE_REASON],
      ["owner enrolled", (l) => l.action === "Cài ứng dụng xác thực" && l.who === OWNER],
      ["bootstrap", (l) => l.action === "Tạo chủ app"],
    ];
    // One row for each step, none lost and none written twice.
    for (const [step, matches] of steps) expect(audit.filter(matches), step).toHaveLength(1);
    const places = steps.map(([step, matches]) => [step, audit.findIndex(matches)] as const);
    const order = [...places].sort((a, b) => a[1] - b[1]).map(([step]) => step);
    expect(order).toEqual(steps.map(([step]) => step));
    expect(audit.find(steps[2]![1])?.target).toContain(users.get(LOCKED)!.id);
  }, 120_000);
});
