// A 2D context stand-in for tests that run without a browser: it keeps the transform and the state stack like a
// canvas does and records every drawing call with the transform in force, so tests can ask where things land.
import type { Ctx } from "../types";

export type Matrix = readonly [a: number, b: number, c: number, d: number, e: number, f: number];

export interface Call {
  readonly op: string;
  readonly args: readonly unknown[];
  readonly matrix: Matrix;
  readonly state: Readonly<Record<string, unknown>>;
}

const IDENTITY: Matrix = [1, 0, 0, 1, 0, 0];

function multiply(m: Matrix, n: Matrix): Matrix {
  return [
    m[0] * n[0] + m[2] * n[1],
    m[1] * n[0] + m[3] * n[1],
    m[0] * n[2] + m[2] * n[3],
    m[1] * n[2] + m[3] * n[3],
    m[0] * n[4] + m[2] * n[5] + m[4],
    m[1] * n[4] + m[3] * n[5] + m[5],
  ];
}

/** Where the point lands on the canvas under the matrix. */
export function apply(m: Matrix, x: number, y: number): [number, number] {
  return [m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]];
}

const STATE_KEYS = [
  "fillStyle",
  "strokeStyle",
  "globalAlpha",
  "globalCompositeOperation",
  "shadowColor",
  "shadowBlur",
  "shadowOffsetX",
  "shadowOffsetY",
  "filter",
  "font",
  "letterSpacing",
  "lineWidth",
  "textAlign",
  "textBaseline",
] as const;

const DRAWING = [
  "fillRect",
  "strokeRect",
  "clearRect",
  "fillText",
  "drawImage",
  "fill",
  "stroke",
  "clip",
  "rect",
  "roundRect",
  "ellipse",
  "arc",
  "moveTo",
  "lineTo",
  "closePath",
  "beginPath",
  "setLineDash",
  "putImageData",
] as const;

export interface RecordingOptions {
  /** Width of a measured text; 10 px per code point unless told. */
  readonly measure?: (text: string, font: string) => number;
  /** Whether the context has native letter spacing. */
  readonly letterSpacing?: boolean;
}

export interface Recording {
  readonly ctx: Ctx;
  readonly calls: Call[];
  ops(op: string): Call[];
}

export function recordingContext(options: RecordingOptions = {}): Recording {
  const calls: Call[] = [];
  const measure = options.measure ?? ((text: string) => Array.from(text).length * 10);
  let matrix: Matrix = IDENTITY;
  const stack: { matrix: Matrix; state: Record<string, unknown> }[] = [];
  const state: Record<string, unknown> = {
    fillStyle: "#000000",
    strokeStyle: "#000000",
    globalAlpha: 1,
    globalCompositeOperation: "source-over",
    shadowColor: "rgba(0, 0, 0, 0)",
    shadowBlur: 0,
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    filter: "none",
    font: "10px sans-serif",
    letterSpacing: "0px",
    lineWidth: 1,
    textAlign: "start",
    textBaseline: "alphabetic",
  };
  const record = (op: string, args: unknown[]) => calls.push({ op, args, matrix, state: { ...state } });
  const target: Record<string, unknown> = {
    save: () => stack.push({ matrix, state: { ...state } }),
    restore: () => {
      const top = stack.pop();
      if (top) {
        matrix = top.matrix;
        Object.assign(state, top.state);
      }
    },
    translate: (x: number, y: number) => (matrix = multiply(matrix, [1, 0, 0, 1, x, y])),
    scale: (x: number, y: number) => (matrix = multiply(matrix, [x, 0, 0, y, 0, 0])),
    rotate: (a: number) => (matrix = multiply(matrix, [Math.cos(a), Math.sin(a), -Math.sin(a), Math.cos(a), 0, 0])),
    setTransform: (...m: number[]) => (matrix = m as unknown as Matrix),
    getTransform: () => ({ a: matrix[0], b: matrix[1], c: matrix[2], d: matrix[3], e: matrix[4], f: matrix[5] }),
    measureText: (text: string) => ({
      width: measure(text, String(state.font)),
      fontBoundingBoxAscent: 8,
      fontBoundingBoxDescent: 2,
    }),
    createLinearGradient: (...args: number[]) => gradient("linear", args),
    createRadialGradient: (...args: number[]) => gradient("radial", args),
    getContextAttributes: () => ({ colorSpace: "srgb" }),
  };
  const gradient = (kind: string, args: number[]) => {
    const stops: [number, string][] = [];
    return { kind, args, stops, addColorStop: (at: number, color: string) => stops.push([at, color]) };
  };
  for (const op of DRAWING) target[op] = (...args: unknown[]) => record(op, args);
  const keys: readonly string[] =
    options.letterSpacing === false ? STATE_KEYS.filter((k) => k !== "letterSpacing") : STATE_KEYS;
  for (const key of keys) {
    Object.defineProperty(target, key, {
      get: () => state[key],
      set: (value: unknown) => (state[key] = value),
      enumerable: true,
    });
  }
  return { ctx: target as unknown as Ctx, calls, ops: (op) => calls.filter((call) => call.op === op) };
}
