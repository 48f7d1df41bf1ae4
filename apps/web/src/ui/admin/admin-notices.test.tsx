// @vitest-environment jsdom
import type { AdminNoticeRow, NoticeAudience } from "@quilmora/application";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { bodyText, buttonByText, click, fakeGateway, fieldByLabel, mount, type, unmount } from "./admin-fakes.testing";
import { AdminNoticesPage } from "./admin-notices";

afterEach(() => {
  unmount();
  vi.useRealTimers();
});

const PASTE_LABEL = "Hoặc dán danh sách email (tối đa 2000; khi có thì bỏ qua các ô lọc ở trên)";
const FILTERS = ["Gửi cho", "Đăng ký từ ngày", "Đến ngày", "Đăng nhập trong (ngày)"];

async function advance(ms: number) {
  await act(async () => vi.advanceTimersByTimeAsync(ms));
}

async function choose(select: HTMLSelectElement, value: string) {
  await act(async () => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

async function check(box: HTMLInputElement) {
  await act(async () => box.click());
}

async function mountNotices(overrides: Parameters<typeof fakeGateway>[0] = {}) {
  vi.useFakeTimers();
  const gateway = fakeGateway(overrides);
  await mount(<AdminNoticesPage />, { gateway, context: {} });
  await advance(0);
  return gateway;
}

async function fillTitleAndBody() {
  await type(fieldByLabel("Tiêu đề"), "Bản mới");
  await type(fieldByLabel<HTMLTextAreaElement>("Nội dung"), "Có bản 2.0");
}

describe("notice audience", () => {
  it("asks the count once, 400 ms after the audience last changed, and drops an older answer", async () => {
    const answers: ((count: number) => void)[] = [];
    const asked: NoticeAudience[] = [];
    const gateway = await mountNotices({
      countNoticeAudience: vi.fn(
        (audience: NoticeAudience) =>
          new Promise<{ ok: true; count: number }>((resolve) => {
            asked.push(audience);
            answers.push((count) => resolve({ ok: true, count }));
          }),
      ),
    });
    await advance(400);
    expect(asked).toEqual([{ kind: "all" }]);
    await type(fieldByLabel("Đăng nhập trong (ngày)"), "3");
    await advance(200);
    await type(fieldByLabel("Đăng nhập trong (ngày)"), "30");
    await advance(399);
    expect(gateway.countNoticeAudience).toHaveBeenCalledTimes(1);
    await advance(1);
    expect(asked.at(-1)).toEqual({ kind: "all", activeDays: 30 });
    await act(async () => answers[0]!(999));
    expect(bodyText()).toContain("Đang đếm người nhận…");
    await act(async () => answers[1]!(12));
    expect(bodyText()).toContain("12 tài khoản sẽ nhận (đã loại tài khoản bị khoá).");
  });

  it("is the pasted list alone, with the filters disabled and kept as typed", async () => {
    const gateway = await mountNotices();
    await type(fieldByLabel("Đăng nhập trong (ngày)"), "7");
    await type(fieldByLabel<HTMLTextAreaElement>(PASTE_LABEL), "A@b.vn; a@b.vn");
    expect(FILTERS.map((label) => fieldByLabel(label).disabled)).toEqual([true, true, true, true]);
    await advance(400);
    expect(gateway.countNoticeAudience).toHaveBeenLastCalledWith({ kind: "all", emails: ["a@b.vn"] });
    await type(fieldByLabel<HTMLTextAreaElement>(PASTE_LABEL), "");
    expect(FILTERS.map((label) => fieldByLabel(label).disabled)).toEqual([false, false, false, false]);
    expect(fieldByLabel("Đăng nhập trong (ngày)").value).toBe("7");
    await advance(400);
    expect(gateway.countNoticeAudience).toHaveBeenLastCalledWith({ kind: "all", activeDays: 7 });
  });

  it("reads the signup days in Vietnam time", async () => {
    const gateway = await mountNotices();
    await type(fieldByLabel("Đăng ký từ ngày"), "2026-03-01");
    await advance(400);
    expect(gateway.countNoticeAudience).toHaveBeenLastCalledWith({
      kind: "all",
      signedFrom: Date.UTC(2026, 1, 28, 17),
    });
  });
});

describe("sending a notice", () => {
  it('allows a count of 0 only when guests see it too, and sends no expiry for "Không tự ẩn"', async () => {
    const gateway = await mountNotices({
      sendNotice: vi.fn(async () => ({ ok: true as const, id: 4, recipients: 0 })),
    });
    await fillTitleAndBody();
    await advance(400);
    const review = () => buttonByText("Xem lại trước khi gửi");
    expect(review().disabled).toBe(true);
    await check(fieldByLabel("Cũng hiện cho khách chưa đăng nhập (ai mở app cũng đọc được)"));
    await choose(fieldByLabel<HTMLSelectElement>("Tự ẩn sau"), "");
    await advance(400);
    expect(review().disabled).toBe(false);
    await click(review());
    expect(bodyText()).toContain(
      "Gửi cho 0 tài khoản và mọi khách chưa đăng nhập. Không sửa được sau khi gửi, chỉ thu hồi được.",
    );
    await click(buttonByText("Gửi ngay"));
    const sent = vi.mocked(gateway.sendNotice).mock.calls[0]![0];
    expect(sent).toEqual({ title: "Bản mới", body: "Có bản 2.0", audience: { kind: "all" }, forGuests: true });
    expect(bodyText()).toContain("Đã gửi cho 0 tài khoản.");
    expect(fieldByLabel("Tiêu đề").value).toBe("");
    expect(gateway.listNotices).toHaveBeenCalledTimes(2);
  });

  it("keeps an unsafe link from review and shows a refusal with its code", async () => {
    await mountNotices({
      countNoticeAudience: vi.fn(async () => ({ ok: true as const, count: 5 })),
      sendNotice: vi.fn(async () => ({ ok: false as const, reason: "no_recipients" })),
    });
    await fillTitleAndBody();
    await type(fieldByLabel("Link nút bấm (không bắt buộc)"), "javascript:alert(1)");
    await advance(400);
    expect(bodyText()).toContain("Link phải bắt đầu bằng http:// hoặc https://.");
    expect(buttonByText("Xem lại trước khi gửi").disabled).toBe(true);
    await type(fieldByLabel("Link nút bấm (không bắt buộc)"), "");
    await advance(400);
    await click(buttonByText("Xem lại trước khi gửi"));
    await click(buttonByText("Gửi ngay"));
    expect(bodyText()).toContain("QMR-509");
    expect(bodyText()).toContain("không có tài khoản nào khớp đối tượng đã chọn");
    expect(bodyText()).toContain("Xem lại trước khi gửi");
  });
});

const row = (extra: Partial<AdminNoticeRow>): AdminNoticeRow => ({
  id: 1,
  title: "Tin",
  body: "Nội dung",
  linkUrl: null,
  linkLabel: null,
  audience: { kind: "all", emailCount: 2 },
  recipients: 2,
  readCount: 1,
  createdBy: "ban@quilmora.com",
  createdAt: Date.UTC(2026, 0, 5),
  expiresAt: null,
  active: true,
  forGuests: false,
  ...extra,
});

describe("sent notices", () => {
  it("show each state and retract only after the second click", async () => {
    const gateway = await mountNotices({
      listNotices: vi.fn(async () => [
        row({ id: 1, title: "Đang hiện", forGuests: true }),
        row({ id: 2, title: "Cũ", expiresAt: Date.UTC(2020, 0, 1) }),
        row({ id: 3, title: "Rút", active: false }),
      ]),
    });
    expect(bodyText()).toContain("Danh sách 2 email + khách");
    expect(bodyText()).toContain("Đã hết hạn");
    expect(bodyText()).toContain("Đã thu hồi");
    await click(buttonByText("Thu hồi"));
    expect(gateway.retractNotice).not.toHaveBeenCalled();
    await click(buttonByText("Thu hồi thật"));
    expect(gateway.retractNotice).toHaveBeenCalledWith(1);
  });
});
