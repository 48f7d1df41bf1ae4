import {
  AppError,
  httpErrorCode,
  type AutoBugGateway,
  type AutoBugRequest,
  type BugReportGateway,
  type BugReportReceipt,
  type BugReportRequest,
} from "@quilmora/application";
import { z } from "zod";
import { httpJson as defaultHttpJson, type HttpJson } from "../http";

const receiptSchema = z.object({ id: z.number() });
const reasonSchema = z.object({ reason: z.string() });

/** The error the user sees for a refused report, with what to do about it. */
export function bugSendError(status: number, reason?: string): AppError {
  if (status === 0) return new AppError("QMR-501", "gửi báo lỗi");
  if (status === 429) return new AppError("QMR-507", "gửi quá nhiều lần, đợi một lúc rồi gửi lại");
  if (status === 413) return new AppError("QMR-507", "nội dung quá lớn, thử bỏ ảnh chụp màn hình");
  if (status === 400) return new AppError("QMR-507", "nội dung chưa hợp lệ, kiểm tra mô tả và email");
  if (status === 503 && reason === "daily_cap") {
    return new AppError("QMR-507", "hôm nay hệ thống đã nhận đủ báo lỗi, mai thử lại");
  }
  return new AppError(httpErrorCode(status) ?? "QMR-507", `gửi báo lỗi, HTTP ${status}`);
}

function reasonOf(data: unknown): string | undefined {
  const parsed = reasonSchema.safeParse(data);
  return parsed.success ? parsed.data.reason : undefined;
}

export class HttpBugReportGateway implements BugReportGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  async send(request: BugReportRequest): Promise<BugReportReceipt> {
    const { status, data } = await this.#http("POST", "/api/bug-reports", request);
    const receipt = receiptSchema.safeParse(data);
    if (status === 201 && receipt.success) return { id: receipt.data.id };
    throw bugSendError(status, reasonOf(data));
  }
}

export class HttpAutoBugGateway implements AutoBugGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  async sendAuto(request: AutoBugRequest): Promise<void> {
    const { status, data } = await this.#http("POST", "/api/bug-reports/auto", request);
    if (status !== 202) throw bugSendError(status, reasonOf(data));
  }
}
