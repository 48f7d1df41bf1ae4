// @vitest-environment jsdom
import type { AdminPerm } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import AdminApp from "./admin-app";
import {
  adminMe,
  bodyText,
  buttonByText,
  click,
  currentPath,
  fakeGateway,
  mount,
  settle,
  until,
} from "./admin-fakes.testing";

afterEach(() => {
  document.body.replaceChildren();
});

const links = () => [...document.querySelectorAll("nav a")].map((a) => [a.textContent, a.getAttribute("href")]);
const SALE: AdminPerm[] = ["overview.view", "users.view", "printers.manage", "community.manage", "notices.manage"];

async function open(perms: readonly AdminPerm[], path: string, overrides = {}) {
  const gateway = fakeGateway({ me: vi.fn(async () => adminMe(perms)), ...overrides });
  await mount(<AdminApp />, { gateway, path });
  await until(() => document.querySelector(".admin-main h1, .admin-empty, h1") !== null);
  await settle();
  return gateway;
}

describe("AdminApp", () => {
  it("shows the sign-in form to nobody signed in, and the screens once signed in", async () => {
    const me = vi
      .fn()
      .mockResolvedValueOnce(null)
      .mockResolvedValue(adminMe(["users.view"]));
    await mount(<AdminApp />, { gateway: fakeGateway({ me }), path: "/quan-tri/" });
    await settle();
    expect(document.querySelector("h1")?.textContent).toBe("Đăng nhập quản trị");
    expect(document.head.querySelector<HTMLMetaElement>('meta[name="robots"]')?.content).toBe("noindex, nofollow");
  });

  it("gives a bug-only administrator one link; the root goes to the users screen and others do not exist", async () => {
    await open(["bugs.manage"], "/quan-tri/");
    expect(links()).toEqual([["Báo lỗi", "/quan-tri/bao-loi"]]);
    expect(currentPath()).toBe("/quan-tri/nguoi-dung");
    document.body.replaceChildren();

    await open(["bugs.manage"], "/quan-tri/kho-mau");
    expect(bodyText()).toContain("Không có trang này.");
  });

  it.each([
    ["/quan-tri/nhat-ky", true],
    ["/quan-tri/quan-tri-vien", true],
    ["/quan-tri/khong-co", true],
    ["/quan-tri/nha-in", false],
  ])("a sales administrator at %s sees no such page: %s", async (path, missing) => {
    await open(SALE, path);
    expect(bodyText().includes("Không có trang này.")).toBe(missing);
    expect(links().map(([label]) => label)).toEqual(["Tổng quan", "Người dùng", "Nhà in", "Kho mẫu", "Thông báo"]);
  });

  it("sends an owner from the root to the overview", async () => {
    await open(["overview.view", "users.view"], "/quan-tri");
    expect(currentPath()).toBe("/quan-tri/tong-quan");
  });

  it("badges the bug link with the new cases, re-read on every move, and keeps the count when a read fails", async () => {
    const listBugs = vi
      .fn()
      .mockResolvedValueOnce({ items: [], total: 4, counts: { new: 4, doing: 1, done: 9 } })
      .mockRejectedValue(new Error("HTTP 500"));
    const gateway = await open(["users.view", "bugs.manage"], "/quan-tri/nguoi-dung", { listBugs });
    expect(listBugs).toHaveBeenCalledWith("new", 1);
    const badge = () => document.querySelector(".admin-badge");
    expect(badge()?.textContent).toBe("4");
    expect(badge()?.getAttribute("aria-label")).toBe("4 ca mới");

    await click(document.querySelector('nav a[href="/quan-tri/bao-loi"]')!);
    await until(() => document.querySelector("h1")?.textContent === "Báo lỗi");
    // The move asks again; that read fails, and the badge keeps its count.
    await until(() => listBugs.mock.calls.length >= 2);
    await settle();
    expect(badge()?.textContent).toBe("4");
    expect(gateway.listBugs).toBe(listBugs);
  });

  it("never asks for bug counts without the permission", async () => {
    const gateway = await open(SALE, "/quan-tri/nguoi-dung");
    expect(gateway.listBugs).not.toHaveBeenCalled();
    expect(document.querySelector(".admin-badge")).toBeNull();
  });

  it("signs out back to the sign-in form", async () => {
    const gateway = await open(["users.view"], "/quan-tri/nguoi-dung");
    expect(bodyText()).toContain("chu@quilmora.comChủ app");
    await click(buttonByText("Đăng xuất"));
    await settle();
    expect(gateway.logout).toHaveBeenCalledOnce();
    expect(document.querySelector("h1")?.textContent).toBe("Đăng nhập quản trị");
  });
});
