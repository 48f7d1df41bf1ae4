type Listener = () => void;

const listeners = new Set<Listener>();

/** Asks every mounted guide to start again (the Help menu's entry). */
export function replayTour(): void {
  for (const listener of [...listeners]) listener();
}

/** Registers a guide for `replayTour`; returns the function that removes it. */
export function onReplayTour(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
