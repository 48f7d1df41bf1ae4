import type { Clock, IdGenerator } from "@quilmora/application";

export const systemClock: Clock = Object.freeze({ now: () => Date.now() });

/**
 * The first 16 hexadecimal digits of a random version 4 UUID (the thirteenth digit is always 4). Where the
 * page is not a secure context and randomUUID is missing, the same digits are drawn from getRandomValues.
 */
export const randomId: IdGenerator = () => {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID().replaceAll("-", "").slice(0, 16);
  const bytes = crypto.getRandomValues(new Uint8Array(8));
  bytes[6] = ((bytes[6] ?? 0) & 0x0f) | 0x40;
  return [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");
};
