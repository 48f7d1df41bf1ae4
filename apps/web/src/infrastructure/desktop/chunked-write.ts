/** The largest body the page sends in one write; the shell takes up to twice this. */
export const CHUNK_BYTES = 33_554_432;

/** File contents the page can send in pieces. */
export type ChunkSource = Blob | ArrayBuffer | ArrayBufferView;

export type WriteProgress = (done: number, total: number) => void;

/** Sends one chunk: its bytes, the offset of its first byte, and whether it is the last. */
export type SendChunk = (chunk: Blob | Uint8Array<ArrayBuffer>, offset: number, last: boolean) => Promise<unknown>;

/** A route path with its query values percent-encoded, in the order given. */
export function desktopRoute(path: string, values: readonly (readonly [string, string | number])[]): string {
  if (values.length === 0) return path;
  return `${path}?${values.map(([name, value]) => `${name}=${encodeURIComponent(String(value))}`).join("&")}`;
}

function sizeOf(data: unknown): number {
  if (data instanceof Blob) return data.size;
  if (data instanceof ArrayBuffer || ArrayBuffer.isView(data)) return data.byteLength;
  throw new TypeError("Dữ liệu file không hợp lệ");
}

/** The bytes from `start` to `end`: a blob slice, or a view over the same memory without a copy. */
function sliceOf(data: ChunkSource, start: number, end: number): Blob | Uint8Array<ArrayBuffer> {
  if (data instanceof Blob) return data.slice(start, end);
  if (data instanceof ArrayBuffer) return new Uint8Array(data, start, end - start);
  // Views over shared memory are sent the same way: fetch copies the body when it sends it.
  return new Uint8Array(data.buffer as ArrayBuffer, data.byteOffset + start, end - start);
}

/**
 * Sends the data in chunks of at most `CHUNK_BYTES`, each after the previous one was answered; only the last one
 * says so, and the shell keeps the file only then. An empty file is exactly one empty last chunk. A failed chunk
 * ends the write: the next write of the same file starts again at offset 0.
 */
export async function writeInChunks(data: ChunkSource, send: SendChunk, progress?: WriteProgress): Promise<void> {
  const total = sizeOf(data);
  let offset = 0;
  do {
    const end = Math.min(offset + CHUNK_BYTES, total);
    await send(sliceOf(data, offset, end), offset, end >= total);
    offset = end;
    progress?.(offset, total);
  } while (offset < total);
}
