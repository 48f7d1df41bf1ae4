/** Reads a binary PPM (P6, maxval 255) as written by djpeg. */
export function readPpm(bytes: Uint8Array): { width: number; height: number; rgb: Uint8Array } {
  const tokens: string[] = [];
  let at = 0;
  while (tokens.length < 4) {
    while (/\s/.test(String.fromCharCode(bytes[at]!))) at++;
    let token = "";
    while (!/\s/.test(String.fromCharCode(bytes[at]!))) token += String.fromCharCode(bytes[at++]!);
    tokens.push(token);
  }
  const [magic, width, height, maxval] = tokens;
  if (magic !== "P6" || maxval !== "255") throw new Error(`unexpected PPM header ${tokens.join(" ")}`);
  const w = Number(width);
  const h = Number(height);
  return { width: w, height: h, rgb: bytes.subarray(at + 1, at + 1 + w * h * 3) };
}

export function writePpm(rgb: Uint8Array, width: number, height: number): Uint8Array {
  const header = new TextEncoder().encode(`P6\n${width} ${height}\n255\n`);
  const out = new Uint8Array(header.length + rgb.length);
  out.set(header);
  out.set(rgb, header.length);
  return out;
}

export function psnr(a: Uint8Array, b: Uint8Array): number {
  let sum = 0;
  for (let i = 0; i < a.length; i++) {
    const d = a[i]! - b[i]!;
    sum += d * d;
  }
  return sum === 0 ? Infinity : 10 * Math.log10((255 * 255) / (sum / a.length));
}
