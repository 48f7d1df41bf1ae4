import type { Spread } from "@quilmora/domain";
import { ensureFonts, fontUsesOf, missingFonts, requireFonts } from "../fonts";

/**
 * The spreads' fonts, waited for again while any is missing, for up to two minutes: on a loaded machine a test's
 * server can take longer to serve a style sheet than one wait of the renderer lasts, which is not what the tests
 * look at. The renderer's own check comes last, as printing does it.
 */
export async function fontsReady(spreads: readonly Spread[], limitMs = 120_000): Promise<void> {
  const uses = fontUsesOf(spreads);
  const families = [...new Set(uses.map((use) => use.family))];
  const deadline = performance.now() + limitMs;
  while (missingFonts(uses).length > 0 && performance.now() < deadline) {
    await ensureFonts(families);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  await requireFonts(spreads);
}
