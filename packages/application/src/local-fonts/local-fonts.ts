import { AppError } from "../errors/app-error";

export type LocalFontsResult =
  | { readonly status: "ok"; readonly families: readonly string[] }
  | { readonly status: "denied" }
  | { readonly status: "unsupported" };

/** The fonts installed on the user's machine, read only when the user asks (the browser asks for permission). */
export interface LocalFonts {
  /** A guess made without asking for permission. */
  readonly supported: boolean;
  /** Failures other than a refusal are AppError QMR-219. */
  list(): Promise<LocalFontsResult>;
}

export type LocalFontsState = "idle" | "loading" | "ready" | "denied" | "unsupported" | "error";

export interface LocalFontsSnapshot {
  readonly state: LocalFontsState;
  /** Cleaned and sorted; empty until read. */
  readonly families: readonly string[];
  readonly error: AppError | null;
}

/** A font offered to replace a font of a PSD template. */
export interface PsdFontChoice {
  readonly family: string;
  readonly kind: string;
  readonly weights: readonly number[];
  readonly italic: boolean;
}

const MAX_FAMILY_LENGTH = 120;
// Control characters, quotes and backslashes would break the CSS font lists the names end up in.
// eslint-disable-next-line no-control-regex -- control characters are what this looks for
const UNSAFE = /[\u0000-\u001f"\\]/;

/** Lower case without accents, "đ" as "d": the key for sorting and comparing names. */
const foldCase = (name: string): string =>
  name
    .normalize("NFD")
    .replace(/\p{M}+/gu, "")
    .toLowerCase()
    .replaceAll("đ", "d");

/** Usable family names: trimmed, safe, no system or vertical entries, one spelling each, sorted. */
export function cleanLocalFamilies(raw: readonly unknown[]): string[] {
  const seen = new Set<string>();
  const kept: string[] = [];
  for (const entry of raw) {
    if (typeof entry !== "string") continue;
    const name = entry.trim();
    if (name === "" || name.length > MAX_FAMILY_LENGTH || UNSAFE.test(name)) continue;
    if (name.startsWith(".") || name.startsWith("@")) continue;
    const key = name.toLowerCase();
    if (seen.has(key)) continue;
    seen.add(key);
    kept.push(name);
  }
  return kept
    .map((name) => ({ name, key: foldCase(name) }))
    .sort((a, b) => (a.key < b.key ? -1 : a.key > b.key ? 1 : a.name < b.name ? -1 : a.name > b.name ? 1 : 0))
    .map((entry) => entry.name);
}

type Listener = () => void;

/** The session's one reading of the installed fonts, shared by every screen that offers them. */
export class LocalFontsStore {
  private snapshot: LocalFontsSnapshot;
  private readonly listeners = new Set<Listener>();
  private running: Promise<void> | null = null;
  private lowerCased: ReadonlySet<string> = new Set();

  constructor(private readonly port: LocalFonts) {
    this.snapshot = Object.freeze({ state: port.supported ? "idle" : "unsupported", families: [], error: null });
  }

  get supported(): boolean {
    return this.port.supported;
  }

  getSnapshot = (): LocalFontsSnapshot => this.snapshot;

  subscribe = (listener: Listener): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  has(family: string): boolean {
    return this.lowerCased.has(family.toLowerCase());
  }

  /** Reads the list once per session; a refusal or a failure lets the next call ask again. */
  load(): Promise<void> {
    const { state } = this.snapshot;
    if (state === "ready" || state === "unsupported") return Promise.resolve();
    if (this.running) return this.running;
    this.set({ state: "loading", families: [], error: null });
    this.running = this.read().finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async read(): Promise<void> {
    try {
      const result = await this.port.list();
      switch (result.status) {
        case "ok":
          this.set({ state: "ready", families: cleanLocalFamilies(result.families), error: null });
          return;
        case "denied":
        case "unsupported":
          this.set({ state: result.status, families: [], error: null });
          return;
        default:
          return exhaustive(result);
      }
    } catch (error) {
      const appError = error instanceof AppError ? error : new AppError("QMR-219", "", { cause: error });
      this.set({ state: "error", families: [], error: appError });
    }
  }

  private set(next: LocalFontsSnapshot): void {
    this.snapshot = Object.freeze({ ...next, families: Object.freeze([...next.families]) });
    this.lowerCased = new Set(next.families.map((family) => family.toLowerCase()));
    for (const listener of [...this.listeners]) listener();
  }
}

function exhaustive(value: never): never {
  throw new Error(`Unknown result ${JSON.stringify(value)}`);
}

/** Installed families as PSD font choices; what each family really holds is unknown, so both weights and italic. */
export function localFontChoices(families: readonly string[]): PsdFontChoice[] {
  return families.map((family) => ({ family, kind: "sans", weights: [400, 700], italic: true }));
}

/** Lower case, no accents, "đ" as "d", letters and digits only. */
const squash = (name: string): string => foldCase(name).replace(/[^a-z0-9]/g, "");

/**
 * The installed family a PSD's PostScript font name stands for ("Didot-Bold" → Didot, "ArialMT" → Arial), or
 * null: first the family equal to the part before "-" (also without an "MT" or "PS" ending), else the longest
 * family of at least 4 letters that the whole name begins with.
 */
export function matchLocalFont(psdFont: string, families: readonly string[]): string | null {
  const head = squash(psdFont.split("-")[0] ?? "");
  if (head === "") return null;
  const whole = squash(psdFont);
  const trimmed = head.replace(/(?:mt|ps)$/, "");
  const exact = families.find((family) => {
    const folded = squash(family);
    return folded === head || (trimmed !== "" && folded === trimmed);
  });
  if (exact !== undefined) return exact;
  let best: string | null = null;
  let bestLength = 0;
  for (const family of families) {
    const folded = squash(family);
    if (folded.length >= 4 && folded.length > bestLength && whole.startsWith(folded)) {
      best = family;
      bestLength = folded.length;
    }
  }
  return best;
}

/**
 * The library's faces plus the installed families the user picked to replace PSD fonts; installed families
 * nobody picked stay out, so building a layout never matches an installed font on its own.
 */
export function withChosenLocalFaces(
  faces: readonly PsdFontChoice[],
  fontMap: Readonly<Record<string, string>>,
): PsdFontChoice[] {
  const library = new Set(faces.map((face) => face.family));
  const picked = [...new Set(Object.values(fontMap))].filter((family) => !library.has(family));
  return [...faces, ...localFontChoices(picked)];
}
