// @vitest-environment jsdom
import { SettingsService, type AppWindow, type OutputFolder } from "@quilmora/application";
import { defaultSettings } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { albumOf, fakeExport } from "../../../../../packages/application/src/exporting/export-fakes.testing";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { ExportActions } from "./export-actions";
import { exportInitialFromSettings } from "./export-defaults";
import { useExportJob, type ExportRun } from "./export-job";
import { recordingMetrics } from "../notices/fakes.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => document.body.replaceChildren());

const settings = exportInitialFromSettings(
  { ...defaultSettings("desktop"), "export.format": "jpg" },
  { desktop: true, foldersSupported: true },
).settings;

function Harness({ run }: { run: ExportRun }) {
  const job = useExportJob();
  return (
    <ExportActions
      job={job.job}
      label="Lưu"
      disabled={false}
      onStart={() => void job.start(run)}
      onCancel={job.cancel}
    />
  );
}

interface Setup {
  /** What the folder picker does: a folder, null (cancelled) or a thrown error. */
  readonly pick?: () => Promise<OutputFolder | null>;
  /** Rasterizing this sheet waits until `release` is called. */
  readonly holdSpread?: number;
}

async function mount({ pick, holdSpread }: Setup = {}) {
  const fake = fakeExport();
  const exporting: boolean[] = [];
  const revealed: string[] = [];
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  const rasterize = fake.deps.rasterizer.rasterize.bind(fake.deps.rasterizer);
  const deps = {
    ...fake.deps,
    rasterizer: {
      ...fake.deps.rasterizer,
      async rasterize(...args: Parameters<typeof rasterize>) {
        if (args[1] === holdSpread) await held;
        return rasterize(...args);
      },
    },
  };
  const folder: OutputFolder = { ...fake.folder(), reveal: async () => void revealed.push("reveal") };
  const metrics = recordingMetrics();
  const services = {
    exportDeps: deps,
    pickOutputFolder: pick ?? (async () => folder),
    appWindow: { setExporting: (on: boolean) => void exporting.push(on) } as unknown as AppWindow,
    clock: { now: () => 0 },
    metrics,
    settings: new SettingsService({ load: () => null, save: () => undefined }),
  } as unknown as Services;
  const run: ExportRun = {
    goal: "print",
    album: albumOf(3),
    settings,
    destination: "folder",
    openFolderWhenDone: true,
  };
  const host = document.createElement("div");
  document.body.append(host);
  const root: Root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <Harness run={run} />
      </ServicesCtx.Provider>,
    ),
  );
  const click = (text: string) =>
    act(async () => {
      [...host.querySelectorAll("button")].find((button) => button.textContent === text)!.click();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  return { host, root, fake, exporting, revealed, release, click, metrics };
}

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe("ExportActions", () => {
  it("shows a run at 2.4 of 10 sheets as sheet 3 and 24 %", async () => {
    const host = document.createElement("div");
    document.body.append(host);
    await act(async () =>
      createRoot(host).render(
        <ServicesCtx.Provider
          value={{ settings: new SettingsService({ load: () => null, save: () => undefined }) } as unknown as Services}
        >
          <ExportActions
            job={{ kind: "busy", done: 2.4, total: 10, startedAt: 0 }}
            label="Lưu"
            disabled={false}
            onStart={() => {}}
            onCancel={() => {}}
          />
        </ServicesCtx.Provider>,
      ),
    );
    expect(host.querySelector(".export-progress")?.textContent).toBe("Đang dựng tấm 3 trên 1024 %");
    expect(host.querySelector("progress")?.value).toBe(24);
    expect(host.textContent).toContain("Huỷ");
  });
});

describe("useExportJob", () => {
  it("prints into the picked folder, tells the window around the run and opens the folder after", async () => {
    const { host, fake, exporting, revealed, click, metrics } = await mount();
    await click("Lưu");
    await settle();
    expect(metrics.hits).toEqual([["export_done", { goal: "print", format: settings.format.kind }]]);
    expect(host.querySelector(".export-result")?.textContent).toBe('Đã lưu bản in vào thư mục "Tải về/Album_ban-in".');
    expect(fake.log.filter((line) => line.startsWith("write"))).toHaveLength(3);
    expect(exporting).toEqual([true, false]);
    expect(revealed).toEqual(["reveal"]);
  });

  it.each([
    ["a cancelled picker starts nothing", async () => null, null],
    [
      "a failing picker shows QMR-404 with a retry",
      async (): Promise<OutputFolder | null> => Promise.reject(new Error("zenity crashed")),
      "QMR-404",
    ],
  ])("%s", async (_case, pick, code) => {
    const { host, fake, exporting, click, metrics } = await mount({ pick });
    await click("Lưu");
    expect(fake.log).toEqual([]);
    expect(metrics.hits.filter(([event]) => event === "export_done")).toEqual([]);
    expect(exporting).toEqual([]);
    expect(host.querySelector(".error-note-code strong")?.textContent ?? null).toBe(code);
    if (code) expect(host.textContent).toContain("Thử lại");
  });

  it("stops at the next sheet on Huỷ, naming the folder whose finished sheets stay", async () => {
    const { host, fake, exporting, release, click } = await mount({ holdSpread: 1 });
    await click("Lưu");
    await click("Huỷ");
    release();
    await settle();
    expect(host.querySelector(".export-result")?.textContent).toBe(
      'Đã dừng. Các tấm đã xong vẫn còn trong thư mục "Tải về/Album_ban-in".',
    );
    expect(fake.log.filter((line) => line.startsWith("write"))).toHaveLength(1);
    expect(exporting).toEqual([true, false]);
  });

  it("cancels the running export when the page is left", async () => {
    const { root, fake, exporting, release, click } = await mount({ holdSpread: 1 });
    await click("Lưu");
    await act(async () => root.unmount());
    release();
    // The cancelled run winds down on its own after the unmount: wait for it rather than for a fixed time.
    await vi.waitFor(() => expect(exporting).toEqual([true, false]), { timeout: 10_000 });
    expect(fake.log.filter((line) => line.startsWith("write"))).toHaveLength(1);
  });

  it("shows a failed sheet as an error with its context and a retry", async () => {
    const { host, fake, click } = await mount();
    fake.failing.add("rasterize 1");
    await click("Lưu");
    await settle();
    expect(host.querySelector(".error-note-code strong")?.textContent).toBe("QMR-405");
    expect(host.querySelector(".error-note-detail code")?.textContent).toBe("JPG 300 DPI · rasterize 1 failed");
    expect(host.textContent).toContain("Thử lại");
  });
});
