import { SETTINGS_VERSION, type SettingsStore, type StoredSettings } from "@quilmora/application";
import { desktopCall } from "./desktop-call";

export const HYDRATE_TIMEOUT_MS = 2000;
const SETTINGS_ROUTE = "/__desktop/settings";

type Post = (values: Readonly<Record<string, unknown>>) => Promise<unknown>;

const postSettings: Post = (values) => desktopCall(SETTINGS_ROUTE, { method: "POST", json: values });

/** Keeps the shell's copy of the settings equal to the page's: every save is also posted, in order. */
export class DesktopSettingsStore implements SettingsStore {
  readonly #inner: SettingsStore;
  readonly #post: Post;
  #chain: Promise<unknown> = Promise.resolve();

  constructor(inner: SettingsStore, post: Post = postSettings) {
    this.#inner = inner;
    this.#post = post;
  }

  load(): unknown {
    return this.#inner.load();
  }

  save(data: StoredSettings): void {
    this.#inner.save(data);
    if (!data.values) return;
    const values = data.values;
    // A lost post leaves the shell's copy stale until the next save; the chain goes on.
    this.#chain = this.#chain.then(() => this.#post(values)).catch(() => undefined);
  }
}

interface HydrateTarget {
  hasStored(): boolean;
  save(data: StoredSettings): void;
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/**
 * A new web-view profile starts with the shell's settings: when nothing is stored locally, the shell's mirror is
 * taken if it arrives within `timeoutMs`. Values are not checked here; the settings service cleans every key.
 */
export async function hydrateSettingsFromShell(
  local: HydrateTarget,
  get: () => Promise<unknown> = () => desktopCall(SETTINGS_ROUTE),
  timeoutMs: number = HYDRATE_TIMEOUT_MS,
): Promise<boolean> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    if (local.hasStored()) return false;
    const timeout = new Promise<null>((resolve) => {
      timer = setTimeout(() => resolve(null), timeoutMs);
    });
    const reply = await Promise.race([get(), timeout]);
    if (!isObject(reply) || Object.keys(reply).length === 0) return false;
    const values = isObject(reply.values) ? reply.values : reply;
    local.save({ v: SETTINGS_VERSION, values });
    return true;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}
