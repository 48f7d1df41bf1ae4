import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import { loadPrinters } from "./load-printers";
import { loadPrinterMemos, loadProfile, savePrinterMemos } from "./printer-local";
import type { PrinterDirectory, PrinterMemoStore, ProfileStore } from "./printer-ports";
import { applyOutcomeSchema, readUploadTicket } from "./printer-readers";

describe("readUploadTicket", () => {
  const ticket = {
    ok: true,
    uploadUrl: "http://127.0.0.1:40123/o/abc?size=10&sig=xyz",
    downloadUrl: "https://files.quilmora.com/d/abc",
    expiresAt: 1_800_000_000_000,
  };

  it("passes a ticket to the object store on this computer or an https host", () => {
    expect(readUploadTicket(ticket)).toEqual(ticket);
    expect(readUploadTicket({ ok: false, reason: "quota" })).toEqual({ ok: false, reason: "quota" });
  });

  it.each([
    ["an upload address on another scheme", { uploadUrl: "ftp://127.0.0.1/o" }],
    ["a plain-http outside host", { uploadUrl: "http://evil.example/o" }],
    ["a download address with a space", { downloadUrl: "https://files.quilmora.com/d /abc" }],
    ["a javascript download address", { downloadUrl: "javascript:alert(1)" }],
    ["an address over 4,096 characters", { uploadUrl: `https://s.example/${"a".repeat(4080)}` }],
    ["an expiry as text", { expiresAt: "1800000000000" }],
    ["no expiry", { expiresAt: undefined }],
  ])("reads %s as network", (_case, fields) => {
    expect(readUploadTicket({ ...ticket, ...fields })).toEqual({ ok: false, reason: "network" });
  });

  it("reads an unknown refusal as network", () => {
    expect(readUploadTicket({ ok: false, reason: "disk_on_fire" })).toEqual({ ok: false, reason: "network" });
  });
});

describe("applyOutcomeSchema", () => {
  it("keeps a refusal's field errors and drops a malformed list of them", () => {
    const refusal = { ok: false, reason: "invalid", fields: { email: "Email nhận đơn chưa đúng." } };
    expect(applyOutcomeSchema.parse(refusal)).toEqual(refusal);
    expect(applyOutcomeSchema.parse({ ok: false, reason: "invalid", fields: [1] })).toEqual({
      ok: false,
      reason: "invalid",
    });
    expect(applyOutcomeSchema.parse({ ok: true, extra: 1 })).toEqual({ ok: true });
  });
});

describe("loadPrinters", () => {
  it("raises QMR-701 naming the route when the directory fails", async () => {
    const directory = { list: () => Promise.reject(new Error("HTTP 500")) } as unknown as PrinterDirectory;
    const error = await loadPrinters(directory).catch((caught: unknown) => caught);
    expect(error).toBeInstanceOf(AppError);
    expect([(error as AppError).code, (error as AppError).detail]).toEqual(["QMR-701", "GET /api/printers"]);
  });
});

describe("local printer memory", () => {
  const memo = (k: number) => ({ printerId: `lab-${k}`, favorite: k % 2 === 0, lastUsedAt: k });
  const store = (value: unknown, write: () => void = () => {}): PrinterMemoStore & ProfileStore => ({
    read: () => {
      if (value instanceof Error) throw value;
      return value;
    },
    write,
  });

  it("reads the first 30 memos, dropping bad shapes and repeats; a 1,000-copy order reads back unchanged", () => {
    const bigOrder = { fileInfo: "JPG", copies: 1000, cover: "", paper: "", delivery: "pickup" };
    const stored = [
      { ...memo(0), lastOrder: bigOrder },
      memo(0),
      { ...memo(1), lastOrder: { ...bigOrder, copies: 1001 } },
      ...Array.from({ length: 37 }, (_, k) => memo(k + 2)),
    ];
    const memos = loadPrinterMemos(store(stored), "u1");
    expect(memos).toHaveLength(28);
    expect(memos[0]).toEqual({ ...memo(0), lastOrder: bigOrder });
    expect(memos.at(-1)!.printerId).toBe("lab-28");
  });

  it.each([
    ["a failing read", new SyntaxError("not JSON")],
    ["an object", { printerId: "x" }],
  ])("reads %s as no memos", (_case, value) => {
    expect(loadPrinterMemos(store(value), "u1")).toEqual([]);
  });

  it("reports a refused write", () => {
    const refusing = store([], () => {
      throw new DOMException("full", "QuotaExceededError");
    });
    expect(savePrinterMemos(refusing, "u1", [])).toBe(false);
    expect(savePrinterMemos(store([]), "u1", [])).toBe(true);
  });

  it("falls back to an empty profile with the signed-in e-mail", () => {
    const profile = { name: "Minh", studio: "", phone: "0901234567", zalo: "", email: "m@s.vn", address: "" };
    expect(loadProfile(store(profile), "u1", "login@s.vn")).toEqual(profile);
    for (const bad of [new Error("blocked"), { ...profile, name: "x".repeat(121) }, null]) {
      expect(loadProfile(store(bad), "u1", "login@s.vn")).toEqual({
        name: "",
        studio: "",
        phone: "",
        zalo: "",
        email: "login@s.vn",
        address: "",
      });
    }
  });
});
