// The page side of the import benchmark: the built photo workers over the picked files, as many as the import
// pool has, then the analysis worker's face search on the two face fixtures.
export interface BenchRequest {
  readonly photoScript: string;
  readonly analysisScript: string;
  /** The photos come first among the input's files; the two face previews follow. */
  readonly count: number;
  readonly faceRuns: number;
}

interface Answer {
  readonly ok: boolean;
  readonly error?: string;
}

function ask(worker: Worker, data: unknown): Promise<Answer> {
  return new Promise((resolve) => {
    worker.onmessage = (event: MessageEvent<Answer>) => resolve(event.data);
    worker.onerror = (event) => resolve({ ok: false, error: event.message });
    worker.postMessage(data);
  });
}

/** The import pool's size on this machine, as the page computes it from the shell's figures. */
function importWorkers(): number {
  const shell = (globalThis as { quilmoraMachine?: { cores: number; memoryGb: number } }).quilmoraMachine;
  const cores = shell?.cores ?? navigator.hardwareConcurrency;
  const low = (shell?.memoryGb ?? 4) <= 4 || cores <= 2;
  return low ? 1 : Math.min(4, Math.max(2, Math.floor(cores / 2)));
}

export async function run(request: BenchRequest) {
  const all = [...(document.getElementById("bench-files") as HTMLInputElement).files!];
  const photos = all.slice(0, request.count);
  const parallel = importWorkers();
  const workers = Array.from({ length: parallel }, () => new Worker(request.photoScript, { type: "module" }));
  let next = 0;
  let failed = "";
  const start = performance.now();
  await Promise.all(
    workers.map(async (worker) => {
      while (next < photos.length) {
        const file = photos[next++]!;
        const answer = await ask(worker, { job: next, file });
        if (!answer.ok) failed ||= `${file.name}: ${answer.error}`;
      }
    }),
  );
  const seconds = (performance.now() - start) / 1000;
  workers.forEach((worker) => worker.terminate());

  const analysis = new Worker(request.analysisScript, { type: "module" });
  const previews = all.slice(request.count);
  // The first search also loads the detector.
  await ask(analysis, { job: 0, blob: previews[0], faces: true });
  const faceStart = performance.now();
  for (let i = 0; i < request.faceRuns; i++) {
    await ask(analysis, { job: i + 1, blob: previews[i % previews.length], faces: true });
  }
  const faceMs = (performance.now() - faceStart) / request.faceRuns;
  analysis.terminate();
  return { seconds, parallel, failed, faceMs };
}
