import type { StorageEstimate, StorageInfo } from "@quilmora/application";

type StorageManagerLike = Partial<Pick<StorageManager, "estimate" | "persisted" | "persist">>;

/**
 * The browser's storage manager; every failure, and a browser without one, answers null. A browser keeps no
 * ledger of original photo files, so it has no originals summary.
 */
export class BrowserStorageInfo implements StorageInfo {
  readonly #manager: () => StorageManagerLike | undefined;

  constructor(manager: () => StorageManagerLike | undefined = () => globalThis.navigator?.storage) {
    this.#manager = manager;
  }

  async estimate(): Promise<StorageEstimate | null> {
    const estimate = await this.#ask((manager) => manager.estimate?.());
    if (!estimate) return null;
    const { usage, quota } = estimate;
    return typeof usage === "number" && typeof quota === "number" ? { usage, quota } : null;
  }

  async persisted(): Promise<boolean | null> {
    return this.#ask((manager) => manager.persisted?.());
  }

  async requestPersist(): Promise<boolean | null> {
    return this.#ask((manager) => manager.persist?.());
  }

  async #ask<T>(question: (manager: StorageManagerLike) => Promise<T> | undefined): Promise<T | null> {
    try {
      const manager = this.#manager();
      if (!manager) return null;
      return (await question(manager)) ?? null;
    } catch {
      return null;
    }
  }
}
