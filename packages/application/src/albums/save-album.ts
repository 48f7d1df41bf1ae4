import type { Album } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import { albumSchema } from "../schemas/album-schema";
import { checkSchema } from "../schemas/check-schema";
import { describeIssue } from "./load-album";

/**
 * Stores a copy of the album stamped with the save time and returns that copy. The copy is checked first:
 * an album that would not open again is refused with QMR-302 naming the failing field, and the last good
 * record stays stored, so one over-limit edit can never make an album unopenable. Write failures propagate.
 */
export async function saveAlbum(repo: AlbumRepository, album: Album, clock: Clock): Promise<Album> {
  const copy: Album = { ...album, updatedAt: clock.now() };
  const checked = checkSchema(albumSchema, copy);
  if (!checked.ok) {
    throw new AppError("QMR-302", `album ${album.id}: ${describeIssue(checked.issues[0])}`);
  }
  await repo.save(copy);
  return copy;
}
