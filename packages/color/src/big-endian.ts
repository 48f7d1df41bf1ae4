// Big-endian reads and a fixed-size big-endian writer for ICC profiles and JPEG segments. Reads return
// undefined when they would leave the data, so parsers of outside files never read past an end.

export function u16be(data: Uint8Array, pos: number): number | undefined {
  if (pos < 0 || pos + 2 > data.length) return undefined;
  return (data[pos]! << 8) | data[pos + 1]!;
}

export function u32be(data: Uint8Array, pos: number): number | undefined {
  if (pos < 0 || pos + 4 > data.length) return undefined;
  return ((data[pos]! << 24) | (data[pos + 1]! << 16) | (data[pos + 2]! << 8) | data[pos + 3]!) >>> 0;
}

export function ascii(data: Uint8Array, pos: number, length: number): string {
  let text = "";
  for (let i = pos; i < pos + length && i < data.length; i++) text += String.fromCharCode(data[i]!);
  return text;
}

/** Writes into a buffer of known size; every number big-endian. */
export class BigEndianWriter {
  readonly bytes: Uint8Array;
  private readonly view: DataView;
  private pos = 0;

  constructor(size: number) {
    this.bytes = new Uint8Array(size);
    this.view = new DataView(this.bytes.buffer);
  }

  get position(): number {
    return this.pos;
  }

  u8(v: number): this {
    this.view.setUint8(this.pos, v);
    this.pos += 1;
    return this;
  }

  u16(v: number): this {
    this.view.setUint16(this.pos, v);
    this.pos += 2;
    return this;
  }

  u32(v: number): this {
    this.view.setUint32(this.pos, v);
    this.pos += 4;
    return this;
  }

  i32(v: number): this {
    this.view.setInt32(this.pos, v);
    this.pos += 4;
    return this;
  }

  /** Characters reduced to 7 bits. */
  ascii(text: string): this {
    for (let i = 0; i < text.length; i++) this.u8(text.charCodeAt(i) & 0x7f);
    return this;
  }

  zeros(count: number): this {
    this.pos += count;
    return this;
  }

  raw(data: Uint8Array): this {
    this.bytes.set(data, this.pos);
    this.pos += data.length;
    return this;
  }
}
