import { describe, expect, it } from "vitest";
import { randomId } from "./system";

describe("randomId", () => {
  it("gives 16 lower-case hexadecimal digits whose thirteenth is 4, never twice the same", () => {
    const ids = Array.from({ length: 5000 }, () => randomId());
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{12}4[0-9a-f]{3}$/);
    expect(new Set(ids).size).toBe(ids.length);
  });

  it("has the same form where randomUUID is missing", () => {
    const original = crypto.randomUUID;
    Object.defineProperty(crypto, "randomUUID", { value: undefined, configurable: true });
    try {
      expect(randomId()).toMatch(/^[0-9a-f]{12}4[0-9a-f]{3}$/);
    } finally {
      Object.defineProperty(crypto, "randomUUID", { value: original, configurable: true });
    }
  });
});
