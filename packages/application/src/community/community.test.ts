import type {
  CommunityLayout,
  Element,
  LayoutTemplate,
  ReportInput,
  ReportResult,
  ShareJob,
  ShareResult,
} from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import type { CommunityGateway, ShareRequest } from "./community-gateway";
import { parseCommunityPage, parseMineStats, parseShareResult } from "./community-readers";
import {
  downloadCommunityLayout,
  loadCommunityPage,
  reportLayout,
  shareLayout,
  shareManyLayouts,
} from "./community-use-cases";

const box = { x: 10, y: 10, w: 40, h: 30, rotation: 0, opacity: 1, locked: false };
const photoEl = (id: string, photoId: string | null = "bride"): Element => ({
  ...box,
  id,
  type: "photo",
  photoId,
  slot: 0,
  crop: { x: 50, y: 40, zoom: 1 },
  shape: "rect",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
});
const textEl = (id: string, text: string, font = "Inter"): Element => ({
  ...box,
  id,
  type: "text",
  text,
  font,
  size: 5,
  color: "#222222",
  align: "center",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.2,
  vertical: false,
  maskSlot: null,
  maskPhotoId: null,
  maskCrop: { x: 50, y: 50, zoom: 1 },
  maskGrayscale: false,
  maskBrightness: 1,
});
const qrEl = (id: string): Element => ({
  ...box,
  id,
  type: "qr",
  url: "https://films.example/ours",
  size: 21,
  modules: "ff",
  color: "#000000",
  bg: null,
  ratio: 1,
});

const layout = (id: string, elements: readonly Element[] = [photoEl(`${id}-p`), textEl(`${id}-t`, "Minh")]) =>
  ({
    id,
    name: `Layout ${id}`,
    category: "Mẫu của tôi",
    kind: "page",
    photoCount: 1,
    background: { type: "color", color: "#FFFFFF" },
    elements,
    slotOrientation: ["landscape"],
  }) satisfies LayoutTemplate;

const meta = { name: "Cổng hoa", group: "Cưới", author: "Studio", anonymous: false, aspect: 0.75 };

const entry = (id: string, over: Record<string, unknown> = {}): Record<string, unknown> => ({
  id,
  name: `Shared ${id}`,
  group: "Cưới",
  kind: "page",
  photoCount: 1,
  aspect: 0.75,
  author: "Studio Ánh Dương",
  authorSlug: "studio-anh-duong",
  uses: 3,
  createdAt: 1_780_000_000_000,
  ...over,
});

/** Records what was sent; each operation answers from the handlers given. */
function fakeGateway(answers: Partial<CommunityGateway> = {}) {
  const shared: ShareRequest[] = [];
  const reports: { id: string; input: ReportInput | string }[] = [];
  const uses: string[] = [];
  const gateway: CommunityGateway = {
    list: async () => ({ items: [], next: null }),
    get: async () => layout("remote"),
    share: async (request) => {
      shared.push(request);
      return { ok: true, id: `s${shared.length}` };
    },
    mine: async () => ({ items: [] }),
    use: async (id) => {
      uses.push(id);
    },
    report: async (id, input) => {
      reports.push({ id, input });
      return { ok: true };
    },
    authorProfile: async () => ({ profile: null, url: null }),
    saveAuthorProfile: async () => ({ ok: false, reason: "network" }),
    ...answers,
  };
  return { gateway, shared, reports, uses };
}

const renderPreview = vi.fn(async (_layout: LayoutTemplate, _aspect: number) => "UklGRg==");

describe("reading the library's replies", () => {
  it("drops a malformed entry and keeps the other 19 with the cursor", () => {
    const items = Array.from({ length: 20 }, (_, i) => entry(`c${i}`));
    items[7] = entry("c7", { group: "Wedding" });
    const page = parseCommunityPage({ items, next: "cursor-2" });
    expect(page.items).toHaveLength(19);
    expect(page.items.map((item) => item.id)).not.toContain("c7");
    expect(page.next).toBe("cursor-2");
  });

  it.each([
    ["no items", { next: "x" }],
    ["a list instead of a page", [entry("a")]],
    ["more than 200 entries", { items: Array.from({ length: 201 }, (_, i) => entry(`c${i}`)), next: null }],
    ["a cursor over 64 characters", { items: [entry("a")], next: "c".repeat(65) }],
  ])("reads %s as an empty page", (_, body) => {
    expect(parseCommunityPage(body)).toEqual({ items: [], next: null });
  });

  it.each([
    ["a photo count over 60", { photoCount: 61 }],
    ["a zero aspect", { aspect: 0 }],
    ["a slug over 60", { authorSlug: "s".repeat(61) }],
    ["a fractional use count", { uses: 1.5 }],
    ["an empty id", { id: "" }],
  ])("drops an entry with %s", (_, over) => {
    expect(parseCommunityPage({ items: [entry("a", over)], next: null }).items).toEqual([]);
  });

  it("reads one's submissions with bad counts as 0 and totals from the list when absent", () => {
    const submission = (id: string, over: Record<string, unknown> = {}) => ({
      id,
      clientRef: `local-${id}`,
      name: "Cổng hoa",
      status: "approved",
      reason: "",
      createdAt: 1,
      uses: 4,
      usesLast7Days: 2,
      ...over,
    });
    const mine = parseMineStats({
      items: [
        submission("a", { uses: -3, usesLast7Days: "many" }),
        submission("b", { status: "lost" }),
        submission("c"),
      ],
    });
    expect(mine.items.map((item) => [item.id, item.uses, item.usesLast7Days])).toEqual([
      ["a", 0, 0],
      ["c", 4, 2],
    ]);
    expect(mine.totals).toEqual({ templates: 2, approved: 0, pending: 0, uses: 0 });
    const totals = { templates: 9, approved: 5, pending: 1, uses: 40 };
    expect(parseMineStats({ items: [], totals }).totals).toEqual(totals);
    expect(parseMineStats("oops")).toEqual({ items: [], totals: { templates: 0, approved: 0, pending: 0, uses: 0 } });
  });

  it("reads a duplicate refusal with its similar layout and an unknown reason as a network failure", () => {
    const similarTo = { id: "b1", name: "Cổng hoa", source: "builtin", similarity: 0.97 };
    expect(parseShareResult({ ok: false, reason: "duplicate", code: "QMR-708", similarTo })).toEqual({
      ok: false,
      reason: "duplicate",
      code: "QMR-708",
      similarTo,
    });
    expect(parseShareResult({ ok: false, reason: "server_on_fire" })).toEqual({ ok: false, reason: "network" });
    expect(parseShareResult({ ok: true })).toBeNull();
  });
});

describe("loadCommunityPage", () => {
  it("raises a failing list as QMR-705 naming the route", async () => {
    const { gateway } = fakeGateway({
      list: async () => {
        throw new Error("HTTP 502");
      },
    });
    const failure = await loadCommunityPage(gateway, { sort: "new" }).catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(AppError);
    expect(failure).toMatchObject({ code: "QMR-705", detail: "GET /api/community/layouts" });
  });
});

describe("shareLayout", () => {
  it("sends nothing without the own-work confirmation", async () => {
    const { gateway, shared } = fakeGateway();
    const result = await shareLayout(gateway, layout("l1"), meta, [], renderPreview, false);
    expect(result).toEqual({ ok: false, reason: "own_work_required" });
    expect(shared).toEqual([]);
  });

  it("sends the cleaned layout, its preview and the local id", async () => {
    const { gateway, shared } = fakeGateway();
    const mine = layout("l1", [photoEl("p"), textEl("t", "Minh ♥ Lan"), qrEl("q")]);
    const result = await shareLayout(gateway, mine, meta, ["  12.11.2026 "], renderPreview, true);

    expect(result).toEqual({ ok: true, id: "s1" });
    const [request] = shared;
    expect(request).toMatchObject({ meta, clientRef: "l1", preview: "UklGRg==", ownWork: true });
    expect(request!.layout.elements).toMatchObject([{ photoId: null }, { text: "12.11.2026" }]);
    expect(renderPreview).toHaveBeenLastCalledWith(request!.layout, 0.75);
  });
});

describe("shareManyLayouts", () => {
  const jobs = (count: number, fonts: readonly string[] = []): ShareJob[] =>
    Array.from({ length: count }, (_, i) => ({
      template: layout(`l${i}`, [photoEl(`p${i}`), textEl(`t${i}`, "Minh", fonts[i] ?? "Inter")]),
      meta,
      texts: [],
    }));
  const inLibrary = (template: LayoutTemplate) =>
    template.elements.flatMap((e) => (e.type === "text" && e.font !== "Inter" ? [e.font] : []));

  it.each<[string, ShareResult]>([
    ["daily_limit", { ok: false, reason: "daily_limit" }],
    ["too_many_pending", { ok: false, reason: "too_many_pending" }],
    ["login_required", { ok: false, reason: "login_required" }],
    ["account_too_new", { ok: false, reason: "account_too_new" }],
  ])("stops at %s: five jobs send two and the last three get that reason", async (_, refusal) => {
    let sent = 0;
    const { gateway } = fakeGateway({ share: async () => (++sent === 2 ? refusal : { ok: true, id: `s${sent}` }) });
    const progress: string[] = [];
    const outcomes = await shareManyLayouts(gateway, jobs(5), true, renderPreview, inLibrary, (outcome, index) =>
      progress.push(`${index}:${outcome.id}`),
    );
    expect(sent).toBe(2);
    expect(outcomes.map((outcome) => outcome.result)).toEqual([
      { ok: true, id: "s1" },
      refusal,
      refusal,
      refusal,
      refusal,
    ]);
    expect(progress).toEqual(["0:l0", "1:l1", "2:l2", "3:l3", "4:l4"]);
  });

  it("goes on after a refusal of one layout or a failure to send", async () => {
    let sent = 0;
    const { gateway } = fakeGateway({
      share: async () => {
        sent++;
        if (sent === 1) return { ok: false, reason: "duplicate", code: "QMR-708" };
        if (sent === 2) throw new Error("socket hang up");
        return { ok: true, id: "s3" };
      },
    });
    const outcomes = await shareManyLayouts(gateway, jobs(3), true, renderPreview, inLibrary);
    expect(outcomes.map((outcome) => outcome.result)).toEqual([
      { ok: false, reason: "duplicate", code: "QMR-708" },
      { ok: false, reason: "network" },
      { ok: true, id: "s3" },
    ]);
  });

  it("does not send a layout with a font outside the library", async () => {
    const { gateway, shared } = fakeGateway();
    const outcomes = await shareManyLayouts(
      gateway,
      jobs(3, ["Inter", "My Handwriting"]),
      true,
      renderPreview,
      inLibrary,
    );
    expect(shared.map((request) => request.clientRef)).toEqual(["l0", "l2"]);
    expect(outcomes[1]).toEqual({
      id: "l1",
      name: "Layout l1",
      result: { ok: false, reason: "font_not_allowed", code: "QMR-710", fonts: ["My Handwriting"] },
    });
  });

  it("sends one layout at a time", async () => {
    let open = 0;
    let most = 0;
    const { gateway } = fakeGateway({
      share: async () => {
        most = Math.max(most, ++open);
        await new Promise((resolve) => setTimeout(resolve, 1));
        open--;
        return { ok: true, id: "s" };
      },
    });
    await shareManyLayouts(gateway, jobs(3), true, renderPreview, inLibrary);
    expect(most).toBe(1);
  });
});

describe("downloadCommunityLayout", () => {
  const listed = entry("c1", { name: "N".repeat(90) }) as unknown as CommunityLayout;

  it("gives each take its own ids in My layouts and counts the use", async () => {
    const { gateway, uses } = fakeGateway();
    const first = await downloadCommunityLayout(gateway, listed, "cd0000000000000001");
    const second = await downloadCommunityLayout(gateway, listed, "cd0000000000000002");

    expect(first).toMatchObject({ id: "cd0000000000000001", category: "Mẫu của tôi", name: "N".repeat(80) });
    expect(first.elements.map((e) => e.id)).toEqual(["cd0000000000000001-0", "cd0000000000000001-1"]);
    expect(second.elements.map((e) => e.id)).toEqual(["cd0000000000000002-0", "cd0000000000000002-1"]);
    expect(uses).toEqual(["c1", "c1"]);
  });

  it("is not held up by a failing use count", async () => {
    const { gateway } = fakeGateway({ use: () => Promise.reject(new Error("HTTP 500")) });
    await expect(downloadCommunityLayout(gateway, listed, "cd1")).resolves.toMatchObject({ id: "cd1" });
  });

  it.each<[string, Partial<CommunityGateway>, string, string]>([
    ["a failing fetch", { get: () => Promise.reject(new Error("HTTP 404")) }, "QMR-705", "GET layout c1"],
    ["a layout holding a QR code", { get: async () => layout("q", [photoEl("p", null), qrEl("q")]) }, "QMR-706", "c1"],
    ["a damaged layout", { get: async () => ({ id: "x", elements: "none" }) }, "QMR-706", "c1"],
  ])("refuses %s", async (_, answers, code, detail) => {
    const { gateway, uses } = fakeGateway(answers);
    await expect(downloadCommunityLayout(gateway, listed, "cd1")).rejects.toMatchObject({ code, detail });
    expect(uses).toEqual([]);
  });
});

describe("reportLayout", () => {
  it.each<[string, unknown, { category: string; note?: string } | null]>([
    [
      "a category with a trimmed note",
      { category: "copyright", note: "  copied from X  " },
      { category: "copyright", note: "copied from X" },
    ],
    ["a blank note, left out", { category: "other", note: "   " }, { category: "other" }],
    ["a note of 300", { category: "other", note: "n".repeat(300) }, { category: "other", note: "n".repeat(300) }],
    ["a note of 301", { category: "other", note: "n".repeat(301) }, null],
    ["an unknown category", { category: "spam" }, null],
  ])("%s", async (_, input, sent) => {
    const { gateway, reports } = fakeGateway();
    const result = await reportLayout(gateway, "c1", input as ReportInput);
    expect(result).toEqual(sent ? { ok: true } : { ok: false, reason: "invalid" });
    expect(reports).toEqual(sent ? [{ id: "c1", input: sent }] : []);
  });

  it("passes the service's answer on and turns a failure to send into a value", async () => {
    const already: ReportResult = { ok: false, reason: "already_reported" };
    const answered = fakeGateway({ report: async () => already }).gateway;
    expect(await reportLayout(answered, "c1", { category: "duplicate" })).toEqual(already);
    const broken = fakeGateway({ report: () => Promise.reject(new Error("offline")) }).gateway;
    expect(await reportLayout(broken, "c1", { category: "duplicate" })).toEqual({ ok: false, reason: "network" });
  });
});
