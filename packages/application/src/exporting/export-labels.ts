import { exportBaseName, type Album, type SheetPart } from "@quilmora/domain";

/**
 * Page numbers of a sheet, zero-padded to the book's page count so that a lab's software sorting by name keeps
 * the order (01-02 … 09-10, 11-12).
 */
export function pageLabel(spreadIndex: number, part: SheetPart, totalPages: number): string {
  const digits = Math.max(2, String(totalPages).length);
  const page = (n: number) => String(n).padStart(digits, "0");
  const left = 2 * spreadIndex + 1;
  if (part === "left") return page(left);
  if (part === "right") return page(left + 1);
  return `${page(left)}-${page(left + 1)}`;
}

/** Time left, or null while a guess would be too wrong to show. */
export function estimateRemainingMs(done: number, total: number, elapsedMs: number): number | null {
  if (done < 0.5 || elapsedMs < 3000 || total <= 0) return null;
  return Math.max(0, (elapsedMs / done) * (total - done));
}

export function printFolderName(album: Pick<Album, "name">): string {
  return `${exportBaseName(album.name)}_ban-in`;
}
