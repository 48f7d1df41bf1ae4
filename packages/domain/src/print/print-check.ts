import type { Album, AlbumSpec, Pane, Spread } from "../album/album-types";
import { wideGamutPhotos } from "../album/album-queries";
import type { OutputColorSpace } from "../color/color-spaces";
import type { Element } from "../elements/element-types";
import {
  ALBUM_VARS,
  fillVars,
  varKeyOf,
  varSource,
  varsForDisplay,
  varTokens,
  withDerivedVars,
} from "../text-vars/text-vars";
import {
  crossesGutter,
  finding,
  outsideSafeArea,
  preflightRun,
  preflightSpread,
  type PersonalImageCheck,
  type PreflightFinding,
  type PreflightRun,
} from "./preflight";
import { PRINT_CODES, type IssueLevel, type PrintCheckCategory, type PrintCode, type PrintParams } from "./print-codes";

/** Where a finding is: a spread, the cover, or the whole book (null). */
export type PrintCheckPlace = { readonly kind: "spread"; readonly index: number } | { readonly kind: "cover" } | null;

export interface PrintCheckItem {
  readonly category: PrintCheckCategory;
  readonly level: IssueLevel;
  readonly code: string;
  readonly place: PrintCheckPlace;
  readonly template: string;
  readonly params: PrintParams;
  /** Keys of the unfilled variables (PF-112 only), so the interface can name them in its language. */
  readonly varKeys?: readonly string[];
}

/** The library's sample texts, which a finished album should no longer show. */
export interface SampleTexts {
  /** Whole sample sentences. */
  readonly exact: readonly string[];
  /** Sample names and dates, found as whole words. */
  readonly contains: readonly string[];
  /** Monogram design id to its fields' default values. */
  readonly designFields: Readonly<Record<string, readonly { readonly key: string; readonly value: string }[]>>;
}

export interface PrintCheckInput {
  readonly personal?: PersonalImageCheck;
  /** Null while not known yet. */
  readonly originals: { readonly missing: readonly string[]; readonly needPermission: number } | null;
  readonly samples: SampleTexts;
  readonly colorSpace: OutputColorSpace;
  /** The album seen through its cover (one spread), when it has one. */
  readonly cover?: Album | null;
}

export type PrintCheckGrade = "ready" | "review" | "fix";

export interface PrintCheckReport {
  readonly items: readonly PrintCheckItem[];
  readonly grade: PrintCheckGrade;
}

/** Personal images larger than this (percent of the pane, either way) are backgrounds meant to bleed. */
const LOGO_MAX = 80;
const SHORT_MAX = 40;
const TEXT_LIKE = new Set<Element["type"]>(["text", "typo", "design", "qr"]);

/** Lower-case words as the library writes them: spacing around ".", "·" and "/" does not matter. */
export function normalizeSampleText(text: string): string {
  return text
    .normalize("NFC")
    .toLocaleLowerCase("vi")
    .replace(/\s*([./·])\s*/g, "$1")
    .replace(/\s+/g, " ")
    .trim();
}

export function shortenText(text: string): string {
  const flat = text.replace(/\s+/g, " ").trim();
  return flat.length > SHORT_MAX ? `${flat.slice(0, SHORT_MAX - 1)}…` : flat;
}

function containsWord(text: string, word: string): boolean {
  if (word === "") return false;
  for (let at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    const before = text.slice(0, at);
    const after = text.slice(at + word.length);
    if (!/[\p{L}\p{N}]$/u.test(before) && !/^[\p{L}\p{N}]/u.test(after)) return true;
  }
  return false;
}

/** The element's box once rotated, in percent of its pane, from its size in millimetres. */
export function rotatedBox(
  element: Pick<Element, "x" | "y" | "w" | "h" | "rotation">,
  paneWidthMm: number,
  pageHeightMm: number,
): { x: number; y: number; w: number; h: number } {
  const radians = (element.rotation * Math.PI) / 180;
  const cos = Math.abs(Math.cos(radians));
  const sin = Math.abs(Math.sin(radians));
  const wMm = (element.w / 100) * paneWidthMm;
  const hMm = (element.h / 100) * pageHeightMm;
  const w = ((wMm * cos + hMm * sin) / paneWidthMm) * 100;
  const h = ((wMm * sin + hMm * cos) / pageHeightMm) * 100;
  return { x: element.x + element.w / 2 - w / 2, y: element.y + element.h / 2 - h / 2, w, h };
}

const isLogo = (element: Element) => element.type === "asset" && element.w < LOGO_MAX && element.h < LOGO_MAX;

const blank = (value: string | undefined) => value === undefined || value.trim() === "";

/** What a place collects: items without repeats, and the variables its texts leave unfilled. */
class PlaceItems {
  readonly items: PrintCheckItem[] = [];
  private readonly seen = new Set<string>();
  readonly unfilled = new Set<string>();

  constructor(readonly place: PrintCheckPlace) {}

  add(found: PreflightFinding, varKeys?: readonly string[]): void {
    const key = JSON.stringify([found.code, found.template, found.params]);
    if (this.seen.has(key)) return;
    this.seen.add(key);
    const category = PRINT_CODES[found.code as PrintCode]?.category ?? "other";
    this.items.push({
      category,
      level: found.level,
      code: found.code,
      place: this.place,
      template: found.template,
      params: found.params,
      ...(varKeys ? { varKeys } : {}),
    });
  }
}

/** Variables a text uses that have no value, and the first double-brace token that is no variable at all. */
function textVariables(text: string, album: Album, collect: Set<string>): string | null {
  const vars = album.vars ?? {};
  const derived = withDerivedVars(vars);
  for (const { name } of varTokens(text)) {
    const key = varKeyOf(name, vars);
    if (key === null || !blank(derived[key])) continue;
    // A date written in words fills the date itself; its parts then print as nothing, not as samples.
    const source = varSource(key);
    if (source !== key && !blank(derived[source])) continue;
    collect.add(key);
  }
  const left = varTokens(fillVars(text, varsForDisplay(vars))).find(
    (token) => token.double && varKeyOf(token.name, vars) === null,
  );
  return left ? left.token : null;
}

/** The sample texts normalized once for a whole check, rather than again for every text of the album. */
interface NormalizedSamples {
  readonly exact: ReadonlySet<string>;
  readonly contains: readonly string[];
}

function normalizeSamples(samples: SampleTexts): NormalizedSamples {
  return {
    exact: new Set(samples.exact.map(normalizeSampleText)),
    contains: samples.contains.map(normalizeSampleText),
  };
}

function elementFindings(
  element: Element,
  pane: Pane,
  spec: AlbumSpec,
  album: Album,
  input: PrintCheckInput,
  samples: NormalizedSamples,
  isCover: boolean,
  out: PlaceItems,
): void {
  const missing = input.originals?.missing ?? [];
  const photoId = element.type === "photo" ? element.photoId : element.type === "text" ? element.maskPhotoId : null;
  if (photoId && missing.includes(photoId)) {
    out.add(finding("PF-203", { name: album.photos.find((photo) => photo.id === photoId)?.name || photoId }));
  }

  const full = pane.side === "full";
  const box = rotatedBox(element, full ? 2 * spec.pageWidthMm : spec.pageWidthMm, spec.pageHeightMm);
  const textLike = TEXT_LIKE.has(element.type);
  if (textLike && element.rotation !== 0 && outsideSafeArea(spec, full, box)) out.add(finding("PF-105"));
  if (isLogo(element) && outsideSafeArea(spec, full, box)) out.add(finding("PF-110"));
  if (!isCover && spec.binding === "sheet" && full && (textLike || isLogo(element)) && crossesGutter(box)) {
    out.add(finding("PF-111"));
  }

  if (element.type === "text") {
    const left = textVariables(element.text, album, out.unfilled);
    if (left) out.add(finding("PF-113", { text: shortenText(left) }));
    const normalized = normalizeSampleText(element.text);
    const sample = samples.exact.has(normalized) || samples.contains.some((word) => containsWord(normalized, word));
    if (sample) out.add(finding("PF-114", { text: shortenText(element.text) }));
  } else if (element.type === "design") {
    const left = Object.values(element.fields).map((value) => textVariables(value, album, out.unfilled));
    const first = left.find((token) => token !== null);
    if (first) out.add(finding("PF-113", { text: shortenText(first) }));
    const defaults = input.samples.designFields[element.designId] ?? [];
    const unchanged = defaults
      .filter(({ key, value }) => {
        const typed = element.fields[key];
        return typed === undefined || normalizeSampleText(typed) === normalizeSampleText(value);
      })
      .map(({ value }) => value);
    if (unchanged.length > 0) out.add(finding("PF-114", { text: shortenText(unchanged.join(" · ")) }));
  }
}

function placeItems(
  spread: Spread,
  index: number,
  spec: AlbumSpec,
  album: Album,
  input: PrintCheckInput,
  samples: NormalizedSamples,
  run: PreflightRun,
  place: PrintCheckPlace,
): PrintCheckItem[] {
  const out = new PlaceItems(place);
  for (const issue of preflightSpread(spread, index, spec, run)) out.add(issue);
  const isCover = place?.kind === "cover";
  for (const pane of spread.panes) {
    for (const element of pane.elements) elementFindings(element, pane, spec, album, input, samples, isCover, out);
  }
  if (out.unfilled.size > 0) {
    const keys = [...out.unfilled];
    const names = keys.map((key) => ALBUM_VARS.find((v) => v.key === key)?.name ?? key);
    out.add(finding("PF-112", { names: names.join(", ") }), keys);
  }
  if (place?.kind === "spread") {
    const note = album.review?.items.find((item) => item.spreadId === spread.id && !item.done && item.note.trim());
    if (note) out.add(finding("PF-117", { note: shortenText(note.note) }));
  }
  return out.items;
}

/**
 * Everything worth a second look before printing, by place: the whole book, the cover, then each spread. It
 * never blocks an export and never changes the files.
 */
export function printCheck(album: Album, input: PrintCheckInput): PrintCheckReport {
  const items: PrintCheckItem[] = [];
  const book = new PlaceItems(null);
  const needPermission = input.originals?.needPermission ?? 0;
  if (needPermission > 0) book.add(finding("PF-116", { n: needPermission }));
  const wide = wideGamutPhotos(album).length;
  if (input.colorSpace === "srgb" && wide > 0) book.add(finding("PF-115", { n: wide }));
  items.push(...book.items);

  const run = preflightRun(album, input.personal);
  const samples = normalizeSamples(input.samples);
  const cover = input.cover?.spreads[0];
  if (input.cover && cover) {
    const spec = { ...input.cover.spec, binding: "flat" as const };
    items.push(...placeItems(cover, 0, spec, album, input, samples, run, { kind: "cover" }));
  }
  album.spreads.forEach((spread, index) => {
    const place = { kind: "spread", index } as const;
    items.push(...placeItems(spread, index, album.spec, album, input, samples, run, place));
  });

  const grade: PrintCheckGrade = items.some((item) => item.level === "error")
    ? "fix"
    : items.length > 0
      ? "review"
      : "ready";
  return { items, grade };
}

export interface PrintCheckGroup {
  readonly place: PrintCheckPlace;
  /** "error" when any member is one. */
  readonly level: IssueLevel;
  readonly items: readonly PrintCheckItem[];
}

function placeOrder(place: PrintCheckPlace): number {
  if (place === null) return -2;
  return place.kind === "cover" ? -1 : place.index;
}

export function groupPrintCheck(items: readonly PrintCheckItem[]): PrintCheckGroup[] {
  const groups = new Map<number, PrintCheckItem[]>();
  for (const item of items) {
    const order = placeOrder(item.place);
    const group = groups.get(order);
    if (group) group.push(item);
    else groups.set(order, [item]);
  }
  return [...groups.entries()]
    .sort(([a], [b]) => a - b)
    .map(([, members]) => ({
      place: members[0]!.place,
      level: members.some((item) => item.level === "error") ? "error" : "warning",
      items: members,
    }));
}
