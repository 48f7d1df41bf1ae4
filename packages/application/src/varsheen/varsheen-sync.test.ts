import type { Album, VarsheenPick } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import type { VarsheenGateway } from "./varsheen-gateway";
import { checkVarsheenChanges, shouldCheckVarsheen, VARSHEEN_RECHECK_MS } from "./varsheen-sync";

const linked = (syncedAt: number): Album => ({
  ...smallAlbum(),
  varsheen: { albumId: "vs1", pick: "liked", linkedAt: 0, syncedAt },
});

describe("comparing a linked album with its partner album", () => {
  it.each([
    [linked(1000), 1000 + VARSHEEN_RECHECK_MS - 1, false],
    [linked(1000), 1000 + VARSHEEN_RECHECK_MS, true],
    [{ ...smallAlbum(), varsheen: undefined }, 10 ** 12, false],
  ])("is due: case %#", (album, now, due) => {
    expect(shouldCheckVarsheen(album, now)).toBe(due);
  });

  it("reads the whole partner album, and gives not_found for an album without a link", async () => {
    const asked: [string, VarsheenPick][] = [];
    const gateway = {
      photos: (id: string, pick: VarsheenPick) => {
        asked.push([id, pick]);
        return Promise.resolve({ ok: true as const, photos: [] });
      },
    } as unknown as VarsheenGateway;
    const r = await checkVarsheenChanges(gateway, linked(0), 500);
    expect(asked).toEqual([["vs1", "all"]]);
    expect(r.ok && r.refresh.album.varsheen?.syncedAt).toBe(500);
    const { varsheen: _link, ...unlinked } = linked(0);
    expect(await checkVarsheenChanges(gateway, unlinked, 500)).toEqual({ ok: false, reason: "not_found" });
  });
});
