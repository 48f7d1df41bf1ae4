import { refreshFromVarsheen, type Album, type VarsheenPhoto, type VarsheenRefresh } from "@quilmora/domain";
import type { VarsheenGateway, VarsheenProblem } from "./varsheen-gateway";

/** A linked album is compared with the partner album at most this often. */
export const VARSHEEN_RECHECK_MS = 120_000;

/** What the client changed since the last comparison. */
export interface VarsheenChanges {
  /** Partner photo ids newly wanted and not in the album. */
  readonly toAdd: readonly string[];
  readonly unpicked: number;
  readonly repicked: number;
  readonly comments: number;
}

export function shouldCheckVarsheen(album: Album, now: number): boolean {
  return album.varsheen !== undefined && now - album.varsheen.syncedAt >= VARSHEEN_RECHECK_MS;
}

export type VarsheenCheck =
  | { readonly ok: true; readonly refresh: VarsheenRefresh; readonly photos: readonly VarsheenPhoto[] }
  | { readonly ok: false; readonly reason: VarsheenProblem };

/** Reads the whole partner album, so that un-picked photos are seen too, and compares. */
export async function checkVarsheenChanges(
  gateway: VarsheenGateway,
  album: Album,
  now: number,
): Promise<VarsheenCheck> {
  const link = album.varsheen;
  if (link === undefined) return { ok: false, reason: "not_found" };
  const read = await gateway.photos(link.albumId, "all");
  if (!read.ok) return read;
  return { ok: true, refresh: refreshFromVarsheen(album, read.photos, now), photos: read.photos };
}
