// @vitest-environment jsdom
import type { AdminAuditRow, AdminMetrics } from "@quilmora/domain";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AskOptions } from "./admin-context";
import AdminAdminsPage from "./admin-admins";
import AdminAuditPage from "./admin-audit";
import {
  adminMe,
  bodyText,
  buttonByText,
  click,
  fakeGateway,
  mount,
  settle,
  type,
  unmount,
} from "./admin-fakes.testing";
import { perAlbum, trendText } from "./admin-metrics";
import AdminOverviewPage from "./admin-overview";
import AdminUsersPage, { hasNextPage } from "./admin-users";

afterEach(() => {
  unmount();
  vi.useRealTimers();
});

const searchBox = () => document.querySelector<HTMLInputElement>("input[type=search]")!;

async function advance(ms: number) {
  await act(async () => vi.advanceTimersByTimeAsync(ms));
}

describe("overview figures", () => {
  it.each([
    [12, 15, "-3"],
    [15, 12, "+3"],
    [7, 7, "+0"],
  ])("%i new accounts after %i shows the trend %s", (thisWeek, lastWeek, trend) => {
    expect(trendText(thisWeek, lastWeek)).toBe(trend);
  });

  it.each([
    [30, 10, "3"],
    [7, 0, "7"],
    [15, 7, "2,1"],
    [1, 3, "0,3"],
  ])("%i events over %i albums is %s per album", (n, first, shown) => {
    expect(perAlbum(n, first)).toBe(shown);
  });

  it("draws the funnel against its first step, names known values and shows error codes untranslated", async () => {
    const metrics: AdminMetrics = {
      days: 30,
      totals: {},
      funnel: [
        { event: "album_created", n: 0 },
        { event: "editor_opened", n: 12 },
        { event: "odd_event", n: 3 },
      ],
      top: {
        "error_shown.code": [{ value: "QMR-503", n: 2 }],
        "export_done.goal": [
          { value: "print", n: 5 },
          { value: "mystery", n: 1 },
        ],
        "auto_layout.style": [{ value: "tap-chi", n: 4 }],
        "album_created.source": [],
      },
      daily: [],
    };
    const gateway = fakeGateway({
      overview: vi.fn(async () => ({ users: 1234, newUsers7d: 12, newUsersPrev7d: 15 })),
      metrics: vi.fn(async () => metrics),
    });
    await mount(<AdminOverviewPage />, { gateway, context: {} });
    await settle();
    expect(gateway.metrics).toHaveBeenCalledWith(30);
    expect(document.querySelector("[data-testid=admin-trend]")?.textContent).toBe(
      "+12 tuần này (-3 so với tuần trước)",
    );
    const rows = [...document.querySelectorAll(".admin-metrics tbody tr")].map((row) =>
      [...row.querySelectorAll("td")].map((cell) => cell.textContent),
    );
    expect(rows).toEqual([
      ["Tạo album", "0", "0"],
      ["Mở trình sửa", "12", "12"],
      ["odd_event", "3", "3"],
    ]);
    const headings = [...document.querySelectorAll(".admin-top h3")].map((h) => h.textContent);
    expect(headings).toEqual(["Lỗi hay gặp", "Phong cách tự dàn trang", "Xuất để làm gì"]);
    expect(document.querySelector(".admin-top code")?.textContent).toBe("QMR-503");
    expect(bodyText()).toContain("Tạp chí: 4");
    expect(bodyText()).toContain("Đem đi in: 5");
    expect(bodyText()).toContain("mystery: 1");
    expect(document.querySelector('[title="print"]')).not.toBeNull();
    expect(document.querySelector('[title="mystery"]')).toBeNull();
  });

  it("says when the figures could not be loaded", async () => {
    const gateway = fakeGateway({ metrics: vi.fn(async () => null) });
    await mount(<AdminOverviewPage />, { gateway, context: {} });
    await settle();
    expect(bodyText()).toContain("Không tải được số liệu.");
    expect(bodyText()).toContain("Không tải được số liệu dùng app.");
  });
});

describe("users screen", () => {
  it.each([
    [0, 20, 20, false],
    [0, 20, 21, true],
    [1, 20, 40, false],
    [0, 50, 0, false],
  ])("page %i of %i rows with %i in all has a next page: %s", (page, size, total, next) => {
    expect(hasNextPage(page, size, total)).toBe(next);
  });

  it("asks with an empty search on page 0, searches once after the typing pauses, and starts again from page 0", async () => {
    vi.useFakeTimers();
    const users = vi.fn(async (_search: string, _filter: string, page: number) => ({
      total: 45,
      page,
      pageSize: 20,
      rows: [{ id: `u${page}`, email: `u${page}@x.vn`, createdAt: 1, lastLoginAt: 0, disabled: page === 1, note: "" }],
    }));
    await mount(<AdminUsersPage />, { gateway: fakeGateway({ users }), path: "/quan-tri/nguoi-dung", context: {} });
    await advance(0);
    expect(users.mock.calls).toEqual([["", "all", 0]]);
    expect(bodyText()).toContain("Chưa đăng nhập");

    await click(buttonByText("Sau"));
    await advance(0);
    expect(users).toHaveBeenLastCalledWith("", "all", 1);
    expect(bodyText()).toContain("u1@x.vnKhoá");

    for (const text of ["a", "an", "an@"]) {
      await type(searchBox(), text);
      await advance(100);
    }
    expect(users).toHaveBeenCalledTimes(2);
    await advance(300);
    expect(users.mock.calls.slice(2)).toEqual([["an@", "all", 0]]);

    await click(buttonByText("Sau"));
    await advance(0);
    await click(buttonByText("Đang khoá"));
    await advance(0);
    expect(users).toHaveBeenLastCalledWith("an@", "locked", 0);
  });

  it("locks a user through the confirmation, then reloads the pane and the list", async () => {
    const ask = vi.fn<(options: AskOptions) => void>();
    const detail = {
      user: { id: "u7", email: "an@x.vn", createdAt: 1, lastLoginAt: 0, disabled: false, note: "" },
      audit: [
        {
          id: 3,
          at: 1,
          actor: "admin:chu@quilmora.com",
          action: "user.note",
          target: "user:u7",
          reason: "gọi điện",
          data: {},
        },
      ],
    };
    const gateway = fakeGateway({ user: vi.fn(async () => detail) });
    await mount(<AdminUsersPage />, {
      gateway,
      path: "/quan-tri/nguoi-dung/u7",
      route: "/quan-tri/nguoi-dung/:userId",
      context: { ask, can: (perm) => perm === "users.lock" },
    });
    await settle();
    expect(bodyText()).toContain("Sửa ghi chú · chu@quilmora.com");
    await click(buttonByText("Khoá tài khoản"));
    const options = ask.mock.calls[0]![0];
    expect(options).toMatchObject({ title: "Khoá tài khoản?", confirm: "Khoá", danger: true });
    await options.run({ reason: "lừa đảo" }, "");
    expect(gateway.lockUser).toHaveBeenCalledWith("u7", true, { reason: "lừa đảo" });
    await act(async () => options.onDone!());
    await settle();
    expect(gateway.user).toHaveBeenCalledTimes(2);
    expect(gateway.users).toHaveBeenCalledTimes(2);
  });

  it("hides the account actions without the lock permission", async () => {
    const gateway = fakeGateway({
      user: vi.fn(async () => ({
        user: { id: "u7", email: "an@x.vn", createdAt: 1, lastLoginAt: 5, disabled: true, note: "" },
        audit: [],
      })),
    });
    await mount(<AdminUsersPage />, {
      gateway,
      path: "/quan-tri/nguoi-dung/u7",
      route: "/quan-tri/nguoi-dung/:userId",
      context: { can: () => false },
    });
    await settle();
    expect(bodyText()).toContain("Đang khoá");
    expect(bodyText()).not.toContain("Mở khoá");
    expect(bodyText()).toContain("Chưa có.");
  });
});

describe("administrators screen", () => {
  it("marks the own row without actions and asks a sensitive confirmation to change another's role", async () => {
    const ask = vi.fn<(options: AskOptions) => void>();
    const account = { status: "active" as const, hasTotp: true, invitedBy: null, createdAt: 1, lockedUntil: 0 };
    const gateway = fakeGateway({
      admins: vi.fn(async () => [
        { ...account, email: "chu@quilmora.com", role: "owner" as const },
        { ...account, email: "ban@quilmora.com", role: "sale" as const },
      ]),
    });
    await mount(<AdminAdminsPage />, { gateway, context: { ask, me: adminMe([]) } });
    await settle();
    const rows = [...document.querySelectorAll("tbody")[0]!.querySelectorAll("tr")];
    expect(rows[0]!.textContent).toContain("chu@quilmora.com (bạn)");
    expect(rows[0]!.querySelector("select")!.disabled).toBe(true);
    expect(rows[0]!.querySelectorAll("button")).toHaveLength(0);

    const select = rows[1]!.querySelector("select")!;
    await act(async () => {
      select.value = "tech";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    const options = ask.mock.calls[0]![0];
    expect(options).toMatchObject({ title: "Đổi ban@quilmora.com thành Kỹ thuật?", sensitive: true });
    await options.run({ reason: "chuyển bộ phận", totp: "123456" }, "");
    expect(gateway.updateAdmin).toHaveBeenCalledWith(
      "ban@quilmora.com",
      { role: "tech" },
      { reason: "chuyển bộ phận", totp: "123456" },
    );
  });

  it("invites with the sales role by default and clears the field once done", async () => {
    const ask = vi.fn<(options: AskOptions) => void>();
    const gateway = fakeGateway();
    await mount(<AdminAdminsPage />, { gateway, context: { ask } });
    await settle();
    expect(buttonByText("Mời").disabled).toBe(true);
    const email = document.querySelector<HTMLInputElement>("input[type=email]")!;
    await type(email, " moi@quilmora.com ");
    await click(buttonByText("Mời"));
    const options = ask.mock.calls[0]![0];
    expect(options).toMatchObject({ title: "Mời moi@quilmora.com làm Bán hàng?", sensitive: true });
    await options.run({ reason: "nhân viên mới", totp: "111111" }, "");
    expect(gateway.inviteAdmin).toHaveBeenCalledWith("moi@quilmora.com", "sale", {
      reason: "nhân viên mới",
      totp: "111111",
    });
    await act(async () => options.onDone!());
    await settle();
    expect(email.value).toBe("");
    expect(gateway.admins).toHaveBeenCalledTimes(2);
  });
});

describe("audit log", () => {
  const rows = (from: number, count: number): AdminAuditRow[] =>
    Array.from({ length: count }, (_, i) => ({
      id: from - i,
      at: 1,
      actor: "admin:chu@quilmora.com",
      action: i === 0 ? "admin.invite" : "custom.thing",
      target: "admin:ban@quilmora.com",
      reason: "r",
      data: {},
    }));

  it("searches once 300 ms after the last keystroke, and pages by the last shown id until a short load", async () => {
    vi.useFakeTimers();
    const audit = vi.fn(async (_search: string, before?: number) =>
      before === undefined ? rows(100, 50) : rows(50, 7),
    );
    await mount(<AdminAuditPage />, { gateway: fakeGateway({ audit }), context: {} });
    await advance(0);
    expect(audit.mock.calls).toEqual([[""]]);
    const first = document.querySelector("tbody tr")!;
    expect([...first.querySelectorAll("td")].map((cell) => cell.textContent).slice(1)).toEqual([
      "chu@quilmora.com",
      "Mời quản trị viên",
      "admin:ban@quilmora.com",
      "r",
    ]);
    expect(bodyText()).toContain("custom.thing");

    for (const text of ["b", "ba", "ban"]) {
      await type(searchBox(), text);
      await advance(299);
    }
    expect(audit).toHaveBeenCalledTimes(1);
    await advance(1);
    expect(audit.mock.calls.slice(1)).toEqual([["ban"]]);

    await click(buttonByText("Xem thêm"));
    await advance(0);
    expect(audit).toHaveBeenLastCalledWith("ban", 51);
    expect(document.querySelectorAll("tbody tr")).toHaveLength(57);
    expect(bodyText()).not.toContain("Xem thêm");
  });
});
