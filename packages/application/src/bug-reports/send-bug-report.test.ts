import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import type { ErrorJournal } from "../ports/error-journal";
import type { BugEnvironment, BugReportInput, BugReportRequest } from "./bug-report-schema";
import { buildBugReport, sendBugReport } from "./send-bug-report";

const ENVIRONMENT: BugEnvironment = {
  appVersion: "1.3.0",
  platform: "linux",
  shellVersion: "1.3.0",
  browser: "Chrome 156",
  os: "Linux (x86_64)",
  lang: "vi",
  viewport: "1920x1080",
  theme: "dark",
  page: "/album/0123456789abcdef/xuat",
};

function journal(codes: string[] = [], lines: string[] = ["10:00:01 E [QMR-304] now"]): ErrorJournal {
  return {
    lines: () => lines,
    previousSession: () => ["--- phiên trước ---", "09:59:00 U Error: before", "--- phiên này ---"],
    codes: () => codes,
  };
}

function sources(codes: string[] = []) {
  return { journal: journal(codes), environment: () => ENVIRONMENT };
}

const INPUT: BugReportInput = { message: "Xuất file in bị lỗi", includeLog: true };

function capture() {
  const sent: BugReportRequest[] = [];
  const gateway = { send: vi.fn(async (request: BugReportRequest) => (sent.push(request), { id: 7 })) };
  return { sent, gateway };
}

async function failure(work: Promise<unknown>): Promise<AppError> {
  const error = await work.then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(AppError);
  return error as AppError;
}

describe("sendBugReport", () => {
  it("sends the cleaned report and gives the receipt", async () => {
    const { sent, gateway } = capture();
    const receipt = await sendBugReport(
      { ...sources(["QMR-304"]), gateway },
      { ...INPUT, message: "  Lỗi khi gửi cho an@x.vn  ", email: " lan@example.com ", code: "QMR-902" },
    );
    expect(receipt).toEqual({ id: 7 });
    expect(sent[0]).toEqual({
      message: "Lỗi khi gửi cho [email]",
      email: "lan@example.com",
      context: { ...ENVIRONMENT, page: "/album/:id/xuat", errorCodes: ["QMR-902", "QMR-304"] },
      log: "--- phiên trước ---\n09:59:00 U Error: before\n--- phiên này ---\n10:00:01 E [QMR-304] now",
    });
  });

  it.each([
    ["four letters with spaces around", "  abcd  ", false],
    ["five letters", "abcde", true],
  ])("checks the description: %s", async (_case, message, passes) => {
    const { gateway } = capture();
    const work = sendBugReport({ ...sources(), gateway }, { ...INPUT, message });
    if (passes) {
      await expect(work).resolves.toEqual({ id: 7 });
    } else {
      const error = await failure(work);
      expect([error.code, error.detail]).toEqual(["QMR-507", "nội dung chưa hợp lệ: mô tả cần ít nhất 5 ký tự"]);
      expect(gateway.send).not.toHaveBeenCalled();
    }
  });

  it("refuses a screenshot over 1,500,000 bytes before sending", async () => {
    const { gateway } = capture();
    const error = await failure(
      sendBugReport({ ...sources(), gateway }, { ...INPUT, shot: { base64: "/9j/", bytes: 1_500_001 } }),
    );
    expect([error.code, error.detail]).toEqual(["QMR-903", "ảnh chụp quá lớn"]);
    expect(gateway.send).not.toHaveBeenCalled();
  });

  it.each([
    ["an AppError stays as it is", new AppError("QMR-503", "x"), "QMR-503"],
    ["a lost network", new TypeError("Failed to fetch"), "QMR-501"],
    ["anything else", new Error("boom"), "QMR-507"],
  ])("turns a gateway failure into an AppError: %s", async (_case, thrown, code) => {
    const gateway = { send: vi.fn(async () => Promise.reject(thrown)) };
    expect((await failure(sendBugReport({ ...sources(), gateway }, INPUT))).code).toBe(code);
  });
});

describe("buildBugReport", () => {
  it("cuts a long description to 4999 characters and an ellipsis", () => {
    const request = buildBugReport(sources(), { ...INPUT, message: "a".repeat(6000) });
    expect(request.message).toBe(`${"a".repeat(4999)}…`);
  });

  it("sends neither this run's lines nor the previous run's without the journal", () => {
    expect(buildBugReport(sources(), { ...INPUT, includeLog: false }).log).toBe("");
  });

  it("lists the reported code first and only catalogue codes, each once", () => {
    const codes = (code: string | undefined, met: string[]) =>
      buildBugReport(sources(met), { ...INPUT, ...(code === undefined ? {} : { code }) }).context.errorCodes;
    expect(codes("QMR-304", ["QMR-101", "QMR-304"])).toEqual(["QMR-304", "QMR-101"]);
    expect(codes("QMR-1234", ["QMR-101"])).toEqual(["QMR-101"]);
    expect(codes("ABC-123", [])).toEqual([]);
    expect(
      codes(
        undefined,
        Array.from({ length: 25 }, (_, i) => `QMR-${String(100 + i)}`),
      ),
    ).toHaveLength(20);
  });

  it.each([
    ["without a dot", "lan@example"],
    ["with a space", "lan nguyen@example.com"],
    ["over 200 characters", `${"a".repeat(190)}@example.com`],
    ["empty", "   "],
  ])("leaves out an e-mail %s", (_case, email) => {
    expect(buildBugReport(sources(), { ...INPUT, email })).not.toHaveProperty("email");
  });

  it("cleans and cuts the environment, and leaves out an empty shell version", () => {
    const request = buildBugReport(
      {
        journal: journal(),
        environment: () => ({
          ...ENVIRONMENT,
          shellVersion: "",
          browser: "Chrome 156 /home/an/x",
          os: "o".repeat(130),
        }),
      },
      INPUT,
    );
    expect(request.context).not.toHaveProperty("shellVersion");
    expect(request.context.browser).toBe("Chrome 156 [đường dẫn]");
    expect(request.context.os).toBe(`${"o".repeat(119)}…`);
  });
});
