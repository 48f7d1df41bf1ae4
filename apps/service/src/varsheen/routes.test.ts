import { readFileSync } from "node:fs";
import { join } from "node:path";
import { Writable } from "node:stream";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DATABASE_FILE } from "../app";
import { ACCESS_LIFETIME_MS } from "../partner/partner-store";
import { startTestService, type TestService } from "../test-fixture";
import { STATE_LIFETIME_MS } from "./varsheen-store";
import { answerConsent, file, returnFromConsent, startTestPartner, type TestPartner } from "./partner-fixture";

const LAN = "lan@studio.test";
const MINH = "minh@studio.test";

let partner: TestPartner;
let service: TestService;
let logLines: string[];

beforeEach(async () => {
  logLines = [];
  let now = () => 0;
  partner = await startTestPartner(() => now());
  const log = new Writable({
    write(chunk: Buffer, _encoding, done) {
      logLines.push(chunk.toString());
      done();
    },
  });
  service = await startTestService({
    varsheen: { partnerBase: partner.base },
    logger: { level: "trace", stream: log },
  });
  now = service.now;
  partner.store.putAlbum(
    {
      id: "lan-1",
      email: LAN,
      name: "Cưới Tuấn Hằng",
      customerName: "Tuấn & Hằng",
      source: "google_drive",
      archived: false,
      files: [
        file("IMG_1.jpg", { liked: true, comment: "  sáng hơn  " }),
        file("IMG_2.jpg"),
        file("IMG_3.jpg", { liked: true, bytes: null }),
      ],
    },
    service.now(),
  );
  partner.store.putAlbum(
    { id: "lan-old", email: LAN, name: "Cũ", customerName: "", source: "tunnel", archived: true, files: [] },
    service.now(),
  );
  partner.store.putAlbum(
    { id: "minh-1", email: MINH, name: "Minh", customerName: "", source: "other", archived: false, files: [] },
    service.now(),
  );
});

afterEach(async () => {
  await service.close();
  await partner.close();
});

async function connect(email: string, cookie?: string): Promise<string> {
  const session = cookie ?? (await service.signIn(email));
  const back = await answerConsent(service, partner, session, email);
  expect(await returnFromConsent(service, back, session)).toBe("/album?noi-varsheen=da-noi");
  return session;
}

describe("partner photo service routes", () => {
  it("connects through the partner's consent with PKCE and reads the account's own albums and photos", async () => {
    const lan = await service.signIn(LAN);
    expect((await service.get("/api/varsheen/status", lan)).json()).toEqual({
      ok: true,
      enabled: true,
      connected: false,
      varsheenEmail: null,
      createUrl: `${partner.base}/tao-album`,
    });
    expect((await service.get("/api/varsheen/albums", lan)).json()).toEqual({ ok: false, reason: "not_connected" });

    const consent = new URL(
      (await service.post("/api/varsheen/connect", { returnTo: "/album/moi?varsheen=lan-1" }, lan)).json<{
        url: string;
      }>().url,
    );
    expect(consent.origin).toBe(partner.base);
    expect(Object.fromEntries(consent.searchParams)).toMatchObject({
      response_type: "code",
      client_id: "quilmora",
      redirect_uri: "http://localhost:80/api/varsheen/callback",
      code_challenge_method: "S256",
      code_challenge: expect.stringMatching(/^[A-Za-z0-9_-]{43}$/),
    });

    const back = await answerConsent(service, partner, lan, " LAN@studio.test", {
      returnTo: "/album/moi?varsheen=lan-1",
    });
    expect(await returnFromConsent(service, back, lan)).toBe("/album/moi?varsheen=lan-1&noi-varsheen=da-noi");
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({
      connected: true,
      varsheenEmail: LAN,
    });

    const albums = (await service.get("/api/varsheen/albums", lan)).json();
    expect(albums).toEqual({
      ok: true,
      albums: [
        expect.objectContaining({
          id: "lan-1",
          customerName: "Tuấn & Hằng",
          filesCount: 3,
          likesCount: 2,
          source: "google_drive",
          createdAt: service.now(),
        }),
      ],
    });

    const liked = (await service.get("/api/varsheen/albums/lan-1/photos?pick=liked", lan)).json();
    expect(liked.photos.map((p: { fileName: string }) => p.fileName)).toEqual(["IMG_1.jpg", "IMG_3.jpg"]);
    expect(liked.photos[0]).toMatchObject({
      comment: "sáng hơn",
      originalUrl: expect.stringMatching(new RegExp(`^${partner.base}/anh/`)),
      previewUrl: null,
    });
    expect(liked.photos[1]).toMatchObject({ originalUrl: null, previewUrl: null });
    const all = (await service.get("/api/varsheen/albums/lan-1/photos?pick=all", lan)).json();
    expect(all.photos).toHaveLength(3);

    // The image host serves any page the bytes, with the address alone.
    const image = await fetch(liked.photos[0].originalUrl, { headers: { origin: "http://127.0.0.1:1" } });
    expect([image.status, image.headers.get("access-control-allow-origin")]).toEqual([200, "*"]);
    expect(Buffer.from(await image.arrayBuffer()).subarray(0, 3)).toEqual(Buffer.from([0xff, 0xd8, 0xff]));
  });

  it("keeps each account to its own partner albums and photos", async () => {
    const lan = await connect(LAN);
    const minh = await connect(MINH);
    const minhAlbums = (await service.get("/api/varsheen/albums", minh)).json();
    expect(minhAlbums.albums.map((a: { id: string }) => a.id)).toEqual(["minh-1"]);
    expect((await service.get("/api/varsheen/albums/lan-1/photos?pick=all", minh)).json()).toEqual({
      ok: false,
      reason: "not_found",
    });
    expect((await service.get("/api/varsheen/albums/lan-1/photos?pick=all", lan)).statusCode).toBe(200);
  });

  it.each([
    ["a partner album that is archived", "/api/varsheen/albums/lan-old/photos?pick=all", 409, "archived"],
    ["an unknown album", "/api/varsheen/albums/nope/photos?pick=all", 404, "not_found"],
    ["no pick", "/api/varsheen/albums/lan-1/photos", 400, "bad_request"],
    ["another pick", "/api/varsheen/albums/lan-1/photos?pick=some", 400, "bad_request"],
  ])("refuses %s", async (_case, url, status, reason) => {
    const lan = await connect(LAN);
    const reply = await service.get(url, lan);
    expect([reply.statusCode, reply.json()]).toEqual([status, { ok: false, reason }]);
  });

  it("asks for a session before anything", async () => {
    for (const reply of [
      await service.get("/api/varsheen/status"),
      await service.get("/api/varsheen/albums"),
      await service.get("/api/varsheen/albums/lan-1/photos?pick=all"),
      await service.post("/api/varsheen/connect", { returnTo: "/" }),
      await service.post("/api/varsheen/disconnect", {}),
    ]) {
      expect([reply.statusCode, reply.json()]).toEqual([401, { ok: false, reason: "login_required" }]);
    }
  });

  it.each([
    ["/album?x=1#top", 200],
    ["/", 200],
    ["//evil.example/album", 400],
    ["/\\evil.example", 400],
    ["/a\\b", 400],
    ["https://evil.example/", 400],
    ["javascript:alert(1)", 400],
    ["album", 400],
    ["/a b", 400],
    ["/a\r\nSet-Cookie: x=1", 400],
    ["", 400],
    [7, 400],
    [undefined, 400],
  ])("takes %j as the return path: %i", async (returnTo, status) => {
    const lan = await service.signIn(LAN);
    expect((await service.post("/api/varsheen/connect", { returnTo }, lan)).statusCode).toBe(status);
  });

  it("returns to the page with the outcome of the consent", async () => {
    const lan = await service.signIn(LAN);
    const withFragment = await answerConsent(service, partner, lan, LAN, { returnTo: "/album?x=1#top" });
    expect(await returnFromConsent(service, withFragment, lan)).toBe("/album?x=1&noi-varsheen=da-noi#top");

    const other = await answerConsent(service, partner, lan, MINH);
    expect(await returnFromConsent(service, other, lan)).toBe("/album?noi-varsheen=sai-email");
    const denied = await answerConsent(service, partner, lan, LAN, { decision: "deny" });
    expect(await returnFromConsent(service, denied, lan)).toBe("/album?noi-varsheen=tu-choi");
    // The first consent linked the account; the refused ones changed nothing.
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ varsheenEmail: LAN });
  });

  it("does not link a partner account of another e-mail address", async () => {
    const lan = await service.signIn(LAN);
    const back = await answerConsent(service, partner, lan, MINH);
    expect(await returnFromConsent(service, back, lan)).toBe("/album?noi-varsheen=sai-email");
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: false });
  });

  it("takes a state once, within ten minutes, for the account that asked", async () => {
    const lan = await service.signIn(LAN);
    const minh = await service.signIn(MINH);

    const twice = await answerConsent(service, partner, lan, LAN);
    expect(await returnFromConsent(service, twice, lan)).toBe("/album?noi-varsheen=da-noi");
    await service.post("/api/varsheen/disconnect", {}, lan);
    expect(await returnFromConsent(service, twice, lan)).toBe("/?noi-varsheen=loi");
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: false });

    // Another account's browser cannot finish the consent, and the state is spent by the try.
    const stolen = await answerConsent(service, partner, lan, LAN);
    expect(await returnFromConsent(service, stolen, minh)).toBe("/album?noi-varsheen=loi");
    expect(await returnFromConsent(service, stolen, lan)).toBe("/?noi-varsheen=loi");
    for (const cookie of [lan, minh]) {
      expect((await service.get("/api/varsheen/status", cookie)).json()).toMatchObject({ connected: false });
    }

    const late = await answerConsent(service, partner, lan, LAN);
    service.advance(STATE_LIFETIME_MS);
    expect(await returnFromConsent(service, late, lan)).toBe("/?noi-varsheen=loi");

    const forged = new URL(late);
    forged.searchParams.set("state", "made-up");
    expect(await returnFromConsent(service, forged, lan)).toBe("/?noi-varsheen=loi");

    // A browser without any session (the system browser, for a consent begun in the desktop shell) may finish it.
    const fromShell = await answerConsent(service, partner, lan, LAN);
    expect(await returnFromConsent(service, fromShell)).toBe("/album?noi-varsheen=da-noi");
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: true });
  });

  it("renews the partner grant when it runs out, and reads a revoked grant as not connected", async () => {
    const lan = await connect(LAN);
    service.advance(ACCESS_LIFETIME_MS);
    expect((await service.get("/api/varsheen/albums", lan)).statusCode).toBe(200);
    service.advance(ACCESS_LIFETIME_MS);
    expect((await service.get("/api/varsheen/albums", lan)).statusCode).toBe(200);

    partner.store.db.prepare("DELETE FROM partner_grants").run();
    const revoked = await service.get("/api/varsheen/albums", lan);
    expect([revoked.statusCode, revoked.json()]).toEqual([403, { ok: false, reason: "not_connected" }]);
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: false });
  });

  it("disconnects, and answers unavailable while the partner cannot be reached", async () => {
    const lan = await connect(LAN);
    await partner.app.close();
    const down = await service.get("/api/varsheen/albums", lan);
    expect([down.statusCode, down.json()]).toEqual([502, { ok: false, reason: "unavailable" }]);
    expect((await service.post("/api/varsheen/disconnect", {}, lan)).json()).toEqual({ ok: true });
    expect((await service.get("/api/varsheen/status", lan)).json()).toMatchObject({ connected: false });
  });

  it("never shows the partner's tokens or codes in a reply, a log line or the database file", async () => {
    const issued: string[] = [];
    const issue = partner.store.issue.bind(partner.store);
    vi.spyOn(partner.store, "issue").mockImplementation((...args) => {
      const secret = issue(...args);
      issued.push(secret);
      return secret;
    });
    const replies: string[] = [];
    const lan = await service.signIn(LAN);
    const back = await answerConsent(service, partner, lan, LAN);
    replies.push(await returnFromConsent(service, back, lan));
    service.advance(ACCESS_LIFETIME_MS);
    for (const url of ["/api/varsheen/status", "/api/varsheen/albums", "/api/varsheen/albums/lan-1/photos?pick=all"]) {
      const reply = await service.get(url, lan);
      replies.push(JSON.stringify(reply.headers), reply.body);
    }
    // The code, two access tokens and two refresh tokens.
    expect(issued).toHaveLength(5);
    expect(logLines.length).toBeGreaterThan(0);
    const database = readFileSync(join(service.dataDir, DATABASE_FILE)).toString("latin1");
    const wal = readFileSync(join(service.dataDir, `${DATABASE_FILE}-wal`)).toString("latin1");
    for (const secret of issued) {
      for (const text of [...replies, ...logLines, database, wal]) expect(text).not.toContain(secret);
    }
  });
});

describe("partner photo service switched off", () => {
  it("says so in the status and refuses the rest", async () => {
    const off = await startTestService();
    try {
      const lan = await off.signIn(LAN);
      expect((await off.get("/api/varsheen/status", lan)).json()).toEqual({
        ok: true,
        enabled: false,
        connected: false,
        varsheenEmail: null,
        createUrl: null,
      });
      for (const reply of [
        await off.get("/api/varsheen/albums", lan),
        await off.post("/api/varsheen/connect", { returnTo: "/" }, lan),
      ]) {
        expect([reply.statusCode, reply.json()]).toEqual([403, { ok: false, reason: "disabled" }]);
      }
    } finally {
      await off.close();
    }
  });
});
