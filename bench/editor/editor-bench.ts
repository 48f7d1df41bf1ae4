// Prints, per measurement, our figure beside the peer's or the goal. Pure computations run here in Node, the
// command search dialog in jsdom, the stage's frame intervals in headless Chromium on the release shell found in
// the build folder given as the first argument.
import Fuse from "fuse.js";
import { searchCommands, snapInPane, type PaneSnapInput, type PlacedBox } from "../../packages/domain/src/index";
import { mulberry32 } from "../../packages/domain/src/smart-plan/plan-context";
import { COMMAND_CATALOGUE, QUERIES } from "./command-catalogue";
import { commandSearchKeystrokes } from "./command-keystrokes";
import { stageFrames } from "./stage-frames";

const SEARCH_ROUNDS = 200;
const SNAP_OTHERS = 400;
const SNAP_MOVES = 600;
const SNAP_GOAL_MS = 4;

const seconds = (start: bigint) => Number(process.hrtime.bigint() - start) / 1e9;

function percentile(sorted: readonly number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)]!;
}

/** Queries per second over all queries, best of three timed passes after a warm-up. */
function queriesPerSecond(search: (query: string) => unknown): number {
  for (const query of QUERIES) search(query);
  let best = 0;
  for (let pass = 0; pass < 3; pass++) {
    const start = process.hrtime.bigint();
    for (let round = 0; round < SEARCH_ROUNDS; round++) for (const query of QUERIES) search(query);
    best = Math.max(best, (SEARCH_ROUNDS * QUERIES.length) / seconds(start));
  }
  return best;
}

function commandSearch(): void {
  const recent = ["auto-layout", "zoom-in", "layout-next"];
  // The peer gets its index built once, as a list that never changes would allow; ours needs none.
  const fuse = new Fuse(COMMAND_CATALOGUE, {
    keys: [{ name: "name", weight: 2 }, "keywords"],
    ignoreDiacritics: true,
    threshold: 0.4,
  });
  const ours = queriesPerSecond((query) => searchCommands(COMMAND_CATALOGUE, query, recent));
  const peer = queriesPerSecond((query) => fuse.search(query));
  const top = searchCommands(COMMAND_CATALOGUE, "bo cuc", recent)[0]?.name;
  console.log(
    `searchCommands (${COMMAND_CATALOGUE.length} commands: the editor's own list and its menu bar's entries,` +
      ` ${QUERIES.length} queries)` +
      `   ours ${(ours / 1e3).toFixed(1)} k queries/s   fuse.js ${(peer / 1e3).toFixed(1)} k queries/s` +
      `   ratio ${(ours / peer).toFixed(2)}   ("bo cuc" first: ${top})`,
  );
}

/** A crowded spread: boxes of many sizes over both pages, a fifth of them turned, some overlapping. */
function crowdedSpread(random: () => number): PlacedBox[] {
  const boxes: PlacedBox[] = [];
  for (let i = 0; i < SNAP_OTHERS; i++) {
    const ox = i % 2 === 0 ? 0 : 50;
    const w = 2 + random() * 14;
    const h = 2 + random() * 14;
    boxes.push({
      x: random() * (100 - w),
      y: random() * (100 - h),
      w,
      h,
      rotation: random() < 0.2 ? Math.round(random() * 90 - 45) : 0,
      ox,
      ow: 50,
    });
  }
  return boxes;
}

/** Per-call times in ms of one drag across the spread; `fresh` hands every move a new list of the others. */
function drag(others: readonly PlacedBox[], fresh: boolean): { times: number[]; snapped: number } {
  const times: number[] = [];
  let snapped = 0;
  for (let i = 0; i < SNAP_MOVES; i++) {
    const t = i / SNAP_MOVES;
    const input: PaneSnapInput = {
      box: { x: 5 + t * 70, y: 10 + t * 60, w: 20, h: 14 },
      rotation: 0,
      type: "photo",
      ox: 0,
      ow: 50,
      spec: { pageWidthMm: 300, pageHeightMm: 300, safeMm: 5 },
      stageWidthPx: 1400,
      stageHeightPx: 700,
      handle: "move",
      others: fresh ? [...others] : others,
    };
    const start = process.hrtime.bigint();
    const result = snapInPane(input);
    times.push(seconds(start) * 1e3);
    if (result && result.guides.length > 0) snapped += 1;
  }
  return { times: times.sort((a, b) => a - b), snapped };
}

function snapping(): void {
  const others = crowdedSpread(mulberry32(24_108));
  // One drag first, as the page would have made before: the figures are for a warm page.
  drag(others, true);
  for (const fresh of [false, true]) {
    const { times, snapped } = drag(others, fresh);
    const p95 = percentile(times, 95);
    console.log(
      `snapInPane among ${SNAP_OTHERS} boxes, ${fresh ? "a new list of them on every move" : "one list for the drag"}` +
        ` (${SNAP_MOVES} moves, ${snapped} snapped)   ours p50 ${percentile(times, 50).toFixed(3)} ms` +
        `  p95 ${p95.toFixed(3)} ms   goal p95 < ${SNAP_GOAL_MS} ms   ${p95 < SNAP_GOAL_MS ? "met" : "NOT met"}`,
    );
  }
}

const buildDir = process.argv[2] ?? "build/bench";
const MEASUREMENTS: readonly (() => void | Promise<void>)[] = [
  commandSearch,
  commandSearchKeystrokes,
  snapping,
  () => stageFrames(buildDir),
];
for (const measure of MEASUREMENTS) await measure();
