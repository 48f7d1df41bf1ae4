// The community library tried as two new users would: the stand-in service (its clock moved past the new-account
// wait), the shell, and Chromium. A sets up a public author page and shares her own layouts (one holding a QR code
// and the couple's real names and date); the development review approves two and rejects one. B finds A's layout
// under her studio name, takes it twice, reports it twice, and loses the two-page layout when printing on sheets.
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import type { Element, LayoutTemplate } from "@quilmora/domain";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { photoEl, textEl } from "../../packages/domain/src/testing/album-fixture";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { fillNewAlbum } from "./support/new-album";
import { signIn } from "./support/sign-in";

const WAIT = { timeout: 60_000 };
const AUTHOR = "Studio Ánh Dương";
const SLUG = "studio-anh-duong";
const A_EMAIL = "anh-duong@studio.test";
const B_EMAIL = "khoa-le@studio.test";
const REJECT_REASON = "Bố cục trùng ý với mẫu khác";

const layout = (
  id: string,
  name: string,
  kind: LayoutTemplate["kind"],
  slots: number,
  elements: readonly Element[],
): LayoutTemplate => ({
  id,
  name,
  category: "Mẫu của tôi",
  kind,
  photoCount: slots,
  background: { type: "color", color: "#FBF7F2" },
  elements: elements.map((element, index) => ({ ...element, id: `${id}-${index}` })),
  slotOrientation: Array.from({ length: slots }, () => "portrait" as const),
});

const frame = (slot: number, x: number, y: number, w: number, h: number) =>
  photoEl("f", null, slot, { x, y, w, h, crop: { x: 50, y: 40, zoom: 1 } });
const line = (text: string, font: string, x: number, y: number, w: number, h: number) =>
  textEl("t", { text, font, x, y, w, h });

/** The couple's wedding card: their names, their date and the QR code of their private film. */
const CARD = layout("u-1000000000000001", "Thiệp Minh Lan", "page", 1, [
  frame(0, 12, 8, 47, 63),
  line("Minh ♥ Lan", "Playfair Display", 62, 30, 33, 9),
  line("12.11.2026", "Montserrat", 62, 44, 30, 6),
  {
    id: "q",
    type: "qr",
    url: "https://phim.anhduong.vn/minh-lan-rieng-tu",
    size: 21,
    modules: "f1e3a5".repeat(19).slice(0, 111),
    color: "#1D1D1F",
    bg: null,
    ratio: 1,
    x: 70,
    y: 75,
    w: 14,
    h: 14,
    rotation: 0,
    opacity: 1,
    locked: false,
  },
]);
const SPREAD = layout("u-1000000000000002", "Đồi thông hai trang", "spread", 2, [
  frame(0, 4, 10, 28, 80),
  frame(1, 36, 10, 28, 80),
  line("Đà Lạt", "Montserrat", 70, 40, 25, 10),
]);
const CORNER = layout("u-1000000000000003", "Góc nhỏ ban mai", "page", 2, [
  frame(0, 10, 10, 35, 35),
  frame(1, 55, 55, 35, 35),
  line("Ban mai", "Playfair Display", 10, 60, 40, 8),
]);

interface ShareRequest {
  readonly layout: LayoutTemplate;
  readonly meta: Record<string, unknown>;
  readonly clientRef: string;
  readonly preview: string;
  readonly ownWork: boolean;
}

describe("community layouts", () => {
  const keep = process.env.QMR_E2E_KEEP;
  const report: Record<string, unknown> = {};
  let session: DesktopSession;
  let page: Page;
  let origin = "";
  /** What the page sent to share, and the service's id for it, by local layout id. */
  const shared = new Map<string, { request: ShareRequest; id?: string }>();

  const service = () => session.service;
  const cellOf = (name: string) =>
    page.locator(".layout-cell", { has: page.getByRole("button", { name: new RegExp(`^Áp mẫu ${name},`) }) });
  const toast = (text: string) => page.getByText(text, { exact: true });
  const review = async (localId: string, action: "approve" | "reject", reason = "") => {
    const id = shared.get(localId)?.id;
    expect(id, `no service id for ${localId}`).toBeTruthy();
    const reply = await fetch(`${service().base}/api/dev/community/review`, {
      method: "POST",
      headers: { "content-type": "application/json" },
      body: JSON.stringify({ id, action, reason }),
    });
    expect(reply.status).toBe(200);
  };
  /** The signed-in account's id on the service, which keys its layouts on this computer. */
  const accountId = () =>
    page.evaluate(async () => ((await (await fetch("/api/auth/me")).json()) as { user: { id: string } }).user.id);
  /** The signed-in account's own layouts as the page stored them. */
  const ownLayouts = async () => {
    const key = `quilmora.layouts.${await accountId()}`;
    return page.evaluate((name) => {
      const stored = localStorage.getItem(name);
      return stored ? (JSON.parse(stored) as { custom: { id: string; name: string }[] }).custom : [];
    }, key);
  };
  /** The layouts tab of the editor showing one set. */
  const showLayoutSet = async (set: string) => {
    await page.locator(".stage-trim").waitFor(WAIT);
    await page.getByRole("tab", { name: "Mẫu", exact: true }).click();
    await page.getByLabel("Bộ mẫu").selectOption({ label: set });
  };
  /** A new album of the signed-in user, open in the editor. */
  const openNewAlbum = async (albumName: string) => {
    await page.goto(`${origin}/album/moi`);
    await page.goto(`${origin}/album/${await fillNewAlbum(page, albumName)}`);
  };

  beforeAll(async () => {
    session = await openDesktopSession({ viewport: { width: 1600, height: 1000 }, editorGuideSeen: true });
    page = session.page;
    origin = session.shell.origin;
    page.on("response", (response) => {
      const request = response.request();
      if (request.method() !== "POST" || new URL(request.url()).pathname !== "/api/community/layouts") return;
      const body = request.postDataJSON() as ShareRequest;
      shared.set(body.clientRef, { request: body });
      void response
        .json()
        .then((reply: { ok?: boolean; id?: string }) => {
          if (reply.ok) shared.set(body.clientRef, { request: body, id: reply.id });
        })
        .catch(() => undefined);
    });
  }, 120_000);

  afterAll(async () => {
    if (keep) {
      await mkdir(keep, { recursive: true });
      const card = shared.get(CARD.id)?.request;
      if (card) await writeFile(path.join(keep, "share.json"), `${JSON.stringify(card, null, 2)}\n`);
      await writeFile(path.join(keep, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    }
    await session?.close();
  });

  it(
    "A saves a public author profile and shares her wedding card without its QR code and real texts",
    { timeout: 240_000 },
    async () => {
      await signIn(page, service(), `${origin}/album`, A_EMAIL);
      // Sharing waits for an account's first day.
      await fetch(`${service().base}/api/dev/clock`, {
        method: "POST",
        headers: { "content-type": "application/json" },
        body: JSON.stringify({ advanceMs: 25 * 3600_000 }),
      });
      // A's own layouts, as saving pages and importing PSD files would have left them.
      await page.evaluate(
        ([key, custom]) => localStorage.setItem(key, JSON.stringify({ custom, favorites: [], usage: {} })),
        [`quilmora.layouts.${await accountId()}`, [CARD, SPREAD, CORNER]] as const,
      );
      await openNewAlbum("Cưới Minh Lan");
      await showLayoutSet("Mẫu của tôi (3)");

      await page.getByRole("button", { name: "Mẫu tôi đã chia sẻ" }).click();
      const board = page.getByRole("dialog", { name: "Mẫu tôi đã chia sẻ" });
      const profile = board.getByRole("form", { name: "Hồ sơ tác giả" });
      await profile.getByLabel("Tên hiển thị").fill(AUTHOR);
      await profile.getByLabel("Công khai trang tác giả").check();
      await profile.getByRole("button", { name: "Lưu hồ sơ" }).click();
      await profile.getByText("Đã lưu hồ sơ tác giả.").waitFor(WAIT);
      await profile.getByRole("link", { name: `Xem trang tác giả của bạn: /tac-gia/${SLUG}/` }).waitFor(WAIT);
      await board.getByRole("button", { name: "Đóng" }).first().click();
      await board.waitFor({ state: "detached", ...WAIT });

      await cellOf(CARD.name).click({ button: "right" });
      await page.getByRole("menuitem", { name: "Chia sẻ lên kho cộng đồng" }).click();
      const dialog = page.getByRole("dialog", { name: "Chia sẻ lên kho cộng đồng" });
      // The couple's names and date are replaced by sample texts before anything is drawn or sent.
      expect(await dialog.getByLabel("Chữ mẫu 1").inputValue()).toBe("Tên của bạn");
      expect(await dialog.getByLabel("Chữ mẫu 2").inputValue()).toBe("Ngày đáng nhớ");
      await dialog.getByLabel("Mẫu do tôi tự thiết kế, không chép của ai.").check();
      await dialog.getByLabel("Tôi đồng ý cho mọi người dùng mẫu này, kể cả cho album bán cho khách.").check();
      await dialog.getByRole("img", { name: "Ảnh xem trước mẫu sẽ chia sẻ" }).waitFor(WAIT);
      await dialog.getByRole("button", { name: "Gửi chờ duyệt" }).click();
      await toast("Đã gửi mẫu. Admin duyệt xong, mẫu sẽ hiện trong Kho cộng đồng.").waitFor(WAIT);

      const badge = cellOf(CARD.name).getByText("Chờ duyệt", { exact: true });
      await badge.waitFor(WAIT);
      report.badge = await badge.innerText();

      await expect.poll(() => shared.get(CARD.id)?.id, WAIT).toBeTruthy();
      const sent = shared.get(CARD.id)!.request;
      expect(sent.ownWork).toBe(true);
      expect(sent.layout.elements.map((element) => element.type).sort()).toEqual(["photo", "text", "text"]);
      expect(sent.layout.elements.flatMap((element) => (element.type === "text" ? [element.text] : []))).toEqual([
        "Tên của bạn",
        "Ngày đáng nhớ",
      ]);
      const whole = JSON.stringify(sent);
      for (const secret of ["Minh ♥ Lan", "12.11.2026", "minh-lan-rieng-tu"]) expect(whole).not.toContain(secret);
      // WebP, as Chromium writes it.
      expect(sent.preview.startsWith("UklG")).toBe(true);
    },
  );

  it(
    "shares two more at once; the rejected one is told once and not again after a reload",
    { timeout: 240_000 },
    async () => {
      await page.getByRole("button", { name: "Chia sẻ nhiều mẫu" }).click();
      const dialog = page.getByRole("dialog", { name: "Chia sẻ nhiều mẫu" });
      await dialog.getByLabel("Các mẫu này do tôi tự thiết kế, không chép của ai.").check();
      await dialog.getByLabel("Tôi đồng ý cho mọi người dùng các mẫu này, kể cả cho album bán cho khách.").check();
      await dialog.getByRole("button", { name: "Gửi 2 mẫu chờ duyệt" }).click();
      // Every layout went: the dialog closes by itself and the editor says so.
      await toast("Đã gửi 2 mẫu. Admin duyệt xong, mẫu sẽ hiện trong Kho cộng đồng.").waitFor(WAIT);
      await dialog.waitFor({ state: "detached", ...WAIT });
      await expect.poll(() => [shared.get(SPREAD.id)?.id, shared.get(CORNER.id)?.id].every(Boolean), WAIT).toBe(true);

      await review(CARD.id, "approve");
      await review(SPREAD.id, "approve");
      await review(CORNER.id, "reject", REJECT_REASON);

      await page.reload();
      await showLayoutSet("Mẫu của tôi (3)");
      const notice = page
        .getByRole("status")
        .filter({ hasText: "Layout này không được duyệt lên kho, bạn hãy cải tiến thêm và gửi lại nhé" });
      await notice.waitFor(WAIT);
      report.notice = await notice.innerText();
      expect(report.notice).toContain(`${CORNER.name}: ${REJECT_REASON}`);
      await notice.getByRole("button", { name: "Đã hiểu" }).click();
      await notice.waitFor({ state: "detached", ...WAIT });

      await page.reload();
      await showLayoutSet("Mẫu của tôi (3)");
      // The submissions are read again: the badges say so, and the notice stays away.
      await cellOf(CORNER.name).getByText("Chưa được duyệt", { exact: true }).waitFor(WAIT);
      await cellOf(CARD.name).getByText("Đã lên kho", { exact: true }).waitFor(WAIT);
      expect(await notice.count()).toBe(0);
    },
  );

  it("B finds the card under the studio name, takes it twice and reports it twice", { timeout: 240_000 }, async () => {
    await page.getByRole("menubar").getByRole("menuitem", { name: "Tài khoản" }).click();
    await page.getByRole("menuitem", { name: `Đăng xuất (${A_EMAIL})` }).click();
    await page.waitForURL(`${origin}/dang-nhap`, WAIT);
    await signIn(page, service(), `${origin}/album`, B_EMAIL);
    await openNewAlbum("Kỷ yếu lớp 12A");
    await showLayoutSet("Kho cộng đồng");

    const entryName = `Dùng mẫu ${CARD.name}, 1 ảnh, của ${AUTHOR}`;
    const entry = page.getByRole("button", { name: entryName, exact: true });
    await entry.waitFor(WAIT);
    const author = page.getByRole("listitem").filter({ has: entry }).getByRole("link", { name: AUTHOR, exact: true });
    expect(new URL((await author.getAttribute("href"))!, origin).pathname).toBe(`/tac-gia/${SLUG}/`);
    expect(await author.getAttribute("target")).toBe("_blank");
    const authorPage = await fetch(`${service().base}/tac-gia/${SLUG}/`);
    expect(authorPage.status).toBe(200);
    expect(await authorPage.text()).toContain(AUTHOR);

    const added = toast(`Đã thêm "${CARD.name}" vào Mẫu của tôi`);
    for (let round = 1; round <= 2; round++) {
      await expect.poll(() => entry.isEnabled(), WAIT).toBe(true);
      await entry.click();
      await expect.poll(async () => (await ownLayouts()).length, WAIT).toBe(round);
    }
    await added.first().waitFor(WAIT);
    const taken = await ownLayouts();
    expect(taken.map((item) => item.name)).toEqual([CARD.name, CARD.name]);
    expect(taken.every((item) => /^cd/.test(item.id))).toBe(true);
    expect(new Set(taken.map((item) => item.id)).size).toBe(2);

    const sendReport = async () => {
      await page.getByRole("button", { name: `Báo cáo mẫu ${CARD.name}`, exact: true }).click();
      const dialog = page.getByRole("dialog", { name: `Báo cáo mẫu "${CARD.name}"` });
      await dialog.getByRole("button", { name: "Gửi báo cáo" }).click();
      await dialog.waitFor({ state: "detached", ...WAIT });
    };
    await sendReport();
    await toast("Đã gửi báo cáo. Cảm ơn bạn.").waitFor(WAIT);
    await sendReport();
    const again = toast("Bạn đã báo cáo mẫu này rồi.");
    await again.waitFor(WAIT);
    report.reportAgain = await again.innerText();
  });

  it("hides the two-page layout once the album is printed on separate sheets", { timeout: 120_000 }, async () => {
    const spreadEntry = page.getByRole("button", {
      name: `Dùng mẫu ${SPREAD.name}, 2 ảnh, của ${AUTHOR}`,
      exact: true,
    });
    const cardEntry = page.getByRole("button", { name: `Dùng mẫu ${CARD.name}, 1 ảnh, của ${AUTHOR}`, exact: true });
    await spreadEntry.waitFor(WAIT);
    await page.getByRole("button", { name: "In tờ rời" }).click();
    await spreadEntry.waitFor({ state: "detached", ...WAIT });
    expect(await cardEntry.isVisible()).toBe(true);
  });
});
