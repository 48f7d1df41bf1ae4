// The web fonts a bug-report screenshot draws its text with. The picture is an SVG image, which may load nothing
// from outside itself, so every face the page uses goes in as a data address: without them its text falls back to
// a system font, and labels that fit on one line on screen wrap onto two in the picture.

/** A face's identity, written alike from a style-sheet rule and from the document's font set. */
export interface FaceKey {
  readonly family: string;
  readonly style: string;
  readonly weight: string;
  readonly unicodeRange: string;
}

const unquote = (family: string) => family.trim().replace(/^(["'])(.*)\1$/, "$2");
const WEIGHT_WORDS: Readonly<Record<string, string>> = { normal: "400", bold: "700" };

/** Descriptors a rule leaves out take their initial values, as the font set reports them. */
export function faceKeyText(face: FaceKey): string {
  const weight = face.weight.trim().toLowerCase() || "normal";
  return [
    unquote(face.family).toLowerCase(),
    face.style.trim().toLowerCase() || "normal",
    WEIGHT_WORDS[weight] ?? weight,
    face.unicodeRange.replace(/\s+/g, "").toLowerCase() || "u+0-10ffff",
  ].join("|");
}

/** The file to embed from a rule's `src`: the WOFF2 one when listed (every browser the page supports reads it). */
export function fontFileOf(src: string): { url: string; format: string | null } | null {
  const files = [...src.matchAll(/url\(\s*(["']?)([^"')]+)\1\s*\)(?:\s*format\(\s*(["']?)([^"')]+)\3\s*\))?/g)].map(
    (found) => ({ url: found[2]!, format: found[4] ?? null }),
  );
  return files.find((file) => file.format === "woff2") ?? files[0] ?? null;
}

function fontFaceRules(rules: CSSRuleList, out: CSSFontFaceRule[] = []): CSSFontFaceRule[] {
  for (const rule of Array.from(rules)) {
    if (rule instanceof CSSFontFaceRule) out.push(rule);
    else if ("cssRules" in rule) fontFaceRules((rule as CSSGroupingRule).cssRules, out);
  }
  return out;
}

function readableRules(sheet: CSSStyleSheet): CSSRuleList | null {
  try {
    return sheet.cssRules;
  } catch {
    // Another origin's sheet: its faces are not ours to copy.
    return null;
  }
}

/** Files already read, by address: fonts of a built page never change under the same address. */
const inlined = new Map<string, Promise<string | null>>();

function dataAddress(url: string): Promise<string | null> {
  let pending = inlined.get(url);
  if (!pending) {
    pending = fetch(url, { credentials: "same-origin" })
      .then((response) => (response.ok ? response.blob() : null))
      .then(
        (blob) =>
          blob &&
          new Promise<string | null>((resolve) => {
            const reader = new FileReader();
            reader.onload = () => resolve(typeof reader.result === "string" ? reader.result : null);
            reader.onerror = () => resolve(null);
            reader.readAsDataURL(blob);
          }),
      )
      .catch(() => null);
    // A failed read is tried again at the next capture.
    void pending.then((found) => found ?? inlined.delete(url));
    inlined.set(url, pending);
  }
  return pending;
}

/**
 * The @font-face rules of the faces the page has loaded, each with its file inlined. Only the page's own origin is
 * read, from the browser's cache in practice; a face whose file cannot be read is left out rather than failing the
 * picture.
 */
export async function loadedFontCss(doc: Document = document): Promise<string> {
  const loaded = new Set<string>();
  doc.fonts.forEach((face) => {
    if (face.status === "loaded") loaded.add(faceKeyText(face));
  });
  if (loaded.size === 0) return "";
  const origin = new URL(doc.baseURI).origin;
  const rules = Array.from(doc.styleSheets).flatMap((sheet) => {
    const list = readableRules(sheet);
    return list ? fontFaceRules(list) : [];
  });
  const texts = await Promise.all(
    rules.map(async (rule) => {
      const style = rule.style;
      const key = faceKeyText({
        family: style.getPropertyValue("font-family"),
        style: style.getPropertyValue("font-style"),
        weight: style.getPropertyValue("font-weight"),
        unicodeRange: style.getPropertyValue("unicode-range"),
      });
      const file = loaded.has(key) ? fontFileOf(style.getPropertyValue("src")) : null;
      if (!file) return null;
      const address = new URL(file.url, rule.parentStyleSheet?.href ?? doc.baseURI);
      if (address.protocol !== "data:" && address.origin !== origin) return null;
      const data = address.protocol === "data:" ? address.href : await dataAddress(address.href);
      if (!data) return null;
      const descriptors = Array.from(style)
        .filter((name) => name !== "src")
        .map((name) => `${name}: ${style.getPropertyValue(name)};`);
      const format = file.format ? ` format("${file.format}")` : "";
      return `@font-face { ${descriptors.join(" ")} src: url("${data}")${format}; }`;
    }),
  );
  return texts.filter((text) => text !== null).join("\n");
}
