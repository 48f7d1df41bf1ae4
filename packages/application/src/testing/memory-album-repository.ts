import type { Album } from "@quilmora/domain";
import { summarizeAlbum, type AlbumRepository, type AlbumSummary } from "../ports/album-repository";

/** An album repository in memory for use-case tests; records are kept as given, like the real store. */
export class MemoryAlbumRepository implements AlbumRepository {
  readonly records = new Map<string, unknown>();
  failure: unknown = null;

  async list(ownerId: string): Promise<AlbumSummary[]> {
    this.throwIfFailing();
    return [...this.records.values()]
      .map((record) => record as Album)
      .filter((album) => album.ownerId === ownerId)
      .map(summarizeAlbum)
      .sort((a, b) => b.updatedAt - a.updatedAt);
  }

  async get(id: string): Promise<unknown> {
    this.throwIfFailing();
    return this.records.get(id) ?? null;
  }

  async save(album: Album): Promise<void> {
    this.throwIfFailing();
    this.records.set(album.id, structuredClone(album));
  }

  async remove(id: string): Promise<void> {
    this.throwIfFailing();
    this.records.delete(id);
  }

  private throwIfFailing(): void {
    if (this.failure !== null) throw this.failure;
  }
}
