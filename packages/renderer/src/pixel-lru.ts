/**
 * A least-recently-used cache bounded by the pixels it holds rather than by entries: one print-size canvas
 * weighs as much as thousands of screen-size ones.
 */
export class PixelLru<V> {
  /** In use order, oldest first (a Map iterates in insertion order). */
  private readonly entries = new Map<string, { value: V; pixels: number }>();
  private total = 0;

  constructor(
    readonly budgetPixels: number,
    private readonly onEvict?: (value: V, key: string) => void,
  ) {}

  get(key: string): V | undefined {
    const entry = this.entries.get(key);
    if (!entry) return undefined;
    this.entries.delete(key);
    this.entries.set(key, entry);
    return entry.value;
  }

  /** A value larger than the whole budget is not kept; the caller still uses it. */
  set(key: string, value: V, pixels: number): void {
    const old = this.entries.get(key);
    if (old) {
      this.entries.delete(key);
      this.total -= old.pixels;
      if (old.value !== value) this.onEvict?.(old.value, key);
    }
    const weight = Math.max(0, pixels);
    if (weight > this.budgetPixels) return;
    this.entries.set(key, { value, pixels: weight });
    this.total += weight;
    for (const [oldest, entry] of this.entries) {
      if (this.total <= this.budgetPixels) break;
      this.entries.delete(oldest);
      this.total -= entry.pixels;
      this.onEvict?.(entry.value, oldest);
    }
  }

  clear(): void {
    const all = [...this.entries];
    this.entries.clear();
    this.total = 0;
    for (const [key, entry] of all) this.onEvict?.(entry.value, key);
  }

  get pixels(): number {
    return this.total;
  }

  get size(): number {
    return this.entries.size;
  }
}
