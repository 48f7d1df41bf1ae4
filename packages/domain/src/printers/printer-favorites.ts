import { PRINTER_MEMO_MAX, type PrinterMemo, type RankedPrinter, type RepeatOrderFields } from "./printer-types";

const usedAt = (memo: PrinterMemo): number => memo.lastUsedAt ?? 0;

/** Drops the least recently used non-favourites past the limit; favourites are never dropped. */
function trimmed(memos: readonly PrinterMemo[]): PrinterMemo[] {
  const excess = memos.length - PRINTER_MEMO_MAX;
  if (excess <= 0) return [...memos];
  // A stable sort keeps list order among equal times, so the earlier-added memo goes first.
  const dropped = new Set(
    memos
      .filter((memo) => !memo.favorite)
      .sort((a, b) => usedAt(a) - usedAt(b))
      .slice(0, excess),
  );
  return memos.filter((memo) => !dropped.has(memo));
}

export function isFavoritePrinter(memos: readonly PrinterMemo[], printerId: string): boolean {
  return memos.some((memo) => memo.printerId === printerId && memo.favorite);
}

/** Turning a favourite off keeps its last order, so the next order at that lab is still prefilled. */
export function setFavoritePrinter(memos: readonly PrinterMemo[], printerId: string, on: boolean): PrinterMemo[] {
  const known = memos.some((memo) => memo.printerId === printerId);
  const next = known
    ? memos.map((memo) => (memo.printerId === printerId ? { ...memo, favorite: on } : memo))
    : [...memos, { printerId, favorite: on, lastUsedAt: null }];
  return trimmed(next);
}

export function recordPrinterOrder(
  memos: readonly PrinterMemo[],
  printerId: string,
  order: RepeatOrderFields,
  now: number,
): PrinterMemo[] {
  const lastOrder: RepeatOrderFields = {
    fileInfo: order.fileInfo,
    copies: order.copies,
    cover: order.cover,
    paper: order.paper,
    delivery: order.delivery,
  };
  const known = memos.some((memo) => memo.printerId === printerId);
  const next = known
    ? memos.map((memo) => (memo.printerId === printerId ? { ...memo, lastUsedAt: now, lastOrder } : memo))
    : [...memos, { printerId, favorite: false, lastUsedAt: now, lastOrder }];
  return trimmed(next);
}

export interface SplitPrinters {
  readonly favorites: RankedPrinter[];
  readonly others: RankedPrinter[];
}

/**
 * Favourites come from the unfiltered ranking, so filters or the position never hide them; the others are the
 * filtered ranking without them, so no lab is listed twice.
 */
export function splitFavoritePrinters(
  all: readonly RankedPrinter[],
  filtered: readonly RankedPrinter[],
  memos: readonly PrinterMemo[],
): SplitPrinters {
  const favoriteMemos = new Map(memos.filter((memo) => memo.favorite).map((memo) => [memo.printerId, memo]));
  const favorites = all
    .filter((entry) => favoriteMemos.has(entry.printer.id))
    .sort((a, b) => usedAt(favoriteMemos.get(b.printer.id)!) - usedAt(favoriteMemos.get(a.printer.id)!));
  const others = filtered.filter((entry) => !favoriteMemos.has(entry.printer.id));
  return { favorites, others };
}

/** The id of the most recently used favourite still in the directory. */
export function defaultPrinter(memos: readonly PrinterMemo[], listed: ReadonlySet<string>): string | null {
  let best: PrinterMemo | null = null;
  for (const memo of memos) {
    if (!memo.favorite || !listed.has(memo.printerId)) continue;
    if (best === null || usedAt(memo) > usedAt(best)) best = memo;
  }
  return best?.printerId ?? null;
}

export function lastOrderFor(memos: readonly PrinterMemo[], printerId: string): RepeatOrderFields | null {
  return memos.find((memo) => memo.printerId === printerId)?.lastOrder ?? null;
}
