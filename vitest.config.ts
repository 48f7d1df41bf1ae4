import { defineConfig } from "vitest/config";

// Unit suites of every workspace; the end-to-end suite runs on its own after the shell is built.
export default defineConfig({
  test: {
    projects: ["packages/*", "apps/web", "apps/service"],
    passWithNoTests: true,
  },
});
