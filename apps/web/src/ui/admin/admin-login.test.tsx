// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { AdminLogin } from "./admin-login";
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

afterEach(unmount);

const submit = () => document.querySelector<HTMLButtonElement>("button[type=submit]")!;

async function toCodeStep(gateway = fakeGateway(), qrDataUrl?: (text: string) => Promise<string>) {
  const done = vi.fn();
  await mount(<AdminLogin onDone={done} />, { gateway, qrDataUrl });
  await type(fieldByLabel("Email quản trị viên"), " chu@quilmora.com ");
  await click(submit());
  await settle();
  return done;
}

describe("AdminLogin", () => {
  it.each([
    ["12a 34", "1234", true],
    ["１2-3 4 5x6", "23456", true],
    ["123 456", "123456", false],
    ["12345678", "123456", false],
  ])("a code typed as %j keeps %j, the button disabled: %s", async (typed, kept, disabled) => {
    await toCodeStep();
    const field = fieldByLabel("Mã 6 số trong email");
    await type(field, typed);
    expect(field.value).toBe(kept);
    expect(field.autocomplete).toBe("one-time-code");
    expect(submit().disabled).toBe(disabled);
  });

  it("mails a code, then enrols with the drawn QR and the key, and finishes with the app's code", async () => {
    const gateway = fakeGateway({
      verifyCode: vi.fn(async () => ({ ok: true as const, next: "enroll" as const })),
      enrollStart: vi.fn(async () => ({ ok: true as const, secret: "JBSWY3DPEHPK3PXP", uri: "otpauth://totp/q" })),
    });
    const qr = vi.fn(async () => "data:image/png;base64,QR");
    const done = await toCodeStep(gateway, qr);
    expect(gateway.requestCode).toHaveBeenCalledWith("chu@quilmora.com");
    expect(bodyText()).toContain("Nếu email này là quản trị viên, mã 6 số vừa được gửi tới hộp thư.");

    await type(fieldByLabel("Mã 6 số trong email"), "111111");
    await click(submit());
    await settle();
    expect(gateway.verifyCode).toHaveBeenCalledWith("chu@quilmora.com", "111111");
    expect(qr).toHaveBeenCalledWith("otpauth://totp/q");
    const image = document.querySelector("img")!;
    expect(image.getAttribute("src")).toBe("data:image/png;base64,QR");
    expect(image.alt).toBe("Mã QR để thêm Quilmora Admin vào ứng dụng xác thực");
    expect(bodyText()).toContain("JBSWY3DPEHPK3PXP");
    // The step change emptied the code field.
    expect(fieldByLabel("Mã 6 số ứng dụng đang hiện").value).toBe("");

    await type(fieldByLabel("Mã 6 số ứng dụng đang hiện"), "222222");
    await click(submit());
    await settle();
    expect(gateway.enrollFinish).toHaveBeenCalledWith("222222");
    expect(done).toHaveBeenCalledOnce();
  });

  it("still shows the key to type when the QR cannot be drawn", async () => {
    const gateway = fakeGateway({ verifyCode: vi.fn(async () => ({ ok: true as const, next: "enroll" as const })) });
    await toCodeStep(gateway, async () => Promise.reject(new Error("no generator")));
    await type(fieldByLabel("Mã 6 số trong email"), "111111");
    await click(submit());
    await settle();
    expect(document.querySelector("img")).toBeNull();
    expect(bodyText()).toContain("Không quét được? Nhập khoá này: SECRET");
  });

  it.each([
    ["invalid_code", "Mã chưa đúng."],
    ["odd_reason", "Chưa được, bạn thử lại."],
    [null, "Không kết nối được máy chủ."],
  ])("a code refused for %j (null: no answer) says %j and stays on the step", async (reason, text) => {
    const verifyTotp = vi.fn(async () => {
      if (reason === null) throw new Error("offline");
      return { ok: false as const, reason };
    });
    const gateway = fakeGateway({ verifyTotp });
    const done = await toCodeStep(gateway);
    await type(fieldByLabel("Mã 6 số trong email"), "111111");
    await click(submit());
    await settle();
    await type(fieldByLabel("Mã 6 số"), "333333");
    await click(submit());
    await settle();
    expect(document.querySelector("[role=alert]")?.textContent).toBe(text);
    expect(done).not.toHaveBeenCalled();

    await click(buttonByText("Làm lại từ đầu"));
    expect(document.querySelector("h1")?.textContent).toBe("Đăng nhập quản trị");
    expect(document.querySelector("[role=alert]")).toBeNull();
  });

  it("ignores a second submit while the first is running", async () => {
    let answer: (value: { ok: true }) => void = () => undefined;
    const requestCode = vi.fn(() => new Promise<{ ok: true }>((resolve) => (answer = resolve)));
    await mount(<AdminLogin onDone={() => undefined} />, { gateway: fakeGateway({ requestCode }) });
    await type(fieldByLabel("Email quản trị viên"), "chu@quilmora.com");
    const form = document.querySelector("form")!;
    await click(submit());
    expect(submit().textContent).toBe("Đang kiểm tra…");
    await click(form.querySelector("button[type=submit]")!);
    form.requestSubmit();
    answer({ ok: true });
    await settle();
    expect(requestCode).toHaveBeenCalledOnce();
  });
});
