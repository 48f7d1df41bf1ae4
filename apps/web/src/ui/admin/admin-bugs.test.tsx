// @vitest-environment jsdom
import { AppError, type BugCaseDetail, type BugReplies } from "@quilmora/application";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  bodyText,
  buttonByText,
  click,
  currentPath,
  fakeGateway,
  fieldByLabel,
  mount,
  settle,
  type,
  unmount,
} from "./admin-fakes.testing";
import { AdminBugsPage } from "./admin-bugs";

afterEach(unmount);

const REPLY_LABEL = "Lời nhắn cho khách (hiện ở chuông thông báo, không gửi email)";

const bug = (extra: Partial<BugCaseDetail> = {}): BugCaseDetail => ({
  id: 7,
  source: "manual",
  hits: 1,
  createdAt: Date.UTC(2026, 0, 5, 3),
  status: "new",
  email: "",
  platform: "windows",
  appVersion: "1.4.0",
  page: "/album/1",
  messageHead: "Không xuất được",
  hasShot: false,
  message: 'Bấm <a href="javascript:alert(1)">đây</a> thì treo',
  context: {
    appVersion: "1.4.0",
    platform: "windows",
    browser: "Chrome 140",
    os: "Windows 11",
    lang: "vi",
    viewport: "1280x800",
    theme: "light",
    page: "/album/1",
    errorCodes: [],
  },
  log: "",
  note: "",
  updatedAt: 0,
  ...extra,
});

async function mountBugs(path: string, overrides: Parameters<typeof fakeGateway>[0] = {}, refreshBugCount = vi.fn()) {
  const gateway = fakeGateway(overrides);
  await mount(<AdminBugsPage />, { gateway, path, context: { refreshBugCount } });
  await settle();
  return gateway;
}

describe("bug list", () => {
  it("reads unknown address-bar values as all statuses, page 1 and all sources", async () => {
    const gateway = await mountBugs("/quan-tri/bao-loi?tt=closed&trang=-3&nguon=email");
    expect(gateway.listBugs).toHaveBeenCalledWith("all", 1, { source: "all" });
  });

  it("keeps only the source when switching to the grouped view", async () => {
    const gateway = await mountBugs("/quan-tri/bao-loi?tt=new&nguon=tu-dong&dau=E%20%40%20a.ts&trang=2", {
      listBugGroups: vi.fn(async () => [
        {
          signature: "TypeError: x is null @ stage.ts:40",
          hits: 9,
          reports: 3,
          open: 2,
          firstSeen: 1,
          lastSeen: 2,
          versions: ["1.10.0", "1.2.0"],
          platforms: ["web"],
        },
      ]),
    });
    expect(gateway.listBugs).toHaveBeenCalledWith("new", 2, { source: "auto", signature: "E @ a.ts" });
    expect(bodyText()).toContain("Đang xem các ca của lỗi: E");
    await click(buttonByText("Gom theo lỗi"));
    await settle();
    expect(gateway.listBugGroups).toHaveBeenCalledWith("auto");
    expect(bodyText()).toContain("1.2.0, 1.10.0 · Web");
    expect(bodyText()).toContain("2 mới");
    await click(buttonByText("TypeError: x is null"));
    await settle();
    expect(gateway.listBugs).toHaveBeenLastCalledWith("all", 1, {
      source: "auto",
      signature: "TypeError: x is null @ stage.ts:40",
    });
  });

  it("shows a failed read with its code, or QMR-503 for one without", async () => {
    await mountBugs("/quan-tri/bao-loi", {
      listBugs: vi.fn(async () => Promise.reject(new AppError("QMR-502", "HTTP 401"))),
    });
    expect(bodyText()).toContain("QMR-502");
    unmount();
    await mountBugs("/quan-tri/bao-loi", { listBugs: vi.fn(async () => Promise.reject(new Error("boom"))) });
    expect(bodyText()).toContain("QMR-503");
  });
});

describe("bug case", () => {
  it("does not ask about a case id that is not a number", async () => {
    const gateway = await mountBugs("/quan-tri/bao-loi/abc");
    expect(bodyText()).toContain("Không tìm thấy ca này.");
    expect(gateway.getBug).not.toHaveBeenCalled();
  });

  it("shows what the reporter wrote as text, never as a link", async () => {
    await mountBugs("/quan-tri/bao-loi/7", { getBug: vi.fn(async () => bug()) });
    expect(bodyText()).toContain('Bấm <a href="javascript:alert(1)">đây</a> thì treo');
    expect(document.querySelector('a[href^="javascript"]')).toBeNull();
    expect(bodyText()).toContain("Email liên hệ: khách không để lại");
    expect(bodyText()).toContain("Khách không đính kèm nhật ký.");
  });

  it("changes the status and re-reads the badge; a refusal shows its code", async () => {
    const refreshBugCount = vi.fn();
    const gateway = await mountBugs(
      "/quan-tri/bao-loi/7",
      {
        getBug: vi.fn(async () => bug()),
        setBugNote: vi.fn(async () => ({ ok: false as const, reason: "login_required" })),
      },
      refreshBugCount,
    );
    await click(buttonByText("Đang xử lý"));
    expect(gateway.setBugStatus).toHaveBeenCalledWith(7, "doing");
    expect(refreshBugCount).toHaveBeenCalledTimes(1);
    expect(buttonByText("Đang xử lý").getAttribute("aria-pressed")).toBe("true");

    expect(buttonByText("Lưu ghi chú").disabled).toBe(true);
    await type(fieldByLabel<HTMLTextAreaElement>("Ghi chú (chỉ quản trị thấy)"), "gọi lại");
    expect(bodyText()).toContain("7/2000");
    await click(buttonByText("Lưu ghi chú"));
    expect(bodyText()).toContain("QMR-502");
  });
});

describe("bug replies", () => {
  it("sends the trimmed reply, clears it and reads the replies again", async () => {
    let replies: BugReplies = { canReply: true, rows: [] };
    const gateway = await mountBugs("/quan-tri/bao-loi/7", {
      getBug: vi.fn(async () => bug()),
      bugReplies: vi.fn(async () => replies),
      replyBug: vi.fn(async (_id: number, message: string) => {
        replies = {
          canReply: true,
          rows: [{ id: 1, message, createdAt: Date.UTC(2026, 0, 6), createdBy: "ky@quilmora.com", read: false }],
        };
        return { ok: true as const };
      }),
    });
    expect(buttonByText("Gửi trả lời").disabled).toBe(true);
    await type(fieldByLabel<HTMLTextAreaElement>(REPLY_LABEL), "  Đã sửa ở bản 1.4.1  ");
    await click(buttonByText("Gửi trả lời"));
    await settle();
    expect(gateway.replyBug).toHaveBeenCalledWith(7, "Đã sửa ở bản 1.4.1");
    expect(fieldByLabel<HTMLTextAreaElement>(REPLY_LABEL).value).toBe("");
    expect(bodyText()).toContain("Đã gửi vào chuông của khách.");
    expect(bodyText()).toContain("ky@quilmora.com · khách chưa đọc");
  });

  it.each([
    ["network", "QMR-501"],
    ["too_long", "QMR-509"],
  ])("shows a refusal %s as %s", async (reason, code) => {
    await mountBugs("/quan-tri/bao-loi/7", {
      getBug: vi.fn(async () => bug()),
      bugReplies: vi.fn(async () => ({ canReply: true, rows: [] })),
      replyBug: vi.fn(async () => ({ ok: false as const, reason })),
    });
    await type(fieldByLabel<HTMLTextAreaElement>(REPLY_LABEL), "Chào bạn");
    await click(buttonByText("Gửi trả lời"));
    expect(bodyText()).toContain(code);
    expect(fieldByLabel<HTMLTextAreaElement>(REPLY_LABEL).value).toBe("Chào bạn");
  });

  it("tells when the reporter has no account to reply to", async () => {
    await mountBugs("/quan-tri/bao-loi/7", { getBug: vi.fn(async () => bug()) });
    expect(bodyText()).toContain("Người báo chưa có tài khoản Quilmora nên không gửi được vào chuông.");
    expect(document.body.textContent).not.toContain("Gửi trả lời");
    expect(currentPath()).toBe("/quan-tri/bao-loi/7");
  });
});
