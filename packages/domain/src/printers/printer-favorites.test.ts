import { describe, expect, it } from "vitest";
import {
  defaultPrinter,
  isFavoritePrinter,
  lastOrderFor,
  recordPrinterOrder,
  setFavoritePrinter,
  splitFavoritePrinters,
} from "./printer-favorites";
import { rankPrinters } from "./printer-ranking";
import type { PrinterFilter, PrinterMemo, RepeatOrderFields } from "./printer-types";
import { makePrinter } from "./printers.testing";

const ORDER: RepeatOrderFields = {
  fileInfo: "PDF 300 DPI, sRGB",
  copies: 2,
  cover: "da",
  paper: "lụa",
  delivery: "ship",
};
const memo = (printerId: string, lastUsedAt: number | null, favorite = false): PrinterMemo => ({
  printerId,
  favorite,
  lastUsedAt,
});
/** Thirty memos used at times 1..30, frozen so that no function may change them. */
const thirty = (favorite: boolean) =>
  Object.freeze(Array.from({ length: 30 }, (_, k) => Object.freeze(memo(`lab-${k + 1}`, k + 1, favorite))));

describe("keeping at most 30 memos", () => {
  it("lets a 31st order push out the least recently used non-favourite, never a favourite", () => {
    const memos = [memo("old-favourite", 0, true), ...thirty(false).slice(1)];
    const next = recordPrinterOrder(memos, "new", ORDER, 100);
    expect(next).toHaveLength(30);
    expect(next.map((entry) => entry.printerId)).not.toContain("lab-2");
    expect(next[0]!.printerId).toBe("old-favourite");
    expect(next.at(-1)).toEqual({ printerId: "new", favorite: false, lastUsedAt: 100, lastOrder: ORDER });
  });

  it("keeps 31 favourites", () => {
    const next = setFavoritePrinter(thirty(true), "one-more", true);
    expect(next).toHaveLength(31);
    expect(next.every((entry) => entry.favorite)).toBe(true);
  });
});

describe("favourite and order memory", () => {
  it("turning a favourite off keeps its last order and returns new lists", () => {
    const memos = Object.freeze([Object.freeze({ ...memo("a", 5, true), lastOrder: ORDER })]);
    const off = setFavoritePrinter(memos, "a", false);
    expect(off).toEqual([{ printerId: "a", favorite: false, lastUsedAt: 5, lastOrder: ORDER }]);
    expect(isFavoritePrinter(off, "a")).toBe(false);
    expect(isFavoritePrinter(memos, "a")).toBe(true);
    expect(setFavoritePrinter([], "b", true)).toEqual([{ printerId: "b", favorite: true, lastUsedAt: null }]);
  });

  it("remembers only the repeatable parts of an order", () => {
    const order = { ...ORDER, copies: 1000, needBy: "2026-12-24", note: "gấp", links: [] };
    const next = recordPrinterOrder([memo("a", 1, true)], "a", order, 9);
    expect(next).toEqual([{ printerId: "a", favorite: true, lastUsedAt: 9, lastOrder: { ...ORDER, copies: 1000 } }]);
    expect(lastOrderFor(next, "a")).toEqual({ ...ORDER, copies: 1000 });
    expect(lastOrderFor(next, "b")).toBeNull();
  });

  it("defaults to the most recently used favourite still in the directory", () => {
    const memos = [memo("gone", 50, true), memo("older", 10, true), memo("newer", 20, true), memo("plain", 90)];
    expect(defaultPrinter(memos, new Set(["older", "newer", "plain"]))).toBe("newer");
    expect(defaultPrinter(memos, new Set(["plain"]))).toBeNull();
  });
});

describe("splitFavoritePrinters", () => {
  const filter: PrinterFilter = { product: null, nationwide: false, online: false, withEmail: true, province: null };
  const printers = [
    makePrinter({ id: "no-email", name: "A", email: "" }),
    makePrinter({ id: "fav-recent", name: "B" }),
    makePrinter({ id: "plain", name: "C" }),
  ];
  const memos = [memo("no-email", 5, true), memo("fav-recent", 8, true), memo("not-listed", 99, true)];

  it("keeps a favourite without e-mail on top under the e-mail filter, most recent first, listed once", () => {
    const all = rankPrinters(printers, null, { ...filter, withEmail: false });
    const { favorites, others } = splitFavoritePrinters(all, rankPrinters(printers, null, filter), memos);
    expect(favorites.map((entry) => entry.printer.id)).toEqual(["fav-recent", "no-email"]);
    expect(others.map((entry) => entry.printer.id)).toEqual(["plain"]);
  });
});
