import { parseMineStats, type CommunityGateway } from "@quilmora/application";
import type { MineStats, MineTotals, MySubmission } from "@quilmora/domain";
import { useEffect, useSyncExternalStore } from "react";
import type { CommunityMemory } from "../../infrastructure/community/community-memory-local";
import { useServices, useSession } from "../app-context";

/** The user's own submissions as every component of the page sees them. */
export interface CommunityShared {
  /** Newest first, as the service lists them. */
  readonly mine: readonly MySubmission[];
  /** Per local layout id, its newest submission. */
  readonly byRef: ReadonlyMap<string, MySubmission>;
  readonly totals: MineTotals;
  /** The newest submission of each local layout when it was rejected and the user has not acknowledged it. */
  readonly unseenRejected: readonly MySubmission[];
  /** Read at least once for the current user: before that every layout only looks unshared. */
  readonly loaded: boolean;
  markSeen(): void;
  refresh(): Promise<void>;
}

const NO_TOTALS: MineTotals = Object.freeze({ templates: 0, approved: 0, pending: 0, uses: 0 });
const NOTHING: MineStats = Object.freeze({ items: [], totals: NO_TOTALS });

export function newestByRef(mine: readonly MySubmission[]): Map<string, MySubmission> {
  const byRef = new Map<string, MySubmission>();
  for (const submission of mine) if (!byRef.has(submission.clientRef)) byRef.set(submission.clientRef, submission);
  return byRef;
}

/** One page-wide store per gateway: read once per signed-in user, again on `refresh`. */
export class CommunityMineStore {
  readonly #gateway: Pick<CommunityGateway, "mine">;
  readonly #memory: Pick<CommunityMemory, "seenRejected" | "addSeen">;
  readonly #listeners = new Set<() => void>();
  #owner: string | null = null;
  #stats: MineStats = NOTHING;
  #loaded = false;
  #seen: ReadonlySet<string>;
  #snapshot: CommunityShared;

  constructor(gateway: Pick<CommunityGateway, "mine">, memory: Pick<CommunityMemory, "seenRejected" | "addSeen">) {
    this.#gateway = gateway;
    this.#memory = memory;
    this.#seen = new Set(memory.seenRejected());
    this.#snapshot = this.#build();
  }

  readonly subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  readonly snapshot = (): CommunityShared => this.#snapshot;

  /** The signed-in user's id, or null when signed out: a new user starts empty and is read once. */
  follow(owner: string | null): void {
    if (owner === this.#owner) return;
    this.#owner = owner;
    this.#stats = NOTHING;
    this.#loaded = false;
    this.#changed();
    void this.refresh();
  }

  readonly refresh = async (): Promise<void> => {
    const owner = this.#owner;
    if (owner === null) return;
    let stats: MineStats;
    try {
      stats = parseMineStats(await this.#gateway.mine());
    } catch {
      stats = NOTHING;
    }
    // A reply for the user who signed out meanwhile is not this user's.
    if (owner !== this.#owner) return;
    this.#stats = stats;
    this.#loaded = true;
    this.#changed();
  };

  readonly markSeen = (): void => {
    const rejected = this.#stats.items.filter((item) => item.status === "rejected").map((item) => item.id);
    this.#memory.addSeen(rejected);
    this.#seen = new Set([...this.#seen, ...rejected]);
    this.#changed();
  };

  #build(): CommunityShared {
    const mine = this.#stats.items;
    const byRef = newestByRef(mine);
    return {
      mine,
      byRef,
      totals: this.#stats.totals,
      unseenRejected: [...byRef.values()].filter((item) => item.status === "rejected" && !this.#seen.has(item.id)),
      loaded: this.#loaded,
      markSeen: this.markSeen,
      refresh: this.refresh,
    };
  }

  #changed(): void {
    this.#snapshot = this.#build();
    for (const listener of this.#listeners) listener();
  }
}

const stores = new WeakMap<CommunityGateway, CommunityMineStore>();

function storeFor(gateway: CommunityGateway, memory: CommunityMemory): CommunityMineStore {
  let store = stores.get(gateway);
  if (!store) {
    store = new CommunityMineStore(gateway, memory);
    stores.set(gateway, store);
  }
  return store;
}

/** The shared state of the user's own submissions; signed out it stays empty and nothing is read. */
export function useCommunityMine(): CommunityShared {
  const { community, communityMemory } = useServices();
  const owner = useSession().user?.id ?? null;
  const store = storeFor(community, communityMemory);
  useEffect(() => store.follow(owner), [store, owner]);
  return useSyncExternalStore(store.subscribe, store.snapshot);
}
