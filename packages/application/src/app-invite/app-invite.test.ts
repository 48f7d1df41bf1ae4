import { EMPTY_INVITE_STATE, type InviteState } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { AppInviteService, type InviteMemory } from "./app-invite";

const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const T0 = Date.UTC(2026, 4, 2, 9);

/** The service on a clock the test moves, over a memory that counts its writes. */
function setUp(initial: InviteState = EMPTY_INVITE_STATE) {
  const clock = { time: T0, now: () => clock.time };
  const memory = { state: initial, writes: 0 } as InviteMemory & { state: InviteState; writes: number };
  memory.read = () => memory.state;
  memory.write = (state) => {
    memory.state = state;
    memory.writes += 1;
  };
  const service = new AppInviteService(memory, clock);
  const at = (ms: number) => {
    clock.time = T0 + ms;
    return service;
  };
  return { service, memory, at };
}

describe("AppInviteService", () => {
  it("is due only from a day after the first visit, and records that visit once", () => {
    const { service, memory, at } = setUp();
    service.visit();
    expect(memory.state.firstSeenAt).toBe(T0);
    expect(service.due()).toBe(false);
    at(23 * HOUR).visit();
    expect(service.due()).toBe(false);
    at(25 * HOUR).visit();
    expect(service.due()).toBe(true);
    expect(memory.writes).toBe(1);
  });

  it("waits 7 days after a showing or a dismissal and stops for good after three dismissals", () => {
    const { service, memory, at } = setUp();
    service.visit();
    at(2 * DAY).shown();
    expect(at(8 * DAY).due()).toBe(false);
    expect(at(9 * DAY).due()).toBe(true);

    const dismissAt = [9, 16, 23].map((day) => day * DAY);
    for (const [index, time] of dismissAt.entries()) {
      expect(at(time).due()).toBe(true);
      at(time).dismiss();
      expect(memory.state.dismissals).toBe(index + 1);
      expect(at(time + 7 * DAY - 1).due()).toBe(false);
    }
    expect(at(400 * DAY).due()).toBe(false);
  });

  it("keeps away for 60 days after the download was taken, even when the 7 days have passed", () => {
    const { service, at } = setUp();
    service.visit();
    at(2 * DAY).take();
    expect(at(10 * DAY).due()).toBe(false);
    expect(at(61 * DAY).due()).toBe(false);
    expect(at(63 * DAY).due()).toBe(true);
  });

  it("never shows when the memory cannot keep the first visit", () => {
    const forgetful = new AppInviteService(
      { read: () => EMPTY_INVITE_STATE, write: () => undefined },
      { now: () => T0 + 30 * DAY },
    );
    forgetful.visit();
    expect(forgetful.due()).toBe(false);
  });
});
