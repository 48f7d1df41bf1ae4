import { NOTICE_GUEST_READ_KEEP, NOTICE_MARK_READ_MAX } from "@quilmora/domain";
import type { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { GuestNoticeReadStore, NoticeGateway } from "../ports/notices";
import type { NoticeItem } from "./notice-schemas";

export type NoticeStatus = "idle" | "loading" | "ready";

export interface NoticeState {
  readonly status: NoticeStatus;
  readonly items: readonly NoticeItem[];
  readonly unread: number;
  /** The last failed load; the list before it stays. */
  readonly error: AppError | null;
}

export const EMPTY_NOTICE_STATE: NoticeState = Object.freeze({ status: "idle", items: [], unread: 0, error: null });

/** A signed-in user's id, or null for a guest. */
export type NoticeViewer = string | null;

type Listener = () => void;

/** Unset until the session tells who is looking. */
const UNSET = Symbol("unset");

/** The current viewer's notices: loads, polls cheaply for changes and marks read. */
export class NoticeCenter {
  private state: NoticeState = EMPTY_NOTICE_STATE;
  private readonly listeners = new Set<Listener>();
  private viewer: NoticeViewer | typeof UNSET = UNSET;
  /** Bumped with every new viewer, so answers to an earlier viewer's requests are dropped. */
  private generation = 0;
  /** Number of the newest refresh whose answer was taken; an older one arriving later is dropped. */
  private taken = 0;
  private started = 0;
  private latestId = 0;

  constructor(
    private readonly gateway: NoticeGateway,
    private readonly guestRead: GuestNoticeReadStore,
  ) {}

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  getState = (): NoticeState => this.state;

  setViewer(viewer: NoticeViewer): Promise<void> {
    if (viewer === this.viewer) return Promise.resolve();
    this.viewer = viewer;
    this.generation += 1;
    this.latestId = 0;
    this.state = EMPTY_NOTICE_STATE;
    return this.refresh();
  }

  async refresh(): Promise<void> {
    const viewer = this.viewer;
    if (viewer === UNSET) return;
    const generation = this.generation;
    const number = ++this.started;
    // A list on screen stays there while it reloads.
    if (this.state.status === "idle") this.update({ ...this.state, status: "loading" });
    const current = (): boolean => generation === this.generation && number > this.taken;
    try {
      const { items, unread } = viewer === null ? await this.loadGuest() : await this.gateway.list();
      if (!current()) return;
      this.taken = number;
      this.latestId = items.reduce((largest, item) => Math.max(largest, item.id), 0);
      this.update({ status: "ready", items, unread, error: null });
    } catch (error) {
      if (!current()) return;
      this.taken = number;
      this.update({ ...this.state, status: "ready", error: toAppError(error, "QMR-508") });
    }
  }

  /** The cheap check for a signed-in viewer; reloads only when the count or the newest notice changed. */
  async poll(): Promise<void> {
    const viewer = this.viewer;
    if (viewer === UNSET || viewer === null) return;
    if (this.state.error !== null) return this.refresh();
    const generation = this.generation;
    let pulse;
    try {
      pulse = await this.gateway.pulse();
    } catch {
      return; // the next poll asks again
    }
    if (generation !== this.generation) return;
    if (pulse.unread !== this.state.unread || pulse.latestId !== this.latestId) await this.refresh();
  }

  /** Never rejects: on failure the notices stay unread and the next opening tries again. */
  async markAllRead(): Promise<void> {
    const viewer = this.viewer;
    if (viewer === UNSET) return;
    const unreadIds = this.state.items.filter((item) => !item.read).map((item) => item.id);
    if (unreadIds.length === 0) return;
    if (viewer === null) {
      const stored = this.guestRead.load();
      const known = new Set(stored);
      const kept = [...stored, ...unreadIds.filter((id) => !known.has(id))].slice(-NOTICE_GUEST_READ_KEEP);
      this.guestRead.save(kept);
      this.markInState(unreadIds);
      return;
    }
    const ids = unreadIds.slice(0, NOTICE_MARK_READ_MAX);
    const generation = this.generation;
    try {
      await this.gateway.markRead(ids);
    } catch {
      return;
    }
    if (generation === this.generation) this.markInState(ids);
  }

  private async loadGuest(): Promise<{ items: NoticeItem[]; unread: number }> {
    const readIds = new Set(this.guestRead.load());
    const notices = await this.gateway.publicList();
    const items = notices.map((item) => ({ ...item, read: readIds.has(item.id) }));
    return { items, unread: items.filter((item) => !item.read).length };
  }

  private markInState(ids: readonly number[]): void {
    const marked = new Set(ids);
    let count = 0;
    const items = this.state.items.map((item) => {
      if (item.read || !marked.has(item.id)) return item;
      count += 1;
      return { ...item, read: true };
    });
    if (count === 0) return;
    this.update({ ...this.state, items, unread: Math.max(0, this.state.unread - count) });
  }

  private update(state: NoticeState): void {
    this.state = Object.freeze(state);
    for (const listener of [...this.listeners]) listener();
  }
}
