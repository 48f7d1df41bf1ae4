import type { User } from "@quilmora/application";

export interface FocusSource {
  addEventListener(type: string, listener: () => void): void;
  removeEventListener(type: string, listener: () => void): void;
}

export interface FocusRefreshDeps {
  readonly win: FocusSource;
  readonly doc: FocusSource & { readonly visibilityState: string };
  /** The user, null when signed out, undefined when the question failed. */
  readonly recheck: () => Promise<User | null | undefined>;
  readonly apply: (user: User | null) => void;
  readonly now: () => number;
  readonly minGapMs: number;
}

/** Asks the service for the session again when the user returns to the window, at most once per gap. */
export function watchFocusRefresh(deps: FocusRefreshDeps): () => void {
  // The application has just loaded the session.
  let last = deps.now();
  let busy = false;
  let alive = true;

  const onReturn = () => {
    if (!alive || busy || deps.doc.visibilityState === "hidden") return;
    if (deps.now() - last < deps.minGapMs) return;
    last = deps.now();
    busy = true;
    deps
      .recheck()
      .then((user) => {
        if (alive && user !== undefined) deps.apply(user);
      })
      .catch(() => undefined)
      .finally(() => {
        busy = false;
      });
  };

  deps.win.addEventListener("focus", onReturn);
  deps.doc.addEventListener("visibilitychange", onReturn);
  return () => {
    alive = false;
    deps.win.removeEventListener("focus", onReturn);
    deps.doc.removeEventListener("visibilitychange", onReturn);
  };
}
