import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildIccProfile } from "./icc-profile";
import { identifyRgbSpace, readIccSummary } from "./icc-summary";
import { createRgbaConverter } from "./rgba-converter";
import { RGB_SPACE_IDS, type RgbSpaceId } from "./spaces";
import { runTool } from "./testing/reference-tool";

function tagTable(profile: Uint8Array) {
  const view = new DataView(profile.buffer, profile.byteOffset);
  return Array.from({ length: view.getUint32(128) }, (_, i) => {
    const at = 132 + i * 12;
    return {
      sig: String.fromCharCode(...profile.subarray(at, at + 4)),
      offset: view.getUint32(at + 4),
      size: view.getUint32(at + 8),
    };
  });
}

describe("buildIccProfile", () => {
  it.each([
    ["srgb", 2560],
    ["adobe-rgb", 528],
    ["display-p3", 2552],
  ] as const)("builds %s in %i bytes, identical on every call and recognised by its colorants", (id, size) => {
    const profile = buildIccProfile(id);
    expect(profile.length).toBe(size);
    expect(new DataView(profile.buffer).getUint32(0)).toBe(size);
    expect(buildIccProfile(id)).toEqual(profile);
    expect(identifyRgbSpace(readIccSummary(profile)!)).toBe(id);
  });

  it("lets the three curves share one tag body and stores Adobe RGB's gamma as 563", () => {
    const profile = buildIccProfile("adobe-rgb");
    const tags = tagTable(profile);
    expect(tags.map((t) => t.sig)).toEqual(["desc", "cprt", "wtpt", "rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"]);
    expect(tags[0]!.offset).toBe(240);
    const [r, g, b] = tags.slice(6);
    expect(g).toMatchObject({ offset: r!.offset, size: r!.size });
    expect(b).toMatchObject({ offset: r!.offset, size: r!.size });
    const view = new DataView(profile.buffer);
    expect([view.getUint32(r!.offset + 8), view.getUint16(r!.offset + 12)]).toEqual([1, 0x0233]);
  });

  it("gives each caller its own copy", () => {
    const first = buildIccProfile("srgb");
    first[200] = 0x55;
    expect(buildIccProfile("srgb")[200]).toBe(0);
  });
});

describe("profiles against the reference tools", () => {
  let dir = "";
  const path = (id: RgbSpaceId) => join(dir, `${id}.icc`);

  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "quilmora-icc-"));
    for (const id of RGB_SPACE_IDS) await writeFile(path(id), buildIccProfile(id));
  });
  afterAll(() => rm(dir, { recursive: true, force: true }));

  it.each(RGB_SPACE_IDS)("iccdump reads the %s profile without complaint", async (id) => {
    const { stdout, stderr } = await runTool("iccdump", ["-v3", path(id)]);
    expect(stderr + stdout.toString()).not.toMatch(/warning|error/i);
    expect(stdout.toString()).toContain("Version      = 2.1.0");
  });

  // Colour values at every corner and along the axes of the cube.
  const levels = [0, 1, 3, 10, 35, 64, 100, 128, 160, 200, 240, 254, 255];
  const colours = levels.flatMap((r) => levels.flatMap((g) => levels.map((b) => [r, g, b])));
  const pairs = RGB_SPACE_IDS.flatMap((from) => RGB_SPACE_IDS.filter((to) => to !== from).map((to) => [from, to]));

  it.each(pairs)("transicc converts %s to %s as we do, within one code", async (from, to) => {
    const input = colours.map((c) => c.join(" ")).join("\n") + "\n";
    const { stdout } = await runTool("transicc", ["-n", "-s", "-t1", `-i${path(from!)}`, `-o${path(to!)}`], { input });
    const theirs = stdout
      .toString()
      .trim()
      .split("\n")
      .map((line) => line.trim().split(/\s+/).map(Number));
    expect(theirs.length).toBe(colours.length);
    const rgba = Uint8Array.from(colours.flatMap((c) => [...c, 255]));
    createRgbaConverter(from!, to!)(rgba);
    theirs.forEach((values, i) =>
      values.forEach((theirValue, c) => {
        const ours = rgba[i * 4 + c]!;
        // A pure power curve is infinitely steep at black, so the 1/65536 steps in which a profile stores its
        // colorants move values in the first codes of an Adobe RGB target by up to two codes.
        const toe = to === "adobe-rgb" && ours <= 2 && theirValue <= 2;
        if (!toe) expect(Math.abs(ours - theirValue), `${colours[i]} channel ${c}`).toBeLessThanOrEqual(1);
      }),
    );
  });
});
