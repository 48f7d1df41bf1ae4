import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import type { GuestNoticeReadStore, NoticeGateway } from "../ports/notices";
import { NoticeCenter } from "./notice-center";
import type { NoticeItem, NoticeList, NoticePulse } from "./notice-schemas";

const notice = (id: number, read = false): NoticeItem => ({
  id,
  title: `Tin ${id}`,
  body: "",
  linkUrl: null,
  linkLabel: null,
  createdAt: id * 1000,
  bugId: null,
  read,
});

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

class FakeGateway implements NoticeGateway {
  listed: NoticeList = { items: [], unread: 0 };
  publicItems: NoticeItem[] = [];
  pulsed: NoticePulse = { unread: 0, latestId: 0 };
  failing: unknown = null;
  readonly marked: number[][] = [];
  list = vi.fn(async (): Promise<NoticeList> => {
    if (this.failing !== null) throw this.failing;
    return this.listed;
  });
  pulse = vi.fn(async (): Promise<NoticePulse> => {
    if (this.failing !== null) throw this.failing;
    return this.pulsed;
  });
  markRead = vi.fn(async (ids: readonly number[]): Promise<void> => {
    if (this.failing !== null) throw this.failing;
    this.marked.push([...ids]);
  });
  publicList = vi.fn(async (): Promise<NoticeItem[]> => this.publicItems);
}

class MemoryGuestRead implements GuestNoticeReadStore {
  ids: number[] = [];
  load = (): number[] => [...this.ids];
  save = (ids: readonly number[]): void => {
    this.ids = [...ids];
  };
}

const offline = new AppError("QMR-501", "thông báo, HTTP 0");

describe("NoticeCenter", () => {
  it("shows a guest what was read before a reload, and forgets the oldest read id past 200", async () => {
    const gateway = new FakeGateway();
    const store = new MemoryGuestRead();
    store.ids = Array.from({ length: 199 }, (_, i) => 1000 + i);
    gateway.publicItems = [notice(3), notice(2), notice(1)];
    const first = new NoticeCenter(gateway, store);
    await first.setViewer(null);
    expect(first.getState()).toMatchObject({ status: "ready", unread: 3 });

    await first.markAllRead();
    expect(first.getState().unread).toBe(0);
    expect(store.ids).toHaveLength(200);
    expect(store.ids.slice(0, 2)).toEqual([1002, 1003]);
    expect(store.ids.slice(-3)).toEqual([3, 2, 1]);

    const reloaded = new NoticeCenter(gateway, store);
    await reloaded.setViewer(null);
    expect(reloaded.getState().items.every((item) => item.read)).toBe(true);
    expect(reloaded.getState().unread).toBe(0);
    await reloaded.setViewer(null);
    await reloaded.poll();
    expect(gateway.publicList).toHaveBeenCalledTimes(2);
    expect(gateway.pulse).not.toHaveBeenCalled();
  });

  it.each([
    ["the same count and newest id", { unread: 1, latestId: 7 }, false],
    ["a new notice", { unread: 1, latestId: 8 }, true],
    ["a count read elsewhere", { unread: 0, latestId: 7 }, true],
  ])("on a pulse with %s reloads: %s", async (_case, pulse, reloads) => {
    const gateway = new FakeGateway();
    gateway.listed = { items: [notice(7), notice(5, true)], unread: 1 };
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    await center.setViewer("u1");
    gateway.pulsed = pulse;
    await center.poll();
    expect(gateway.list).toHaveBeenCalledTimes(reloads ? 2 : 1);
  });

  it("keeps the old list beside the error of a failed refresh, then refreshes fully on the next poll", async () => {
    const gateway = new FakeGateway();
    gateway.listed = { items: [notice(4)], unread: 1 };
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    await center.setViewer("u1");

    gateway.failing = new TypeError("boom");
    const seen: string[] = [];
    center.subscribe(() => seen.push(center.getState().status));
    await center.refresh();
    const failed = center.getState();
    expect(seen).toEqual(["ready"]);
    expect(failed).toMatchObject({ status: "ready", items: [notice(4)], unread: 1 });
    expect(failed.error?.code).toBe("QMR-508");

    gateway.failing = null;
    gateway.listed = { items: [notice(5), notice(4)], unread: 2 };
    await center.poll();
    expect(gateway.pulse).not.toHaveBeenCalled();
    expect(center.getState()).toMatchObject({ unread: 2, error: null });
  });

  it("a failing pulse stays silent", async () => {
    const gateway = new FakeGateway();
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    await center.setViewer("u1");
    const before = center.getState();
    gateway.failing = offline;
    await center.poll();
    expect(center.getState()).toBe(before);
  });

  it("drops a list that arrives after the viewer changed, even back to the same account", async () => {
    const gateway = new FakeGateway();
    const late = deferred<NoticeList>();
    gateway.list.mockReturnValueOnce(late.promise);
    gateway.publicItems = [notice(1)];
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    const loading = center.setViewer("u1");
    expect(center.getState().status).toBe("loading");

    await center.setViewer(null);
    gateway.listed = { items: [notice(9)], unread: 1 };
    await center.setViewer("u1");
    late.resolve({ items: [notice(2)], unread: 1 });
    await loading;
    expect(center.getState().items.map((item) => item.id)).toEqual([9]);

    const lateFailure = deferred<NoticeList>();
    gateway.list.mockReturnValueOnce(lateFailure.promise);
    const failing = center.refresh();
    await center.setViewer(null);
    lateFailure.reject(offline);
    await failing;
    expect(center.getState()).toMatchObject({ items: [notice(1)], error: null });
  });

  it("takes no older refresh over a newer one of the same viewer", async () => {
    const gateway = new FakeGateway();
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    await center.setViewer("u1");
    const slow = deferred<NoticeList>();
    gateway.list.mockReturnValueOnce(slow.promise);
    const older = center.refresh();
    gateway.listed = { items: [notice(6)], unread: 1 };
    await center.refresh();
    slow.resolve({ items: [], unread: 0 });
    await older;
    expect(center.getState().unread).toBe(1);
  });

  it("marks at most 100 read at the service, and keeps the count when offline", async () => {
    const gateway = new FakeGateway();
    const items = Array.from({ length: 130 }, (_, i) => notice(200 - i, i % 13 === 0));
    gateway.listed = { items, unread: 120 };
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    await center.setViewer("u1");

    gateway.failing = offline;
    const before = center.getState();
    await center.markAllRead();
    expect(center.getState()).toBe(before);

    gateway.failing = null;
    await center.markAllRead();
    const sent = gateway.marked[0]!;
    expect(sent).toHaveLength(100);
    expect(sent[0]).toBe(199);
    expect(center.getState().unread).toBe(20);
    expect(center.getState().items.filter((item) => !item.read)).toHaveLength(20);
  });

  it("does nothing before a viewer is set, and tells listeners only of changes", async () => {
    const gateway = new FakeGateway();
    const center = new NoticeCenter(gateway, new MemoryGuestRead());
    const listener = vi.fn();
    const stop = center.subscribe(listener);
    await center.refresh();
    await center.poll();
    await center.markAllRead();
    expect(gateway.list).not.toHaveBeenCalled();
    expect(listener).not.toHaveBeenCalled();

    await center.setViewer("u1");
    expect(listener).toHaveBeenCalledTimes(2); // loading, ready
    stop();
    await center.refresh();
    expect(listener).toHaveBeenCalledTimes(2);
  });
});
