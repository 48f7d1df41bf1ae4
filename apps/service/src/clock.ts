/** Milliseconds since the epoch. Time-based rules take one so that tests move time instead of waiting. */
export type Clock = () => number;

export const systemClock: Clock = () => Date.now();
