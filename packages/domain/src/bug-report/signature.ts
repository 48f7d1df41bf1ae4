import { parseStackFrames, type StackFrame } from "../journal/error-line";
import { isNoiseError, scrubPrivate } from "./scrub-private";

export const SIGNATURE_MAX = 240;
export const FRAMES_SIGNATURE_MAX = 2;
const HEAD_MAX = 160;
/** Letters only, so that neither the phone nor the number rule takes an id's digits. */
const ID_MARK = "Zqidmarkq";

const UUID = /\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b/gi;
const HEX_WORD = /\b[0-9a-f]{8,}\b/gi;
/** A journal line of an older form: the frame follows the head after " at ". */
const TRAILING_FRAME = /^(.*)\s+(at\s+\S.*:[0-9]+:[0-9]+\)?)$/s;
const JOURNAL_LINE = /^[0-9]{2}:[0-9]{2}:[0-9]{2} ([EWUP]) (.*)$/s;

function normaliseHead(head: string): string {
  let out = head.replace(/^\[QMR-[0-9]{3}\]\s*/, "").replace(/^Uncaught (?:\(in promise\) )?/i, "");
  out = out.replace(UUID, ID_MARK).replace(HEX_WORD, (word) => (/[0-9]/.test(word) ? ID_MARK : word));
  out = scrubPrivate(out);
  return out
    .replaceAll(ID_MARK, "<id>")
    .replace(/https?:\/\/[^\s)]*/gi, "<url>")
    .replace(/QMR-[0-9]{3}|[0-9]+(?:[.,][0-9]+)*/g, (match) => (match.startsWith("QMR-") ? match : "#"))
    .replace(/\s+/g, " ")
    .trim()
    .slice(0, HEAD_MAX);
}

/** Build hashes and script extensions change from build to build; short function names are the minifier's. */
function frameSignature({ fn, file }: StackFrame): string {
  const script = file.replace(/-[A-Za-z0-9_-]{8}(?=\.[cm]?js$)/, "").replace(/\.[cm]?[jt]sx?$/, "");
  const name = fn.replace(/^new /, "");
  const last = name.slice(name.lastIndexOf(".") + 1);
  return last.length >= 4 ? `${name} ${script}` : script;
}

/**
 * What stays of an error line when numbers, ids, paths, addresses and the page's build are taken out, so that
 * two occurrences of one error agree. Null when too little is left to group by.
 */
export function bugSignature(errorLine: string): string | null {
  let [head = "", ...frames] = errorLine.split(" | ");
  if (frames.length === 0) {
    const older = TRAILING_FRAME.exec(head);
    if (older) {
      head = older[1] ?? "";
      frames = [older[2] ?? ""];
    }
  }
  const normal = normaliseHead(head);
  if (normal.length < 3) return null;
  const signatures = parseStackFrames(frames.join("\n")).slice(0, FRAMES_SIGNATURE_MAX).map(frameSignature);
  const signature = signatures.length > 0 ? `${normal} @ ${signatures.join(" < ")}` : normal;
  return signature.slice(0, SIGNATURE_MAX);
}

/** The signature of a journal's most telling line: its newest fault, else its newest error. */
export function signatureFromLog(log: string): string | null {
  let fault: string | null = null;
  let error: string | null = null;
  for (const raw of log.split("\n")) {
    const line = JOURNAL_LINE.exec(raw.trim());
    if (!line) continue;
    const [, tag = "", text = ""] = line;
    if (isNoiseError(text)) continue;
    if (tag === "U" || tag === "P" || text.startsWith("[QMR-901]")) fault = text;
    else if (tag === "E") error = text;
  }
  const telling = fault ?? error;
  return telling === null ? null : bugSignature(telling);
}
