import type { AppUpdatePort, AppUpdateStatus } from "@quilmora/application";

const IDLE: AppUpdateStatus = Object.freeze({
  state: "idle",
  current: "",
  manual: false,
  latest: null,
  progress: null,
  error: null,
});

/** Nothing to update here: the update card stays hidden. */
export const noAppUpdate: AppUpdatePort = Object.freeze({
  supported: false,
  status: async () => IDLE,
  check: async () => IDLE,
  start: async () => {},
  apply: async () => {},
});
