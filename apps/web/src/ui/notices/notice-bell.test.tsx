// @vitest-environment jsdom
import {
  NoticeCenter,
  SettingsService,
  type NoticeItem,
  type NoticeList as NoticeAnswer,
  type NoticeState,
} from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { LocalGuestNoticeRead } from "../../infrastructure/reporting/notices-http";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { onOpenBugReport, type BugReportOpen } from "../reliability/open-bug-report";
import { NoticeBell } from "./notice-bell";
import { NoticeList } from "./notice-list";
import { openNotices } from "./open-notices";
import { quietNotices } from "./fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const item = (id: number, extra: Partial<NoticeItem> = {}): NoticeItem => ({
  id,
  title: `Tin ${id}`,
  body: "Nội dung",
  linkUrl: null,
  linkLabel: null,
  createdAt: Date.UTC(2026, 2, 5),
  bugId: null,
  read: false,
  ...extra,
});

/** The service's notices for a signed-in user; marking read happens at the service. */
function service(initial: NoticeItem[]) {
  let items = initial;
  const marked: number[][] = [];
  const answer = (): NoticeAnswer => ({ items, unread: items.filter((notice) => !notice.read).length });
  const center = new NoticeCenter(
    {
      list: async () => answer(),
      pulse: async () => ({ unread: answer().unread, latestId: Math.max(0, ...items.map((notice) => notice.id)) }),
      markRead: async (ids) => {
        marked.push([...ids]);
        items = items.map((notice) => (ids.includes(notice.id) ? { ...notice, read: true } : notice));
      },
      publicList: async () => items.map((notice) => ({ ...notice, bugId: null, read: false })),
    },
    new LocalGuestNoticeRead(),
  );
  return { center, marked, send: (notice: NoticeItem) => void (items = [notice, ...items]) };
}

let root: Root | null = null;
let ticks: (() => void)[] = [];
const every = (run: () => void) => {
  ticks.push(run);
  return () => void (ticks = ticks.filter((tick) => tick !== run));
};

async function mountBell(center: NoticeCenter, user: { id: string } | null, now: () => number = () => 0) {
  const settings = new SettingsService({ load: () => null, save: () => undefined });
  const services = { notices: center, clock: { now }, settings } as unknown as Services;
  const session = { user, loading: false, lang: "vi" } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <NoticeBell every={every} />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

function unmount() {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
}

afterEach(() => {
  unmount();
  ticks = [];
  localStorage.clear();
  vi.useRealTimers();
});

const bell = () => document.querySelector<HTMLButtonElement>(".notice-bell")!;
const badge = () => document.querySelector(".notice-badge")?.textContent ?? "";
const newTitles = () => [...document.querySelectorAll(".notice-new .notice-title")].map((title) => title.textContent);
const button = (text: string) => [...document.querySelectorAll("button")].find((found) => found.textContent === text)!;
const click = async (element: HTMLElement) => act(async () => element.click());

describe("the bell", () => {
  it("rings once for a notice a poll brings, and not again on the next page", async () => {
    vi.useFakeTimers();
    let now = 0;
    const { center, send } = service([item(1, { read: true })]);
    await mountBell(center, { id: "u1" }, () => now);
    expect([badge(), bell().className]).toEqual(["", "notice-bell"]);
    send(item(2));
    now = 90_000;
    await act(async () => ticks.forEach((tick) => tick()));
    expect([badge(), bell().getAttribute("aria-label"), bell().className]).toEqual([
      "1",
      "Thông báo (1 chưa đọc)",
      "notice-bell ringing",
    ]);
    await act(async () => vi.advanceTimersByTime(1600));
    expect(bell().className).toBe("notice-bell");

    unmount();
    await mountBell(center, { id: "u1" }, () => now);
    expect([badge(), bell().className]).toEqual(["1", "notice-bell"]);
  });

  it("reads the public notices for a guest, never polls, and remembers them as read after opening", async () => {
    const { center } = service([item(5), item(4)]);
    await mountBell(center, null);
    expect([badge(), ticks.length]).toEqual(["2", 0]);
    await click(bell());
    expect(newTitles()).toEqual(["MớiTin 5", "MớiTin 4"]);
    expect(JSON.parse(localStorage.getItem("qmr.noticesRead")!)).toEqual([5, 4]);
    expect(badge()).toBe("");

    // A reload: a new center over the same browser storage.
    unmount();
    await mountBell(service([item(5), item(4)]).center, null);
    expect(badge()).toBe("");
  });

  it("shows 9+ above nine unread notices", async () => {
    const { center } = service(Array.from({ length: 10 }, (_, index) => item(index + 1)));
    await mountBell(center, { id: "u1" });
    expect(badge()).toBe("9+");
  });
});

describe("the dialog", () => {
  it("marks 3 unread notices new and read at the service, and without the mark on the next opening", async () => {
    const { center, marked } = service([item(3), item(2), item(1)]);
    await mountBell(center, { id: "u1" });
    await act(async () => openNotices());
    expect(newTitles()).toEqual(["MớiTin 3", "MớiTin 2", "MớiTin 1"]);
    expect(marked).toEqual([[3, 2, 1]]);
    expect(badge()).toBe("");
    expect(document.activeElement?.textContent).toBe("Xong");
    await click(button("Xong"));
    expect(document.activeElement).toBe(bell());
    await click(bell());
    expect(newTitles()).toEqual([]);
    expect(document.querySelectorAll(".notice")).toHaveLength(3);
  });

  it("answers a reply to report 42 by opening the report dialog with the number filled in", async () => {
    const opened: BugReportOpen[] = [];
    const stop = onOpenBugReport((request) => opened.push(request));
    const { center } = service([item(9, { bugId: 42, title: "ignored" })]);
    await mountBell(center, { id: "u1" });
    await click(bell());
    expect(document.querySelector(".notice-title")!.textContent).toBe("MớiQuilmora trả lời báo lỗi #42");
    await click(button("Trả lời"));
    stop();
    expect(opened).toEqual([{ message: "Về báo lỗi #42: " }]);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe("the list", () => {
  function showList(state: NoticeState, onRetry = () => undefined) {
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    act(() =>
      root!.render(
        <NoticeList state={state} fresh={new Set()} lang="en" onRetry={onRetry} onReply={() => undefined} />,
      ),
    );
    return host;
  }

  it("keeps links safe: a javascript: address stays text and gets no button, a web address opens apart", () => {
    const host = showList({
      status: "ready",
      error: null,
      unread: 0,
      items: [
        item(2, { body: "Bấm javascript:alert(1) ngay", linkUrl: "javascript:alert(1)", read: true }),
        item(1, { body: "Xem https://quilmora.vn/moi.", linkUrl: "https://quilmora.vn/tai", read: true }),
      ],
    });
    const [bad, good] = [...host.querySelectorAll(".notice")];
    expect([bad!.querySelector("a"), bad!.querySelector(".notice-body")!.textContent]).toEqual([
      null,
      "Bấm javascript:alert(1) ngay",
    ]);
    const links = [...good!.querySelectorAll("a")].map((link) => [link.getAttribute("href"), link.textContent]);
    expect(links).toEqual([
      ["https://quilmora.vn/moi", "https://quilmora.vn/moi"],
      ["https://quilmora.vn/tai", "Mở liên kết"],
    ]);
    for (const link of good!.querySelectorAll("a")) {
      expect([link.target, link.rel]).toEqual(["_blank", "noopener noreferrer"]);
    }
    expect(good!.querySelector(".notice-date")!.textContent).toBe("05/03/2026");
  });

  it.each([
    { name: "loading", state: { status: "loading", error: null }, shown: "Đang tải…" },
    { name: "empty", state: { status: "ready", error: null }, shown: "Chưa có thông báo nào." },
  ] as const)("says so while $name", ({ state, shown }) => {
    expect(showList({ ...state, items: [], unread: 0 }).textContent).toBe(shown);
  });

  it("shows a failed load above the old list, with a retry", async () => {
    const retry = vi.fn();
    const failed = quietNotices({ list: async () => Promise.reject(new Error("offline")) });
    await act(async () => failed.setViewer("u1"));
    const host = showList({ ...failed.getState(), items: [item(1, { read: true })] }, retry);
    expect(host.querySelector(".error-note")!.textContent).toContain("QMR-508");
    expect(host.querySelectorAll(".notice")).toHaveLength(1);
    await click([...host.querySelectorAll("button")].find((found) => found.textContent === "Thử lại")!);
    expect(retry).toHaveBeenCalledOnce();
  });
});
