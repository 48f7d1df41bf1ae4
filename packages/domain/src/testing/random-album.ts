import type { FaceBox, PhotoRef } from "../album/album-types";

/**
 * Seeded photo sets as a wedding shoot gives them: sessions separated by long pauses, bursts of near-identical
 * shots, faces (some near the middle, where a two-page slot folds), palettes, and a mix of shapes. Used by the
 * automatic layout's model test and benchmark.
 */

export interface RandomPhotoOptions {
  readonly count: number;
  /** Share of photos carrying an analysis. */
  readonly analysed: number;
  /** Share of photos marked favourite. */
  readonly favourites: number;
}

type Draw = () => number;

const SHAPES: readonly (readonly [number, number])[] = [
  [6000, 4000],
  [6000, 4000],
  [4000, 6000],
  [4000, 6000],
  [4000, 4000],
  [9000, 3000],
];
const PALETTES = ["#E8D8C4", "#2B3A55", "#A05A3C", "#F2F2EE", "#5E6B4F", "#1D1D1F"];
const T0 = 1_790_000_000_000;

const pick = <T>(rnd: Draw, list: readonly T[]): T => list[Math.floor(rnd() * list.length)]!;
const round4 = (value: number) => Math.round(value * 10_000) / 10_000;

function randomHash(rnd: Draw): bigint {
  return (BigInt(Math.floor(rnd() * 2 ** 32)) << 32n) | BigInt(Math.floor(rnd() * 2 ** 32));
}

/** The hash with a few random bits flipped: another shot of the same moment. */
function nearby(hash: bigint, rnd: Draw, bits: number): bigint {
  let next = hash;
  for (let i = 0; i < bits; i++) next ^= 1n << BigInt(Math.floor(rnd() * 64));
  return next;
}

function randomFaces(rnd: Draw): FaceBox[] {
  const count = rnd() < 0.35 ? 0 : 1 + Math.floor(rnd() * 3);
  const faces: FaceBox[] = [];
  for (let i = 0; i < count; i++) {
    const w = 0.04 + rnd() * 0.2;
    const h = w * (1 + rnd() * 0.4);
    // Half of them near the middle of the picture, where the fold of a two-page slot would fall.
    const cx = rnd() < 0.5 ? 0.42 + rnd() * 0.16 : 0.1 + rnd() * 0.8;
    const x = Math.min(1 - w, Math.max(0, cx - w / 2));
    const y = Math.min(1 - h, Math.max(0, 0.15 + rnd() * 0.5));
    faces.push({
      x: round4(x),
      y: round4(y),
      w: round4(w),
      h: round4(h),
      s: Math.round((0.6 + rnd() * 0.4) * 100) / 100,
    });
  }
  return faces.sort((a, b) => b.w * b.h - a.w * a.h);
}

export function randomPhotos(rnd: Draw, options: RandomPhotoOptions): PhotoRef[] {
  const photos: PhotoRef[] = [];
  let time = T0;
  let burst = 0;
  let hash = randomHash(rnd);
  for (let i = 0; i < options.count; i++) {
    if (burst > 0) {
      burst -= 1;
      time += 1_000 + Math.floor(rnd() * 4_000);
      hash = nearby(hash, rnd, 2 + Math.floor(rnd() * 10));
    } else {
      // A new session now and then; otherwise the next moment of this one.
      time += rnd() < 0.04 ? 45 * 60_000 + Math.floor(rnd() * 4 * 3_600_000) : 20_000 + Math.floor(rnd() * 160_000);
      hash = randomHash(rnd);
      if (rnd() < 0.15) burst = 1 + Math.floor(rnd() * 3);
    }
    const [width, height] = pick(rnd, SHAPES);
    const analysed = rnd() < options.analysed;
    photos.push({
      id: `r${i.toString().padStart(4, "0")}`,
      width,
      height,
      takenAt: time,
      name: `DSC_${(1000 + i).toString()}.jpg`,
      ...(rnd() < options.favourites ? { favorite: true } : {}),
      ...(analysed
        ? {
            analysis: {
              v: 2,
              hash: hash.toString(16).padStart(16, "0"),
              sharp: Math.round(rnd() * 900) / 10,
              faces: randomFaces(rnd),
              palette: [pick(rnd, PALETTES), pick(rnd, PALETTES)],
            },
          }
        : {}),
    });
  }
  return photos;
}
