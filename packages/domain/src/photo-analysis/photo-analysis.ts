import type { Album, FaceBox, PhotoAnalysis, PhotoRef } from "../album/album-types";

/** Raising it makes every older analysis be computed once more; 2 added the palette. */
export const ANALYSIS_VERSION = 2;
/** Below this the detector's boxes are mostly patterns mistaken for faces. */
export const FACE_MIN_SCORE = 0.55;
export const MAX_FACES = 12;
const MIN_FACE_SIDE = 0.025;
const MIN_FACE_RATIO = 0.4;
const MAX_FACE_RATIO = 2.5;

/** A detector's face before cleaning: pixels of the image it was run on. */
export interface RawFace {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly score: number;
}

const round = (value: number, digits: number) => {
  const k = 10 ** digits;
  return Math.round(value * k) / k;
};

/** BT.601 luma of every RGBA pixel, as real numbers. */
export function grayFromRgba(rgba: ArrayLike<number>): Float64Array {
  const gray = new Float64Array(Math.floor(rgba.length / 4));
  for (let p = 0, i = 0; p < gray.length; p++, i += 4) {
    gray[p] = (rgba[i]! * 299 + rgba[i + 1]! * 587 + rgba[i + 2]! * 114) / 1000;
  }
  return gray;
}

interface Tap {
  readonly index: number;
  readonly weight: number;
}

/** Source pixels of each destination cell with their share of it (overlap over the scale). */
function areaTaps(source: number, target: number): Tap[][] {
  const scale = source / target;
  const cells: Tap[][] = [];
  for (let d = 0; d < target; d++) {
    const start = d * scale;
    const end = (d + 1) * scale;
    const taps: Tap[] = [];
    for (let i = Math.floor(start); i < Math.min(source, Math.ceil(end)); i++) {
      const overlap = Math.min(end, i + 1) - Math.max(start, i);
      if (overlap > 1e-9) taps.push({ index: i, weight: overlap / scale });
    }
    cells.push(taps);
  }
  return cells;
}

/** Area-average resampling of a grey image from w x h to tw x th. */
export function resizeGray(gray: ArrayLike<number>, w: number, h: number, tw: number, th: number): Float64Array {
  const out = new Float64Array(tw * th);
  const xs = areaTaps(w, tw);
  const ys = areaTaps(h, th);
  for (let ty = 0; ty < th; ty++) {
    for (let tx = 0; tx < tw; tx++) {
      let sum = 0;
      for (const y of ys[ty]!) {
        for (const x of xs[tx]!) sum += gray[y.index * w + x.index]! * x.weight * y.weight;
      }
      out[ty * tw + tx] = sum;
    }
  }
  return out;
}

/**
 * Differences below this are the resize's rounding error, not brightness: without it a flat grey image would hash
 * to noise instead of zeros.
 */
const HASH_TOLERANCE = 1e-6;

/** 64-bit difference hash: a bit per neighbour pair of a 9 x 8 area resize, set when the right one is brighter. */
export function dHash(gray: ArrayLike<number>, w: number, h: number): string {
  const small = resizeGray(gray, w, h, 9, 8);
  let hex = "";
  for (let row = 0; row < 8; row++) {
    for (let half = 0; half < 2; half++) {
      let digit = 0;
      for (let k = 0; k < 4; k++) {
        const x = half * 4 + k;
        digit = (digit << 1) | (small[row * 9 + x + 1]! - small[row * 9 + x]! > HASH_TOLERANCE ? 1 : 0);
      }
      hex += digit.toString(16);
    }
  }
  return hex;
}

/** Differing bits of two hexadecimal hashes; hashes of different lengths are as far apart as can be. */
export function hammingHex(a: string, b: string): number {
  if (a.length !== b.length) return 64;
  let bits = 0;
  for (let i = 0; i < a.length; i++) {
    let x = (parseInt(a[i]!, 16) ^ parseInt(b[i]!, 16)) & 0xf;
    for (; x; x &= x - 1) bits++;
  }
  return bits;
}

/**
 * Sharpness: the Laplacian's variance per 16 x 16 block, averaged over the sharpest tenth of the blocks, so that a
 * portrait with a blurred background still counts as sharp.
 */
export function focusScore(gray: ArrayLike<number>, w: number, h: number): number {
  if (w < 3 || h < 3) return 0;
  const bx = Math.max(1, Math.floor((w - 2) / 16));
  const by = Math.max(1, Math.floor((h - 2) / 16));
  const sum = new Float64Array(bx * by);
  const squares = new Float64Array(bx * by);
  const count = new Float64Array(bx * by);
  for (let y = 1; y < h - 1; y++) {
    const row = Math.min(by - 1, Math.floor((y - 1) / 16));
    for (let x = 1; x < w - 1; x++) {
      const at = y * w + x;
      const laplacian = 4 * gray[at]! - gray[at - 1]! - gray[at + 1]! - gray[at - w]! - gray[at + w]!;
      const block = row * bx + Math.min(bx - 1, Math.floor((x - 1) / 16));
      sum[block]! += laplacian;
      squares[block]! += laplacian * laplacian;
      count[block]! += 1;
    }
  }
  const variances: number[] = [];
  for (let b = 0; b < count.length; b++) {
    const n = count[b]!;
    if (n > 0) variances.push(squares[b]! / n - (sum[b]! / n) ** 2);
  }
  if (variances.length === 0) return 0;
  variances.sort((a, b) => b - a);
  const top = variances.slice(0, Math.max(1, Math.ceil(variances.length * 0.1)));
  // Rounding error of a flat block can leave a variance a hair below zero.
  return Math.max(0, round(top.reduce((total, v) => total + v, 0) / top.length, 1));
}

/**
 * The detector's faces as fractions of the image, cleaned: weak, tiny and far-from-square boxes dropped, largest
 * first, at most twelve. Boxes with a value that is not a number are dropped too, since no stored album may hold one.
 */
export function toFaceBoxes(raw: readonly RawFace[], width: number, height: number): FaceBox[] {
  if (!(width > 0) || !(height > 0)) return [];
  const boxes: FaceBox[] = [];
  for (const face of raw) {
    if (![face.x, face.y, face.w, face.h, face.score].every(Number.isFinite)) continue;
    const x0 = Math.max(0, face.x / width);
    const y0 = Math.max(0, face.y / height);
    const x1 = Math.min(1, (face.x + face.w) / width);
    const y1 = Math.min(1, (face.y + face.h) / height);
    const ratio = face.h <= 0 ? 0 : face.w / face.h;
    if (face.score < FACE_MIN_SCORE) continue;
    if (x1 - x0 < MIN_FACE_SIDE || y1 - y0 < MIN_FACE_SIDE) continue;
    if (ratio < MIN_FACE_RATIO || ratio > MAX_FACE_RATIO) continue;
    boxes.push({
      x: round(x0, 4),
      y: round(y0, 4),
      w: round(x1 - x0, 4),
      h: round(y1 - y0, 4),
      s: round(face.score, 2),
    });
  }
  return boxes.sort((a, b) => b.w * b.h - a.w * a.h).slice(0, MAX_FACES);
}

export interface AnalysisNeeds {
  /** No hash, sharpness and palette of the current version. */
  readonly look: boolean;
  /** Faces never searched. */
  readonly faces: boolean;
}

export function analysisNeeds(photo: PhotoRef): AnalysisNeeds {
  return { look: photo.analysis?.v !== ANALYSIS_VERSION, faces: photo.analysis?.faces === undefined };
}

export function photosNeedingAnalysis(photos: readonly PhotoRef[]): PhotoRef[] {
  return photos.filter((photo) => {
    const needs = analysisNeeds(photo);
    return needs.look || needs.faces;
  });
}

/** The photo's new analysis: faces and palette found before stay when the result has none. */
function merged(previous: PhotoAnalysis | undefined, result: PhotoAnalysis): PhotoAnalysis {
  const faces = result.faces ?? previous?.faces;
  const palette = result.palette && result.palette.length > 0 ? result.palette : previous?.palette;
  return {
    v: result.v,
    hash: result.hash,
    sharp: result.sharp,
    ...(faces ? { faces } : {}),
    ...(palette && palette.length > 0 ? { palette } : {}),
  };
}

/** The album with each analysed photo's analysis replaced; the same album when no photo has a result. */
export function withPhotoAnalysis(album: Album, results: ReadonlyMap<string, PhotoAnalysis>): Album {
  if (results.size === 0) return album;
  let changed = false;
  const photos = album.photos.map((photo) => {
    const result = results.get(photo.id);
    if (!result) return photo;
    changed = true;
    return { ...photo, analysis: merged(photo.analysis, result) };
  });
  return changed ? { ...album, photos } : album;
}
