// @vitest-environment jsdom
import { AppInviteService, SettingsService } from "@quilmora/application";
import { EMPTY_INVITE_STATE, type InviteState, type InviteTarget } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { AppInviteCard, type InviteMoment } from "./app-invite-card";
import { ServicesCtx } from "../app-context";
import { useQuietMoment } from "./use-quiet-moment";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const T0 = Date.UTC(2026, 4, 2, 9);

let root: Root;
let host: HTMLElement;

beforeEach(() => {
  vi.useFakeTimers({ now: T0 });
  setLang("vi");
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  document.body.replaceChildren();
  vi.useRealTimers();
});

/** Lets the fake clock run, with React's updates applied. */
const pass = (ms: number) => act(() => vi.advanceTimersByTime(ms));

function QuietProbe({ active, delayMs }: { active: boolean; delayMs: number }) {
  return <output>{String(useQuietMoment(active, delayMs))}</output>;
}

const showsQuiet = () => host.querySelector("output")?.textContent;

describe("useQuietMoment", () => {
  it("turns true once the delay has passed on a quiet screen, and false again when turned off", () => {
    act(() => root.render(<QuietProbe active delayMs={8_000} />));
    pass(7_999);
    expect(showsQuiet()).toBe("false");
    pass(1);
    expect(showsQuiet()).toBe("true");
    act(() => root.render(<QuietProbe active={false} delayMs={8_000} />));
    expect(showsQuiet()).toBe("false");
  });

  it.each([
    ["a modal", () => Object.assign(document.createElement("div"), { role: "dialog" }), "aria-modal"],
    ["an open dialog", () => document.createElement("dialog"), "open"],
    ["an overlay", () => Object.assign(document.createElement("div"), { className: "overlay" }), null],
    ["the guided tour", () => Object.assign(document.createElement("div"), { className: "tour-root" }), null],
    ["a popup", () => document.createElement("div"), "data-popup"],
  ])("waits while %s is on screen, looking every 3 s", (_name, make, attribute) => {
    const busy = make();
    if (attribute) busy.setAttribute(attribute, attribute === "aria-modal" ? "true" : "");
    document.body.append(busy);
    act(() => root.render(<QuietProbe active delayMs={2_000} />));
    pass(2_000 + 3 * 3_000);
    expect(showsQuiet()).toBe("false");
    busy.remove();
    pass(2_999);
    expect(showsQuiet()).toBe("false");
    pass(1);
    expect(showsQuiet()).toBe("true");
  });

  it("gives up after 40 looks", () => {
    const dialog = document.body.appendChild(document.createElement("dialog"));
    dialog.setAttribute("open", "");
    const looks = vi.spyOn(document, "querySelector");
    act(() => root.render(<QuietProbe active delayMs={8_000} />));
    pass(8_000 + 39 * 3_000);
    expect(looks).toHaveBeenCalledTimes(40);
    dialog.remove();
    pass(60_000);
    expect(looks).toHaveBeenCalledTimes(40);
    expect(showsQuiet()).toBe("false");
  });

  it("waits while the document is hidden", () => {
    const hidden = vi.spyOn(document, "visibilityState", "get").mockReturnValue("hidden");
    act(() => root.render(<QuietProbe active delayMs={2_000} />));
    pass(2_000);
    expect(showsQuiet()).toBe("false");
    hidden.mockReturnValue("visible");
    pass(3_000);
    expect(showsQuiet()).toBe("true");
  });
});

interface Setup {
  readonly target?: InviteTarget | null;
  readonly state?: InviteState;
  readonly inShell?: boolean;
  readonly enabled?: boolean;
}

/** Draws the card over an invitation memory kept in the test; `state` starts it. */
function draw(moment: InviteMoment, { target = "windows", state, inShell = false, enabled = true }: Setup = {}) {
  const memory = { state: state ?? EMPTY_INVITE_STATE };
  const settings = new SettingsService({ load: () => null, save: () => undefined }, "web");
  if (!enabled) settings.set("general.appInvite", false);
  const services = {
    settings,
    appInvite: inShell
      ? null
      : {
          service: new AppInviteService({ read: () => memory.state, write: (next) => (memory.state = next) }),
          target,
        },
  } as unknown as Services;
  act(() =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <AppInviteCard moment={moment} />
      </ServicesCtx.Provider>,
    ),
  );
  return memory;
}

const card = () => host.querySelector<HTMLElement>(".app-invite-card");
const seenYesterday: InviteState = { ...EMPTY_INVITE_STATE, firstSeenAt: T0 - 25 * HOUR };

describe("AppInviteCard", () => {
  it("never shows on the first visit, which only records the day", () => {
    const memory = draw("home");
    pass(60_000);
    expect(card()).toBeNull();
    expect(memory.state.firstSeenAt).toBe(T0);
  });

  it("shows on a later day after 8 s of quiet on the home page and counts the showing", () => {
    const memory = draw("home", { state: seenYesterday });
    pass(7_999);
    expect(card()).toBeNull();
    pass(1);
    expect(card()?.getAttribute("aria-label")).toBe("Quilmora có bản cài trên máy");
    expect(card()?.textContent).toContain("Xuất file nhanh hơn trên trình duyệt");
    expect(memory.state.lastShownAt).toBe(T0 + 8_000);
    expect(document.activeElement).toBe(document.body);
  });

  it("suggests the Mac download in the interface language, in a new tab without opener", () => {
    setLang("en");
    const memory = draw("home", { target: "mac", state: seenYesterday });
    pass(8_000);
    const link = card()!.querySelector("a")!;
    expect(link.textContent).toBe("Download for macOS");
    expect(new URL(link.href).pathname).toBe("/en/tai-xuong/");
    expect(link.target).toBe("_blank");
    expect(link.rel.split(" ")).toContain("noopener");
    act(() => link.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true })));
    expect(card()).toBeNull();
    expect(memory.state.takenAt).toBe(T0 + 8_000);
  });

  it.each([["Để sau"], ["Đóng lời mời"]])("closes on %s and records a dismissal", (name) => {
    const memory = draw("home", { state: seenYesterday });
    pass(8_000);
    const button = [...card()!.querySelectorAll("button")].find(
      (candidate) => candidate.textContent === name || candidate.getAttribute("aria-label") === name,
    )!;
    act(() => button.click());
    expect(card()).toBeNull();
    expect(memory.state).toMatchObject({ dismissals: 1, lastShownAt: T0 + 8_000 });
  });

  it("shows after a slow export on Windows 2 s later, with the export's own words", () => {
    draw("export", { state: seenYesterday });
    pass(2_000);
    expect(card()?.getAttribute("aria-label")).toBe("Xuất nhanh hơn với bản cài trên máy");
    expect(card()?.textContent).toContain("Lần xuất vừa rồi khá lâu.");
  });

  it.each<[string, InviteMoment, Setup]>([
    ["on a Mac after a slow export", "export", { target: "mac" }],
    ["on an iPad", "home", { target: null }],
    ["inside the shell", "home", { inShell: true }],
    ["with the setting off", "home", { enabled: false }],
    ["after three dismissals", "home", { state: { ...seenYesterday, dismissals: 3 } }],
    ["59 days after the download was taken", "home", { state: { ...seenYesterday, takenAt: T0 - 59 * DAY } }],
  ])("shows nothing %s", (_name, moment, setup) => {
    draw(moment, { state: seenYesterday, ...setup });
    pass(60_000);
    expect(card()).toBeNull();
  });

  it("shows again 61 days after the download was taken", () => {
    draw("home", { state: { ...seenYesterday, takenAt: T0 - 61 * DAY } });
    pass(8_000);
    expect(card()).not.toBeNull();
  });
});
