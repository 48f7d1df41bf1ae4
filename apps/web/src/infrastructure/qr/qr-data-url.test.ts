import { inflateSync } from "node:zlib";
import { create } from "qrcode";
import { describe, expect, it } from "vitest";
import { qrDataUrl } from "./qr-data-url";

interface Gray {
  readonly width: number;
  readonly height: number;
  /** Luma of each pixel, row by row. */
  readonly at: (x: number, y: number) => number;
}

/** Enough of a PNG reader for 8-bit gray, RGB and RGBA images with any row filter. */
function readPng(bytes: Buffer): Gray {
  expect(bytes.subarray(0, 8)).toEqual(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]));
  let offset = 8;
  let width = 0;
  let height = 0;
  let channels = 0;
  const data: Buffer[] = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString("latin1", offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      expect(body[8]).toBe(8);
      channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[body[9] as 0 | 2 | 4 | 6];
    }
    if (type === "IDAT") data.push(body);
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i += 1) {
      const value = raw[y * (stride + 1) + 1 + i] ?? 0;
      const left = i >= channels ? (pixels[y * stride + i - channels] ?? 0) : 0;
      const up = y > 0 ? (pixels[(y - 1) * stride + i] ?? 0) : 0;
      const corner = y > 0 && i >= channels ? (pixels[(y - 1) * stride + i - channels] ?? 0) : 0;
      const paeth = (): number => {
        const p = left + up - corner;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        return a <= b && a <= c ? left : b <= c ? up : corner;
      };
      const predicted = [0, left, up, Math.floor((left + up) / 2), paeth()][filter ?? 0] ?? 0;
      pixels[y * stride + i] = (value + predicted) & 0xff;
    }
  }
  return { width, height, at: (x, y) => pixels[y * stride + x * channels] ?? 0 };
}

describe("enrolment QR image", () => {
  it("is a 240-pixel PNG of the level M code with a one-module quiet zone", async () => {
    const text = "otpauth://totp/Quilmora%20Admin:a%40quilmora.vn?secret=JBSWY3DPEHPK3PXP&issuer=Quilmora%20Admin";
    const url = await qrDataUrl(text);
    expect(url.startsWith("data:image/png;base64,")).toBe(true);
    const image = readPng(Buffer.from(url.slice(url.indexOf(",") + 1), "base64"));
    expect([image.width, image.height]).toEqual([240, 240]);

    const { modules } = create(text, { errorCorrectionLevel: "M" });
    const scale = 240 / (modules.size + 2);
    const centre = (module: number) => Math.floor((module + 1.5) * scale);
    const drawn: boolean[] = [];
    const expected: boolean[] = [];
    for (let row = 0; row < modules.size; row += 1) {
      for (let col = 0; col < modules.size; col += 1) {
        drawn.push(image.at(centre(col), centre(row)) < 128);
        expected.push(modules.get(row, col) !== 0);
      }
    }
    expect(drawn).toEqual(expected);
    expect(image.at(Math.floor(scale / 2), Math.floor(scale / 2))).toBeGreaterThan(128);
  });
});
