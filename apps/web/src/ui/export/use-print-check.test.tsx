// @vitest-environment jsdom
import type { OriginalsStatus } from "@quilmora/application";
import type { Album, OutputColorSpace } from "@quilmora/domain";
import { act, useEffect } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  mount,
  rerender,
  photoFrame,
  photoRef,
  servicesWith,
  spreadOf,
  testAlbum,
  textBox,
  unmount,
  type FakeServices,
} from "./print-panels.testing";
import { usePrintCheck, type PrintCheckState } from "./use-print-check";

afterEach(unmount);

/** What the hook gave at the last render. */
const seen: { state: PrintCheckState } = { state: { report: null, checking: false } };

function Probe({
  album,
  active,
  colorSpace,
  recheck,
}: {
  album: Album;
  active: boolean;
  colorSpace: OutputColorSpace;
  recheck?: number;
}) {
  const state = usePrintCheck(album, { active, colorSpace, ...(recheck === undefined ? {} : { recheck }) });
  useEffect(() => {
    seen.state = state;
  });
  return null;
}

/** An originals check the test answers by hand, the last question unless told which. */
function pendingOriginals() {
  const asked: string[][] = [];
  const replies: { resolve: (status: OriginalsStatus) => void; reject: (error: Error) => void }[] = [];
  const check = vi.fn(
    (ids: readonly string[]) =>
      new Promise<OriginalsStatus>((resolve, reject) => {
        asked.push([...ids]);
        replies.push({ resolve, reject });
      }),
  );
  return {
    originals: { check },
    asked,
    answer: async (status: OriginalsStatus, call = replies.length - 1) =>
      act(async () => replies[call]?.resolve(status)),
    refuse: async () => act(async () => replies.at(-1)?.reject(new Error("offline"))),
  };
}

const codes = () => seen.state.report?.items.map((item) => item.code) ?? null;

/** p1 on spread 1, p2 on the cover. */
const withCover = testAlbum({
  photos: [photoRef("p1"), photoRef("p2")],
  spreads: [spreadOf("s0", photoFrame("a", "p1"))],
  cover: {
    kind: "photo",
    spread: spreadOf("cover", photoFrame("c", "p2")),
    leafThicknessMm: 0.2,
    wrapMm: 0,
    basis: { pageWidthMm: 300, pageHeightMm: 300, spineMm: 10, wrapMm: 0 },
  },
});

function probe(
  album: Album,
  originals: FakeServices["originals"],
  active = true,
  colorSpace: OutputColorSpace = "srgb",
) {
  mount(<Probe album={album} active={active} colorSpace={colorSpace} />, servicesWith({ originals }));
}

describe("usePrintCheck", () => {
  it("asks about the spreads' and the cover's originals once, and checks until it knows", async () => {
    const fake = pendingOriginals();
    probe(withCover, fake.originals);
    expect(fake.asked).toEqual([["p1", "p2"]]);
    expect(seen.state.checking).toBe(true);
    expect(codes()).toEqual([]);

    await fake.answer({ missing: ["p1"], needPermission: 0 });
    expect(seen.state.checking).toBe(false);
    expect(codes()).toEqual(["PF-203"]);
    expect(fake.originals.check).toHaveBeenCalledTimes(1);
  });

  it("asks again when the album shows other photos, and ignores the answer about the old ones", async () => {
    const fake = pendingOriginals();
    const services = servicesWith({ originals: fake.originals });
    const other = {
      ...withCover,
      photos: [...withCover.photos, photoRef("p3")],
      spreads: [spreadOf("s0", photoFrame("a", "p1"), photoFrame("b", "p3"))],
    };
    mount(<Probe album={withCover} active colorSpace="srgb" />, services);
    rerender(<Probe album={other} active colorSpace="srgb" />, services);
    expect(fake.asked).toEqual([
      ["p1", "p2"],
      ["p1", "p2", "p3"],
    ]);
    expect(seen.state.checking).toBe(true);

    await fake.answer({ missing: ["p1"], needPermission: 0 }, 0);
    expect(seen.state.checking).toBe(true);
    expect(codes()).toEqual([]);
    await fake.answer({ missing: ["p3"], needPermission: 0 }, 1);
    expect(seen.state.checking).toBe(false);
    expect(seen.state.report?.items.map((item) => item.params.name)).toEqual(["p3.jpg"]);
  });

  it("asks again about the same photos once their originals were found again", async () => {
    const fake = pendingOriginals();
    const services = servicesWith({ originals: fake.originals });
    mount(<Probe album={withCover} active colorSpace="srgb" recheck={0} />, services);
    await fake.answer({ missing: ["p1", "p2"], needPermission: 0 });
    // p2 is on the cover, which is checked (and listed) first.
    expect(seen.state.report?.items.map((item) => [item.code, item.params.name])).toEqual([
      ["PF-203", "p2.jpg"],
      ["PF-203", "p1.jpg"],
    ]);

    rerender(<Probe album={withCover} active colorSpace="srgb" recheck={1} />, services);
    expect(fake.asked).toEqual([
      ["p1", "p2"],
      ["p1", "p2"],
    ]);
    await fake.answer({ missing: [], needPermission: 0 });
    expect(codes()).toEqual([]);
  });

  it("stops checking when the originals cannot be asked about", async () => {
    const fake = pendingOriginals();
    probe(withCover, fake.originals);
    await fake.refuse();
    expect(seen.state.checking).toBe(false);
    expect(codes()).toEqual([]);
  });

  it.each([
    ["inactive", withCover, false, null, 0],
    ["without photos", testAlbum(), true, [], 0],
  ])("asks nothing when %s", (_case, album, active, expected, calls) => {
    const fake = pendingOriginals();
    probe(album, fake.originals, active);
    expect(seen.state.checking).toBe(false);
    expect(codes()).toEqual(expected);
    expect(fake.originals.check).toHaveBeenCalledTimes(calls);
  });

  it.each([
    ["a sample sentence of the library", "Hành trình", ["PF-114"]],
    ["its English twin", "The journey", ["PF-114"]],
    ["a sample name", "Chúc mừng An & Minh", ["PF-114"]],
    ["the photographer's own words", "Mùa thu Hà Nội", []],
  ])("flags %s as placeholder text", (_case, words, expected) => {
    probe(testAlbum({ spreads: [spreadOf("s0", textBox("t", words))] }), pendingOriginals().originals);
    expect(codes()).toEqual(expected);
  });

  it("checks the colour space it is given", () => {
    const album = testAlbum({
      photos: [{ ...photoRef("p1"), color: "adobe-rgb" }],
      spreads: [spreadOf("s0", photoFrame("a", "p1"))],
    });
    probe(album, pendingOriginals().originals, true, "srgb");
    expect(codes()).toEqual(["PF-115"]);
    unmount();
    probe(album, pendingOriginals().originals, true, "adobe-rgb");
    expect(codes()).toEqual([]);
  });
});
