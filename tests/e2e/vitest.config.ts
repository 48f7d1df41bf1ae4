import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // A page on a loaded 2-core machine can take seconds to answer a key or a drop: a poll that gives no time of its
    // own waits this long rather than the default second.
    expect: { poll: { timeout: 20_000 } },
    // Each file starts its own shell and browser; running them one after another keeps a 2-core machine responsive.
    fileParallelism: false,
    globalSetup: ["./support/display-session.ts"],
  },
});
