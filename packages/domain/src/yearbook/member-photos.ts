import type { ClassMember, PhotoRef } from "../album/album-types";
import { normalizeName } from "./class-table";

export interface MemberPhotos {
  readonly portrait: string | null;
  /** Every photo linked to the member, in album order, portrait included. */
  readonly all: readonly string[];
}

/** The code is matched as a prefix only from this length: "1" or "12" would begin far too many names. */
const MIN_CODE_LENGTH = 3;

const baseName = (fileName: string) => {
  const dot = fileName.lastIndexOf(".");
  return normalizeName(dot > 0 ? fileName.slice(0, dot) : fileName);
};

const startsAsWord = (base: string, prefix: string) => base === prefix || base.startsWith(`${prefix} `);

const lastWord = (text: string) => text.slice(text.lastIndexOf(" ") + 1);

/** Photos linked to pupils by file name; group photos are not searched for faces. */
export function memberPhotos(
  members: readonly ClassMember[],
  photos: readonly PhotoRef[],
): ReadonlyMap<string, MemberPhotos> {
  const bases = photos.map((photo) => ({ id: photo.id, base: baseName(photo.name) }));
  const givens = members.map((member) => lastWord(normalizeName(member.name)));
  const result = new Map<string, MemberPhotos>();
  members.forEach((member, index) => {
    const full = normalizeName(member.name);
    const code = normalizeName(member.id);
    const own = member.photo === undefined ? "" : baseName(member.photo);
    const given = givens[index]!;
    const portrait =
      (own === "" ? undefined : bases.find((photo) => photo.base === own)) ??
      (full === "" ? undefined : bases.find((photo) => photo.base === full));
    let all = bases.filter(
      (photo) =>
        photo.id === portrait?.id ||
        (full !== "" && startsAsWord(photo.base, full)) ||
        (code.length >= MIN_CODE_LENGTH && startsAsWord(photo.base, code)) ||
        (own !== "" && photo.base === own),
    );
    // A given name alone is taken only when no one else in the class answers to it.
    const shared = givens.some((other, at) => at !== index && other === given);
    if (all.length === 0 && given !== "" && !shared) all = bases.filter((photo) => photo.base === given);
    const ids = [...new Set(all.map((photo) => photo.id))];
    result.set(member.id, { portrait: portrait?.id ?? ids[0] ?? null, all: ids });
  });
  return result;
}
