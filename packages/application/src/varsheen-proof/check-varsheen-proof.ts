import {
  matchProofAlbum,
  proofReviewFromPhotos,
  type Album,
  type ReviewReplyContent,
  type VarsheenAlbum,
} from "@quilmora/domain";
import type { VarsheenGateway, VarsheenPhotosResult, VarsheenProblem } from "../varsheen/varsheen-gateway";

export type ProofFeedbackResult =
  | { readonly ok: true; readonly varsheenAlbumId: string; readonly reply: ReviewReplyContent | null }
  | { readonly ok: false; readonly reason: "choose"; readonly choices: readonly VarsheenAlbum[] }
  | { readonly ok: false; readonly reason: "wrong_album" | "not_saved" | VarsheenProblem };

/**
 * Reads the client's hearts and comments on the last sending's spread images. `chosenId` is the partner album the
 * user picked from the choices; without it the stored match is read, or the album found by name and time.
 */
export async function checkVarsheenProof(
  gateway: VarsheenGateway,
  album: Album,
  chosenId?: string,
): Promise<ProofFeedbackResult> {
  const proof = album.varsheenProof;
  if (proof === undefined) return { ok: false, reason: "not_saved" };
  const knownId = chosenId ?? proof.varsheenAlbumId;
  let albumId = knownId ?? "";
  let read: VarsheenPhotosResult | null = knownId === undefined ? null : await gateway.photos(knownId, "all");
  // A stored match may have been deleted on the service: look again by name, but never over the user's choice.
  if (read === null || (!read.ok && read.reason === "not_found" && chosenId === undefined)) {
    const listed = await gateway.albums();
    if (!listed.ok) return listed;
    const { varsheenAlbumId: _stored, ...byName } = proof;
    const match = matchProofAlbum(
      listed.albums.filter((a) => a.id !== knownId),
      byName,
    );
    if (match.album === null) return { ok: false, reason: "choose", choices: match.choices };
    albumId = match.album.id;
    read = await gateway.photos(albumId, "all");
  }
  if (!read.ok) return read;
  const review = proofReviewFromPhotos(album.id, proof, read.photos);
  if (review.matched === 0) return { ok: false, reason: "wrong_album" };
  return { ok: true, varsheenAlbumId: albumId, reply: review.reply };
}
