import { redactText } from "../journal/redact-text";
import { BUG_LOG_LINE_MAX, BUG_LOG_LINES_MAX, BUG_LOG_MAX, cutWithEllipsis } from "./bug-limits";

/** The journal as a report carries it: cleaned, newest lines first to be kept, within the size limit. */
export function buildLogText(lines: readonly string[]): string {
  const cleaned = lines
    .map((line) => redactText(line.replace(/[\r\n]+/g, " ").trim()))
    .filter((line) => line !== "")
    .map((line) => cutWithEllipsis(line, BUG_LOG_LINE_MAX))
    .slice(-BUG_LOG_LINES_MAX);
  const taken: string[] = [];
  let length = -1;
  for (let index = cleaned.length - 1; index >= 0; index -= 1) {
    const line = cleaned[index] ?? "";
    if (length + 1 + line.length > BUG_LOG_MAX) break;
    length += 1 + line.length;
    taken.push(line);
  }
  return taken.reverse().join("\n");
}
