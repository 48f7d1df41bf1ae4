import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { file, JPEG, startTestPartner, type TestPartner } from "../varsheen/partner-fixture";
import { pkceChallenge } from "./oauth-params";
import { ACCESS_LIFETIME_MS } from "./partner-store";

const CALLBACK = "http://127.0.0.1:47870/api/varsheen/callback";
const VERIFIER = "v".repeat(43);
const FORM = { "content-type": "application/x-www-form-urlencoded" };

let now = 1_800_000_000_000;
let partner: TestPartner;
beforeEach(async () => {
  partner = await startTestPartner(() => now);
});
afterEach(async () => {
  await partner.close();
});

const consent = {
  response_type: "code",
  client_id: "quilmora",
  redirect_uri: CALLBACK,
  state: "s1",
  code_challenge: pkceChallenge(VERIFIER),
  code_challenge_method: "S256",
};

async function authorize(fields: Record<string, string>, headers: Record<string, string> = {}) {
  return partner.app.inject({
    method: "POST",
    url: "/oauth/authorize",
    headers: { ...FORM, ...headers },
    payload: new URLSearchParams(fields).toString(),
  });
}

async function token(fields: Record<string, string>) {
  return partner.app.inject({
    method: "POST",
    url: "/oauth/token",
    headers: FORM,
    payload: new URLSearchParams({ client_id: "quilmora", ...fields }).toString(),
  });
}

async function codeFor(email: string): Promise<string> {
  const answer = await authorize({ ...consent, email, decision: "allow" });
  return new URL(String(answer.headers.location)).searchParams.get("code") ?? "";
}

describe("partner stand-in", () => {
  it("shows its consent page only for the known client and callback, never redirecting elsewhere", async () => {
    const page = await partner.app.inject({ url: `/oauth/authorize?${new URLSearchParams(consent)}` });
    expect(page.statusCode).toBe(200);
    expect(page.body).toContain('name="email"');
    expect(page.headers["content-security-policy"]).toContain("default-src 'none'");

    for (const bad of [
      { redirect_uri: "https://evil.example/api/varsheen/callback" },
      { client_id: "other" },
      { code_challenge_method: "plain" },
      { state: "" },
    ]) {
      const refused = await partner.app.inject({
        url: `/oauth/authorize?${new URLSearchParams({ ...consent, ...bad })}`,
      });
      expect([refused.statusCode, refused.headers.location]).toEqual([400, undefined]);
    }
    // The form must come from the stand-in's own page.
    const forged = await authorize(
      { ...consent, email: "lan@studio.test", decision: "allow" },
      { origin: "http://evil.example" },
    );
    expect(forged.statusCode).toBe(403);
  });

  it("sends the code or the refusal back with the state", async () => {
    const allowed = new URL(
      String((await authorize({ ...consent, email: "lan@studio.test", decision: "allow" })).headers.location),
    );
    expect([allowed.origin + allowed.pathname, allowed.searchParams.get("state")]).toEqual([CALLBACK, "s1"]);
    expect(allowed.searchParams.get("code")).toMatch(/^[A-Za-z0-9_-]{43}$/);
    const denied = new URL(String((await authorize({ ...consent, decision: "deny" })).headers.location));
    expect(Object.fromEntries(denied.searchParams)).toEqual({ state: "s1", error: "access_denied" });
  });

  it("trades a code once, only with its verifier and callback, and rotates refresh tokens", async () => {
    const grant = { grant_type: "authorization_code", redirect_uri: CALLBACK, code_verifier: VERIFIER };
    expect(
      (await token({ ...grant, code: await codeFor("lan@studio.test"), code_verifier: "w".repeat(43) })).json(),
    ).toEqual({
      error: "invalid_grant",
    });
    expect(
      (await token({ ...grant, code: await codeFor("lan@studio.test"), redirect_uri: `${CALLBACK}x` })).json(),
    ).toEqual({
      error: "invalid_grant",
    });
    const late = await codeFor("lan@studio.test");
    now += 60_000;
    expect((await token({ ...grant, code: late })).json()).toEqual({ error: "invalid_grant" });

    const code = await codeFor("lan@studio.test");
    const first = await token({ ...grant, code });
    expect(first.json()).toMatchObject({ token_type: "Bearer", expires_in: ACCESS_LIFETIME_MS / 1000 });
    expect((await token({ ...grant, code })).statusCode).toBe(400);

    const refresh = first.json<{ refresh_token: string }>().refresh_token;
    const renewed = await token({ grant_type: "refresh_token", refresh_token: refresh });
    expect(renewed.statusCode).toBe(200);
    expect((await token({ grant_type: "refresh_token", refresh_token: refresh })).json()).toEqual({
      error: "invalid_grant",
    });

    const access = renewed.json<{ access_token: string }>().access_token;
    const me = await partner.app.inject({ url: "/api/v1/me", headers: { authorization: `Bearer ${access}` } });
    expect(me.json()).toEqual({ data: { email: "lan@studio.test", name: "lan" } });
    now += ACCESS_LIFETIME_MS;
    const expired = await partner.app.inject({ url: "/api/v1/me", headers: { authorization: `Bearer ${access}` } });
    expect(expired.statusCode).toBe(401);
  });

  it("serves photo bytes to any page, typed by their content", async () => {
    const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    partner.store.putAlbum(
      {
        id: "a",
        email: "lan@studio.test",
        name: "A",
        customerName: "",
        source: "other",
        archived: false,
        files: [file("a.jpg"), file("b.png", { bytes: png })],
      },
      now,
    );
    const keys = partner.store.filesOf("a").map((f) => f.image_key);
    const types = [];
    for (const key of keys) {
      const reply = await partner.app.inject({ url: `/anh/${key}` });
      expect(reply.headers["access-control-allow-origin"]).toBe("*");
      types.push([reply.headers["content-type"], reply.rawPayload.length]);
    }
    expect(types).toEqual([
      ["image/jpeg", JPEG.length],
      ["image/png", png.length],
    ]);
    expect((await partner.app.inject({ url: `/anh/${"x".repeat(32)}` })).statusCode).toBe(404);
  });

  it("creates an album from the photos of a folder on its creation page", async () => {
    const page = await partner.app.inject({
      url: `/tao-album?create=1&path=${encodeURIComponent("/tmp/Duyệt album")}&name=${encodeURIComponent('Minh "Lan"')}`,
    });
    expect(page.body).toContain('value="/tmp/Duyệt album"');
    expect(page.body).toContain('value="Minh &quot;Lan&quot;"');

    const folder = mkdtempSync(join(tmpdir(), "quilmora-proofs-"));
    try {
      writeFileSync(join(folder, "Trang 01-02.jpg"), JPEG);
      writeFileSync(join(folder, "Trang 03-04.jpg"), JPEG);
      writeFileSync(join(folder, "notes.txt"), "x");
      const created = await partner.app.inject({
        method: "POST",
        url: "/tao-album",
        headers: FORM,
        payload: new URLSearchParams({ email: "lan@studio.test", name: "Duyệt album – Minh", path: folder }).toString(),
      });
      expect(created.statusCode).toBe(200);
      const [album] = partner.store.albumsOf("lan@studio.test");
      expect(album).toMatchObject({ name: "Duyệt album – Minh", source_type: "tunnel", files_count: 2 });
      expect(partner.store.filesOf(album?.id ?? "").map((f) => f.file_name)).toEqual([
        "Trang 01-02.jpg",
        "Trang 03-04.jpg",
      ]);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
