import type { AlbumPlacesPort, CollectedAlbums, PlacesStatus } from "../album-places/album-places";

/** The shell's side in memory: a status to answer, the carry-over's files, and every call made. */
export class MemoryAlbumPlaces implements AlbumPlacesPort {
  status_: PlacesStatus;
  readonly files = new Map<string, Blob>();
  readonly calls: string[] = [];
  /** Thrown by the next call that changes something. */
  refusal: unknown = null;
  startRestarts = true;

  constructor(status: PlacesStatus) {
    this.status_ = status;
  }

  async status(): Promise<PlacesStatus> {
    return this.status_;
  }

  async restart(port: number): Promise<void> {
    this.#act(`restart ${port}`);
  }

  async startCarry(from: number): Promise<boolean> {
    this.#act(`carry ${from}`);
    this.files.clear();
    this.status_ = {
      ...this.status_,
      carry: { from, to: this.status_.usualPort, stage: "collect", files: [], left: [] },
    };
    return this.startRestarts;
  }

  async putCarried(name: string, data: Blob): Promise<void> {
    this.#act(`put ${name}`);
    this.files.set(name, data);
  }

  async collected(albums: CollectedAlbums): Promise<void> {
    this.#act(`collected ${JSON.stringify(albums)}`);
  }

  async readCarried(name: string): Promise<Blob> {
    const data = this.files.get(name);
    if (!data) throw new Error(`no ${name}`);
    return data;
  }

  async endCarry(arrived: number | null): Promise<void> {
    this.#act(`end ${arrived}`);
    this.status_ = { ...this.status_, carry: null };
  }

  #act(call: string): void {
    if (this.refusal !== null) {
      const refusal = this.refusal;
      this.refusal = null;
      throw refusal;
    }
    this.calls.push(call);
  }
}
