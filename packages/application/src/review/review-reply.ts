// Reading the client's reply back: the block is usually pasted together with the chat message around it.
import type { ReviewReplyContent } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import { reviewReplySchema } from "../schemas/review-reply-schema";
import { base64Decode } from "../text-codec/base64";
import { utf8Decode, utf8Encode } from "../text-codec/utf8";
import { REVIEW_MARK } from "./review-file";

const BASE64_WORD = /^[A-Za-z0-9+/=]+$/;
const STRICT_BASE64 = /^[A-Za-z0-9+/]*={0,2}$/;

/**
 * The base64 run after the mark, in pieces that can be shed from its end: each word of the mark's own line up to
 * the first word that is not base64, then each following line made only of base64 words (blank lines too). A line
 * with anything else ends the run.
 */
function base64Pieces(afterMark: string): string[] {
  const [first = "", ...rest] = afterMark.split(/\r\n|\r|\n/);
  const pieces: string[] = [];
  for (const word of first.split(/\s+/).filter((part) => part !== "")) {
    if (!BASE64_WORD.test(word)) return pieces;
    pieces.push(word);
  }
  for (const line of rest) {
    const words = line.split(/\s+/).filter((part) => part !== "");
    if (!words.every((word) => BASE64_WORD.test(word))) break;
    pieces.push(words.join(""));
  }
  return pieces;
}

/** The JSON the pieces carry, or undefined when they are not whole base64 of UTF-8 JSON. */
function decodeRun(pieces: readonly string[]): unknown {
  const digits = pieces.join("");
  if (digits === "" || !STRICT_BASE64.test(digits) || digits.length % 4 === 1) return undefined;
  if (digits.includes("=") && digits.length % 4 !== 0) return undefined;
  const bytes = base64Decode(digits);
  const text = utf8Decode(bytes);
  if (text.includes("\uFFFD")) {
    const again = utf8Encode(text);
    if (again.length !== bytes.length || again.some((byte, i) => byte !== bytes[i])) return undefined;
  }
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return undefined;
  }
}

/**
 * The reply in a pasted text for this album. The last block counts; chat words glued after the block ("Thanks",
 * which is itself valid base64) are shed one piece at a time until the rest decodes. QMR-601 for a missing, damaged
 * or invalid block, QMR-602 for another album's reply.
 */
export function parseReviewReply(text: string, albumId: string): ReviewReplyContent {
  const at = text.lastIndexOf(REVIEW_MARK);
  if (at < 0) throw new AppError("QMR-601", "Không thấy dòng QUILMORA-GOP-Y");
  const pieces = base64Pieces(text.slice(at + REVIEW_MARK.length));
  let decoded: unknown;
  for (let count = pieces.length; count > 0 && decoded === undefined; count--) {
    if (count < pieces.length && pieces[count] === "") continue;
    decoded = decodeRun(pieces.slice(0, count));
  }
  if (decoded === undefined) throw new AppError("QMR-601", "Đoạn mã góp ý bị hỏng hoặc thiếu");

  const checked = reviewReplySchema.safeParse(decoded);
  if (!checked.success) throw new AppError("QMR-601", checked.error.issues[0]?.message || "Sai dạng");
  const reply = checked.data;
  if (reply.albumId !== albumId) throw new AppError("QMR-602", reply.albumId);
  return {
    albumId: reply.albumId,
    ...(reply.from ? { from: reply.from } : {}),
    ...(reply.message ? { message: reply.message } : {}),
    items: reply.items,
  };
}
