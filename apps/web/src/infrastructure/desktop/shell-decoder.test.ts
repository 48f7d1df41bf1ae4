import { describe, expect, it } from "vitest";
import { LocalKeyValue } from "../key-value";
import { ShellDecoder } from "./shell-decoder";
import { memoryStorage, OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const request = {
  id: "p_" + "a".repeat(24),
  width: 4000,
  height: 3000,
  space: "display-p3",
  untagged: "adobe-rgb",
} as const;
const pixels = (width: number, height: number, bytes = width * height * 4): StubRoute => ({
  body: new Uint8Array(bytes),
  headers: { "X-Width": String(width), "X-Height": String(height) },
});

function decoder(route: StubRoute, stored: Record<string, string> = {}) {
  const shell = stubShell({ "photos/decoded": route });
  const counted: string[] = [];
  const storage = memoryStorage(stored);
  const decode = new ShellDecoder({
    send: () => shell.fetch,
    kv: new LocalKeyValue(() => storage),
    count: (name) => void counted.push(name),
  });
  return { shell, decode, counted, storage };
}

/** Replies of 48 MB: a generous limit for a loaded machine. */
const LARGE_REPLY_MS = 60_000;

describe("ShellDecoder", () => {
  it(
    "asks the route in the shell's query order and hands over exactly w x h x 4 bytes",
    { timeout: LARGE_REPLY_MS },
    async () => {
      const { shell, decode, counted } = decoder(pixels(4000, 3000));
      const result = await decode.decode(request);
      expect([result?.width, result?.height, result?.data.byteLength]).toEqual([4000, 3000, 48_000_000]);
      expect(shell.seen[0]).toMatchObject({
        method: "GET",
        credentials: "same-origin",
        query: [
          ["id", request.id],
          ["w", "4000"],
          ["h", "3000"],
          ["space", "display-p3"],
          ["untagged", "adobe-rgb"],
        ],
      });
      expect(counted).toEqual([]);
    },
  );

  it.each<[string, StubRoute, string]>([
    ["a body 4 bytes short", pixels(4000, 3000, 47_999_996), "sai số byte"],
    ["no X-Height", { body: new Uint8Array(4), headers: { "X-Width": "1" } }, "thiếu cỡ ảnh"],
    ["a fractional width", { body: new Uint8Array(8), headers: { "X-Width": "1.5", "X-Height": "1" } }, "thiếu cỡ ảnh"],
    ["a file the shell does not decode", { status: 415, json: { error: "unsupported" } }, "vỏ trả 415"],
    ["an unknown photo", { status: 404, json: { error: "missing" } }, "vỏ trả 404"],
    ["no shell", OFFLINE, "lỗi mạng"],
  ])(
    "gives null for %s and counts the fall-back",
    async (_case, route, reason) => {
      const { decode, counted } = decoder(route);
      expect(await decode.decode(request)).toBeNull();
      expect(counted).toEqual([`số lần quay về WebView: ${reason}`]);
    },
    LARGE_REPLY_MS,
  );

  it("asks nothing while switched off, and stays on when storage cannot be read", async () => {
    const off = decoder(pixels(1, 1), { "qmr.nativeDecode": "0" });
    expect(await off.decode.decode(request)).toBeNull();
    expect([off.shell.seen, off.counted]).toEqual([[], []]);

    const blocked = decoder(pixels(1, 1), { "qmr.nativeDecode": "0" });
    blocked.storage.refuse = true;
    expect((await blocked.decode.decode(request))?.data).toEqual(new Uint8Array(4));
  });
});
