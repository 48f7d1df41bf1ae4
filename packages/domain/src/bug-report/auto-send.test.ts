import { describe, expect, it } from "vitest";
import { AUTO_BUG_DAY_MS, decideAutoSend, type AutoSendEntry } from "./auto-send";

const NOW = 1_800_000_000_000;
const HOUR = 3_600_000;

describe("decideAutoSend", () => {
  it("sends a new error once a day, and again once the day has passed", () => {
    const first = decideAutoSend([], "A", NOW);
    expect(first).toEqual({ send: true, ledger: [{ sig: "A", at: NOW }] });
    expect(decideAutoSend(first.ledger, "A", NOW + HOUR)).toMatchObject({ send: false, reason: "duplicate" });
    expect(decideAutoSend(first.ledger, "A", NOW + 25 * HOUR)).toEqual({
      send: true,
      ledger: [{ sig: "A", at: NOW + 25 * HOUR }],
    });
  });

  it("stops the sixth error of a day and sends again once the oldest is a day old", () => {
    let ledger: readonly AutoSendEntry[] = [];
    for (let i = 0; i < 5; i += 1) {
      const decision = decideAutoSend(ledger, `E${i}`, NOW + i * HOUR);
      expect(decision.send).toBe(true);
      ledger = decision.ledger;
    }
    const sixth = decideAutoSend(ledger, "E5", NOW + 5 * HOUR);
    expect(sixth).toEqual({ send: false, reason: "daily_cap", ledger });
    expect(decideAutoSend(ledger, "E5", NOW + AUTO_BUG_DAY_MS).send).toBe(true);
  });

  it("drops entries dated in the future, so a clock set back blocks nothing for ever", () => {
    const future = [{ sig: "A", at: NOW + 2 * HOUR }];
    expect(decideAutoSend(future, "A", NOW)).toEqual({ send: true, ledger: [{ sig: "A", at: NOW }] });
    const decision = decideAutoSend([...future, { sig: "B", at: NOW - HOUR }], "B", NOW);
    expect(decision).toEqual({ send: false, reason: "duplicate", ledger: [{ sig: "B", at: NOW - HOUR }] });
  });
});
