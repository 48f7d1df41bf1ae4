import type { Album, AlbumVarsheenProof } from "../album/album-types";
import type { ReviewReplyContent } from "../review/review";
import type { VarsheenAlbum, VarsheenPhoto } from "../varsheen/varsheen-types";

/** Characters no file system on the photographer's computers accepts in a name, and control characters. */
// eslint-disable-next-line no-control-regex -- control characters are among those refused
const UNSAFE_NAME = /[<>:"/\\|?*\u0000-\u001f\u007f]+/g;

const FOLDER_MAX = 90;

/**
 * The sub-folder of one sending, also the partner album's name: `title` holds "{name}", `versionWord` is the
 * translated word for "version". The second sending ends in " (bản 2)".
 */
export function proofFolderName(albumName: string, round: number, title: string, versionWord: string): string {
  // A function, so that "$&" and the like in an album name stay literal.
  const filled = title.replace("{name}", () => albumName.trim() || "album");
  let name = filled.replace(UNSAFE_NAME, " ").replace(/\s+/g, " ").trim().slice(0, FOLDER_MAX);
  if (round > 1) name = `${name} (${versionWord} ${round})`;
  name = name.replace(/[.\s]+$/, "");
  return name === "" ? "album" : name;
}

/** "Trang 01-02.jpg", ...: zero-padded so that sorting by name gives the page order. */
export function proofPageFiles(spreads: number, pageWord: string): string[] {
  const word = pageWord.replace(UNSAFE_NAME, " ").trim() || "Trang";
  const width = Math.max(2, String(2 * spreads).length);
  const pad = (n: number) => String(n).padStart(width, "0");
  return Array.from({ length: spreads }, (_, i) => `${word} ${pad(2 * i + 1)}-${pad(2 * i + 2)}.jpg`);
}

const DRIVE = /^[A-Za-z]:/;

/** A full folder path as pasted from the file manager, tidied; null when it is not one. */
export function parseAgentPath(text: string): string | null {
  let path = text.trim();
  if (path.length >= 2 && path.startsWith('"') && path.endsWith('"')) path = path.slice(1, -1).trim();
  // eslint-disable-next-line no-control-regex -- a control character makes the path unusable
  if (path === "" || path.length > 900 || /[\u0000-\u001f\u007f]/.test(path)) return null;
  // "D:" alone is the drive's root, as "D:\" is.
  if (!path.startsWith("/") && !/^[A-Za-z]:(?:[\\/]|$)/.test(path)) return null;
  const trimmed = path.replace(/[\\/]+$/, "");
  if (trimmed === "") return "/";
  return /^[A-Za-z]:$/.test(trimmed) ? `${trimmed}\\` : trimmed;
}

export function pathBaseName(path: string): string {
  return (
    path
      .split(/[\\/]/)
      .filter((s) => s !== "")
      .at(-1) ?? ""
  );
}

const nameKey = (s: string): string => s.normalize("NFC").toLowerCase();

/** Whether the pasted path ends with the folder the user chose; a bare drive or root cannot be told apart. */
export function agentPathMatches(path: string, folderName: string): boolean {
  const base = pathBaseName(path);
  if (base === "" || /^[A-Za-z]:$/.test(base)) return true;
  return nameKey(base) === nameKey(folderName);
}

export function joinAgentPath(base: string, child: string): string {
  const separator = DRIVE.test(base) || base.includes("\\") ? "\\" : "/";
  return `${base.replace(/[\\/]+$/, "")}${separator}${child}`;
}

/** The partner's creation page with the proof's folder and name filled in. */
export function varsheenCreateUrl(createUrl: string, path: string | null, name: string): string {
  const parts = [
    "create=1",
    ...(path === null ? [] : [`path=${encodeURIComponent(path)}`]),
    `name=${encodeURIComponent(name)}`,
  ];
  return `${createUrl}${createUrl.includes("?") ? "&" : "?"}${parts.join("&")}`;
}

export function nextProofRound(album: Album): number {
  return (album.varsheenProof?.round ?? 0) + 1;
}

/** A new sending replaces the previous one, its matched partner album included. */
export function setVarsheenProof(album: Album, proof: AlbumVarsheenProof): Album {
  return { ...album, varsheenProof: proof };
}

export function linkProofAlbum(album: Album, varsheenAlbumId: string, now: number): Album {
  const proof = album.varsheenProof;
  if (proof === undefined) return album;
  return { ...album, varsheenProof: { ...proof, varsheenAlbumId, checkedAt: now } };
}

/** Allowance for the two computers' clocks when looking for the partner album made after a save. */
export const PROOF_CLOCK_SKEW_MS = 600_000;

const PROOF_CHOICES = 12;

export interface ProofAlbumMatch {
  readonly album: VarsheenAlbum | null;
  /** Albums to choose from when none matched. */
  readonly choices: readonly VarsheenAlbum[];
}

export function matchProofAlbum(
  albums: readonly VarsheenAlbum[],
  proof: Pick<AlbumVarsheenProof, "name" | "savedAt" | "varsheenAlbumId">,
): ProofAlbumMatch {
  const known = albums.find((a) => a.id === proof.varsheenAlbumId);
  if (known !== undefined) return { album: known, choices: [] };
  const kept = albums
    .filter((a) => a.createdAt === null || a.createdAt >= proof.savedAt - PROOF_CLOCK_SKEW_MS)
    .sort((a, b) => (b.createdAt ?? 0) - (a.createdAt ?? 0));
  const wanted = nameKey(proof.name.trim());
  const album = kept.find((a) => nameKey(a.name.trim()) === wanted);
  return album === undefined ? { album: null, choices: kept.slice(0, PROOF_CHOICES) } : { album, choices: [] };
}

export interface ProofReview {
  /** Partner photos that are pages of this proof. */
  readonly matched: number;
  /** Null when the client has not reacted to any page. */
  readonly reply: ReviewReplyContent | null;
}

const fileKey = (file: string): string => nameKey(pathBaseName(file).trim());

/** Hearts and comments on the proof's page photos, as a client review of the album. */
export function proofReviewFromPhotos(
  albumId: string,
  proof: Pick<AlbumVarsheenProof, "pages">,
  photos: readonly VarsheenPhoto[],
): ProofReview {
  const pages = new Map(proof.pages.map((page) => [fileKey(page.file), page.spreadId]));
  let matched = 0;
  const items: { spreadId: string; ok: boolean; note: string }[] = [];
  for (const photo of photos) {
    const spreadId = pages.get(fileKey(photo.fileName));
    if (spreadId === undefined) continue;
    matched += 1;
    const note = photo.comment?.trim() ?? "";
    if (!photo.liked && note === "") continue;
    items.push({ spreadId, ok: photo.liked, note });
  }
  return { matched, reply: items.length > 0 ? { albumId, items } : null };
}
