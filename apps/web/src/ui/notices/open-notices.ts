type Listener = () => void;

const listeners = new Set<Listener>();

/** Asks every mounted bell to open its dialog; nothing happens when none is mounted. */
export function openNotices(): void {
  for (const listener of [...listeners]) listener();
}

export function onOpenNotices(listener: Listener): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}
