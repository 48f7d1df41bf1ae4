import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNativePhotos } from "./photo-ledger";
import { DesktopPhotoWatch, isEditedSourceFile, SETTLE_MS } from "./photo-watch";
import { stubShell } from "./testing/stub-shell";

const id = (letter: string) => "p_" + letter.repeat(24);
const [EDITED, RESIZED, COPY, SHORT, GONE, OK] = ["a", "b", "c", "d", "e", "f"].map(id) as string[];

interface Look {
  readonly size: number;
  readonly mtime: number;
  readonly mode?: string;
  readonly exists?: boolean;
}

/** Each photo's first and second look, and the bytes a read gives. */
function watchShell(looks: Record<string, [Look | null, Look | null]>, reads: Record<string, number>) {
  const asked = new Map<string, number>();
  const shell = stubShell({
    "photos/status": { json: { ok: [OK!], changed: Object.keys(looks) } },
    "photos/info": ({ json }) => {
      const photo = (json as { id: string }).id;
      const turn = asked.get(photo) ?? 0;
      asked.set(photo, turn + 1);
      const look = looks[photo]?.[turn];
      if (!look) return { status: 404, json: { error: "missing" } };
      return { json: { exists: true, mode: "link", path: `/p/${photo}.jpg`, name: `${photo}.jpg`, ...look } };
    },
    "photos/file": ({ query }) => {
      const size = reads[query[0]![1]];
      return size === undefined ? { status: 404, json: { error: "missing" } } : { body: new Uint8Array(size) };
    },
    "photos/rekey": { status: 409, json: { error: "changed_again" } },
  });
  return {
    shell,
    watch: new DesktopPhotoWatch(
      shell.call,
      createNativePhotos(shell.call, () => shell.fetch),
    ),
  };
}

describe("DesktopPhotoWatch", () => {
  beforeEach(() => void vi.useFakeTimers());
  afterEach(() => void vi.useRealTimers());

  it("returns only linked originals that stayed the same across the settling time and read whole", async () => {
    const same: Look = { size: 100, mtime: 5000 };
    const { shell, watch } = watchShell(
      {
        [EDITED!]: [same, same],
        [RESIZED!]: [same, { size: 120, mtime: 5000 }],
        [COPY!]: [
          { ...same, mode: "copy" },
          { ...same, mode: "copy" },
        ],
        [SHORT!]: [same, same],
        [GONE!]: [same, null],
      },
      { [EDITED!]: 100, [RESIZED!]: 120, [COPY!]: 100, [SHORT!]: 60 },
    );
    const changed = watch.changed([EDITED!, RESIZED!, COPY!, SHORT!, GONE!, OK!]);
    await vi.advanceTimersByTimeAsync(SETTLE_MS - 1);
    const before = shell.seen.length;
    await vi.advanceTimersByTimeAsync(1);
    const result = await changed;
    expect(before).toBe(6); // status and the five first looks, nothing more before 700 ms
    expect(result.map(({ photoId }) => photoId)).toEqual([EDITED]);
    const { file } = result[0]!;
    expect([file.name, file.type, file.size, file.lastModified]).toEqual([`${EDITED}.jpg`, "image/jpeg", 100, 5000]);
    expect(isEditedSourceFile(file)).toBe(true);
    expect(isEditedSourceFile(new File([], "other.jpg"))).toBe(false);
    expect(shell.routes().filter((route) => route === "photos/file")).toHaveLength(2);
  });

  it("asks nothing more when no changed original is linked, and nothing at all without ids", async () => {
    const { shell, watch } = watchShell({ [COPY!]: [{ size: 1, mtime: 1, mode: "copy" }, null] }, {});
    expect(await watch.changed([COPY!])).toEqual([]);
    expect(await watch.changed([])).toEqual([]);
    expect(shell.routes()).toEqual(["photos/status", "photos/info"]);
  });

  it("fails only when the status itself fails, and passes a refused move on", async () => {
    const shell = stubShell({ "photos/status": { status: 500, json: { error: "io" } } });
    const watch = new DesktopPhotoWatch(shell.call, createNativePhotos(shell.call));
    await expect(watch.changed([EDITED!])).rejects.toMatchObject({ code: "io" });
    const moving = watchShell({}, {});
    await expect(moving.watch.moved(EDITED!, OK!)).rejects.toMatchObject({ code: "changed_again" });
    expect(moving.shell.seen[0]?.json).toEqual({ from: EDITED, to: OK });
  });
});
