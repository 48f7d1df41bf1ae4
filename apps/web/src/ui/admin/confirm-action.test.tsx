// @vitest-environment jsdom
import type { AdminResult } from "@quilmora/domain";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { AskOptions } from "./admin-context";
import {
  bodyText,
  buttonByText,
  click,
  fakeGateway,
  fieldByLabel,
  mount,
  settle,
  type,
  unmount,
} from "./admin-fakes.testing";
import { ConfirmAction } from "./confirm-action";

afterEach(() => {
  unmount();
  vi.useRealTimers();
});

const REASON = "Lý do (bắt buộc, lưu vào nhật ký)";
const CODE = "Mã 6 số trong ứng dụng xác thực";
const alertText = () => document.querySelector("[role=alert]")?.textContent ?? null;
const hasCodeField = () => bodyText().includes(CODE);

async function open(options: Partial<AskOptions>, totpFresh: boolean) {
  const run = vi.fn<AskOptions["run"]>(async () => ({ ok: true }));
  const onDone = vi.fn();
  const onClose = vi.fn();
  const full: AskOptions = { title: "Khoá tài khoản?", confirm: "Khoá", run, onDone, ...options };
  await mount(<ConfirmAction options={full} totpFresh={totpFresh} onClose={onClose} />, { gateway: fakeGateway() });
  return { run: full.run as typeof run, onDone, onClose };
}

describe("ConfirmAction", () => {
  it.each([
    ["a two-letter reason padded with blanks", { reason: "  ab   " }, "Cần ghi lý do (ít nhất 3 ký tự)."],
    ["an empty extra input", { reason: "khách yêu cầu", extraLabel: "Danh mục" }, "Cần nhập danh mục."],
    ["a short code", { reason: "khách yêu cầu", code: "12a45" }, "Cần nhập mã 6 số trong ứng dụng xác thực."],
  ])("refuses %s before any request", async (_, input, message) => {
    const extra = "extraLabel" in input ? { label: input.extraLabel } : undefined;
    const { run } = await open({ sensitive: true, extra }, false);
    await type(fieldByLabel<HTMLTextAreaElement>(REASON), input.reason);
    if ("code" in input) await type(fieldByLabel(CODE), input.code);
    await click(buttonByText("Khoá"));
    expect(alertText()).toBe(message);
    expect(run).not.toHaveBeenCalled();
  });

  it("sends the trimmed reason and extra text, without a code when none is asked, then closes", async () => {
    const { run, onDone, onClose } = await open({ extra: { label: "Danh mục" } }, false);
    expect(hasCodeField()).toBe(false);
    expect(document.activeElement).toBe(fieldByLabel("Danh mục"));
    await type(fieldByLabel("Danh mục"), "  bản quyền ");
    await type(fieldByLabel<HTMLTextAreaElement>(REASON), "  trùng mẫu có sẵn  ");
    await click(buttonByText("Khoá"));
    await settle();
    expect(run).toHaveBeenCalledWith({ reason: "trùng mẫu có sẵn" }, "bản quyền");
    expect(onDone).toHaveBeenCalledOnce();
    expect(onClose).toHaveBeenCalledWith(true);
  });

  it("asks for the code only when the service wants a fresh one, keeping the typed reason", async () => {
    const answers: AdminResult[] = [{ ok: false, reason: "totp_required" }, { ok: true }];
    const { run, onClose } = await open({ sensitive: true, run: vi.fn(async () => answers.shift()!) }, true);
    expect(hasCodeField()).toBe(false);
    const reason = fieldByLabel<HTMLTextAreaElement>(REASON);
    await type(reason, "đổi vai trò theo yêu cầu");
    await click(buttonByText("Khoá"));
    await settle();
    expect(alertText()).toBe("Cần nhập mã 6 số trong ứng dụng xác thực.");
    expect(fieldByLabel(CODE).value).toBe("");
    expect(reason.value).toBe("đổi vai trò theo yêu cầu");
    expect(onClose).not.toHaveBeenCalled();

    await type(fieldByLabel(CODE), "123 456");
    await click(buttonByText("Khoá"));
    await settle();
    expect(run).toHaveBeenLastCalledWith({ reason: "đổi vai trò theo yêu cầu", totp: "123456" }, "");
    expect(onClose).toHaveBeenCalledWith(true);
  });

  it.each([
    ["invalid_code", "Mã chưa đúng.", ""],
    ["last_owner", "Phải còn ít nhất một chủ app.", "654321"],
    ["weird_code", "Chưa làm được (weird_code).", "654321"],
  ])("a refusal %s shows %j; only a wrong code empties the code field", async (reason, text, codeAfter) => {
    const run = vi.fn(async () => ({ ok: false as const, reason }));
    const { onClose } = await open({ sensitive: true, run }, false);
    await type(fieldByLabel<HTMLTextAreaElement>(REASON), "lý do đủ dài");
    await type(fieldByLabel(CODE), "654321");
    await click(buttonByText("Khoá"));
    await settle();
    expect(alertText()).toBe(text);
    expect(fieldByLabel(CODE).value).toBe(codeAfter);
    expect(onClose).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(fieldByLabel(REASON));
  });

  it("ignores the backdrop click that opened it, and closes on a later one or Escape, never while busy", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    let finish: (result: AdminResult) => void = () => undefined;
    const run = vi.fn(() => new Promise<AdminResult>((resolve) => (finish = resolve)));
    const { onClose } = await open({ run }, true);
    const backdrop = document.querySelector(".overlay")!;
    await click(backdrop);
    expect(onClose).not.toHaveBeenCalled();

    vi.setSystemTime(Date.now() + 400);
    await type(fieldByLabel<HTMLTextAreaElement>(REASON), "lý do đủ dài");
    await click(buttonByText("Khoá"));
    expect(buttonByText("Đang làm…").disabled).toBe(true);
    expect(buttonByText("Huỷ").disabled).toBe(true);
    await click(backdrop);
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(onClose).not.toHaveBeenCalled();

    finish({ ok: false, reason: "network" });
    await settle();
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" }));
    expect(onClose).toHaveBeenCalledWith(false);
  });
});
