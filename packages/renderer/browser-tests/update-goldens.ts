// Rewrites the golden PNGs from the current renderer: the only way they change.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { GOLDEN_CASES, renderGolden } from "./golden-cases";
import { encodePng, GOLDEN_DIR, launchChromium } from "./support";

const browser = await launchChromium();
try {
  mkdirSync(GOLDEN_DIR, { recursive: true });
  for (const golden of GOLDEN_CASES) {
    const image = await renderGolden(browser, golden);
    writeFileSync(join(GOLDEN_DIR, `${golden.name}.png`), encodePng(image));
    console.log(`${golden.name}.png ${image.width} × ${image.height}`);
  }
} finally {
  await browser.close();
}
