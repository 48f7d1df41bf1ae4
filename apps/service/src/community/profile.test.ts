import type { InjectOptions } from "fastify";
import { afterEach, describe, expect, it } from "vitest";
import { SESSION_COOKIE } from "../auth/session-cookie";
import { startTestService, type TestService } from "../test-fixture";
import { AUTHOR_PAGE_POLICY } from "../site/author-page";
import { agedAccounts, layoutOf, review, shareBody, shared, twoFrames } from "./community-fixture";

let service: TestService;
afterEach(async () => {
  await service.close();
});

const PROFILE = "/api/community/profile";
const studio = {
  displayName: "  Studio   Ánh Dương ",
  website: "HTTPS://Studio.Example/Trang",
  facebook: "",
  public: true,
};

function put(body: unknown, cookie?: string) {
  const request: InjectOptions = { method: "PUT", url: PROFILE, payload: body as InjectOptions["payload"] };
  return service.app.inject({ ...request, cookies: cookie === undefined ? {} : { [SESSION_COOKIE]: cookie } });
}

describe("author profiles", () => {
  it("are read and written by the signed-in account only, with a slug made once and never shared", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn")) as [string, string];
    for (const reply of [await service.get(PROFILE), await put(studio)]) {
      expect([reply.statusCode, reply.json()]).toEqual([401, { ok: false, reason: "login_required" }]);
    }
    expect((await service.get(PROFILE, lan)).json()).toEqual({ profile: null, url: null });

    const saved = await put({ ...studio, slug: "chon-san", userId: "someone-else" }, lan);
    const profile = {
      displayName: "Studio Ánh Dương",
      website: "https://studio.example/Trang",
      facebook: "",
      public: true,
      slug: "studio-anh-duong",
    };
    expect([saved.statusCode, saved.json()]).toEqual([200, { ok: true, profile, url: "/tac-gia/studio-anh-duong/" }]);
    expect((await service.get(PROFILE, lan)).json()).toEqual({ profile, url: "/tac-gia/studio-anh-duong/" });

    // The same name for another account gets a slug of its own; renaming keeps the first slug.
    expect((await put(studio, minh)).json()).toMatchObject({ profile: { slug: "studio-anh-duong-2" } });
    const renamed = (await put({ ...studio, displayName: "Ánh Dương Wedding", public: false }, lan)).json();
    expect(renamed).toEqual({
      ok: true,
      profile: { ...profile, displayName: "Ánh Dương Wedding", public: false },
      url: null,
    });
    expect((await service.get(PROFILE, minh)).json()).toMatchObject({
      profile: { displayName: "Studio Ánh Dương", slug: "studio-anh-duong-2", public: true },
    });
  });

  it.each<[string, Record<string, unknown>, Record<string, string> | undefined]>([
    ["a name of punctuation only", { displayName: "!!!" }, { displayName: "Tên hiển thị cần có chữ hoặc số." }],
    ["a name of one letter", { displayName: " A " }, { displayName: "Tên hiển thị từ 2 đến 60 ký tự." }],
    ["a website without its scheme", { website: "studio.example" }, { website: expect.stringContaining("website") }],
    [
      "a Facebook link with a space",
      { facebook: "https://fb.example/a b" },
      { facebook: expect.stringContaining("Facebook") },
    ],
    ["a scripted link", { website: "javascript:alert(1)" }, { website: expect.any(String) }],
    ["a name past the shape's limit", { displayName: "x".repeat(201) }, undefined],
    ["a switch that is not a boolean", { public: "yes" }, undefined],
  ])("refuses %s and keeps nothing", async (_case, change, fields) => {
    service = await startTestService({ dev: true });
    const [lan] = (await agedAccounts(service, "lan@x.vn")) as [string];
    const reply = await put({ ...studio, ...change }, lan);
    expect([reply.statusCode, reply.json()]).toEqual([
      400,
      { ok: false, reason: "invalid", ...(fields === undefined ? {} : { fields }) },
    ]);
    expect((await service.get(PROFILE, lan)).json()).toEqual({ profile: null, url: null });
  });
});

describe("authors in the library and on their page", () => {
  it("shows a public studio's name and page, never for an anonymous share, and escapes every text", async () => {
    service = await startTestService({ dev: true });
    const [lan, minh] = (await agedAccounts(service, "lan@x.vn", "minh@x.vn")) as [string, string];
    const name = "<script>alert(1)</script> & Co";
    await put({ ...studio, displayName: name, facebook: "https://fb.example/studio?a=1&b=2" }, lan);
    const signed = await shared(service, lan, shareBody({ clientRef: "c1" }, { name: '<img src=x onerror="x">' }));
    const anonymous = await shared(
      service,
      lan,
      shareBody({ clientRef: "c2", layout: layoutOf(twoFrames(-40)) }, { name: "Ẩn danh thôi", anonymous: true }),
    );
    const pending = await shared(
      service,
      lan,
      shareBody({ clientRef: "c3", layout: layoutOf(twoFrames(-50)) }, { name: "Chưa duyệt" }),
    );
    const others = await shared(service, minh, shareBody({ layout: layoutOf(twoFrames(-20)) }, { name: "Của Minh" }));
    for (const id of [signed, anonymous, others]) await review(service, id, "approve");

    const slug = "script-alert-1-script-co";
    const entries = (await service.get("/api/community/layouts?sort=new")).json().items as Record<string, unknown>[];
    expect(entries.map((entry) => [entry.id, entry.author, entry.authorSlug])).toEqual([
      [others, "Lan", undefined],
      [anonymous, "Ẩn danh", undefined],
      [signed, name, slug],
    ]);

    const page = await service.get(`/tac-gia/${slug}/`);
    expect([page.statusCode, page.headers["content-type"], page.headers["content-security-policy"]]).toEqual([
      200,
      "text/html; charset=utf-8",
      AUTHOR_PAGE_POLICY,
    ]);
    expect(page.body).toContain("<h1>&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co</h1>");
    expect(page.body).toContain("&lt;img src=x onerror=&quot;x&quot;&gt;");
    expect(page.body).toContain('href="https://studio.example/Trang"');
    expect(page.body).toContain('href="https://fb.example/studio?a=1&amp;b=2"');
    expect(page.body).toContain(`src="/api/community/layouts/${signed}/preview.webp"`);
    expect(page.body).not.toMatch(/<script|<img src=x/);
    for (const hidden of [anonymous, pending, others]) expect(page.body).not.toContain(hidden);

    // A private profile has no page, and its layouts show the name given when sharing.
    await put({ ...studio, displayName: name, public: false }, lan);
    expect((await service.get(`/tac-gia/${slug}/`)).statusCode).toBe(404);
    expect((await service.get("/tac-gia/khong-co/")).statusCode).toBe(404);
    const after = (await service.get("/api/community/layouts?sort=new")).json().items as Record<string, unknown>[];
    expect(after.find((entry) => entry.id === signed)).toMatchObject({ author: "Lan" });
    expect(after.find((entry) => entry.id === signed)).not.toHaveProperty("authorSlug");
  });
});
