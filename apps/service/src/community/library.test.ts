import { newPhoto } from "@quilmora/domain";
import { afterEach, describe, expect, it } from "vitest";
import { startTestService, START_TIME, type TestService } from "../test-fixture";
import { agedAccounts, HOUR, jpeg, layoutOf, review, shareBody, shared, twoFrames, webp } from "./community-fixture";
import { COMMUNITY_PAGE_SIZE } from "./routes";

const DAY = 24 * HOUR;

let service: TestService;
afterEach(async () => {
  await service.close();
});

interface Page {
  items: { id: string; name: string; uses: number; group: string; kind: string; photoCount: number }[];
  next: string | null;
}

async function list(query = "", cookie?: string): Promise<Page> {
  const reply = await service.get(`/api/community/layouts${query}`, cookie);
  expect(reply.statusCode, reply.body).toBe(200);
  return reply.json();
}

/** A composition of its own for each number, so that approved layouts are no duplicates of each other. */
function distinct(n: number) {
  return layoutOf(twoFrames(-30 - n * 1.5).map((e) => (e.type === "box" ? { ...e, y: 2 + n * 1.5 } : e)));
}

describe("what the library serves", () => {
  it("serves another account's share only once approved: not its list entry, layout, preview or submissions", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn")) as [string, string];
    const id = await shared(service, lan, shareBody({ preview: jpeg(900, 600).toString("base64") }));

    for (const cookie of [minh, lan, undefined]) {
      expect((await list("", cookie)).items).toEqual([]);
      for (const url of [`/api/community/layouts/${id}`, `/api/community/layouts/${id}/preview.webp`]) {
        expect((await service.get(url, cookie)).statusCode).toBe(404);
      }
    }
    expect((await service.get("/api/community/mine", minh)).json()).toEqual({
      items: [],
      totals: { templates: 0, approved: 0, pending: 0, uses: 0 },
    });
    expect((await service.post(`/api/community/layouts/${id}/use`, {}, minh)).statusCode).toBe(404);
    expect((await service.post(`/api/community/layouts/${id}/report`, { category: "other" }, minh)).statusCode).toBe(
      404,
    );

    await review(service, id, "approve");
    expect((await list("", minh)).items).toEqual([
      {
        id,
        name: "Hai khung lệch",
        group: "Cưới",
        kind: "page",
        photoCount: 2,
        aspect: 1,
        author: "Lan",
        uses: 0,
        createdAt: START_TIME + 25 * HOUR,
      },
    ]);
    // Served under the shared name and group: the name on the author's computer stays there.
    const layout = (await service.get(`/api/community/layouts/${id}`)).json();
    expect(layout).toMatchObject({ id, name: "Hai khung lệch", category: "Cưới", kind: "page", photoCount: 2 });
    expect(JSON.stringify(layout)).not.toContain("Mẫu trên máy của Lan");
    const preview = await service.get(`/api/community/layouts/${id}/preview.webp`);
    expect([preview.statusCode, preview.headers["content-type"]]).toEqual([200, "image/jpeg"]);
    expect(preview.rawPayload.equals(jpeg(900, 600))).toBe(true);
    await review(service, id, "reject", "Bị báo cáo");
    expect((await service.get(`/api/community/layouts/${id}/preview.webp`)).statusCode).toBe(404);
  });

  it("lists one's own submissions, newest first, with uses by other accounts", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh, an] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn", "an@x.vn")) as [
      string,
      string,
      string,
    ];
    const first = await shared(service, lan, shareBody({ clientRef: "c1", layout: distinct(1) }));
    const second = await shared(service, lan, shareBody({ clientRef: "c2", layout: distinct(2) }, { name: "Thứ hai" }));
    const third = await shared(service, lan, shareBody({ clientRef: "c3", layout: distinct(3) }));
    await review(service, first, "approve");
    await review(service, third, "reject", "Chữ quá nhỏ");
    await shared(service, minh, shareBody({ clientRef: "c1" }));

    // Counted once per account; the author's own use is no use of their work.
    for (const cookie of [minh, minh, lan]) {
      expect((await service.post(`/api/community/layouts/${first}/use`, {}, cookie)).json()).toEqual({ ok: true });
    }
    service.advance(8 * DAY);
    await service.post(`/api/community/layouts/${first}/use`, {}, an);
    expect((await service.post(`/api/community/layouts/${first}/use`, {})).statusCode).toBe(401);

    expect((await list()).items.map((item) => [item.id, item.uses])).toEqual([[first, 3]]);
    const mine = await service.get("/api/community/mine", lan);
    expect(mine.json()).toEqual({
      items: [
        {
          id: third,
          clientRef: "c3",
          name: "Hai khung lệch",
          status: "rejected",
          reason: "Chữ quá nhỏ",
          createdAt: expect.any(Number),
          uses: 0,
          usesLast7Days: 0,
        },
        {
          id: second,
          clientRef: "c2",
          name: "Thứ hai",
          status: "pending",
          reason: "",
          createdAt: expect.any(Number),
          uses: 0,
          usesLast7Days: 0,
        },
        {
          id: first,
          clientRef: "c1",
          name: "Hai khung lệch",
          status: "approved",
          reason: "",
          createdAt: expect.any(Number),
          uses: 2,
          usesLast7Days: 1,
        },
      ],
      totals: { templates: 3, approved: 1, pending: 1, uses: 2 },
    });
    expect((await service.get("/api/community/mine")).statusCode).toBe(401);
  });

  it("takes one report per account", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn")) as [string, string];
    const id = await shared(service, lan);
    await review(service, id, "approve");
    const url = `/api/community/layouts/${id}/report`;

    expect((await service.post(url, { category: "copyright" })).json()).toEqual({
      ok: false,
      reason: "login_required",
    });
    for (const bad of [{ category: "spam" }, { category: "other", note: "x".repeat(301) }, ["other"]]) {
      expect((await service.post(url, bad, minh)).json()).toEqual({ ok: false, reason: "invalid" });
    }
    expect((await service.post(url, { category: "other", note: "x".repeat(300) }, minh)).json()).toEqual({ ok: true });
    const again = await service.post(url, { category: "copyright" }, minh);
    expect([again.statusCode, again.json()]).toEqual([409, { ok: false, reason: "already_reported" }]);
    expect((await service.post(url, { category: "duplicate" }, lan)).json()).toEqual({ ok: true });
  });
});

describe("the library list", () => {
  async function approvedSet(): Promise<string[]> {
    service = await startTestService({ dev: true });
    const cookies = await agedAccounts(service, ...Array.from({ length: 4 }, (_, i) => `u${i}@x.vn`));
    const ids: string[] = [];
    // Alternating groups, kinds and photo counts, spread over accounts to stay within their limits.
    for (let n = 0; n < COMMUNITY_PAGE_SIZE + 5; n += 1) {
      const kind = n % 3 === 0 ? "spread" : "page";
      const third = { ...newPhoto("e5", null, 80, 60 + n, 10, 10), slot: 2 };
      const elements = n % 2 === 0 ? distinct(n).elements : [...distinct(n).elements, third];
      const layout = { ...distinct(n), kind, elements, photoCount: elements.filter((e) => e.type === "photo").length };
      const group = n % 2 === 0 ? "Cưới" : "Kỷ yếu";
      ids.push(
        await shared(service, cookies[n % 4]!, shareBody({ layout, clientRef: `c${n}` }, { group, name: `Mẫu ${n}` })),
      );
    }
    for (const id of ids) await review(service, id, "approve");
    return ids;
  }

  it("pages by cursor in either order, filters by group, kind and photos, and refuses a bad query", async () => {
    const ids = await approvedSet();
    // Uses: the sixth layout by three accounts, the tenth by one.
    const cookies = await agedAccounts(service, "x@x.vn", "y@x.vn", "z@x.vn");
    for (const cookie of cookies) await service.post(`/api/community/layouts/${ids[5]}/use`, {}, cookie);
    await service.post(`/api/community/layouts/${ids[9]}/use`, {}, cookies[0]);

    const newest = [...ids].reverse();
    const first = await list("?sort=new");
    expect(first.items.map((item) => item.id)).toEqual(newest.slice(0, COMMUNITY_PAGE_SIZE));
    const second = await list(`?sort=new&cursor=${encodeURIComponent(first.next ?? "")}`);
    expect([second.items.map((item) => item.id), second.next]).toEqual([newest.slice(COMMUNITY_PAGE_SIZE), null]);

    const popular = await list();
    const popularOrder = [ids[5], ids[9], ...newest.filter((id) => id !== ids[5] && id !== ids[9])];
    expect(popular.items.map((item) => item.id)).toEqual(popularOrder.slice(0, COMMUNITY_PAGE_SIZE));
    const rest = await list(`?sort=popular&cursor=${encodeURIComponent(popular.next ?? "")}`);
    expect(rest.items.map((item) => item.id)).toEqual(popularOrder.slice(COMMUNITY_PAGE_SIZE));

    const filtered = await list(`?group=${encodeURIComponent("Kỷ yếu")}&kind=page&photos=3&sort=new`);
    const expected = newest.filter((_, i) => {
      const n = ids.length - 1 - i;
      return n % 2 === 1 && n % 3 !== 0;
    });
    expect(filtered.items.map((item) => item.id)).toEqual(expected);
    expect(
      filtered.items.every((item) => item.group === "Kỷ yếu" && item.kind === "page" && item.photoCount >= 3),
    ).toBe(true);
    expect((await list("?photos=4")).items).toEqual([]);

    for (const query of [
      "?group=Wedding",
      "?kind=cover",
      "?photos=-1",
      "?photos=61",
      "?sort=old",
      `?sort=new&cursor=${popular.next}`,
    ]) {
      expect((await service.get(`/api/community/layouts${query}`)).json(), query).toEqual({
        ok: false,
        reason: "bad_request",
      });
    }
  });
});

describe("previews", () => {
  it("are served with their own type", async () => {
    service = await startTestService({ dev: true });
    const [lan] = (await agedAccounts(service, "lan@x.vn")) as [string];
    const id = await shared(service, lan, shareBody({ preview: webp(1200, 600).toString("base64") }));
    await review(service, id, "approve");
    const preview = await service.get(`/api/community/layouts/${id}/preview.webp`);
    expect([preview.headers["content-type"], preview.headers["x-content-type-options"]]).toEqual([
      "image/webp",
      "nosniff",
    ]);
    expect(preview.rawPayload.equals(webp(1200, 600))).toBe(true);
  });
});

describe("the review stand-in", () => {
  it("exists only in development and refuses what it cannot act on", async () => {
    service = await startTestService({ dev: true });
    const [lan] = (await agedAccounts(service, "lan@x.vn")) as [string];
    const id = await shared(service, lan);
    const url = "/api/dev/community/review";
    expect((await service.post(url, { id: "khong-co", action: "approve" })).statusCode).toBe(404);
    expect((await service.post(url, { id, action: "remove" })).statusCode).toBe(400);
    expect((await service.post(url, { id, action: "approve" })).json()).toEqual({ ok: true });
    await service.close();

    service = await startTestService();
    expect((await service.post(url, { id, action: "approve" })).statusCode).toBe(404);
  });
});
