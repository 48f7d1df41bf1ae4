// @vitest-environment jsdom
import { AppError, SettingsService, type SmartLayoutChoice } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { type AnalysisProgress, SmartLayoutPanel } from "./smart-layout-panel";
import { useSmartLayoutChoice } from "./use-smart-layout-choice";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
function mount(node: React.ReactNode) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  // The progress line's animated icon reads the motion setting.
  const settings = new SettingsService({ load: () => null, save: () => undefined });
  act(() =>
    root!.render(<ServicesCtx.Provider value={{ settings } as unknown as Services}>{node}</ServicesCtx.Provider>),
  );
}

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
  localStorage.clear();
  vi.restoreAllMocks();
});

const at = (day: number, hour: number, minute: number) => new Date(2026, 9, day, hour, minute).getTime();
const shot = (id: string, takenAt: number, analysed = true): PhotoRef => ({
  id,
  width: 6000,
  height: 4000,
  takenAt,
  name: `${id}.jpg`,
  ...(analysed ? { analysis: { v: 2, hash: "0123456789abcdef", sharp: 1 } } : {}),
});
/** Three photos a minute apart from each start, not analysed yet. */
const sessions = (starts: readonly number[]) =>
  starts.flatMap((start, s) => [0, 1, 2].map((m) => shot(`s${s}-${m}`, start + m * 60_000, false)));
const albumOf = (photos: PhotoRef[]): Album => ({
  schemaVersion: 1,
  id: "a",
  ownerId: "u",
  name: "Album",
  spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos,
  spreads: [],
  createdAt: 0,
  updatedAt: 0,
});

const IDLE: AnalysisProgress = { running: false, done: 0, total: 0, slow: false, warning: null };
const ON: SmartLayoutChoice = { chapters: true, oneOfSimilar: true, tones: false };

function panel(album: Album, extra: { choice?: SmartLayoutChoice; analysis?: AnalysisProgress; pages?: number } = {}) {
  const saved: SmartLayoutChoice[] = [];
  mount(
    <SmartLayoutPanel
      album={album}
      pages={extra.pages ?? 30}
      choice={extra.choice ?? ON}
      onSave={(choice) => saved.push(choice)}
      analysis={extra.analysis ?? IDLE}
    />,
  );
  return saved;
}

const text = () => document.body.textContent ?? "";
const items = () => [...document.querySelectorAll(".smart-layout-chapters li")].map((li) => li.textContent);

describe("useSmartLayoutChoice", () => {
  function Probe({ onReady }: { onReady: (hook: ReturnType<typeof useSmartLayoutChoice>) => void }) {
    const hook = useSmartLayoutChoice();
    onReady(hook);
    return <output>{JSON.stringify(hook.choice)}</output>;
  }
  const read = () => JSON.parse(document.querySelector("output")!.textContent!) as SmartLayoutChoice;

  it.each([
    ["nothing stored", null, ON],
    ["only tones stored as true", '{"tones":true}', { chapters: true, oneOfSimilar: true, tones: true }],
    ["chapters stored as a word", '{"chapters":"no"}', ON],
    ["unreadable text", "not json", ON],
  ])("reads %s", (_name, stored, expected) => {
    if (stored !== null) localStorage.setItem("qmr.smartLayout", stored);
    mount(<Probe onReady={() => undefined} />);
    expect(read()).toEqual(expected);
  });

  it("saves at once and keeps the choice for the page when storage refuses", () => {
    let hook: ReturnType<typeof useSmartLayoutChoice> | undefined;
    mount(<Probe onReady={(h) => (hook = h)} />);
    act(() => hook!.save({ ...ON, tones: true }));
    expect(JSON.parse(localStorage.getItem("qmr.smartLayout")!)).toEqual({ ...ON, tones: true });
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    act(() => hook!.save({ ...ON, chapters: false }));
    expect(read()).toEqual({ ...ON, chapters: false });
    expect(JSON.parse(localStorage.getItem("qmr.smartLayout")!)).toEqual({ ...ON, tones: true });
  });
});

describe("SmartLayoutPanel", () => {
  it("shows four chapter ranges of six and counts the rest", () => {
    panel(albumOf(sessions([8, 10, 12, 14, 16, 18].map((h) => at(20, h, 0)))));
    expect(text()).toContain("6 phần, mỗi phần mở đầu bằng một ảnh lớn:");
    expect(items()).toEqual([
      "08:00–08:02 (3 ảnh)",
      "10:00–10:02 (3 ảnh)",
      "12:00–12:02 (3 ảnh)",
      "14:00–14:02 (3 ảnh)",
    ]);
    expect(text()).toContain("và 2 phần nữa");
  });

  it("writes both days of a chapter running past midnight, and the day once for the others", () => {
    const late = [at(20, 23, 10), at(20, 23, 40), at(21, 0, 10), at(21, 0, 40)].map((ms, i) => shot(`late${i}`, ms));
    panel(albumOf([...sessions([at(20, 10, 0)]), ...late]));
    expect(items()).toEqual(["20/10 10:00–10:02 (3 ảnh)", "20/10 23:10–21/10 00:40 (4 ảnh)"]);
    expect(text()).not.toContain("phần nữa");
  });

  it("drops the chapter note when chapters are off and still says what happens to similar shots", () => {
    const burst = sessions([at(20, 10, 0)]).map((p) => ({ ...p, analysis: { v: 2, hash: "0".repeat(16), sharp: 1 } }));
    // One spread: the group's two other shots are not needed to fill the album, so they are left out.
    const saved = panel(albumOf(burst), { choice: { ...ON, chapters: false }, pages: 2 });
    expect(document.querySelector(".smart-layout-chapters")).toBeNull();
    expect(text()).not.toContain("Ảnh chụp liền một buổi");
    expect(text()).toContain(
      "1 nhóm ảnh chụp liên tiếp gần như y hệt: mỗi nhóm giữ ảnh yêu thích (hoặc ảnh nét nhất), bớt 2 ảnh.",
    );

    act(() => (document.querySelectorAll("input[type=checkbox]")[1] as HTMLElement).click());
    expect(saved).toEqual([{ chapters: false, oneOfSimilar: false, tones: false }]);
    act(() => root?.unmount());
    panel(albumOf(burst), { choice: saved[0]!, pages: 2 });
    expect(text()).toContain("1 nhóm ảnh chụp liên tiếp gần như y hệt: dùng hết, nhưng không đặt chung một mặt.");
  });

  it("says one session, and that unchecked photos will be checked first", () => {
    panel(albumOf([shot("a", at(20, 10, 0), false), shot("b", at(20, 10, 1))]));
    expect(text()).toContain("Ảnh chụp liền một buổi, không cần chia phần.");
    expect(text()).toContain("Máy sẽ xem kỹ ảnh trước khi dàn.");
  });

  it("shows progress only once the analysis has run past a second, and its warning", () => {
    const album = albumOf(sessions([at(20, 10, 0)]));
    panel(album, { analysis: { running: true, done: 3, total: 10, slow: false, warning: null } });
    expect(document.querySelector(".smart-layout-progress")).toBeNull();
    act(() => root?.unmount());
    const warning = new AppError("QMR-207", "2 ảnh không xem được");
    panel(album, { analysis: { running: true, done: 3, total: 10, slow: true, warning } });
    expect(document.querySelector(".smart-layout-progress")?.textContent).toContain("Đang xem kỹ ảnh 3 / 10…");
    expect(document.querySelector("progress")).toMatchObject({ value: 3, max: 10 });
    expect(text()).toContain("Máy chưa xem kỹ được một số ảnh");
  });

  it("draws nothing for an album without photos", () => {
    panel(albumOf([]));
    expect(document.querySelector(".smart-layout")).toBeNull();
  });
});
