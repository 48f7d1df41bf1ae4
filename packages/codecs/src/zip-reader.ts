// A random-access reader for stored ZIP archives (the album backups): it reads only the end of the archive, its
// central directory and 30 bytes per member opened, and hands back positions so that the caller reads member
// data itself. Every refusal is a ZipFormatError.

export interface RandomAccess {
  readonly size: number;
  read(offset: number, length: number): Promise<Uint8Array>;
}

export interface ZipEntry {
  readonly name: string;
  /** 0 stored. */
  readonly method: number;
  readonly crc: number;
  readonly compressedSize: number;
  readonly size: number;
  readonly localOffset: number;
}

export class ZipFormatError extends Error {
  constructor(message: string) {
    super(message);
    this.name = "ZipFormatError";
  }
}

export const MAX_ENTRIES = 200000;
/**
 * No directory is read beyond this size, whatever its end record claims: far above what MAX_ENTRIES members with
 * ordinary names need, far below what a damaged or hostile archive could make the reader allocate.
 */
export const MAX_DIRECTORY_BYTES = 256 * 1024 * 1024;
/** The largest directory record: fixed part plus name, extra field and comment at their 16-bit maximum. */
const MAX_RECORD_BYTES = 46 + 3 * 0xffff;

export const ZIP_MESSAGES = {
  notZip: "không phải gói ZIP",
  multiPart: "gói nhiều phần không được hỗ trợ",
  zip64LocatorMissing: "thiếu bản định vị ZIP64",
  zip64RecordDamaged: "bản ghi ZIP64 hỏng",
  tooManyFiles: "quá nhiều file trong gói",
  directoryDamaged: "mục lục hỏng",
  encrypted: "gói có mật khẩu không được hỗ trợ",
  truncated: "gói bị cắt cụt",
  numberTooLarge: "số 64 bit quá lớn",
  badSize: "kích thước gói không hợp lệ",
} as const;

const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_END = 0x06064b50;
const ZIP64_LOCATOR = 0x07064b50;
const CENTRAL_HEADER = 0x02014b50;
const LOCAL_HEADER = 0x04034b50;
const END_RECORD_BYTES = 22;
const MAX_COMMENT = 0xffff;
const MAX32 = 0xffffffff;

/** The one way this reader reads: refuses negative or out-of-range requests and short reads. */
async function readChecked(source: RandomAccess, offset: number, length: number): Promise<Uint8Array> {
  if (offset < 0 || length < 0 || !Number.isSafeInteger(offset) || !Number.isSafeInteger(length)) {
    throw new ZipFormatError(ZIP_MESSAGES.truncated);
  }
  if (offset + length > source.size) throw new ZipFormatError(ZIP_MESSAGES.truncated);
  const bytes = await source.read(offset, length);
  if (bytes.length < length) throw new ZipFormatError(ZIP_MESSAGES.truncated);
  return bytes.length === length ? bytes : bytes.subarray(0, length);
}

function viewOf(bytes: Uint8Array): DataView {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

function u64(view: DataView, at: number): number {
  const high = view.getUint32(at + 4, true);
  if (high >= 0x200000) throw new ZipFormatError(ZIP_MESSAGES.numberTooLarge);
  return high * 0x100000000 + view.getUint32(at, true);
}

interface Directory {
  readonly entries: number;
  readonly size: number;
  readonly start: number;
}

/** A source's size is a byte count: anything else would make every position computed from it meaningless. */
function checkSource(source: RandomAccess): void {
  if (!Number.isSafeInteger(source.size) || source.size < 0) throw new ZipFormatError(ZIP_MESSAGES.badSize);
}

async function findDirectory(source: RandomAccess): Promise<Directory> {
  checkSource(source);
  if (source.size < END_RECORD_BYTES) throw new ZipFormatError(ZIP_MESSAGES.notZip);
  const tailLength = Math.min(source.size, END_RECORD_BYTES + MAX_COMMENT);
  const tailStart = source.size - tailLength;
  const tail = await readChecked(source, tailStart, tailLength);
  const view = viewOf(tail);
  for (let at = tail.length - END_RECORD_BYTES; at >= 0; at--) {
    if (view.getUint32(at, true) !== END_OF_DIRECTORY) continue;
    // Only a record whose comment reaches exactly to the end of the file counts, so trailing bytes are refused.
    if (at + END_RECORD_BYTES + view.getUint16(at + 20, true) !== tail.length) continue;
    if (view.getUint16(at + 4, true) !== 0 || view.getUint16(at + 6, true) !== 0) {
      throw new ZipFormatError(ZIP_MESSAGES.multiPart);
    }
    const entries = view.getUint16(at + 10, true);
    const size = view.getUint32(at + 12, true);
    const start = view.getUint32(at + 16, true);
    if (entries !== 0xffff && size !== MAX32 && start !== MAX32) return { entries, size, start };
    return readZip64End(source, tailStart + at);
  }
  throw new ZipFormatError(ZIP_MESSAGES.notZip);
}

async function readZip64End(source: RandomAccess, endRecord: number): Promise<Directory> {
  if (endRecord < 20) throw new ZipFormatError(ZIP_MESSAGES.zip64LocatorMissing);
  const locator = viewOf(await readChecked(source, endRecord - 20, 20));
  if (locator.getUint32(0, true) !== ZIP64_LOCATOR) throw new ZipFormatError(ZIP_MESSAGES.zip64LocatorMissing);
  const record = viewOf(await readChecked(source, u64(locator, 8), 56));
  if (record.getUint32(0, true) !== ZIP64_END) throw new ZipFormatError(ZIP_MESSAGES.zip64RecordDamaged);
  return { entries: u64(record, 32), size: u64(record, 40), start: u64(record, 48) };
}

/** The members in directory order. */
export async function readZipDirectory(source: RandomAccess): Promise<ZipEntry[]> {
  const directory = await findDirectory(source);
  if (directory.entries > MAX_ENTRIES) throw new ZipFormatError(ZIP_MESSAGES.tooManyFiles);
  // A directory larger than its entries can fill is damaged; refusing it here keeps the read below from
  // allocating whatever size a broken end record names.
  if (directory.size > directory.entries * MAX_RECORD_BYTES || directory.size > MAX_DIRECTORY_BYTES) {
    throw new ZipFormatError(ZIP_MESSAGES.directoryDamaged);
  }
  const bytes = await readChecked(source, directory.start, directory.size);
  const view = viewOf(bytes);
  const utf8 = new TextDecoder("utf-8");
  const entries: ZipEntry[] = [];
  let at = 0;
  for (let i = 0; i < directory.entries; i++) {
    if (at + 46 > bytes.length || view.getUint32(at, true) !== CENTRAL_HEADER) {
      throw new ZipFormatError(ZIP_MESSAGES.directoryDamaged);
    }
    const flags = view.getUint16(at + 8, true);
    const nameLength = view.getUint16(at + 28, true);
    const extraLength = view.getUint16(at + 30, true);
    const commentLength = view.getUint16(at + 32, true);
    const end = at + 46 + nameLength + extraLength + commentLength;
    if (end > bytes.length) throw new ZipFormatError(ZIP_MESSAGES.directoryDamaged);
    if (flags & 0x0001) throw new ZipFormatError(ZIP_MESSAGES.encrypted);
    const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
    let size = view.getUint32(at + 24, true);
    let compressedSize = view.getUint32(at + 20, true);
    let localOffset = view.getUint32(at + 42, true);
    const extraEnd = at + 46 + nameLength + extraLength;
    for (let x = at + 46 + nameLength; x + 4 <= extraEnd;) {
      const id = view.getUint16(x, true);
      const length = view.getUint16(x + 2, true);
      const fieldEnd = x + 4 + length;
      if (fieldEnd > extraEnd) break;
      if (id === 0x0001) {
        // Only the values whose 32-bit field is saturated are present, in this order.
        let v = x + 4;
        const next = () => {
          if (v + 8 > fieldEnd) throw new ZipFormatError(ZIP_MESSAGES.directoryDamaged);
          const value = u64(view, v);
          v += 8;
          return value;
        };
        if (size === MAX32) size = next();
        if (compressedSize === MAX32) compressedSize = next();
        if (localOffset === MAX32) localOffset = next();
      }
      x = fieldEnd;
    }
    entries.push({
      name: flags & 0x0800 ? utf8.decode(nameBytes) : latin1Text(nameBytes),
      method: view.getUint16(at + 10, true),
      crc: view.getUint32(at + 16, true),
      compressedSize,
      size,
      localOffset,
    });
    at = end;
  }
  return entries;
}

/** One character per byte (ISO 8859-1; a TextDecoder "latin1" would be windows-1252). */
function latin1Text(bytes: Uint8Array): string {
  let text = "";
  for (const byte of bytes) text += String.fromCharCode(byte);
  return text;
}

/** Where a stored member's data begins; the caller reads `size` bytes from there. */
export async function zipEntryDataOffset(source: RandomAccess, entry: ZipEntry): Promise<number> {
  checkSource(source);
  checkStoredEntry(entry);
  return zipEntryDataStart(entry, await readChecked(source, entry.localOffset, LOCAL_HEADER_BYTES), source.size);
}

export const LOCAL_HEADER_BYTES = 30;

/** Refuses an entry this reader cannot hand out as its bytes: damaged numbers or compressed data. */
export function checkStoredEntry(entry: ZipEntry): void {
  // An entry not read by readZipDirectory (kept, or made by the caller) may carry numbers no directory holds.
  const numbers = [entry.method, entry.compressedSize, entry.size, entry.localOffset];
  if (!numbers.every((v) => Number.isSafeInteger(v) && v >= 0)) throw new ZipFormatError(ZIP_MESSAGES.directoryDamaged);
  if (entry.method !== 0 || entry.compressedSize !== entry.size) {
    throw new ZipFormatError(`"${entry.name}" bị nén, chỉ đọc được file lưu nguyên`);
  }
}

/** The data start a stored entry's local header gives, within an archive of `archiveSize` bytes. */
export function zipEntryDataStart(entry: ZipEntry, localHeader: Uint8Array, archiveSize: number): number {
  const quoted = `"${entry.name}"`;
  const header = viewOf(localHeader);
  if (localHeader.length < LOCAL_HEADER_BYTES || header.getUint32(0, true) !== LOCAL_HEADER) {
    throw new ZipFormatError(`phần đầu của ${quoted} hỏng`);
  }
  const dataStart = entry.localOffset + LOCAL_HEADER_BYTES + header.getUint16(26, true) + header.getUint16(28, true);
  if (dataStart + entry.compressedSize > archiveSize) throw new ZipFormatError(`${quoted} bị cắt cụt`);
  return dataStart;
}
