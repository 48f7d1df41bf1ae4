import { redactText } from "./redact-text";

/** One frame of an error's stack, as short as a journal line needs. */
export interface StackFrame {
  readonly fn: string;
  readonly file: string;
  readonly line: number;
  readonly col: number;
}

const FRAMES_PARSED_MAX = 20;
export const FRAMES_SENT_MAX = 3;
const HEAD_MAX = 200;
const NAME_MAX = 60;

/** Chromium: "at name (address:line:col)" or "at address:line:col", optionally after "async". */
const CHROMIUM_FRAME = /^\s*at\s+(?:async\s+)?(?:(.+?)\s+\((.+):(\d+):(\d+)\)|([^\s()]+):(\d+):(\d+))\s*$/;
/** Gecko and WebKit: "name@address:line:col", the name possibly empty. */
const GECKO_FRAME = /^\s*([^\s@]*)@(\S+):(\d+):(\d+)\s*$/;

/** The base name of a script address, without its query or fragment. */
function baseName(address: string): string {
  const bare = address.replace(/[?#].*$/s, "");
  const name = bare.slice(Math.max(bare.lastIndexOf("/"), bare.lastIndexOf("\\")) + 1);
  return (name === "" ? "?" : name).slice(0, NAME_MAX);
}

function frame(fn: string | undefined, address: string, line: string, col: string): StackFrame {
  return { fn: (fn ?? "").trim().slice(0, NAME_MAX), file: baseName(address), line: Number(line), col: Number(col) };
}

export function parseStackFrames(stack: string): StackFrame[] {
  const frames: StackFrame[] = [];
  for (const text of stack.split("\n")) {
    if (frames.length >= FRAMES_PARSED_MAX) break;
    const chromium = CHROMIUM_FRAME.exec(text);
    if (chromium) {
      const [, fn, address, line, col, bareAddress, bareLine, bareCol] = chromium;
      frames.push(
        address !== undefined
          ? frame(fn, address, line ?? "0", col ?? "0")
          : frame("", bareAddress ?? "", bareLine ?? "0", bareCol ?? "0"),
      );
      continue;
    }
    const gecko = GECKO_FRAME.exec(text);
    if (gecko) frames.push(frame(gecko[1], gecko[2] ?? "", gecko[3] ?? "0", gecko[4] ?? "0"));
  }
  return frames;
}

function frameText({ fn, file, line, col }: StackFrame): string {
  return fn === "" ? `at ${file}:${line}:${col}` : `at ${fn} (${file}:${line}:${col})`;
}

/** "Name: message | at fn (file:line:col) | …" with at most three frames. */
export function formatErrorLine(name: string, message: string, stack = ""): string {
  // Cleaned before the cut: an address or path split by the cut would no longer be recognised.
  const head = redactText(`${name === "" ? "Error" : name}: ${message}`.replace(/\s+/g, " ").trim()).slice(0, HEAD_MAX);
  const frames = parseStackFrames(stack).slice(0, FRAMES_SENT_MAX).map(frameText);
  return [head, ...frames].join(" | ");
}
