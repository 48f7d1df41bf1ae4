// @vitest-environment jsdom
import type { AdminCommunityItem, AdminPrinter } from "@quilmora/domain";
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AskOptions } from "./admin-context";
import { bodyText, buttonByText, click, fakeGateway, mount, settle, unmount } from "./admin-fakes.testing";
import { AdminCommunityPage } from "./admin-moderation-community";
import { AdminPrintersPage, COORDS_MISSING } from "./admin-moderation-printers";

afterEach(() => {
  unmount();
  vi.restoreAllMocks();
});

const lab = (extra: Partial<AdminPrinter> = {}): AdminPrinter => ({
  id: "lab-1",
  slug: null,
  source: "seed",
  status: "unverified",
  name: "In Ảnh Sài Gòn",
  email: "don@inanh.vn",
  profile: { province: "79", address: "12 Lê Lợi", phone: "0909000000", lat: 10.77, lng: 106.7 },
  emailVerified: false,
  adminNote: "",
  createdAt: Date.UTC(2026, 0, 2),
  updatedAt: Date.UTC(2026, 0, 2),
  photos: [],
  ...extra,
});

async function mountPrinters(printers: AdminPrinter[], overrides: Parameters<typeof fakeGateway>[0] = {}) {
  const asked: AskOptions[] = [];
  const gateway = fakeGateway({ printers: vi.fn(async () => printers), ...overrides });
  await mount(<AdminPrintersPage />, { gateway, context: { ask: (options) => asked.push(options) } });
  await settle();
  return { gateway, asked };
}

describe("lab corrections", () => {
  it("refuse coordinates without a number pair in the dialog and send a typed pair", async () => {
    const { gateway, asked } = await mountPrinters([lab()]);
    await click(buttonByText("Sửa toạ độ"));
    const options = asked[0]!;
    expect(options.title).toBe("Sửa toạ độ (vĩ độ, kinh độ) của In Ảnh Sài Gòn");
    expect(options.extra).toEqual({ label: "toạ độ (vĩ độ, kinh độ) mới", placeholder: "10.77, 106.7" });

    expect(await options.run({ reason: "gọi điện xác minh" }, "Quận 1")).toEqual({ ok: false, reason: COORDS_MISSING });
    expect(gateway.updatePrinter).not.toHaveBeenCalled();

    await options.run({ reason: "gọi điện xác minh" }, "10.7769 ; 106.7009");
    expect(gateway.updatePrinter).toHaveBeenCalledWith(
      "lab-1",
      { lat: 10.7769, lng: 106.7009 },
      { reason: "gọi điện xác minh" },
    );
  });

  it("send other fields as typed", async () => {
    const { gateway, asked } = await mountPrinters([lab()]);
    await click(buttonByText("Sửa email"));
    await asked[0]!.run({ reason: "xưởng báo" }, "moi@inanh.vn");
    expect(gateway.updatePrinter).toHaveBeenCalledWith("lab-1", { email: "moi@inanh.vn" }, { reason: "xưởng báo" });
  });
});

describe("lab status actions", () => {
  it("let a self-registered lab without a confirmed e-mail be rejected but not approved", async () => {
    const { gateway, asked } = await mountPrinters([lab({ source: "apply", status: "pending" })]);
    expect(bodyText()).toContain("Chưa xác nhận email");
    expect(buttonByText("Duyệt").disabled).toBe(true);
    await click(buttonByText("Từ chối"));
    expect(asked[0]).toMatchObject({ title: "Từ chối In Ảnh Sài Gòn?", danger: true });
    await asked[0]!.run({ reason: "hồ sơ giả" }, "");
    expect(gateway.setPrinterStatus).toHaveBeenCalledWith("lab-1", "hidden", { reason: "hồ sơ giả" });
  });

  it("offer showing a hidden lab again as unverified", async () => {
    const { gateway, asked } = await mountPrinters([lab({ status: "hidden" })]);
    await click(buttonByText("Hiện lại"));
    expect(asked[0]!.title).toBe("Hiện lại In Ảnh Sài Gòn (chưa xác nhận)?");
    await asked[0]!.run({ reason: "xưởng mở lại" }, "");
    expect(gateway.setPrinterStatus).toHaveBeenCalledWith("lab-1", "unverified", { reason: "xưởng mở lại" });
  });
});

describe("lab profile", () => {
  it("loads photos through the console gateway only while shown and releases them when collapsed", async () => {
    const revoke = vi.spyOn(URL, "revokeObjectURL").mockImplementation(() => undefined);
    const photos = [{ kind: "storefront" as const, url: "/api/admin/printers/lab-1/photos/1" }];
    const { gateway } = await mountPrinters([lab({ photos })], {
      printerPhoto: vi.fn(async () => "blob:mat-tien"),
    });
    expect(gateway.printerPhoto).not.toHaveBeenCalled();
    await click(buttonByText("Xem hồ sơ"));
    await settle();
    expect(gateway.printerPhoto).toHaveBeenCalledWith("/api/admin/printers/lab-1/photos/1");
    expect(document.querySelector("img")?.getAttribute("src")).toBe("blob:mat-tien");
    expect(bodyText()).toContain("Mặt tiền");
    await click(buttonByText("Thu gọn"));
    expect(revoke).toHaveBeenCalledWith("blob:mat-tien");
  });
});

const layout = (extra: Partial<AdminCommunityItem> = {}): AdminCommunityItem => ({
  id: "c1",
  userId: "u1",
  name: "Cưới biển",
  group: "Cưới",
  kind: "page",
  photoCount: 3,
  aspect: 1,
  author: "Studio Mây",
  status: "approved",
  reason: "",
  uses: 12,
  reports: 2,
  createdAt: Date.UTC(2026, 0, 2),
  reviewedAt: null,
  reviewedBy: null,
  ownWorkAt: null,
  removalCategory: null,
  nearDup: null,
  reportsByCategory: { copyright: 2 },
  reportNotes: ["<b>chép</b> của tôi"],
  ...extra,
});

describe("community layouts", () => {
  it("remove a layout for copyright with the category, and show report notes as text", async () => {
    const asked: AskOptions[] = [];
    const gateway = fakeGateway({ community: vi.fn(async () => [layout()]) });
    await mount(<AdminCommunityPage />, { gateway, context: { ask: (options) => asked.push(options) } });
    await settle();
    expect(gateway.community).toHaveBeenCalledWith("pending");
    expect(bodyText()).toContain("Cưới · một trang vuông · 3 ảnh · Studio Mây");
    expect(bodyText()).toContain("2 báo cáo (bản quyền: 2)");
    expect(bodyText()).toContain("Ghi chú báo cáo: <b>chép</b> của tôi");
    expect(bodyText()).toContain("Mẫu gửi trước khi có bước xác nhận tự thiết kế.");
    expect(document.querySelector("b")).toBeNull();

    await click(buttonByText("Gỡ vì bản quyền"));
    expect(asked[0]).toMatchObject({ title: 'Gỡ mẫu "Cưới biển" vì vi phạm bản quyền?', danger: true });
    await asked[0]!.run({ reason: "tác giả gốc báo" }, "");
    expect(gateway.reviewCommunity).toHaveBeenCalledWith("c1", "remove", { reason: "tác giả gốc báo" }, "copyright");
  });

  it("reloads the chosen status after an action", async () => {
    const asked: AskOptions[] = [];
    const gateway = fakeGateway({ community: vi.fn(async () => [layout({ status: "pending" })]) });
    await mount(<AdminCommunityPage />, { gateway, context: { ask: (options) => asked.push(options) } });
    await settle();
    await click(buttonByText("Đã duyệt"));
    await settle();
    expect(gateway.community).toHaveBeenLastCalledWith("approved");
    await click(buttonByText("Chờ duyệt"));
    await settle();
    await click(buttonByText("Duyệt"));
    expect(asked[0]!.title).toBe('Duyệt mẫu "Cưới biển"?');
    const before = vi.mocked(gateway.community).mock.calls.length;
    await act(async () => asked[0]!.onDone?.());
    await settle();
    expect(vi.mocked(gateway.community).mock.calls.length).toBe(before + 1);
  });
});
