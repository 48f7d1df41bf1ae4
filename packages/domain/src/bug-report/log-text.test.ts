import { describe, expect, it } from "vitest";
import { buildLogText } from "./log-text";

describe("buildLogText", () => {
  it("cleans each line, joins broken lines and drops empty ones", () => {
    expect(buildLogText(["10:00:00 E [QMR-507] an@x.vn\r\nsecond", "   ", "\n", "10:00:01 W ok"])).toBe(
      "10:00:00 E [QMR-507] [email] second\n10:00:01 W ok",
    );
  });

  it("keeps the newest 60 of 80 lines", () => {
    const lines = Array.from({ length: 80 }, (_, i) => `line ${i}`);
    const log = buildLogText(lines).split("\n");
    expect(log).toHaveLength(60);
    expect(log[0]).toBe("line 20");
  });

  it("keeps the newest 49 of 60 full lines within 20,000 characters", () => {
    const lines = Array.from({ length: 60 }, (_, i) => `${String(i).padStart(2, "0")} ${"x".repeat(397)}`);
    const log = buildLogText(lines);
    const kept = log.split("\n");
    expect(kept).toHaveLength(49);
    expect(kept[0]?.startsWith("11 ")).toBe(true);
    expect(log.length).toBe(49 * 400 + 48);
  });

  it("cuts a long line to 399 characters and an ellipsis", () => {
    const [line = ""] = buildLogText(["y".repeat(1000)]).split("\n");
    expect(line).toHaveLength(400);
    expect(line.endsWith("…")).toBe(true);
  });
});
