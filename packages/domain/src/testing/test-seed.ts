/** What the tests see of Node: the domain itself is typed without it. */
const host = globalThis as unknown as {
  process?: { env: Record<string, string | undefined> };
  console: { log(...values: unknown[]): void };
};

/**
 * The seed of a random test: the environment variable `name` when set, else a new one. It is printed, so a
 * failing run can be replayed.
 */
export function testSeed(name: string): number {
  const given = host.process?.env[name];
  const seed = given === undefined || given === "" ? Date.now() % 1_000_000 : Number(given);
  host.console.log(`random test seed ${seed} (replay with ${name}=${seed})`);
  return seed;
}
