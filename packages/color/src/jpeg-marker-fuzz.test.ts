// Fuzz target of the JPEG marker readers: seeded random mutations of well-formed heads. Readers that may refuse
// must refuse only with their own messages; the lenient ones must never throw. A seed that fails is added to
// REGRESSION_SEEDS so that it runs on every test run.
import { describe, expect, it } from "vitest";
import { readJpegHeadColor, readTiffColorTags } from "./exif-color";
import { readIccSummary } from "./icc-summary";
import { jpegIccPrefix, readJpegColorInfo, setJpegIccProfile } from "./jpeg-icc";
import { buildIccProfile } from "./icc-profile";
import { seededRandom } from "./testing/random";
import { iccSegment, jpegOf, segment, sof, text } from "./testing/jpeg-bytes";

const REGRESSION_SEEDS: number[] = [];
const RUNS = 3000;

const KNOWN_MESSAGE = /^(Không phải file JPEG|JPEG hỏng ở byte \d+|JPEG không có dữ liệu ảnh|Hồ sơ màu quá lớn)$/;

const seeds: Uint8Array[] = [
  jpegOf(
    segment(0xe0, [...text("JFIF\0"), 1, 1, 0, 0, 1, 0, 1, 0, 0]),
    segment(0xe1, [
      ...text("Exif\0\0II"),
      42,
      0,
      8,
      0,
      0,
      0,
      1,
      0,
      0x69,
      0x87,
      4,
      0,
      1,
      0,
      0,
      0,
      26,
      0,
      0,
      0,
      0,
      0,
      0,
      0,
      1,
      0,
      1,
      0xa0,
      3,
      0,
      1,
      0,
      0,
      0,
      0xff,
      0xff,
      0,
      0,
    ]),
    iccSegment(2, 2, buildIccProfile("adobe-rgb").subarray(300)),
    iccSegment(1, 2, buildIccProfile("adobe-rgb").subarray(0, 300)),
    sof(33, 65),
  ),
  jpegOf(sof(17, 9, 1), segment(0xdb, new Array<number>(65).fill(2))),
];

function mutate(random: () => number, source: Uint8Array): Uint8Array {
  const bytes = Array.from(source);
  const edits = 1 + Math.floor(random() * 6);
  for (let e = 0; e < edits; e++) {
    const at = Math.floor(random() * bytes.length);
    switch (Math.floor(random() * 5)) {
      case 0:
        bytes[at] = Math.floor(random() * 256);
        break;
      case 1:
        bytes[at] = 0xff;
        break;
      case 2:
        bytes.splice(at, 1 + Math.floor(random() * 8));
        break;
      case 3:
        bytes.splice(at, 0, ...Array.from({ length: 1 + Math.floor(random() * 8) }, () => Math.floor(random() * 256)));
        break;
      default:
        bytes.length = at;
    }
  }
  return Uint8Array.from(bytes);
}

function expectKnownRefusal(run: () => unknown) {
  try {
    run();
  } catch (error) {
    expect(error).toBeInstanceOf(Error);
    expect((error as Error).message).toMatch(KNOWN_MESSAGE);
  }
}

// Thousands of damaged heads: seconds on a loaded machine, hence the generous limit.
describe("JPEG marker readers under random input", { timeout: 60_000 }, () => {
  const profile = buildIccProfile("srgb");
  const runs = [...REGRESSION_SEEDS, ...Array.from({ length: RUNS }, (_, i) => i + 1)];

  it("refuse damaged heads only with their own messages and never throw where they must not", () => {
    for (const seed of runs) {
      const random = seededRandom(seed);
      const input = mutate(random, seeds[seed % seeds.length]!);
      try {
        expectKnownRefusal(() => readJpegColorInfo(input));
        expectKnownRefusal(() => {
          const result = setJpegIccProfile(input, profile);
          expect(readJpegColorInfo(result).icc).toEqual(profile);
        });
        readJpegHeadColor(input);
        jpegIccPrefix(input, profile);
        readTiffColorTags(input.subarray(Math.floor(random() * input.length)));
        readIccSummary(input);
      } catch (error) {
        throw new Error(`seed ${seed}: ${String(error)}`, { cause: error });
      }
    }
  });

  it("reads mutated profiles without throwing", () => {
    const source = buildIccProfile("display-p3");
    for (let seed = 1; seed <= RUNS; seed++) {
      const input = mutate(seededRandom(seed), source);
      expect(() => readIccSummary(input), `seed ${seed}`).not.toThrow();
    }
  });
});
