// Numbers, text strings and dates as the PDF writer spells them.

export const PDF_NUMBER_MESSAGE = "Số không hợp lệ trong PDF";

/** v rounded to thousandths (ties toward positive infinity), in the shortest decimal form; -0 as "0". */
export function pdfNumber(v: number): string {
  // NaN or an infinity would be written as a word no reader takes for a number.
  if (!Number.isFinite(v)) throw new Error(PDF_NUMBER_MESSAGE);
  const rounded = Math.round(v * 1000) / 1000;
  if (rounded === 0) return "0";
  if (Math.abs(rounded) < 1e21) return String(rounded);
  return BigInt(rounded).toString();
}

/** UTF-16 big-endian with the byte-order mark, as a hex string. */
export function pdfTextString(text: string): string {
  let hex = "<FEFF";
  for (let i = 0; i < text.length; i++) hex += text.charCodeAt(i).toString(16).toUpperCase().padStart(4, "0");
  return hex + ">";
}

/** "(D:YYYYMMDDHHmmSSZ)" of the UTC time. */
export function pdfDate(date: Date): string {
  const two = (n: number) => String(n).padStart(2, "0");
  return (
    `(D:${String(date.getUTCFullYear()).padStart(4, "0")}${two(date.getUTCMonth() + 1)}${two(date.getUTCDate())}` +
    `${two(date.getUTCHours())}${two(date.getUTCMinutes())}${two(date.getUTCSeconds())}Z)`
  );
}
