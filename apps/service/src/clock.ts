/** Milliseconds since the epoch. Time-based rules take one so that tests move time instead of waiting. */
export type Clock = () => number;

export const systemClock: Clock = () => Date.now();

/** A clock running `base` plus an offset that only grows; the development service lets tests move it. */
export function movableClock(base: Clock): { now: Clock; advance(ms: number): void } {
  let offset = 0;
  return {
    now: () => base() + offset,
    advance(ms) {
      offset += ms;
    },
  };
}
