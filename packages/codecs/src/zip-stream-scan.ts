// Stored ZIP members checked as the archive's bytes stream past once, in file order: each member's local header is
// read and its data summed with CRC-32 chunk by chunk, so no member is ever held whole. Reading a large archive
// this way costs one sequential pass where reading member by member costs a seek and a round trip each.
import { crc32 } from "./crc32";
import {
  LOCAL_HEADER_BYTES,
  ZIP_MESSAGES,
  ZipFormatError,
  checkStoredEntry,
  zipEntryDataStart,
  type ZipEntry,
} from "./zip-reader";

/** What the pass found for one member: where its data starts and the CRC-32 of its bytes, or why it could not. */
export type ZipMemberScan =
  | { readonly ok: true; readonly dataStart: number; readonly crc: number }
  | { readonly ok: false; readonly error: Error };

/**
 * The archive's bytes from some offset on, a chunk at a time; undefined once they end. A chunk is read only until
 * the next is asked for, so a source may read each into the buffer of the one before.
 */
export type ChunkSource = () => Promise<Uint8Array | undefined>;

/** A forward-only position over a chunk source. */
class ChunkCursor {
  #chunk: Uint8Array = new Uint8Array(0);
  #at = 0;
  position: number;
  readonly #next: ChunkSource;

  constructor(next: ChunkSource, position: number) {
    this.#next = next;
    this.position = position;
  }

  /** Passes the next `length` bytes to `each` in pieces, as they arrive. */
  async pass(length: number, each?: (piece: Uint8Array) => void): Promise<void> {
    let left = length;
    while (left > 0) {
      if (this.#at === this.#chunk.length) {
        const chunk = await this.#next();
        if (chunk === undefined) throw new ZipFormatError(ZIP_MESSAGES.truncated);
        this.#chunk = chunk;
        this.#at = 0;
        continue;
      }
      const step = Math.min(left, this.#chunk.length - this.#at);
      each?.(this.#chunk.subarray(this.#at, this.#at + step));
      this.#at += step;
      this.position += step;
      left -= step;
    }
  }

  async take(length: number): Promise<Uint8Array> {
    const bytes = new Uint8Array(length);
    let filled = 0;
    await this.pass(length, (piece) => {
      bytes.set(piece, filled);
      filled += piece.length;
    });
    return bytes;
  }
}

/**
 * One pass over a stored archive of `archiveSize` bytes whose chunks start at `start`. Members are scanned in the
 * order of their local offsets, as far as asked: `scan(entry)` reads on until that member's last byte. A member
 * whose header lies before the bytes already passed (overlapping another, or before `start`) is not scanned:
 * `scan` gives undefined and the caller reads it another way.
 */
export class ZipStreamScan {
  readonly #cursor: ChunkCursor;
  readonly #archiveSize: number;
  readonly #order: readonly ZipEntry[];
  readonly #found = new Map<ZipEntry, ZipMemberScan>();
  #next = 0;
  /** The read in progress: scans run one after another over the one cursor. */
  #running: Promise<unknown> = Promise.resolve();
  /** Set when the chunks failed: every later scan reports it. */
  #broken: Error | null = null;

  constructor(chunks: ChunkSource, start: number, archiveSize: number, members: Iterable<ZipEntry>) {
    this.#cursor = new ChunkCursor(chunks, start);
    this.#archiveSize = archiveSize;
    this.#order = [...members].sort((a, b) => a.localOffset - b.localOffset);
  }

  /** Bytes before this offset have passed. */
  get position(): number {
    return this.#cursor.position;
  }

  scan(entry: ZipEntry): Promise<ZipMemberScan | undefined> {
    const result = this.#running.then(() => this.#scanTo(entry));
    this.#running = result.catch(() => undefined);
    return result;
  }

  async #scanTo(entry: ZipEntry): Promise<ZipMemberScan | undefined> {
    while (!this.#found.has(entry) && this.#next < this.#order.length && this.#broken === null) {
      const member = this.#order[this.#next]!;
      if (member.localOffset < this.#cursor.position) {
        this.#next++;
        continue;
      }
      if (member.localOffset > entry.localOffset) break;
      try {
        this.#found.set(member, await this.#member(member));
        this.#next++;
      } catch (error) {
        // The chunks failed or ended early: this member and every one after it report it.
        this.#broken = error instanceof Error ? error : new Error(String(error));
        this.#found.set(member, { ok: false, error: this.#broken });
      }
    }
    if (this.#broken && !this.#found.has(entry) && entry.localOffset >= this.#cursor.position) {
      return { ok: false, error: this.#broken };
    }
    return this.#found.get(entry);
  }

  /** Reads one member from its header on; a member refused before its data is read leaves the cursor there. */
  async #member(member: ZipEntry): Promise<ZipMemberScan> {
    const cursor = this.#cursor;
    await cursor.pass(member.localOffset - cursor.position);
    let dataStart: number;
    try {
      checkStoredEntry(member);
      if (member.localOffset + LOCAL_HEADER_BYTES > this.#archiveSize) {
        throw new ZipFormatError(ZIP_MESSAGES.truncated);
      }
      dataStart = zipEntryDataStart(member, await cursor.take(LOCAL_HEADER_BYTES), this.#archiveSize);
    } catch (error) {
      if (!(error instanceof ZipFormatError)) throw error;
      return { ok: false, error };
    }
    await cursor.pass(dataStart - cursor.position);
    let crc = 0;
    await cursor.pass(member.size, (piece) => {
      crc = crc32(piece, crc);
    });
    return { ok: true, dataStart, crc };
  }
}
