import { describe, expect, it } from "vitest";
import { placesNote, type AccountAlbums, type PlacesStatus, type StoredPlace } from "./album-places";

const status = (port: number, places: StoredPlace[], extra: Partial<PlacesStatus> = {}): PlacesStatus => ({
  port,
  usualPort: 47861,
  requested: false,
  places,
  carry: null,
  ...extra,
});
const place = (port: number, albums: number | null, accounts: AccountAlbums[] | null = null): StoredPlace => ({
  port,
  albums,
  accounts,
});
const own = (account: string, albums: number, brought = 0): AccountAlbums => ({ account, albums, brought });

describe("placesNote", () => {
  it.each([
    ["a new profile on the usual port", status(47861, []), { kind: "none" }],
    ["a new profile on a fall-back port", status(47862, []), { kind: "none" }],
    ["the usual port's own albums only", status(47861, [place(47861, 4, [own("u1", 4)])]), { kind: "none" }],
    [
      "the account's albums under fall-back ports, the most first",
      status(47861, [place(47862, 2, [own("u1", 2)]), place(50123, 6, [own("u1", 1), own("u2", 5)])]),
      { kind: "elsewhere", port: 47862, albums: 2 },
    ],
    [
      "data never reported may be the account's",
      status(47861, [place(47863, null)]),
      { kind: "elsewhere", port: 47863, albums: null },
    ],
    [
      "albums counted only in all may be the account's",
      status(47861, [place(47863, 3)]),
      { kind: "elsewhere", port: 47863, albums: null },
    ],
    ["another account's albums only", status(47861, [place(47862, 2, [own("u2", 2)])]), { kind: "none" }],
    [
      "the account's carried over, another's not",
      status(47861, [place(47862, 3, [own("u1", 2, 2), own("u2", 1)])]),
      { kind: "none" },
    ],
    [
      "only what a carry-over left behind, or made there since",
      status(47861, [place(47862, 4, [own("u1", 4, 3)])]),
      { kind: "elsewhere", port: 47862, albums: 1 },
    ],
    ["fewer there than were brought", status(47861, [place(47862, 1, [own("u1", 1, 3)])]), { kind: "none" }],
    ["none left there", status(47861, [place(47862, 0), place(47863, 0, [])]), { kind: "none" }],
    ["on a fall-back port, with albums under the usual one", status(47862, [place(47861, 2)]), { kind: "moved" }],
    ["on a fall-back port, the usual one never reported", status(47862, [place(47861, null)]), { kind: "moved" }],
    ["on a fall-back port, none under the usual one", status(47862, [place(47861, 0)]), { kind: "none" }],
    ["on a fall-back port, other fall-backs are not named", status(47862, [place(47863, 3)]), { kind: "none" }],
    [
      "on the port a restart asked for",
      status(47862, [place(47862, 3)], { requested: true }),
      { kind: "visiting", port: 47862, usualPort: 47861 },
    ],
  ])("%s", (_case, given, expected) => {
    expect(placesNote(given, "u1")).toMatchObject(expected);
  });

  it("announces a port to each account whose albums there were not carried, and to nobody signed out", () => {
    const given = status(47861, [place(47862, 3, [own("u1", 2, 2), own("u2", 1)])]);
    expect(placesNote(given, "u2")).toEqual({ kind: "elsewhere", port: 47862, albums: 1 });
    expect(placesNote(given, null)).toEqual({ kind: "none" });
    expect(placesNote(status(47862, [place(47861, 2, [own("u2", 2)])]), null)).toMatchObject({ kind: "moved" });
  });

  it("gives a carry-over's role to the run it needs, and calls every other run astray", () => {
    const carry = (stage: "collect" | "deliver") => ({ from: 47862, to: 47861, stage, files: [], left: [] });
    const role = (port: number, stage: "collect" | "deliver") => {
      const note = placesNote(status(port, [place(47862, 2)], { carry: carry(stage) }), "u1");
      return note.kind === "carry" ? note.role : note.kind;
    };
    expect([role(47862, "collect"), role(47861, "collect"), role(47863, "collect")]).toEqual([
      "collect",
      "astray",
      "astray",
    ]);
    expect([role(47861, "deliver"), role(47862, "deliver")]).toEqual(["deliver", "astray"]);
  });
});
