// Prints the median of five runs, in milliseconds, of `planSmartAlbum` over 1,000 analysed photos (seeded: sessions,
// bursts, faces, palettes) for 80 pages with the test template library, and of `summarizeSmartLayout` for the same
// photos. No other program publishes a figure for this work, so the goal (under 1,000 ms) stands in for a peer.
import { planSmartAlbum, summarizeSmartLayout } from "../../packages/domain/src/index";
import { mulberry32 } from "../../packages/domain/src/smart-plan/plan-context";
import { FIXTURE_TEMPLATES } from "../../packages/domain/src/testing/layout-fixtures";
import { randomPhotos } from "../../packages/domain/src/testing/random-album";

const RUNS = 5;
const GOAL_MS = 1_000;
const PAGES = 80;

const photos = randomPhotos(mulberry32(20_261_020), { count: 1_000, analysed: 1, favourites: 0.03 });

function median(run: () => void): number {
  const times: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const start = process.hrtime.bigint();
    run();
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  return times.sort((a, b) => a - b)[RUNS >> 1]!;
}

let spreads = 0;
const plan = median(() => {
  let next = 0;
  spreads = planSmartAlbum(
    photos,
    FIXTURE_TEMPLATES,
    { spreadCount: PAGES / 2, preferred: [], seed: 4_242, pageAspect: 1, chapters: true, similar: "one" },
    () => `s${(next += 1)}`,
  ).length;
});
let chapters = 0;
const summary = median(() => {
  chapters = summarizeSmartLayout(photos, PAGES / 2, { chapters: true, similar: "one" }).chapters.length;
});

const line = (name: string, ms: number) =>
  console.log(
    `${name.padEnd(40)} ours ${ms.toFixed(1).padStart(8)} ms   goal < ${GOAL_MS} ms   ${ms < GOAL_MS ? "met" : "NOT met"}`,
  );
line(`planSmartAlbum (1,000 photos, ${spreads} spreads)`, plan);
line(`summarizeSmartLayout (${chapters} chapters)`, summary);
