// The machine's memory and cores, and the pool sizes, band sizes and parallelism that follow from them under the
// user's performance mode. Every figure is computed on each call, so a mode change applies at the next use.
import { z } from "zod";

export type PerformanceMode = "auto" | "light" | "balanced" | "fast";

export interface MachineProfile {
  readonly memoryGb: number;
  readonly cores: number;
  /** 4 GB or less, or 2 cores or fewer. */
  readonly low: boolean;
}

let currentMode: PerformanceMode = "auto";

/** Set by the composition root at start and on every settings change; safe mode forces "light". */
export function setPerformanceMode(mode: PerformanceMode): void {
  currentMode = mode;
}

export function performanceMode(): PerformanceMode {
  return currentMode;
}

/** What the shell's start script reports; only used when both figures are real. */
const shellMachineSchema = z.object({ memoryGb: z.number().positive(), cores: z.number().positive() });

const BROWSER_MAX_MEMORY_GB = 8;
const UNKNOWN_MEMORY_GB = 4;
const UNKNOWN_CORES = 2;

interface Scope {
  readonly quilmoraMachine?: unknown;
  readonly navigator?: { readonly deviceMemory?: unknown; readonly hardwareConcurrency?: unknown };
}

const profile = (memoryGb: number, cores: number): MachineProfile => ({
  memoryGb,
  cores,
  low: memoryGb <= 4 || cores <= 2,
});

export function machine(scope: Scope = globalThis as Scope): MachineProfile {
  const shell = shellMachineSchema.safeParse(scope.quilmoraMachine);
  if (shell.success) return profile(shell.data.memoryGb, shell.data.cores);
  const reported = scope.navigator?.deviceMemory;
  const memory =
    typeof reported === "number" && Number.isFinite(reported) && reported > 0
      ? Math.min(BROWSER_MAX_MEMORY_GB, Math.round(reported))
      : UNKNOWN_MEMORY_GB;
  const threads = scope.navigator?.hardwareConcurrency;
  const cores = typeof threads === "number" && Number.isFinite(threads) && threads > 0 ? threads : UNKNOWN_CORES;
  return profile(memory, cores);
}

function exhausted(mode: never): never {
  throw new Error(`unknown performance mode ${String(mode)}`);
}

/** Pixels of one print band. */
export function bandPixels(m: MachineProfile = machine(), mode: PerformanceMode = currentMode): number {
  switch (mode) {
    case "light":
      return 2_000_000;
    case "balanced":
    case "fast":
      return 6_000_000;
    case "auto":
      return m.low ? 2_000_000 : m.memoryGb >= 8 ? 6_000_000 : 4_000_000;
    default:
      return exhausted(mode);
  }
}

/** Originals decoded at once while a sheet is rendered. */
export function decodeParallel(m: MachineProfile = machine(), mode: PerformanceMode = currentMode): number {
  const c = m.cores;
  switch (mode) {
    case "light":
      return 1;
    case "balanced":
      return Math.max(2, Math.min(3, Math.floor(c / 2)));
    case "fast":
      return Math.max(3, Math.min(6, Math.floor(c / 4)));
    case "auto":
      if (m.low) return 1;
      if (m.memoryGb >= 16 && c >= 12) return Math.min(6, Math.floor(c / 4));
      return m.memoryGb >= 8 ? Math.max(2, Math.min(3, Math.floor(c / 2))) : 2;
    default:
      return exhausted(mode);
  }
}

/** Whether the next sheet's photos are decoded while the current one encodes. */
export function prefetchSheets(m: MachineProfile = machine(), mode: PerformanceMode = currentMode): boolean {
  switch (mode) {
    case "light":
      return false;
    case "balanced":
    case "fast":
      return true;
    case "auto":
      return !m.low && m.memoryGb >= 8;
    default:
      return exhausted(mode);
  }
}

/** Parallel JPEG encode workers. */
export function encodeWorkers(m: MachineProfile = machine(), mode: PerformanceMode = currentMode): number {
  const few = Math.max(1, Math.min(2, m.cores - 1));
  const many = Math.max(2, Math.min(6, m.cores - 1));
  switch (mode) {
    case "light":
      return few;
    case "balanced":
    case "fast":
      return many;
    case "auto":
      return m.low ? few : many;
    default:
      return exhausted(mode);
  }
}

/** Photos decoded at once while importing: a 24 MP photo decodes to nearly 100 MB. */
export function importWorkers(m: MachineProfile = machine()): number {
  return m.low ? 1 : Math.min(4, Math.max(2, Math.floor(m.cores / 2)));
}

/** Photos analysed at once. */
export function analysisWorkers(m: MachineProfile = machine()): number {
  return m.low ? 1 : 2;
}

const MIB = 1_048_576;

/** 60 s plus 1 s per MB of the file, at most 5 minutes: the limit only ends hangs. */
export function photoTimeoutMs(bytes: number): number {
  return Math.min(300_000, Math.round(60_000 + (Math.max(0, bytes) / MIB) * 1_000));
}

export interface EncodeJobSize {
  readonly kind: "jpeg" | "tiff-lzw";
  readonly width: number;
  readonly rows: number;
  readonly bits?: 8 | 16;
}

/** 30 s plus 5 s per megapixel (twice that for 16-bit LZW), at most 10 minutes. */
export function encodeTimeoutMs(job: EncodeJobSize): number {
  const megapixels = (Math.max(0, job.width) * Math.max(0, job.rows)) / 1_000_000;
  const factor = job.kind === "tiff-lzw" && job.bits === 16 ? 2 : 1;
  return Math.min(600_000, Math.round(30_000 + megapixels * 5_000 * factor));
}
