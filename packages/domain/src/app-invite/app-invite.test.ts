import { describe, expect, it } from "vitest";
import {
  downloadPageUrl,
  EMPTY_INVITE_STATE,
  inviteDue,
  inviteTarget,
  inviteVisited,
  isSlowExport,
  parseInviteState,
} from "./app-invite";

const WINDOWS =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0 Safari/537.36";
const MAC =
  "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15";

describe("desktop invitation rules", () => {
  it.each([
    ["Windows", WINDOWS, 0, "windows"],
    ["a Windows laptop with a touch screen", WINDOWS, 10, "windows"],
    ["a Mac", MAC, 0, "mac"],
    ["an iPad calling itself a Mac", MAC, 5, null],
    ["an iPhone", "Mozilla/5.0 (iPhone; CPU iPhone OS 18_0 like Mac OS X) Mobile/15E148", 5, null],
    ["an Android phone", "Mozilla/5.0 (Linux; Android 15; Pixel 9) Chrome/140.0 Mobile", 5, null],
    ["Linux", "Mozilla/5.0 (X11; Linux x86_64) Chrome/140.0", 0, null],
    ["ChromeOS", "Mozilla/5.0 (X11; CrOS x86_64 16000.0.0) Chrome/140.0", 0, null],
  ])("invites %s to the right download", (_name, agent, touchPoints, target) => {
    expect(inviteTarget(agent, touchPoints)).toBe(target);
  });

  it("leads to the download page of the interface language", () => {
    expect(downloadPageUrl("vi")).toMatch(/^https:\/\/[^/]+\/tai-xuong\/$/);
    expect(downloadPageUrl("en")).toMatch(/^https:\/\/[^/]+\/en\/tai-xuong\/$/);
  });

  it.each([
    ["text dismissals and a negative time", { dismissals: "2", firstSeenAt: -5 }, { dismissals: 2, firstSeenAt: null }],
    [
      "broken times and counts",
      { firstSeenAt: Number.NaN, lastShownAt: "5", takenAt: 0, dismissals: 1.5 },
      EMPTY_INVITE_STATE,
    ],
    ["a negative count", { dismissals: -1, takenAt: 7 }, { dismissals: 0, takenAt: 7 }],
    ["an array", [1, 2], EMPTY_INVITE_STATE],
    ["null", null, EMPTY_INVITE_STATE],
    ["text", "{}", EMPTY_INVITE_STATE],
  ])("reads stored state with %s", (_name, raw, expected) => {
    expect(parseInviteState(raw)).toEqual({ ...EMPTY_INVITE_STATE, ...expected });
  });

  it("keeps the very same state on later visits and is never due without a first visit", () => {
    const seen = inviteVisited(EMPTY_INVITE_STATE, 1_000);
    expect(inviteVisited(seen, 9_000_000_000)).toBe(seen);
    expect(inviteDue(EMPTY_INVITE_STATE, 9_000_000_000)).toBe(false);
  });

  it("counts an export of 60 s as slow, not one of 59.9 s", () => {
    expect(isSlowExport(59_900)).toBe(false);
    expect(isSlowExport(60_000)).toBe(true);
  });
});
