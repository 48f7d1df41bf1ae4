// Backup packages as blobs: written with the export's stored ZIP bundle, read without holding a backup of several
// hundred MB in memory; each entry is CRC-checked as it is read. Entries asked for in file order, as a restore asks
// for its previews, are checked in one sequential pass over the file; the others by random access.
import type { ArchiveReader, BackupBundle, BackupFiles } from "@quilmora/application";
import {
  ZipStreamScan,
  crc32,
  readZipDirectory,
  zipEntryDataOffset,
  type ChunkSource,
  type RandomAccess,
  type ZipEntry,
} from "@quilmora/codecs";
import { BlobZipBundle } from "../export/file-output";

export const NOT_A_FILE_MESSAGE = "không phải file";

const ENTRY_TYPES: Readonly<Record<string, string>> = {
  jpg: "image/jpeg",
  json: "application/json",
  png: "image/png",
  svg: "image/svg+xml",
};

const typeOf = (name: string): string =>
  ENTRY_TYPES[/\.([^./]+)$/.exec(name)?.[1]?.toLowerCase() ?? ""] ?? "application/octet-stream";

/** How much is read at once: a restore reads its entries in file order, so one read serves many small ones. */
const READ_AHEAD_BYTES = 8 * 1024 * 1024;

/**
 * Reads over the file through one window, shared by reads that fall inside it while it loads: each read of a
 * picked file is a round trip to the browser's process, and a restore reads its entries in file order.
 */
export function blobAccess(blob: Blob, windowBytes = READ_AHEAD_BYTES): RandomAccess {
  let window: { start: number; end: number; bytes: Promise<Uint8Array> } | null = null;
  const readRange = async (start: number, end: number) => new Uint8Array(await blob.slice(start, end).arrayBuffer());
  return {
    size: blob.size,
    read: async (offset, length) => {
      const end = Math.min(blob.size, offset + length);
      if (length >= windowBytes) return readRange(offset, end);
      if (!window || offset < window.start || end > window.end) {
        const start = offset;
        const windowEnd = Math.min(blob.size, start + windowBytes);
        const bytes = readRange(start, windowEnd);
        window = { start, end: windowEnd, bytes };
        // A failed read must not answer later ones.
        bytes.catch(() => {
          if (window?.bytes === bytes) window = null;
        });
      }
      const { start, bytes } = window;
      return (await bytes).subarray(offset - start, end - start);
    },
  };
}

/** What one read of the file's stream asks for. */
const CHUNK_BYTES = 1024 * 1024;

/**
 * The file's bytes from `start` on, a chunk at a time, each read into the buffer the one before it was read into:
 * a fresh buffer for every chunk, as a plain reader hands out, cost the page three times the read itself.
 */
function fileChunks(blob: Blob, start: number): ChunkSource {
  const stream = blob.slice(start).stream();
  let byob: ReadableStreamBYOBReader;
  try {
    byob = stream.getReader({ mode: "byob" });
  } catch {
    // A platform whose file streams are not byte streams.
    const reader = stream.getReader();
    return async () => {
      const { done, value } = await reader.read();
      return done ? undefined : value;
    };
  }
  let buffer = new ArrayBuffer(CHUNK_BYTES);
  return async () => {
    const { done, value } = await byob.read(new Uint8Array(buffer));
    if (done || !value) return undefined;
    buffer = value.buffer;
    return value;
  };
}

const damagedEntry = (name: string) => new Error(`${name} bị hỏng (sai CRC)`);

class BlobArchive implements ArchiveReader {
  readonly #file: Blob;
  readonly #source: RandomAccess;
  readonly #entries: ReadonlyMap<string, ZipEntry>;
  /** Started by the first entry's data asked for, from that entry on. */
  #scan: ZipStreamScan | null = null;

  constructor(file: Blob, source: RandomAccess, entries: ReadonlyMap<string, ZipEntry>) {
    this.#file = file;
    this.#source = source;
    this.#entries = entries;
  }

  has(name: string): boolean {
    return this.#entries.has(name);
  }

  /**
   * The entry as a slice of the package once its bytes passed the check: a picked file's slice stays on the disk,
   * where a copy would hold every restored preview in the browser's memory until it is collected.
   */
  async data(name: string): Promise<Blob> {
    const entry = this.#entry(name);
    const start = (await this.#scanned(entry)) ?? (await this.#checked(entry)).start;
    return this.#file.slice(start, start + entry.size, typeOf(name));
  }

  crc(name: string): number | undefined {
    return this.#entries.get(name)?.crc;
  }

  async text(name: string): Promise<string> {
    return new TextDecoder("utf-8", { fatal: true }).decode((await this.#checked(this.#entry(name))).bytes);
  }

  #entry(name: string): ZipEntry {
    const entry = this.#entries.get(name);
    if (!entry) throw new Error(`thiếu ${name}`);
    return entry;
  }

  /** The entry's data start from the sequential pass, or undefined when the pass has gone beyond it. */
  async #scanned(entry: ZipEntry): Promise<number | undefined> {
    this.#scan ??= new ZipStreamScan(
      fileChunks(this.#file, entry.localOffset),
      entry.localOffset,
      this.#file.size,
      this.#entries.values(),
    );
    const found = await this.#scan.scan(entry);
    if (!found) return undefined;
    if (!found.ok) throw found.error;
    if (found.crc !== entry.crc) throw damagedEntry(entry.name);
    return found.dataStart;
  }

  async #checked(entry: ZipEntry): Promise<{ start: number; bytes: Uint8Array }> {
    const start = await zipEntryDataOffset(this.#source, entry);
    const bytes = await this.#source.read(start, entry.size);
    if (bytes.length !== entry.size || crc32(bytes) !== entry.crc) throw damagedEntry(entry.name);
    return { start, bytes };
  }
}

export class BlobBackupFiles implements BackupFiles {
  bundle(): BackupBundle {
    return new BlobZipBundle();
  }

  textData(text: string, mimeType: string): Blob {
    return new Blob([text], { type: mimeType });
  }

  async open(data: unknown): Promise<ArchiveReader> {
    if (!(data instanceof Blob)) throw new Error(NOT_A_FILE_MESSAGE);
    const source = blobAccess(data);
    const entries = new Map<string, ZipEntry>();
    // The first of two same-named entries is the one read, as zip tools do.
    for (const entry of await readZipDirectory(source)) if (!entries.has(entry.name)) entries.set(entry.name, entry);
    return new BlobArchive(data, source, entries);
  }
}
