import { qrDark } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { qrMatrix } from "./qr-matrix";

/** The 7 × 7 finder pattern: a dark ring, a light ring and a dark 3 × 3 centre. */
function finderAt(matrix: { size: number; modules: string }, left: number, top: number): boolean {
  for (let y = 0; y < 7; y++) {
    for (let x = 0; x < 7; x++) {
      const ring = Math.max(Math.abs(x - 3), Math.abs(y - 3));
      if (qrDark(matrix, left + x, top + y) !== (ring !== 2)) return false;
    }
  }
  return true;
}

describe("qrMatrix", () => {
  it("packs a 21 × 21 code into 111 digits, the last padded with three light modules", async () => {
    const matrix = await qrMatrix("https://a.vn/x");
    expect(matrix.size).toBe(21);
    expect(matrix.modules).toMatch(/^[0-9a-f]{111}$/);
    expect(Number.parseInt(matrix.modules.at(-1)!, 16) & 0b0111).toBe(0);
    expect(finderAt(matrix, 0, 0) && finderAt(matrix, 14, 0) && finderAt(matrix, 0, 14)).toBe(true);
  });

  it("grows with the link at level M", async () => {
    // Level M holds 14 bytes in version 1 and 26 in version 2.
    expect((await qrMatrix(`https://a.vn/${"x".repeat(1)}`)).size).toBe(21);
    expect((await qrMatrix(`https://example.com/${"x".repeat(6)}`)).size).toBe(25);
    const long = await qrMatrix(`https://drive.google.com/file/d/${"x".repeat(300)}`);
    expect(long.modules.length).toBe(Math.ceil((long.size * long.size) / 4));
  });
});
