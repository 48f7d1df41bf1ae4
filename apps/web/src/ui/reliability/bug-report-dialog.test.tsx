// @vitest-environment jsdom
import {
  AppError,
  SettingsService,
  type BugReportRequest,
  type BugShot,
  type ErrorJournal,
} from "@quilmora/application";
import type { MotionChoice } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { ANIMATED, playOnce } from "../kit/animated-icon";
import * as player from "../kit/animated-icon-player";
import { BugReportHost } from "./bug-report-host";
import { openBugReport } from "./open-bug-report";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (error: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

const journal: ErrorJournal = {
  lines: () => ["[QMR-101] mở album hỏng"],
  previousSession: () => [],
  codes: () => ["QMR-101"],
};

function fakeServices(motion: MotionChoice = "system") {
  const settings = new SettingsService({ load: () => null, save: () => undefined });
  settings.set("appearance.motion", motion);
  const sent: BugReportRequest[] = [];
  const replies: Deferred<{ id: number }>[] = [];
  const shots: Deferred<Required<BugShot>>[] = [];
  const services = {
    settings,
    errorJournal: journal,
    bugEnvironment: () => ({
      appVersion: "1.3.0",
      platform: "web",
      browser: "Chrome 156",
      os: "Linux",
      lang: "vi",
      viewport: "1280x800",
      theme: "light",
      page: "/album/0123456789abcdef",
    }),
    bugReports: {
      send: (request: BugReportRequest) => {
        sent.push(request);
        const reply = deferred<{ id: number }>();
        replies.push(reply);
        return reply.promise;
      },
    },
    screenCapture: {
      capture: () => {
        const shot = deferred<Required<BugShot>>();
        shots.push(shot);
        return shot.promise;
      },
    },
  };
  return { services: services as unknown as Services, sent, replies, shots };
}

async function mount(services: Services, email = "an@studio.vn") {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  const session = { user: { id: "u1", email } } as unknown as SessionState;
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <BugReportHost />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

const dialog = () => document.querySelector(".bug-dlg");
const byText = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent?.trim() === text);
const sendButton = () => document.querySelector<HTMLButtonElement>(".bug-form button[type=submit]")!;
const switches = () => [...document.querySelectorAll<HTMLInputElement>("input[role=switch]")];

function type(element: HTMLTextAreaElement | HTMLInputElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(element), "value")!.set!;
  setter.call(element, value);
  element.dispatchEvent(new Event("input", { bubbles: true }));
}
/** Frames come only when a test draws one: on a slow machine none passes unseen between a click and a check. */
let frames: FrameRequestCallback[] = [];
beforeEach(() => {
  frames = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
});
afterEach(() => {
  vi.unstubAllGlobals();
});

/** Draws the frame the dialog waits for before it starts a capture or a sending, and lets what follows it run. */
const painted = () =>
  act(async () => {
    for (const callback of frames.splice(0)) callback(performance.now());
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
/** Clicks, then lets the work the click starts after a frame begin. */
async function press(button: HTMLElement) {
  await act(async () => button.click());
  await painted();
}

const textarea = () => document.querySelector<HTMLTextAreaElement>(".bug-form textarea")!;
const emailInput = () => document.querySelector<HTMLInputElement>(".bug-form input[type=email]")!;

describe("BugReportDialog", () => {
  it("opens a request made before the host mounted, and reports the note's code and detail", async () => {
    const { services, sent, replies } = fakeServices();
    openBugReport({ code: "QMR-101" });
    openBugReport({ code: "QMR-402", detail: "trang 3 hỏng" });
    await mount(services);
    expect(dialog()?.textContent).toContain("Bạn đang báo lỗi mã QMR-402.");
    expect(emailInput().value).toBe("an@studio.vn");
    await act(async () => type(textarea(), "Xuất file bị lỗi"));
    await press(sendButton());
    expect(sent[0]?.context.errorCodes).toEqual(["QMR-402", "QMR-101"]);
    expect(sent[0]?.log.split("\n")).toEqual(["[QMR-101] mở album hỏng", "[QMR-402] chi tiết: trang 3 hỏng"]);
    expect(sent[0]?.context.page).toBe("/album/:id");
    await act(async () => replies[0]!.resolve({ id: 42 }));
    expect(document.querySelector(".bug-done")?.textContent).toContain("Đã gửi báo lỗi #42. Cảm ơn bạn!");
    await act(async () => byText("Đóng")!.click());
    expect(dialog()).toBeNull();
  });

  it("sends no journal, detail included, when the switch is off", async () => {
    const { services, sent } = fakeServices();
    await mount(services);
    await act(async () => openBugReport({ code: "QMR-402", detail: "trang 3" }));
    await act(async () => type(textarea(), "Xuất file bị lỗi"));
    await act(async () => switches()[0]!.click());
    await press(sendButton());
    expect(sent[0]?.log).toBe("");
  });

  it("keeps sending off for a short or long description and a malformed e-mail", async () => {
    const { services } = fakeServices();
    await mount(services, "");
    await act(async () => openBugReport());
    await act(async () => type(textarea(), "abc"));
    expect(document.querySelector(".bug-count")?.textContent).toBe("Cần ít nhất 5 ký tự. 3/5000");
    expect(sendButton().disabled).toBe(true);
    await act(async () => type(textarea(), "x".repeat(5001)));
    expect(document.querySelector(".bug-count-over")).not.toBeNull();
    expect(sendButton().disabled).toBe(true);
    await act(async () => type(textarea(), "Không mở được album"));
    await act(async () => type(emailInput(), "abc"));
    expect(dialog()?.textContent).toContain("Email chưa đúng dạng.");
    expect(sendButton().disabled).toBe(true);
    await act(async () => type(emailInput(), ""));
    expect(sendButton().disabled).toBe(false);
  });

  it("shows a send failure without a report button and keeps the form for a retry", async () => {
    const { services, sent, replies } = fakeServices();
    await mount(services);
    await act(async () => openBugReport({ message: "Ảnh bị mờ khi in" }));
    expect(textarea().value).toBe("Ảnh bị mờ khi in");
    await press(sendButton());
    await act(async () => replies[0]!.reject(new AppError("QMR-507", "gửi quá nhiều lần, đợi một lúc rồi gửi lại")));
    const note = document.querySelector(".bug-form .error-note");
    expect(note?.textContent).toContain("QMR-507");
    expect(note?.textContent).not.toContain("Báo lỗi");
    expect(textarea().value).toBe("Ảnh bị mờ khi in");
    await press(sendButton());
    expect(sent).toHaveLength(2);
  });

  it("drops a reply that comes after closing; the next opening is empty", async () => {
    const { services, replies } = fakeServices();
    await mount(services);
    await act(async () => openBugReport({ message: "Ảnh bị mờ khi in" }));
    await press(sendButton());
    await act(async () => byText("Huỷ")!.click());
    await act(async () => replies[0]!.resolve({ id: 7 }));
    expect(dialog()).toBeNull();
    await act(async () => openBugReport());
    expect(textarea().value).toBe("");
    expect(document.querySelector(".bug-done")).toBeNull();
  });

  it("draws the capture's and the sending's status a frame before their work starts, and keeps it while it runs", async () => {
    const { services, sent, shots, replies } = fakeServices();
    await mount(services);
    await act(async () => openBugReport({ message: "Ảnh bị mờ khi in" }));
    const status = (where: string) => document.querySelector(`${where} [role=status]`)?.textContent;

    await act(async () => switches()[1]!.click());
    expect(status(".bug-shot")).toBe("Đang chụp màn hình…");
    expect(shots).toHaveLength(0);
    await painted();
    expect(shots).toHaveLength(1);
    await act(async () => shots[0]!.resolve({ base64: "/9j/AAAA", width: 10, height: 5, bytes: 6 }));

    await act(async () => sendButton().click());
    expect(status(".dialog-actions")).toBe("Đang gửi…");
    expect(sendButton().disabled).toBe(true);
    expect(sent).toHaveLength(0);
    await painted();
    expect(sent).toHaveLength(1);
    expect(status(".dialog-actions")).toBe("Đang gửi…");
    expect(sendButton().disabled).toBe(true);
    await act(async () => replies[0]!.resolve({ id: 5 }));
    expect(document.querySelector(".bug-done")?.textContent).toContain("Đã gửi báo lỗi #5. Cảm ơn bạn!");
  });

  it("attaches a screenshot only while the switch is on, and shows a failed capture with a retake", async () => {
    const { services, sent, shots } = fakeServices();
    await mount(services);
    await act(async () => openBugReport({ message: "Ảnh bị mờ khi in" }));
    const shotSwitch = () => switches()[1]!;
    await press(shotSwitch());
    expect(shotSwitch().disabled).toBe(true);
    expect(sendButton().disabled).toBe(true);
    await act(async () => shots[0]!.reject(new Error("tainted canvas")));
    expect(document.querySelector(".bug-shot .error-note")?.textContent).toContain("QMR-903");
    await press(byText("Chụp lại")!);
    await act(async () => shots[1]!.resolve({ base64: "/9j/AAAA", width: 10, height: 5, bytes: 6 }));
    expect(document.querySelector<HTMLImageElement>(".bug-shot img")?.src).toBe("data:image/jpeg;base64,/9j/AAAA");
    await press(sendButton());
    expect(sent[0]?.screenshot).toBe("/9j/AAAA");
    await act(async () => byText("Bỏ ảnh")!.click());
    expect(shotSwitch().checked).toBe(false);
    await press(sendButton());
    expect(sent[1]?.screenshot).toBeUndefined();
  });
});

describe("BugReportDialog's animations", () => {
  /** The still icon each moment falls back to. */
  const STILL: Record<"busy" | "send" | "done", string> = {
    busy: "lucide-loader-circle",
    send: "lucide-send",
    done: "lucide-circle-check",
  };

  /** Lets the animation chunk's import and the re-render after it finish. */
  const loads = () =>
    act(async () => {
      await vi.dynamicImportSettled();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });

  function expectIcon(selector: string, name: keyof typeof STILL, moving: boolean, size = 18) {
    const svg = document.querySelector(`${selector} svg`)!;
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.getAttribute("width")).toBe(String(size));
    if (moving) {
      const entry = ANIMATED[name];
      const body = player.animations[entry.animation]!.body;
      const expected = document.createElementNS("http://www.w3.org/2000/svg", "svg");
      expected.innerHTML = entry.once ? playOnce(body) : body;
      expect(svg.innerHTML).toBe(expected.innerHTML);
    } else {
      expect(svg.classList).toContain(STILL[name]);
      expect(svg.querySelector("animate, animateTransform")).toBeNull();
    }
  }

  it.each([
    ["full", true],
    ["reduce", false],
  ] as const)(
    "motion %s: the capture, the sending and the done view show their animation, moving: %s",
    async (motion, moving) => {
      const { services, shots, replies } = fakeServices(motion);
      await mount(services);
      await act(async () => openBugReport({ message: "Ảnh bị mờ khi in" }));

      await press(switches()[1]!);
      await loads();
      expect(document.querySelector(".bug-shot [role=status]")?.textContent).toBe("Đang chụp màn hình…");
      expectIcon(".bug-shot [role=status]", "busy", moving);
      await act(async () => shots[0]!.resolve({ base64: "/9j/AAAA", width: 10, height: 5, bytes: 6 }));

      await press(sendButton());
      await loads();
      expect(document.querySelector(".dialog-actions [role=status]")?.textContent).toBe("Đang gửi…");
      expectIcon(".dialog-actions [role=status]", "send", moving);

      await act(async () => replies[0]!.resolve({ id: 9 }));
      await loads();
      expectIcon(".bug-done", "done", moving, 40);
    },
  );
});
