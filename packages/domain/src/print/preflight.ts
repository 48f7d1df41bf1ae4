import type { Album, AlbumSpec, Pane, PhotoRef, Spread } from "../album/album-types";
import type { AssetElement, Element, PhotoElement } from "../elements/element-types";
import { fillTemplate, PRINT_CODES, type IssueLevel, type PrintCode, type PrintParams } from "./print-codes";
import { effectivePpi, frameSizeMm, sharpness } from "./print-sharpness";
import { qrMinSizeMm, qrScannable } from "../qr/qr-rules";

export interface PreflightIssue {
  readonly level: IssueLevel;
  readonly code: string;
  readonly spreadIndex: number;
  /** The template with its values filled in (Vietnamese). */
  readonly message: string;
  readonly template: string;
  readonly params: PrintParams;
}

/** A finding about one element, before it is placed on a spread. */
export interface PreflightFinding {
  readonly level: IssueLevel;
  readonly code: string;
  readonly template: string;
  readonly params: PrintParams;
}

/** Judges one personal image in its printed frame: missing on this machine, or too small for its size. */
export type PersonalImageCheck = (
  element: AssetElement,
  frameMm: { readonly width: number; readonly height: number },
) => PreflightFinding | null;

export interface PreflightResult {
  readonly issues: readonly PreflightIssue[];
  /** Lowest resolution of the photo frames looked at; 0 when none. */
  readonly minPpi: number;
}

/** Percent of the pane either side of its middle that still counts as on the gutter. */
const GUTTER_FROM = 49.5;
const GUTTER_TO = 50.5;
const MARGIN_SLACK = 0.01;

const TEXT_LIKE = new Set<Element["type"]>(["text", "typo", "design", "qr"]);

export function finding(code: PrintCode, params: PrintParams = {}): PreflightFinding {
  const { level, template } = PRINT_CODES[code];
  return { level, code, template, params };
}

export function crossesGutter(element: Pick<Element, "x" | "w">): boolean {
  return element.x < GUTTER_FROM && element.x + element.w > GUTTER_TO;
}

/** Outside the safe margin of its pane; margins are converted from millimetres to percent per axis. */
export function outsideSafeArea(
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "safeMm">,
  paneIsFull: boolean,
  box: { readonly x: number; readonly y: number; readonly w: number; readonly h: number },
): boolean {
  const paneWidth = paneIsFull ? 2 * spec.pageWidthMm : spec.pageWidthMm;
  const sx = (spec.safeMm / paneWidth) * 100;
  const sy = (spec.safeMm / spec.pageHeightMm) * 100;
  return (
    box.x < sx - MARGIN_SLACK ||
    box.y < sy - MARGIN_SLACK ||
    box.x + box.w > 100 - sx + MARGIN_SLACK ||
    box.y + box.h > 100 - sy + MARGIN_SLACK
  );
}

/** State shared across the spreads of one run. */
export interface PreflightRun {
  readonly photos: ReadonlyMap<string, PhotoRef>;
  /** CMYK photos already reported: once for the whole album. */
  readonly cmykSeen: Set<string>;
  readonly personal?: PersonalImageCheck;
  minPpi: number | null;
}

export function preflightRun(album: Album, personal?: PersonalImageCheck): PreflightRun {
  return {
    photos: new Map(album.photos.map((photo) => [photo.id, photo])),
    cmykSeen: new Set(),
    minPpi: null,
    ...(personal ? { personal } : {}),
  };
}

function photoFindings(
  element: PhotoElement,
  pane: Pane,
  spec: AlbumSpec,
  run: PreflightRun,
  add: (found: PreflightFinding) => void,
): void {
  if (element.photoId === null) {
    // A blurred empty frame is background texture: nothing is missing from the print.
    if (element.blur <= 0) add(finding("PF-101"));
    return;
  }
  const photo = run.photos.get(element.photoId);
  if (!photo) {
    add(finding("PF-201"));
    return;
  }
  if (spec.binding === "sheet" && pane.side === "full" && crossesGutter(element)) {
    add(finding("PF-106", { name: photo.name }));
  }
  if (element.blur > 0) return;
  if (photo.color === "cmyk" && !run.cmykSeen.has(photo.id)) {
    run.cmykSeen.add(photo.id);
    add(finding("PF-104", { name: photo.name }));
  }
  const frame = frameSizeMm(spec, pane.side === "full", element);
  const ppi = effectivePpi(photo, frame.width, frame.height, element.crop.zoom, element.rotate90 ?? 0);
  run.minPpi = run.minPpi === null ? ppi : Math.min(run.minPpi, ppi);
  const grade = sharpness(ppi);
  if (grade === "poor") add(finding("PF-102", { name: photo.name, ppi }));
  else if (grade === "soft") add(finding("PF-103", { name: photo.name, ppi }));
}

/** The findings of one spread, each message at most once. `spec` lets a cover be judged as a flat spread. */
export function preflightSpread(
  spread: Spread,
  spreadIndex: number,
  spec: AlbumSpec,
  run: PreflightRun,
): PreflightIssue[] {
  const issues: PreflightIssue[] = [];
  const add = (found: PreflightFinding) => {
    const message = fillTemplate(found.template, found.params);
    if (issues.some((issue) => issue.message === message)) return;
    issues.push({ ...found, spreadIndex, message });
  };
  for (const pane of spread.panes) {
    const full = pane.side === "full";
    for (const element of pane.elements) {
      if (element.type === "asset" && run.personal) {
        const found = run.personal(element, frameSizeMm(spec, full, element));
        if (found) add(found);
      } else if (element.type === "photo") {
        photoFindings(element, pane, spec, run, add);
      } else if (element.type === "qr") {
        const printed = frameSizeMm(spec, full, element);
        if (!qrScannable(element, printed.width, printed.height)) {
          const now = Math.round(Math.min(printed.width, printed.height));
          add(finding("PF-109", { now, min: Math.ceil(qrMinSizeMm(element.size)) }));
        }
      }
      if (TEXT_LIKE.has(element.type) && element.rotation === 0 && outsideSafeArea(spec, full, element)) {
        add(finding("PF-105"));
      }
    }
  }
  return issues;
}

/**
 * Problems that can spoil a print, spread by spread. Personal images are judged only when a check is given,
 * since only the page knows which files this machine holds.
 */
export function preflight(album: Album, personal?: PersonalImageCheck): PreflightResult {
  const run = preflightRun(album, personal);
  const issues = album.spreads.flatMap((spread, index) => preflightSpread(spread, index, album.spec, run));
  return { issues, minPpi: run.minPpi ?? 0 };
}

export interface SpreadIssues {
  readonly spreadIndex: number;
  /** "error" when any member is one. */
  readonly level: IssueLevel;
  readonly issues: readonly PreflightIssue[];
}

export function issuesBySpread(issues: readonly PreflightIssue[]): SpreadIssues[] {
  const groups = new Map<number, PreflightIssue[]>();
  for (const issue of issues) {
    const group = groups.get(issue.spreadIndex);
    if (group) group.push(issue);
    else groups.set(issue.spreadIndex, [issue]);
  }
  return [...groups.entries()]
    .sort(([a], [b]) => a - b)
    .map(([spreadIndex, members]) => ({
      spreadIndex,
      level: members.some((issue) => issue.level === "error") ? "error" : "warning",
      issues: members,
    }));
}
