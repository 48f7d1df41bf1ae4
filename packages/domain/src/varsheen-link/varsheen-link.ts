import type {
  Album,
  AlbumVarsheenLink,
  PhotoRef,
  PhotoVarsheenMeta,
  VarsheenPick,
  VarsheenSource,
} from "../album/album-types";
import { VARSHEEN_COMMENT_MAX } from "../varsheen/varsheen-types";
import type { VarsheenPhoto, VarsheenPhotoInfo, VarsheenRefresh } from "../varsheen/varsheen-types";

/** Names from the service and from the computer may differ in Unicode form and letter case. */
export const varsheenLinkKey = (name: string): string => name.trim().normalize("NFC").toLowerCase();

function keptComment(comment: string | null | undefined): string | undefined {
  const trimmed = comment?.trim().slice(0, VARSHEEN_COMMENT_MAX) ?? "";
  return trimmed === "" ? undefined : trimmed;
}

function freshMeta(
  source: { photoId: string; liked: boolean; recommended: boolean; comment: string | null },
  unpicked: boolean,
): PhotoVarsheenMeta {
  const comment = keptComment(source.comment);
  return {
    photoId: source.photoId,
    liked: source.liked,
    recommended: source.recommended,
    ...(comment === undefined ? {} : { comment }),
    ...(unpicked ? { unpicked: true } : {}),
  };
}

export interface VarsheenLinkInput {
  readonly albumId: string;
  readonly pick: VarsheenPick;
  readonly source?: VarsheenSource;
}

/**
 * Writes the partner facts of the photos an import downloaded, and the album's link. With `among` (the album
 * photos the import's batches added or found by content) only those are matched by name, so a photo of the
 * photographer's own that happens to share a name stays unlinked.
 */
export function linkVarsheenPhotos(
  album: Album,
  link: VarsheenLinkInput,
  infos: readonly VarsheenPhotoInfo[],
  now: number,
  among?: readonly string[],
): Album {
  const byKey = new Map(infos.map((info) => [varsheenLinkKey(info.fileName), info]));
  const allowed = among === undefined ? null : new Set(among);
  let matched = 0;
  const photos = album.photos.map((photo) => {
    if (allowed !== null && !allowed.has(photo.id)) return photo;
    const info = byKey.get(varsheenLinkKey(photo.name));
    if (info === undefined) return photo;
    matched += 1;
    const stillUnpicked = photo.varsheen?.photoId === info.photoId && photo.varsheen.unpicked === true;
    return { ...photo, varsheen: freshMeta(info, stillUnpicked) };
  });
  const stored = album.varsheen;
  const same = stored?.albumId === link.albumId;
  if (matched === 0 && same) return album;
  const source = link.source ?? (same ? stored.source : undefined);
  const varsheen: AlbumVarsheenLink = {
    albumId: link.albumId,
    pick: same && stored.pick === "all" ? "all" : link.pick,
    ...(source === undefined ? {} : { source }),
    linkedAt: same ? stored.linkedAt : now,
    syncedAt: now,
  };
  return { ...album, photos, varsheen };
}

/** The client's comment on a photo, or null. */
export function photoComment(photo: Pick<PhotoRef, "varsheen">): string | null {
  return keptComment(photo.varsheen?.comment) ?? null;
}

function sameMeta(a: PhotoVarsheenMeta, b: PhotoVarsheenMeta): boolean {
  return (
    a.photoId === b.photoId &&
    a.liked === b.liked &&
    a.recommended === b.recommended &&
    (a.comment ?? "") === (b.comment ?? "") &&
    (a.unpicked ?? false) === (b.unpicked ?? false)
  );
}

/**
 * Compares the album with the whole current partner album. One way, by photo id, and nothing is ever removed:
 * photos the client dropped are only marked.
 */
export function refreshFromVarsheen(album: Album, current: readonly VarsheenPhoto[], now: number): VarsheenRefresh {
  const link = album.varsheen;
  if (link === undefined) return { album, toAdd: [], unpicked: [], repicked: [], comments: 0 };
  const byId = new Map(current.map((p) => [p.id, p]));
  const byKey = new Map<string, VarsheenPhoto>();
  for (const p of current) if (!byKey.has(varsheenLinkKey(p.fileName))) byKey.set(varsheenLinkKey(p.fileName), p);
  const wanted = (p: VarsheenPhoto): boolean => link.pick === "all" || p.liked;

  const seen = new Set<string>();
  const unpicked: string[] = [];
  const repicked: string[] = [];
  let comments = 0;
  let changed = false;
  const photos = album.photos.map((photo) => {
    const before = photo.varsheen;
    const found = before ? byId.get(before.photoId) : byKey.get(varsheenLinkKey(photo.name));
    if (found === undefined) {
      if (before === undefined || before.unpicked === true) return photo;
      unpicked.push(photo.id);
      changed = true;
      return { ...photo, varsheen: { ...before, unpicked: true } };
    }
    seen.add(found.id);
    const isWanted = wanted(found);
    const meta = freshMeta(
      { photoId: found.id, liked: found.liked, recommended: found.recommended, comment: found.comment },
      !isWanted,
    );
    if (!isWanted && before?.unpicked !== true) unpicked.push(photo.id);
    if (isWanted && before?.unpicked === true) repicked.push(photo.id);
    if (meta.comment !== undefined && meta.comment !== (before?.comment ?? "")) comments += 1;
    if (before !== undefined && sameMeta(before, meta)) return photo;
    changed = true;
    return { ...photo, varsheen: meta };
  });
  const names = new Set(album.photos.map((p) => varsheenLinkKey(p.name)));
  const toAdd = current.filter((p) => wanted(p) && !seen.has(p.id) && !names.has(varsheenLinkKey(p.fileName)));
  return {
    album: { ...album, photos: changed ? photos : album.photos, varsheen: { ...link, syncedAt: now } },
    toAdd,
    unpicked,
    repicked,
    comments,
  };
}

export function hasVarsheenChanges(
  refresh: Pick<VarsheenRefresh, "toAdd" | "unpicked" | "repicked" | "comments">,
): boolean {
  return refresh.toAdd.length + refresh.unpicked.length + refresh.repicked.length > 0 || refresh.comments > 0;
}
