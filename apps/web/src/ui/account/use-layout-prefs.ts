import { loadLayoutPrefs, type LayoutPrefsStore } from "@quilmora/application";
import { EMPTY_LAYOUT_PREFS, type LayoutPrefs } from "@quilmora/domain";
import { useCallback, useEffect, useSyncExternalStore } from "react";
import { useServices, useSession } from "../app-context";

/** One value for the whole page, so every panel sees the same layouts and favourites at once. */
interface SharedPrefs {
  owner: string | null;
  value: LayoutPrefs;
  readonly listeners: Set<() => void>;
}

// Keyed by the store, which the composition root builds once per page load.
const shared = new WeakMap<LayoutPrefsStore, SharedPrefs>();

function sharedFor(store: LayoutPrefsStore): SharedPrefs {
  let state = shared.get(store);
  if (!state) {
    state = { owner: null, value: EMPTY_LAYOUT_PREFS, listeners: new Set() };
    shared.set(store, state);
  }
  return state;
}

function publish(state: SharedPrefs, value: LayoutPrefs): void {
  state.value = value;
  for (const listener of [...state.listeners]) listener();
}

/** Another account empties the value at once, then loads that account's record. */
function follow(state: SharedPrefs, store: LayoutPrefsStore, owner: string): void {
  if (state.owner === owner) return;
  state.owner = owner;
  publish(state, EMPTY_LAYOUT_PREFS);
  const loaded = loadLayoutPrefs(store, owner);
  if (state.owner === owner) publish(state, loaded);
}

export interface UseLayoutPrefs {
  readonly prefs: LayoutPrefs;
  /** Applies a pure change; the same object back changes nothing. Written on this machine only. */
  change(update: (prefs: LayoutPrefs) => LayoutPrefs): void;
}

export function useLayoutPrefs(): UseLayoutPrefs {
  const store = useServices().layoutPrefs;
  const owner = useSession().user?.id ?? "";
  const state = sharedFor(store);

  useEffect(() => follow(state, store, owner), [state, store, owner]);

  const subscribe = useCallback(
    (listener: () => void) => {
      state.listeners.add(listener);
      return () => state.listeners.delete(listener);
    },
    [state],
  );
  const value = useSyncExternalStore(subscribe, () => state.value);

  const change = useCallback(
    (update: (prefs: LayoutPrefs) => LayoutPrefs) => {
      follow(state, store, owner);
      const next = update(state.value);
      if (next === state.value) return;
      publish(state, next);
      try {
        store.write(owner, next);
      } catch (error) {
        // The value stays in memory for this page load.
        console.warn("[QMR] lưu kho mẫu", error);
      }
    },
    [state, store, owner],
  );

  // Until the effect has caught up with a new account, its value is not shown.
  return { prefs: state.owner === owner ? value : EMPTY_LAYOUT_PREFS, change };
}
