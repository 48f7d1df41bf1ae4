import { AppError, type LocalFonts, type LocalFontsResult } from "@quilmora/application";

interface FontData {
  readonly family?: unknown;
}

type QueryLocalFonts = () => Promise<readonly FontData[]>;

/** The browser's Local Font Access, where it exists; looked up on each call since it may be added later. */
function queryLocalFonts(scope: object): QueryLocalFonts | undefined {
  const candidate = (scope as { queryLocalFonts?: unknown }).queryLocalFonts;
  return typeof candidate === "function" ? (candidate.bind(scope) as QueryLocalFonts) : undefined;
}

/** Installed fonts through the browser: the first read needs a user gesture and asks for permission. */
export class WebLocalFonts implements LocalFonts {
  constructor(private readonly scope: object = globalThis) {}

  get supported(): boolean {
    return queryLocalFonts(this.scope) !== undefined;
  }

  async list(): Promise<LocalFontsResult> {
    const query = queryLocalFonts(this.scope);
    if (!query) return { status: "unsupported" };
    let fonts: readonly FontData[];
    try {
      fonts = await query();
    } catch (error) {
      const name = error instanceof Error || error instanceof DOMException ? error.name : "Error";
      if (name === "NotAllowedError") return { status: "denied" };
      throw new AppError("QMR-219", name, { cause: error });
    }
    const families: string[] = [];
    const seen = new Set<string>();
    for (const font of fonts) {
      const family = font.family;
      if (typeof family !== "string" || family === "" || seen.has(family)) continue;
      seen.add(family);
      families.push(family);
    }
    return { status: "ok", families };
  }
}
