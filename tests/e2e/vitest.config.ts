import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["**/*.test.ts"],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    // Each file starts its own shell and browser; running them one after another keeps a 2-core machine responsive.
    fileParallelism: false,
  },
});
