// The page side of the My images benchmark: the page's preparation over the picked files, a few at a time.
import { preparePersonalAsset } from "../../apps/web/src/infrastructure/elements/personal-asset-prepare";

export interface BenchResult {
  readonly seconds: number;
  readonly failed: string | null;
}

export async function run(parallel: number): Promise<BenchResult> {
  const input = document.querySelector<HTMLInputElement>("#bench-files");
  const files = Array.from(input?.files ?? []);
  let next = 0;
  let failed: string | null = null;
  const start = performance.now();
  const lane = async () => {
    while (next < files.length) {
      const file = files[next++]!;
      try {
        await preparePersonalAsset(file, file.name, Date.now());
      } catch (error) {
        failed ??= String(error);
      }
    }
  };
  await Promise.all(Array.from({ length: parallel }, lane));
  return { seconds: (performance.now() - start) / 1000, failed };
}
