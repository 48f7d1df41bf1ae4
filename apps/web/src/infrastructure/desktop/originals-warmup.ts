import type { OriginalsWarmup } from "@quilmora/application";
import { nativePhotos, type NativePhotos } from "./photo-ledger";

/**
 * Tells the shell which originals an export needs, in the order its sheets use them, so the shell reads them from
 * disk ahead of the renderer. Sends wait for each other, so the empty list that ends a read-ahead never overtakes
 * the list it ends. It is only an optimisation: failures are swallowed and the export never waits for it.
 */
export class NativeOriginalsWarmup implements OriginalsWarmup {
  readonly #photos: NativePhotos;
  #chain: Promise<void> = Promise.resolve();

  constructor(photos: NativePhotos = nativePhotos) {
    this.#photos = photos;
  }

  start(photoIds: readonly string[]): void {
    if (photoIds.length > 0) this.#send([...photoIds]);
  }

  stop(): void {
    this.#send([]);
  }

  #send(ids: string[]): void {
    this.#chain = this.#chain.then(() => this.#photos.prefetch(ids)).catch(() => undefined);
  }
}
