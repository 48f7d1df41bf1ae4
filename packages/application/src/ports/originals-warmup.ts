/** Tells the platform which originals an export will need, in order, so it can read them ahead. Never waited for. */
export interface OriginalsWarmup {
  /** At the start of an export, with the photo ids in the order the sheets use them. */
  start(photoIds: readonly string[]): void;
  /** At the end of the export, its failure or its cancel. */
  stop(): void;
}
