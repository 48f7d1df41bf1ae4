// Print labs tried as a new user would: the stand-in service with its object store, the web site it serves, and
// the shell in a window. On the web site a lab signs up with six large photos, confirms its e-mail from the
// mailbox and is listed once approved; in the shell the photographer finds labs by the browser's position,
// exports and attaches a PDF through the object store, cancels a second upload, and on reopening finds the usual
// lab chosen with the last order's copies.
import { execFile } from "node:child_process";
import { copyFile, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { CDPSession, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import { jpegSize, writeJpeg } from "./support/generated-jpeg";
import { fillNewAlbum } from "./support/new-album";
import { startService, type RunningService } from "./support/service";
import { signIn } from "./support/sign-in";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const WAIT = { timeout: 60_000 };
const PHOTOGRAPHER = "hoa-studio@studio.test";
const LAB = {
  name: "Xưởng in Cố Đô",
  email: "donhang@xuong-co-do.test",
  point: "16.4700, 107.5800",
};
/** From Huế, nearest first: the new lab, Đà Nẵng, Hải Phòng, the two Hà Nội labs, then the south. */
const FROM_HUE = { latitude: 16.4637, longitude: 107.5909 };
const EXPECTED_ORDER = [
  LAB.name,
  "In nhanh Sông Hàn",
  "Xưởng in Cảng Biển",
  "Xưởng in Ánh Dương",
  "Album Hoa Sen",
  "Photobook Bến Nghé",
  "In ảnh Chợ Lớn",
  "Album Tây Đô",
];

interface Mail {
  readonly to: string;
  readonly subject: string;
  readonly body: string;
}

describe("print labs", () => {
  const keep = process.env.QMR_E2E_KEEP;
  const report: Record<string, unknown> = {};
  let scratch: string;
  let service: RunningService;
  let shell: WindowShell;
  let page: Page;
  let origin: string;
  let photos: string[];
  let albumId = "";
  let labId = "";
  let firstLink = "";

  const mails = async (): Promise<Mail[]> =>
    ((await (await fetch(`${service.base}/api/dev/mails`)).json()) as { mails: Mail[] }).mails;
  const listedNames = async (): Promise<string[]> =>
    ((await (await fetch(`${service.base}/api/printers`)).json()) as { printers: { name: string }[] }).printers.map(
      (printer) => printer.name,
    );
  const rowNames = () =>
    page
      .locator("[data-printer] .printer-row-name")
      .evaluateAll((rows) => rows.map((row) => row.firstChild?.textContent ?? ""));

  beforeAll(async () => {
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-labs-"));
    // One large photo, copied: the page shrinks each on the lab's computer before it goes out.
    const original = path.join(scratch, "xuong.jpg");
    await writeJpeg(original, 4000, 3000, (i) => [(i >> 4) & 255, (i / 4000) & 255, 120]);
    photos = await Promise.all(
      Array.from({ length: 6 }, async (_, index) => {
        const file = path.join(scratch, `xuong-${index + 1}.jpg`);
        await copyFile(original, file);
        return file;
      }),
    );
    service = await startService();
    shell = await startWindowShell({ env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    origin = new URL(page.url()).origin;
  }, 180_000);

  afterAll(async () => {
    if (keep) {
      await mkdir(keep, { recursive: true });
      // Other files may keep their own keys in the same report.
      const file = path.join(keep, "report.json");
      const earlier = JSON.parse(await readFile(file, "utf8").catch(() => "{}")) as Record<string, unknown>;
      await writeFile(file, `${JSON.stringify({ ...earlier, ...report }, null, 2)}\n`);
    }
    const code = await shell?.stop();
    await service?.stop();
    await rm(scratch, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it(
    "on the web site a lab signs up with six photos, confirms its e-mail and is listed only once approved",
    { timeout: 180_000 },
    async () => {
      const browser = await launchChromium();
      const site = await browser.newPage();
      try {
        await site.goto(`${service.base}/nha-in/dang-ky`);
        await site.getByRole("heading", { name: "Bạn là nhà in? Đưa xưởng của bạn lên Quilmora" }).waitFor(WAIT);
        const fill: [string, string][] = [
          ["Tên thương hiệu", LAB.name],
          ["Tên theo giấy phép kinh doanh", "Công ty TNHH In Cố Đô"],
          ["Mã số thuế", "3301234567"],
          ["Giờ mở cửa", "7:30–17:30, nghỉ Chủ nhật"],
          ["Số nhà, đường, phường hoặc xã", "45 Lê Lợi, phường Thuận Hóa"],
          ["Hoặc dán toạ độ từ Google Maps", LAB.point],
          ["Người liên hệ", "Nguyễn Văn Huy"],
          ["Hotline", "+84 234 382 1234"],
          ["Email nhận đơn", LAB.email],
          ["Khổ in nhận làm", "20×20 đến 30×40 cm"],
          ["Số ngày làm thông thường", "5"],
          ["Cách thanh toán", "chuyển khoản"],
        ];
        for (const [label, value] of fill) await site.getByLabel(label).first().fill(value);
        await site.getByLabel("Tỉnh, thành").selectOption("hue");
        await site.getByLabel("Album mở phẳng (lay-flat)").check();
        await site.getByLabel("Thông tin trên là đúng sự thật.").check();
        await site.getByLabel("Đồng ý hiển thị thông tin và ảnh xưởng công khai trên Quilmora.").check();
        await site.getByLabel("Đồng ý nhận email đặt in do photographer gửi qua Quilmora.").check();
        const addPhotos = (kind: string, files: string[]) =>
          site.locator(`[data-photo-kind="${kind}"] input[type="file"]`).setInputFiles(files);
        await addPhotos("storefront", photos.slice(0, 1));
        await addPhotos("workshop", photos.slice(1, 3));
        await addPhotos("sample", photos.slice(3, 6));
        await site.getByTitle("Bản đồ vị trí xưởng").waitFor(WAIT);

        await site.getByRole("button", { name: "Gửi hồ sơ" }).click();
        await site.getByRole("heading", { name: "Đã gửi hồ sơ. Bạn mở email để xác nhận" }).waitFor(WAIT);
        await expect.poll(async () => (await mails()).some((mail) => mail.to === LAB.email), WAIT).toBe(true);
        const mail = (await mails()).find((entry) => entry.to === LAB.email)!;
        report.signupMail = { subject: mail.subject, body: mail.body };
        const link = /^http:\/\/\S+$/m.exec(mail.body)?.[0];
        labId = /mã hồ sơ (\S+)\)/.exec(mail.body)?.[1] ?? "";
        expect(link, mail.body).toBeTruthy();
        expect(labId, mail.body).not.toBe("");
        await site.goto(link!);
        await site.waitForURL(`${service.base}/nha-in/dang-ky?xac-nhan=ok`, WAIT);
        await site.getByText("Đã xác nhận email. Hồ sơ đang chờ duyệt").waitFor(WAIT);
        expect(await listedNames()).not.toContain(LAB.name);
      } finally {
        await browser.close();
      }

      const approved = await fetch(`${service.base}/api/dev/printers/status`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ id: labId, status: "verified" }),
      });
      expect(approved.status).toBe(200);
      const listed = (await (await fetch(`${service.base}/api/printers`)).json()) as {
        printers: { id: string; photos: { kind: string; url: string }[] }[];
      };
      const lab = listed.printers.find((printer) => printer.id === labId);
      expect(lab?.photos.map((photo) => photo.kind)).toEqual([
        "storefront",
        "workshop",
        "workshop",
        "sample",
        "sample",
        "sample",
      ]);
      const photo = await fetch(new URL(lab!.photos[0]!.url, service.base));
      expect(photo.status).toBe(200);
      expect(jpegSize(Buffer.from(await photo.arrayBuffer()))).toEqual({ width: 1600, height: 1200 });
    },
  );

  it(
    "in the shell, the browser's position orders the labs by distance; an exported PDF is attached and named",
    { timeout: 240_000 },
    async () => {
      await signIn(page, service, `${origin}/album`, PHOTOGRAPHER);
      await page.goto(`${origin}/album/moi`);
      albumId = await fillNewAlbum(page, "Cưới Hoa & Bảo");

      // The print section's PDF preset is what the printer section exports.
      await page.goto(`${origin}/album/${albumId}/xuat`);
      await page
        .getByRole("combobox", { name: "Quy cách xưởng in" })
        .selectOption({ label: "Chuẩn phổ biến: PDF 300 DPI, xén 3 mm" });
      await page.getByRole("button", { name: "Gửi nhà in" }).click();
      await page.getByRole("heading", { name: "Chọn nhà in gần bạn" }).waitFor(WAIT);

      const browserSession = await shell.browser.newBrowserCDPSession();
      await browserSession.send("Browser.grantPermissions", { origin, permissions: ["geolocation"] });
      const devtools: CDPSession = await page.context().newCDPSession(page);
      await devtools.send("Emulation.setGeolocationOverride", { ...FROM_HUE, accuracy: 20 });
      await page.getByRole("button", { name: "Dùng vị trí của tôi" }).click();
      await expect.poll(rowNames, WAIT).toEqual(EXPECTED_ORDER);
      expect(await page.getByLabel("Bạn ở đâu?").inputValue()).toBe("");

      await page.locator(`[data-printer="${labId}"]`).click();
      await page.getByLabel("Họ tên").fill("Lê Thị Hoa");
      await page.getByLabel("Điện thoại", { exact: true }).fill("0905 123 456");
      await page.getByLabel("Số cuốn").fill("4");
      await page.getByLabel("Tôi đồng ý lưu tạm file in 7 ngày để gửi cho nhà in.").check();
      await page.getByText("Sẽ xuất: PDF 300 DPI").waitFor(WAIT);

      // The bytes the page puts, as it puts them: the export itself.
      await page.evaluate(() => {
        const send = XMLHttpRequest.prototype.send;
        XMLHttpRequest.prototype.send = function (body) {
          if (body instanceof Blob) (window as unknown as { qmrPut: Blob[] }).qmrPut.push(body);
          return send.call(this, body);
        };
        (window as unknown as { qmrPut: Blob[] }).qmrPut = [];
      });
      await page.getByRole("button", { name: "Xuất bản in rồi đính kèm" }).click();
      const uploadedList = page.locator(".printer-uploaded li");
      await expect.poll(() => uploadedList.count(), { timeout: 180_000 }).toBe(1);
      expect(await page.getByLabel("File gửi in").inputValue()).toMatch(/^PDF 300 DPI, sRGB/);
      const exported = Buffer.from(
        await page.evaluate(async () => {
          const blobs = (window as unknown as { qmrPut: Blob[] }).qmrPut;
          if (blobs.length !== 1) throw new Error(`${blobs.length} uploads`);
          const bytes = new Uint8Array(await blobs[0]!.arrayBuffer());
          let text = "";
          for (let at = 0; at < bytes.length; at += 32_768)
            text += String.fromCharCode(...bytes.subarray(at, at + 32_768));
          return btoa(text);
        }),
        "base64",
      );

      await page.getByRole("button", { name: `Soạn thư gửi ${LAB.name}` }).click();
      const body = await page.getByLabel("Nội dung thư").inputValue();
      report.mail = {
        to: await page.locator(".printer-mail-to strong").innerText(),
        subject: await page.getByLabel("Tiêu đề").inputValue(),
        body,
      };
      firstLink = /^- (http:\/\/127\.0\.0\.1:\d+\/\S+) \(tải được tới hết ngày/m.exec(body)?.[1] ?? "";
      expect(firstLink, body).not.toBe("");
      expect(body).toContain("- Số cuốn: 4");
      const download = await fetch(firstLink);
      expect(download.status).toBe(200);
      const uploaded = Buffer.from(await download.arrayBuffer());
      const folder = keep ?? scratch;
      await mkdir(folder, { recursive: true });
      await writeFile(path.join(folder, "exported.pdf"), exported);
      await writeFile(path.join(folder, "uploaded.pdf"), uploaded);
      await run("cmp", [path.join(folder, "exported.pdf"), path.join(folder, "uploaded.pdf")]);
      const { stdout } = await run("pdfinfo", [path.join(folder, "uploaded.pdf")]);
      expect(stdout).toMatch(/Pages:\s+1\b/);
    },
  );

  it(
    "a cancelled upload keeps the earlier link, and reopening preselects the usual lab with its last copies",
    { timeout: 240_000 },
    async () => {
      await page.getByRole("button", { name: "Lưu làm nhà in quen" }).last().click();
      await page.getByRole("button", { name: "Sửa lại" }).click();
      await page.getByLabel("Tôi đồng ý lưu tạm file in 7 ngày để gửi cho nhà in.").check();

      // The second file's PUT is held until the line is slow (the export before it goes through the shell's own
      // server and must not be slowed), so that the upload is still under way when it is cancelled.
      const devtools = await page.context().newCDPSession(page);
      const store = new URL(firstLink).origin;
      let held: (() => Promise<void>) | undefined;
      const putHeld = new Promise<void>((resolve) => {
        devtools.on("Fetch.requestPaused", (event: { requestId: string; request: { method: string } }) => {
          const go = () => devtools.send("Fetch.continueRequest", { requestId: event.requestId }).then(() => undefined);
          if (event.request.method !== "PUT") return void go().catch(() => undefined);
          held = go;
          resolve();
        });
      });
      await devtools.send("Network.enable");
      await devtools.send("Fetch.enable", { patterns: [{ urlPattern: `${store}/*`, requestStage: "Request" }] });
      const line = (uploadThroughput: number) =>
        devtools.send("Network.emulateNetworkConditions", {
          offline: false,
          latency: 0,
          downloadThroughput: -1,
          uploadThroughput,
        });
      await page.getByRole("button", { name: "Xuất bản in rồi đính kèm" }).click();
      await putHeld;
      await line(16 * 1024);
      await held!();
      await page.getByText(/^Đang tải lên /).waitFor(WAIT);
      await page.getByRole("button", { name: "Huỷ" }).click();
      await page.getByText(/^Đang tải lên /).waitFor({ state: "detached", ...WAIT });
      await line(-1);
      await devtools.send("Fetch.disable");
      expect(await page.locator(".printer-uploaded li").count()).toBe(1);
      expect(await page.locator(".error-note").count()).toBe(0);
      await page.getByRole("button", { name: `Soạn thư gửi ${LAB.name}` }).click();
      const body = await page.getByLabel("Nội dung thư").inputValue();
      expect(body).toContain(`- ${firstLink} (tải được tới hết ngày`);
      expect(body.match(/^- http:\/\/127\.0\.0\.1/gm)).toHaveLength(1);

      await page.goto(`${origin}/album/${albumId}/xuat?muc=nha-in`);
      await page.locator(`[data-printer="${labId}"][aria-pressed="true"]`).waitFor(WAIT);
      expect(await page.getByLabel("Số cuốn").inputValue()).toBe("4");
      await page.getByText(`Đã điền sẵn quy cách lần trước bạn gửi ${LAB.name}.`).waitFor(WAIT);
      await page.getByRole("heading", { name: "Nhà in quen" }).waitFor(WAIT);
    },
  );
});
