import { loadPrinterMemos, loadProfile, savePrinterMemos } from "@quilmora/application";
import { EMPTY_PROFILE } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { memoryStorage } from "../desktop/testing/stub-shell";
import { LocalKeyValue } from "../storage/key-value";
import { LocalPrinterMemoStore, LocalProfileStore } from "./local-printer-stores";

describe("local printer stores", () => {
  it("keep memos and profiles per account, the guest under khach", () => {
    const storage = memoryStorage();
    const kv = new LocalKeyValue(() => storage);
    const memos = new LocalPrinterMemoStore(kv);
    const memo = { printerId: "lab", favorite: true, lastUsedAt: 5 };
    expect(savePrinterMemos(memos, "", [memo])).toBe(true);
    new LocalProfileStore(kv).write("u7", { ...EMPTY_PROFILE, name: "Minh" });
    expect(storage.getItem("quilmora.printerMemos.khach")).toBe(JSON.stringify([memo]));
    expect(JSON.parse(storage.getItem("quilmora.photographer.u7")!)).toMatchObject({ name: "Minh" });
    expect(loadPrinterMemos(memos, "u7")).toEqual([]);
  });

  it("fail the read of text that is not JSON, which loads as nothing stored", () => {
    const storage = memoryStorage({ "quilmora.printerMemos.u1": "[{", "quilmora.photographer.u1": "{" });
    const kv = new LocalKeyValue(() => storage);
    expect(() => new LocalPrinterMemoStore(kv).read("u1")).toThrow(SyntaxError);
    expect(loadPrinterMemos(new LocalPrinterMemoStore(kv), "u1")).toEqual([]);
    expect(loadProfile(new LocalProfileStore(kv), "u1", "a@b.vn")).toEqual({ ...EMPTY_PROFILE, email: "a@b.vn" });
  });

  it("report a refused write", () => {
    const storage = memoryStorage();
    storage.refuse = true;
    expect(savePrinterMemos(new LocalPrinterMemoStore(new LocalKeyValue(() => storage)), "u1", [])).toBe(false);
  });
});
