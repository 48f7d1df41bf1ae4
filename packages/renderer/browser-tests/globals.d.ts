import type * as Harness from "./harness";

declare global {
  interface Window {
    R: typeof Harness;
  }
}
