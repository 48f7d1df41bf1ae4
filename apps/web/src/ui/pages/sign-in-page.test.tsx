// @vitest-environment jsdom
import type { RequestCodeResult } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { SignInPage } from "./sign-in-page";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const LAN = "lan@studio.test";
const BINH = "binh@studio.test";

let root: Root;
let sent: string[];
/** The service's answer per address, as it keys them; any other address is sent a code. */
let refusals: Map<string, RequestCodeResult>;

function mount() {
  const services = {
    auth: {
      requestCode: async (email: string): Promise<RequestCodeResult> => {
        sent.push(email);
        return refusals.get(email.trim().toLowerCase()) ?? { ok: true };
      },
    },
    clock: { now: () => Date.now() },
    notices: quietNotices(),
    metrics: recordingMetrics(),
  } as unknown as Services;
  const session = { user: null, setUser: () => undefined, largeText: false } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <MemoryRouter initialEntries={["/dang-nhap"]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <SignInPage />
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<T>(selector);
const button = (start: string) =>
  [...document.querySelectorAll("button")].find((b) => b.textContent?.startsWith(start)) ?? null;
const sendButton = () => $<HTMLButtonElement>("button[type=submit]")!;
const resendButton = () => $<HTMLButtonElement>(".signin-row button:last-child")!;
const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

function typeEmail(text: string) {
  const input = $<HTMLInputElement>("input[type=email]")!;
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function send(email: string) {
  typeEmail(email);
  await act(async () => sendButton().click());
}

beforeEach(() => {
  vi.useFakeTimers();
  sent = [];
  refusals = new Map();
});
afterEach(() => {
  act(() => root.unmount());
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe("SignInPage sending limits", () => {
  it("holds back only the address the service refused, for the time the service gave", async () => {
    refusals.set(LAN, { ok: false, reason: "too_many", retryAfterSec: 31 * 60 });
    mount();
    await send(LAN);
    expect($("[role=alert]")?.textContent).toContain("quá nhiều lần");
    expect([sendButton().textContent, sendButton().disabled]).toEqual(["Gửi mã (đợi 1860 giây)", true]);
    await pass(1000);
    expect(sendButton().textContent).toBe("Gửi mã (đợi 1859 giây)");

    typeEmail(BINH);
    expect([sendButton().textContent, sendButton().disabled]).toEqual(["Gửi mã đăng nhập", false]);
    // The same address as the service keys it, however it is typed.
    typeEmail(" Lan@Studio.TEST ");
    expect([sendButton().textContent, sendButton().disabled]).toEqual(["Gửi mã (đợi 1859 giây)", true]);

    await pass(1859 * 1000);
    expect([sendButton().textContent, sendButton().disabled]).toEqual(["Gửi mã đăng nhập", false]);
  });

  it("lets another address get a code after Change email while the first one counts down", async () => {
    mount();
    await send(LAN);
    expect([resendButton().textContent, resendButton().disabled]).toEqual(["Gửi lại mã sau 60 giây", true]);
    await pass(15_000);
    expect(resendButton().textContent).toBe("Gửi lại mã sau 45 giây");

    act(() => button("Đổi email")!.click());
    expect(sendButton().textContent).toBe("Gửi mã (đợi 45 giây)");
    await send(BINH);
    expect(sent).toEqual([LAN, BINH]);
    expect([resendButton().textContent, resendButton().disabled]).toEqual(["Gửi lại mã sau 60 giây", true]);

    await pass(60_000);
    expect([resendButton().textContent, resendButton().disabled]).toEqual(["Gửi lại mã", false]);
  });
});
