/**
 * The client of the shell's export writer ("/__desktop/export/"): jobs whose files the shell assembles from the
 * page's bytes, compressed bands and other finished jobs, then moves into a folder, reads back or splices.
 */
import type { ShellFile } from "@quilmora/application";
import { colorTableBody, type BandInputKind, type RgbExtractorTables } from "@quilmora/color";
import { z } from "zod";
import { workerBandBodies, type SendBandBody } from "./band-bodies";
import { desktopCall, DesktopError, type DesktopCall } from "./desktop-call";

/** A finished file held by the shell: its export job and length. It travels where a blob would. */
export type NativeFile = ShellFile;

export function isNativeFile(value: unknown): value is NativeFile {
  if (typeof value !== "object" || value === null) return false;
  if (typeof Blob !== "undefined" && value instanceof Blob) return false;
  if (ArrayBuffer.isView(value)) return false;
  const file = value as { nativeJob?: unknown; bytes?: unknown };
  return typeof file.nativeJob === "string" && typeof file.bytes === "number";
}

/** The job spec sent as the body of "open". */
export type ExportOpen =
  | { readonly kind: "jpeg"; readonly width: number; readonly height: number; readonly quality: number }
  | {
      readonly kind: "tiff";
      readonly width: number;
      readonly height: number;
      readonly bits: 8 | 16;
      readonly compression: "none" | "lzw";
      readonly rowsPerStrip: number;
    }
  | { readonly kind: "file" };

/** One band: rows `y` to `y + rows - 1`, named by its slot and byte length, its bytes as the body when given. */
export interface BandRequest {
  readonly seq: number;
  readonly y: number;
  readonly rows: number;
  readonly slot?: number;
  readonly len?: number;
  /** Handed over with the request: the memory behind it may be taken, so it is not used afterwards. */
  readonly body?: Uint8Array;
}

/** `bytes` for a JPEG band; for a TIFF band the strip lengths, checked by their user. */
export interface BandReply {
  readonly bytes?: number;
  readonly strips?: unknown;
}

export interface SlotsReply {
  readonly slots: number;
  readonly size: number;
}

export interface NativeExport {
  slots(): Promise<SlotsReply>;
  open(spec: ExportOpen): Promise<string>;
  color(job: string, input: BandInputKind, bits: 8 | 16, tables: RgbExtractorTables): Promise<void>;
  append(job: string, seq: number, bytes: Uint8Array | Blob): Promise<void>;
  band(job: string, request: BandRequest): Promise<BandReply>;
  copy(job: string, seq: number, from: string): Promise<void>;
  patch(job: string, offset: number, bytes: Uint8Array): Promise<void>;
  finish(job: string): Promise<number>;
  save(job: string, folderId: string, rel: string): Promise<void>;
  read(job: string): Promise<Blob>;
  /** Every failure is swallowed: the shell drops jobs idle for an hour by itself. */
  abort(job: string): Promise<void>;
}

/** The colour body of "color": the matrix, the decode table of the input kind and the encode table. */
export function packColorBody(tables: RgbExtractorTables, input: BandInputKind): Uint8Array {
  return colorTableBody(tables, input);
}

const slotsSchema = z.object({ slots: z.number().int().nonnegative(), size: z.number().int().nonnegative() });
const openSchema = z.object({ job: z.string().min(1) });
const bandSchema = z.object({ bytes: z.number().optional(), strips: z.unknown().optional() });
const finishSchema = z.object({ bytes: z.number().int().nonnegative() });
const errorSchema = z.object({ error: z.string() });

const EXPORT = "/__desktop/export/";

function route(command: string, query: readonly (readonly [string, string | number])[] = []): string {
  const pairs = query.map(([key, value]) => `${key}=${encodeURIComponent(String(value))}`);
  return EXPORT + command + (pairs.length > 0 ? `?${pairs.join("&")}` : "");
}

function parsed<T>(schema: z.ZodType<T>, value: unknown): T {
  const result = schema.safeParse(value);
  if (!result.success) throw new DesktopError(200, "bad_reply");
  return result.data;
}

/** The byte view as a body that fetch sends as it is. */
function bodyOf(bytes: Uint8Array): Uint8Array<ArrayBuffer> {
  return bytes as Uint8Array<ArrayBuffer>;
}

export function createNativeExport(
  call: DesktopCall = desktopCall,
  send: () => typeof fetch = () => globalThis.fetch,
  // A blob, not the byte view: fetch copies a view on the main thread and, while a DevTools client watches the
  // network, turns it into text for that client too, which made a 24 MB band cost seconds.
  sendBandBody: SendBandBody = (path, bytes) => call(path, { method: "POST", body: new Blob([bodyOf(bytes)]) }),
): NativeExport {
  const post = (path: string, body?: BodyInit) =>
    call(path, body === undefined ? { method: "POST" } : { method: "POST", body });
  return {
    async slots() {
      return parsed(slotsSchema, await post(route("slots")));
    },
    async open(spec) {
      return parsed(openSchema, await call(route("open"), { method: "POST", json: spec })).job;
    },
    async color(job, input, bits, tables) {
      const query = [
        ["job", job],
        ["input", input],
        ["bits", bits],
        ["same", tables.same ? 1 : 0],
      ] as const;
      await post(route("color", query), bodyOf(packColorBody(tables, input)));
    },
    async append(job, seq, bytes) {
      await post(
        route("append", [
          ["job", job],
          ["seq", seq],
        ]),
        bytes instanceof Blob ? bytes : bodyOf(bytes),
      );
    },
    async band(job, request) {
      const query: [string, string | number][] = [
        ["job", job],
        ["seq", request.seq],
        ["rows", request.rows],
        ["y", request.y],
      ];
      if (request.slot !== undefined) query.push(["slot", request.slot], ["len", request.len ?? 0]);
      const path = route("band", query);
      return parsed(bandSchema, await (request.body === undefined ? post(path) : sendBandBody(path, request.body)));
    },
    async copy(job, seq, from) {
      await post(
        route("copy", [
          ["job", job],
          ["seq", seq],
          ["from", from],
        ]),
      );
    },
    async patch(job, offset, bytes) {
      await post(
        route("patch", [
          ["job", job],
          ["offset", offset],
        ]),
        bodyOf(bytes),
      );
    },
    async finish(job) {
      return parsed(finishSchema, await post(route("finish", [["job", job]]))).bytes;
    },
    async save(job, folderId, rel) {
      await post(
        route("save", [
          ["job", job],
          ["id", folderId],
          ["rel", rel],
        ]),
      );
    },
    async read(job) {
      let response: Response;
      try {
        response = await send()(route("read", [["job", job]]), { credentials: "same-origin" });
      } catch {
        throw new DesktopError(0, "offline");
      }
      if (!response.ok) {
        const body = await response.json().catch(() => null);
        const error = errorSchema.safeParse(body);
        throw new DesktopError(response.status, error.success ? error.data.error : "http");
      }
      try {
        return await response.blob();
      } catch {
        throw new DesktopError(0, "offline");
      }
    },
    async abort(job) {
      await post(route("abort", [["job", job]])).catch(() => undefined);
    },
  };
}

export const nativeExport: NativeExport = createNativeExport(desktopCall, () => globalThis.fetch, workerBandBodies());
