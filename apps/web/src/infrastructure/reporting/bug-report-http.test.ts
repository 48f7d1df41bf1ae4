import { describe, expect, it, vi } from "vitest";
import { bugSendError, HttpAutoBugGateway, HttpBugReportGateway } from "./bug-report-http";
import type { HttpJson } from "../http";

describe("bugSendError", () => {
  it.each([
    [0, undefined, "QMR-501", "gửi báo lỗi"],
    [429, "too_many", "QMR-507", "gửi quá nhiều lần, đợi một lúc rồi gửi lại"],
    [413, "too_large", "QMR-507", "nội dung quá lớn, thử bỏ ảnh chụp màn hình"],
    [400, "bad_request", "QMR-507", "nội dung chưa hợp lệ, kiểm tra mô tả và email"],
    [503, "daily_cap", "QMR-507", "hôm nay hệ thống đã nhận đủ báo lỗi, mai thử lại"],
    [503, undefined, "QMR-503", "gửi báo lỗi, HTTP 503"],
    [401, undefined, "QMR-502", "gửi báo lỗi, HTTP 401"],
    [502, "offline", "QMR-503", "gửi báo lỗi, HTTP 502"],
    [404, undefined, "QMR-507", "gửi báo lỗi, HTTP 404"],
  ])("status %i with %s", (status, reason, code, detail) => {
    const error = bugSendError(status, reason);
    expect([error.code, error.detail]).toEqual([code, detail]);
  });
});

function http(status: number, data: unknown) {
  return vi.fn<HttpJson>(async () => ({ status, data }));
}

describe("the report gateways", () => {
  it("posts a report and reads its receipt", async () => {
    const call = http(201, { ok: true, id: 12 });
    const request = { message: "hello", context: {}, log: "" } as never;
    await expect(new HttpBugReportGateway(call).send(request)).resolves.toEqual({ id: 12 });
    expect(call).toHaveBeenCalledWith("POST", "/api/bug-reports", request);
  });

  it.each([
    [201, { ok: true }, "QMR-507"],
    [503, { ok: false, reason: "daily_cap" }, "QMR-507"],
    [0, { ok: false, reason: "network" }, "QMR-501"],
  ])("refuses status %i with %j", async (status, data, code) => {
    await expect(new HttpBugReportGateway(http(status, data)).send({} as never)).rejects.toMatchObject({ code });
  });

  it("takes an automatic report only with 202", async () => {
    const call = http(202, { ok: true });
    await expect(new HttpAutoBugGateway(call).sendAuto({} as never)).resolves.toBeUndefined();
    expect(call).toHaveBeenCalledWith("POST", "/api/bug-reports/auto", {});
    await expect(new HttpAutoBugGateway(http(201, {})).sendAuto({} as never)).rejects.toMatchObject({
      code: "QMR-507",
    });
  });
});
