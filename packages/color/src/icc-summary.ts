// Reads an embedded profile far enough to name its colour space and to recognise which of the system's RGB
// spaces it describes, by its colorants rather than by its name. Never throws: damaged data gives less.
import { ascii, u16be, u32be } from "./big-endian";
import { RGB_SPACE_IDS, SPACES, toPcsXyz, type RgbSpaceId } from "./spaces";
import type { Vec3 } from "./matrix";

export type IccColorSpace = "RGB" | "CMYK" | "GRAY" | "LAB" | "OTHER";

export interface IccColorants {
  readonly r: Vec3;
  readonly g: Vec3;
  readonly b: Vec3;
}

export interface IccSummary {
  readonly colorSpace: IccColorSpace;
  readonly description: string;
  readonly colorants?: IccColorants;
}

interface TagPlace {
  readonly offset: number;
  readonly size: number;
}

export function readIccSummary(profile: Uint8Array): IccSummary | undefined {
  if (profile.length < 132 || ascii(profile, 36, 4) !== "acsp") return undefined;
  const colorSpace = colorSpaceOf(ascii(profile, 16, 4));
  const tags = readTagTable(profile);
  const description = readDescription(profile, tags.get("desc"));
  const r = readXyz(profile, tags.get("rXYZ"));
  const g = readXyz(profile, tags.get("gXYZ"));
  const b = readXyz(profile, tags.get("bXYZ"));
  const colorants = r && g && b ? { r, g, b } : undefined;
  return colorants ? { colorSpace, description, colorants } : { colorSpace, description };
}

/** The first of sRGB, Adobe RGB and Display P3 whose nine colorant values all lie within the tolerance. */
export function identifyRgbSpace(summary: IccSummary, tolerance = 0.01): RgbSpaceId | undefined {
  const colorants = summary.colorants;
  if (summary.colorSpace !== "RGB" || colorants === undefined) return undefined;
  const read = [colorants.r, colorants.g, colorants.b];
  return RGB_SPACE_IDS.find((id) => {
    const pcs = toPcsXyz(SPACES[id]);
    return read.every((column, j) => column.every((v, i) => Math.abs(v - pcs[i]![j]!) <= tolerance));
  });
}

function colorSpaceOf(signature: string): IccColorSpace {
  switch (signature) {
    case "RGB ":
      return "RGB";
    case "CMYK":
      return "CMYK";
    case "GRAY":
      return "GRAY";
    case "Lab ":
      return "LAB";
    default:
      return "OTHER";
  }
}

function readTagTable(profile: Uint8Array): Map<string, TagPlace> {
  const tags = new Map<string, TagPlace>();
  const count = u32be(profile, 128) ?? 0;
  for (let i = 0; i < count; i++) {
    const entry = 132 + i * 12;
    if (entry + 12 > profile.length) break;
    const offset = u32be(profile, entry + 4)!;
    const size = u32be(profile, entry + 8)!;
    // A later entry with the same signature replaces an earlier one.
    if (offset + size <= profile.length) tags.set(ascii(profile, entry, 4), { offset, size });
  }
  return tags;
}

function readDescription(profile: Uint8Array, place: TagPlace | undefined): string {
  if (place === undefined) return "";
  const end = place.offset + place.size;
  const type = ascii(profile, place.offset, 4);
  if (type === "desc") {
    const count = u32be(profile, place.offset + 8);
    if (count === undefined || place.offset + 12 > end) return "";
    let text = "";
    for (let i = place.offset + 12; i < end && i < place.offset + 12 + count; i++) {
      const c = profile[i]!;
      if (c === 0) break;
      text += String.fromCharCode(c);
    }
    return text;
  }
  if (type === "mluc" && place.size >= 28) {
    const length = u32be(profile, place.offset + 20)!;
    const start = place.offset + u32be(profile, place.offset + 24)!;
    let text = "";
    for (let i = start; i + 2 <= start + length && i + 2 <= end; i += 2)
      text += String.fromCharCode(u16be(profile, i)!);
    return text;
  }
  return "";
}

function readXyz(profile: Uint8Array, place: TagPlace | undefined): Vec3 | undefined {
  if (place === undefined || place.size < 20 || ascii(profile, place.offset, 4) !== "XYZ ") return undefined;
  const view = new DataView(profile.buffer, profile.byteOffset, profile.byteLength);
  const at = (k: number) => view.getInt32(place.offset + k) / 65536;
  return [at(8), at(12), at(16)];
}
