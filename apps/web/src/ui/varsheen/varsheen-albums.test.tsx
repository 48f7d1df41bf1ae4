// @vitest-environment jsdom
import type { VarsheenAlbumsResult, VarsheenProblem } from "@quilmora/application";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ConnectVarsheenButton } from "./connect";
import { click, fakeGateway, mount, partnerAlbum, settle, type Mounted } from "./fakes.testing";
import { useVarsheenAlbums, VarsheenAlbums, VarsheenInviteCard } from "./varsheen-albums";

let mounted: Mounted | null = null;
afterEach(() => {
  mounted?.unmount();
  mounted = null;
});

function HomeSection() {
  const model = useVarsheenAlbums();
  return (
    <>
      <VarsheenAlbums model={model} />
      {model.canConnect ? <VarsheenInviteCard /> : null}
    </>
  );
}

async function home(albums: VarsheenAlbumsResult, path = "/album") {
  const { gateway, answers } = fakeGateway({ albums });
  mounted = await mount(<HomeSection />, { varsheen: gateway }, { path });
  await settle();
  return { gateway, answers, page: mounted };
}

describe("connect outcome", () => {
  it("reports the wrong e-mail with the signed-in address once: the key leaves the address", async () => {
    const { page } = await home({ ok: false, reason: "not_connected" }, "/album?noi-varsheen=sai-email&x=1");
    expect(page.host.querySelector('[role="alert"]')?.textContent).toContain(
      "dùng email khác với email đăng nhập Quilmora (me@quilmora.test)",
    );
    expect(page.location()).toBe("/album?x=1");
    await click(page.button("Đóng thông báo"));
    expect(page.text()).not.toContain("email khác");
  });

  it.each([
    ["da-noi", "Đã kết nối Varsheen. Album Varsheen của bạn hiện ngay dưới đây."],
    ["tu-choi", "Bạn chưa cho phép Quilmora xem album Varsheen."],
    ["loi", "QMR-214"],
  ])("shows the note of %s", async (value, text) => {
    const { page } = await home({ ok: false, reason: "not_connected" }, `/album?noi-varsheen=${value}`);
    expect(page.text()).toContain(text);
  });

  it("shows nothing for any other value, and still removes the key", async () => {
    const { page } = await home({ ok: false, reason: "disabled" }, "/album?noi-varsheen=da-noi-roi");
    expect(page.host.querySelector(".varsheen-note, .error-note")).toBeNull();
    expect(page.location()).toBe("/album");
  });
});

describe("VarsheenAlbums", () => {
  it("shows 8 of 9 albums with a show-all button, and each card opens the new-album page", async () => {
    const albums = Array.from({ length: 9 }, (_, index) =>
      partnerAlbum(`p ${index}`, { customerName: index === 0 ? "Tuấn & Hằng" : "", likesCount: index === 0 ? 0 : 3 }),
    );
    const { page } = await home({ ok: true, albums });
    expect(page.text()).toContain("Đã kết nối tài khoản Varsheen studio@varsheen.test.");
    expect(page.host.querySelectorAll(".varsheen-card")).toHaveLength(8);
    const first = page.host.querySelector(".varsheen-card")!;
    expect(first.querySelector("h3")?.textContent).toBe("Tuấn & Hằng");
    expect(first.textContent).toContain("Khách chưa chọn ảnh · 20 ảnh");
    const cover = first.querySelector<HTMLAnchorElement>(".varsheen-card-cover")!;
    expect(cover.getAttribute("aria-label")).toBe('Tạo album Quilmora từ album Varsheen "Tuấn & Hằng"');
    expect(cover.getAttribute("href")).toBe("/album/moi?varsheen=p%200");
    await click(page.button("Xem tất cả 9 album"));
    expect(page.host.querySelectorAll(".varsheen-card")).toHaveLength(9);
  });

  it("has no show-all button for exactly 8 albums, and says so for none", async () => {
    const eight = Array.from({ length: 8 }, (_, index) => partnerAlbum(String(index)));
    const { page } = await home({ ok: true, albums: eight });
    expect(page.text()).not.toContain("Xem tất cả");
    page.unmount();
    mounted = null;
    const empty = await home({ ok: true, albums: [] });
    expect(empty.page.text()).toContain("Tài khoản Varsheen này chưa có album nào.");
  });

  it.each<[VarsheenProblem, boolean]>([
    ["network", true],
    ["unavailable", true],
    ["too_many", true],
    ["not_connected", false],
    ["disabled", false],
    ["login_required", false],
  ])("after %s offers a retry: %s", async (reason, retry) => {
    const { page, gateway, answers } = await home({ ok: false, reason });
    expect(page.text().includes("Chưa lấy được album trên Varsheen.")).toBe(retry);
    expect(page.host.querySelector(".varsheen-invite") !== null).toBe(reason === "not_connected");
    if (!retry) return;
    answers.albums = { ok: true, albums: [partnerAlbum("a")] };
    await click(page.button("Thử lại"));
    expect(gateway.albums).toHaveBeenCalledTimes(2);
    expect(page.host.querySelectorAll(".varsheen-card")).toHaveLength(1);
  });

  it("reads again when the user returns to the window after connecting elsewhere, and only while not linked", async () => {
    const { page, gateway, answers } = await home({ ok: false, reason: "not_connected" });
    answers.albums = { ok: true, albums: [partnerAlbum("a")] };
    await act(async () => globalThis.dispatchEvent(new Event("focus")));
    await settle();
    expect(gateway.status).toHaveBeenCalledTimes(2);
    expect(page.host.querySelectorAll(".varsheen-card")).toHaveLength(1);
    await act(async () => globalThis.dispatchEvent(new Event("focus")));
    expect(gateway.albums).toHaveBeenCalledTimes(2);
  });

  it("disconnects only after the question, then reads again", async () => {
    const { page, gateway, answers } = await home({ ok: true, albums: [partnerAlbum("a")] });
    await click(page.button("Ngắt kết nối"));
    expect(document.body.textContent).toContain("Ngắt kết nối Varsheen?");
    await click(document.querySelector<HTMLButtonElement>(".dialog-confirm button")!);
    expect(gateway.disconnect).not.toHaveBeenCalled();
    await click(page.button("Ngắt kết nối"));
    answers.albums = { ok: false, reason: "not_connected" };
    await click(document.querySelector<HTMLButtonElement>(".dialog-confirm .btn-danger")!);
    await settle();
    expect(gateway.disconnect).toHaveBeenCalledOnce();
    expect(page.host.querySelector(".varsheen-invite")).not.toBeNull();
  });
});

describe("ConnectVarsheenButton", () => {
  it.each([
    ["a consent page", { ok: true as const, url: "https://varsheen.test/dong-y?state=s" }, true],
    ["the local stand-in", { ok: true as const, url: "http://127.0.0.1:4100/dong-y" }, true],
    ["a script address", { ok: true as const, url: "javascript:alert(1)" }, false],
    ["a plain http host", { ok: true as const, url: "http://varsheen.test/dong-y" }, false],
    ["a refusal", { ok: false as const, reason: "unavailable" as const }, false],
  ])("follows %s: %s", async (_name, reply, follows) => {
    const { gateway } = fakeGateway({ connect: reply });
    const go = vi.fn();
    mounted = await mount(<ConnectVarsheenButton returnTo="/album/moi?varsheen=7" go={go} />, { varsheen: gateway });
    await click(mounted.button("Kết nối Varsheen"));
    await settle();
    expect(gateway.connect).toHaveBeenCalledWith("/album/moi?varsheen=7");
    expect(go.mock.calls).toEqual(follows ? [[reply.ok ? reply.url : ""]] : []);
    expect(mounted.text().includes("QMR-212")).toBe(!follows);
    expect(mounted.button(follows ? "Đang mở Varsheen…" : "Kết nối Varsheen")?.disabled).toBe(follows);
  });
});
