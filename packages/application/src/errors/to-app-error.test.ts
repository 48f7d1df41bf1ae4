import { describe, expect, it } from "vitest";
import { z } from "zod";
import { AppError } from "./app-error";
import type { ErrorCode } from "./error-catalog";
import { toAppError } from "./to-app-error";

const named = (name: string, message: string): Error => Object.assign(new Error(message), { name });
const zodError = (() => {
  const result = z.object({ a: z.number() }).safeParse({});
  if (result.success) throw new Error("expected a failure");
  return result.error;
})();

describe("toAppError", () => {
  it.each<[string, unknown, ErrorCode, ErrorCode]>([
    ["storage full in the photo area", new DOMException("full", "QuotaExceededError"), "QMR-216", "QMR-204"],
    ["storage full elsewhere", new DOMException("full", "QuotaExceededError"), "QMR-302", "QMR-301"],
    ["'quota' in any case", new Error("Storage QUOTA reached"), "QMR-102", "QMR-301"],
    ["blocked storage", new DOMException("denied", "SecurityError"), "QMR-302", "QMR-103"],
    ["a closing database", named("InvalidStateError", "The IndexedDB connection is closing"), "QMR-302", "QMR-103"],
    ["an invalid state that is not the database", named("InvalidStateError", "canvas detached"), "QMR-405", "QMR-405"],
    ["a decoding failure", named("EncodingError", "bad"), "QMR-216", "QMR-202"],
    ["'corrupt' in the message", new Error("Corrupt JPEG data"), "QMR-405", "QMR-202"],
    ["'invalid image' in the message", new Error("Invalid image header"), "QMR-405", "QMR-202"],
    ["a range error in the photo area", new RangeError("Array buffer allocation failed"), "QMR-201", "QMR-203"],
    ["a range error elsewhere", new RangeError("Invalid array length"), "QMR-405", "QMR-402"],
    ["'exceeds the maximum' in the message", new Error("Canvas exceeds the maximum size"), "QMR-405", "QMR-402"],
    ["a request without answer", new TypeError("Failed to fetch"), "QMR-707", "QMR-501"],
    ["a network type error", new TypeError("NetworkError when attempting"), "QMR-707", "QMR-501"],
    ["a type error of a program fault", new TypeError("x is not a function"), "QMR-902", "QMR-902"],
    ["a string that mentions the network", "network down", "QMR-707", "QMR-707"],
    ["a schema failure", zodError, "QMR-706", "QMR-102"],
    ["a plain object with a name only", { name: "SecurityError" }, "QMR-302", "QMR-103"],
    ["null", null, "QMR-902", "QMR-902"],
  ])("%s", (_case, error, fallback, expected) => {
    expect(toAppError(error, fallback).code).toBe(expected);
  });

  it("returns an AppError unchanged, its code winning over the fallback", () => {
    const original = new AppError("QMR-105", "backup.quilmora");
    const mapped = toAppError(original, "QMR-102", "ignored");
    expect(mapped).toBe(original);
    expect(mapped.detail).toBe("backup.quilmora");
  });

  it("joins the given detail and the failure's message, skipping empty parts, and keeps the cause", () => {
    const cause = "network down";
    const mapped = toAppError(cause, "QMR-707", "chia sẻ mẫu");
    expect(mapped.detail).toBe("chia sẻ mẫu · network down");
    expect(mapped.cause).toBe(cause);
    expect(toAppError(new Error(""), "QMR-902", "x").detail).toBe("x");
    expect(toAppError(42, "QMR-902").detail).toBe("");
  });
});
