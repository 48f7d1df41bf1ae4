import Fastify, { type FastifyInstance, type FastifyReply, type FastifyRequest } from "fastify";
import { randomBytes } from "node:crypto";
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { z } from "zod";
import { isValidEmail, normalizeEmail } from "@quilmora/domain";
import type { Clock } from "../clock";
import { judgeRequest } from "../http/request-guard";
import {
  authorizeParamsSchema,
  clientParamsSchema,
  formFields,
  pkceChallenge,
  pkceVerifierSchema,
  PARTNER_CLIENT_ID,
} from "./oauth-params";
import { consentPage, createAlbumPage, createdPage, PARTNER_PAGE_POLICY, problemPage } from "./partner-pages";
import {
  ACCESS_LIFETIME_MS,
  CODE_LIFETIME_MS,
  type PartnerAlbumRow,
  type PartnerFileRow,
  type PartnerStore,
  REFRESH_LIFETIME_MS,
} from "./partner-store";

export interface PartnerConfig {
  store: PartnerStore;
  clock: Clock;
}

const FORM_LIMIT = 16 * 1024;
const FOLDER_IMAGE = /\.(jpe?g|png|webp)$/i;
const FOLDER_MAX_FILES = 500;
const FOLDER_MAX_BYTES = 64 * 1024 * 1024;

function seconds(ms: number): number {
  return Math.floor(ms / 1000);
}

/** The stand-in's own origin as the caller reached it (the Host header passed the loopback check). */
function ownOrigin(request: FastifyRequest): string {
  return `http://${request.host}`;
}

function rawAlbum(row: PartnerAlbumRow, cover: string | null) {
  return {
    id: row.id,
    name: row.name,
    customer_name: row.customer_name,
    // Seconds, as the partner's API sends them.
    created_at: seconds(row.created_at),
    updated_at: seconds(row.updated_at),
    files_count: row.files_count,
    likes_count: row.likes_count,
    cover_url: cover,
    has_edited: row.has_edited > 0,
    source_type: row.source_type,
  };
}

function rawFile(row: PartnerFileRow, origin: string) {
  const address = row.image_key === null ? null : `${origin}/anh/${row.image_key}`;
  const at = (copy: string) => (row.copy === copy ? address : null);
  return {
    id: row.id,
    file_name: row.file_name,
    width: null,
    height: null,
    taken_at: row.taken_at === null ? null : new Date(row.taken_at).toISOString(),
    is_liked: row.liked === 1,
    is_recommended: row.recommended === 1,
    comment: row.comment,
    preview_url: at("preview"),
    original_url: at("original"),
    edited_preview_url: at("edited_preview"),
    edited_original_url: at("edited"),
  };
}

function imageType(bytes: Buffer): string {
  if (bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff) return "image/jpeg";
  if (bytes.subarray(0, 4).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47]))) return "image/png";
  if (bytes.subarray(0, 4).toString("latin1") === "RIFF" && bytes.subarray(8, 12).toString("latin1") === "WEBP")
    return "image/webp";
  return "application/octet-stream";
}

function html(reply: FastifyReply, status: number, body: string) {
  return reply
    .code(status)
    .header("content-type", "text/html; charset=utf-8")
    .header("content-security-policy", PARTNER_PAGE_POLICY)
    .header("x-frame-options", "DENY")
    .send(body);
}

function tokenError(reply: FastifyReply, status: number, error: string) {
  return reply.code(status).send({ error });
}

const tokenRequestSchema = z.discriminatedUnion("grant_type", [
  z.object({
    grant_type: z.literal("authorization_code"),
    code: z.string().min(1).max(200),
    redirect_uri: z.string().max(200),
    client_id: z.literal(PARTNER_CLIENT_ID),
    code_verifier: pkceVerifierSchema,
  }),
  z.object({
    grant_type: z.literal("refresh_token"),
    refresh_token: z.string().min(1).max(200),
    client_id: z.literal(PARTNER_CLIENT_ID),
  }),
]);

const albumIdParam = z.object({ id: z.string().min(1).max(100) });
const imageKeyParam = z.object({ key: z.string().regex(/^[A-Za-z0-9_-]{32}$/) });

/**
 * The partner photo service as far as the maker's service and the page meet it: its consent page and token
 * endpoint (OAuth 2.0 with PKCE), its API of albums, files and account in its own field names, an image host
 * that any page may read, and its album-creation page. It listens on a loopback port of its own.
 */
export async function buildPartnerApp(config: PartnerConfig): Promise<FastifyInstance> {
  const { store, clock } = config;
  const app = Fastify({ logger: false, bodyLimit: FORM_LIMIT });
  app.addHook("onClose", async () => store.close());
  app.addContentTypeParser("application/x-www-form-urlencoded", { parseAs: "string" }, (_request, body, done) => {
    done(null, formFields(String(body)));
  });
  app.setNotFoundHandler((_request, reply) => reply.code(404).send({ error: "not_found" }));
  app.setErrorHandler((error: { statusCode?: number }, _request, reply) => {
    const status = error.statusCode ?? 500;
    return reply.code(status >= 400 && status < 600 ? status : 500).send({ error: "invalid_request" });
  });

  // Loopback host names only (no DNS rebinding); forms must come from the stand-in's own pages.
  app.addHook("onRequest", (request, reply, done) => {
    const host = judgeRequest({ host: request.headers.host }, "");
    const own = request.method !== "POST" || request.url.startsWith("/oauth/token");
    if (host !== "pass" || (!own && judgeRequest(request.headers, ownOrigin(request)) !== "pass")) {
      void reply.code(403).send({ error: "forbidden" });
      return;
    }
    done();
  });

  /** The account of a bearer access token, or undefined (the reply then is sent). */
  function bearer(request: FastifyRequest, reply: FastifyReply): string | undefined {
    const match = /^Bearer ([A-Za-z0-9_-]{1,200})$/.exec(request.headers.authorization ?? "");
    const grant = match?.[1] === undefined ? undefined : store.lookup("access", match[1], clock(), false);
    if (grant === undefined) {
      void reply.code(401).header("www-authenticate", 'Bearer error="invalid_token"').send({ error: "invalid_token" });
      return undefined;
    }
    return grant.email;
  }

  app.get("/oauth/authorize", async (request, reply) => {
    const query = request.query as Record<string, unknown>;
    if (!clientParamsSchema.safeParse(query).success) return html(reply, 400, problemPage("Ứng dụng không hợp lệ."));
    const params = authorizeParamsSchema.safeParse(query);
    if (!params.success) return html(reply, 400, problemPage("Yêu cầu kết nối không hợp lệ."));
    return html(reply, 200, consentPage(params.data));
  });

  app.post("/oauth/authorize", async (request, reply) => {
    const form = (request.body ?? {}) as Record<string, string>;
    const params = authorizeParamsSchema.safeParse(form);
    if (!params.success) return html(reply, 400, problemPage("Yêu cầu kết nối không hợp lệ."));
    const back = new URL(params.data.redirect_uri);
    back.searchParams.set("state", params.data.state);
    if (form.decision !== "allow") {
      back.searchParams.set("error", "access_denied");
      return reply.redirect(back.href, 303);
    }
    const email = form.email ?? "";
    if (!isValidEmail(email)) return html(reply, 400, problemPage("Email không hợp lệ."));
    const now = clock();
    const code = store.issue(
      "code",
      { email: normalizeEmail(email), redirectUri: params.data.redirect_uri, challenge: params.data.code_challenge },
      now + CODE_LIFETIME_MS,
      now,
    );
    back.searchParams.set("code", code);
    return reply.redirect(back.href, 303);
  });

  app.post("/oauth/token", async (request, reply) => {
    reply.header("cache-control", "no-store");
    const parsed = tokenRequestSchema.safeParse(request.body ?? {});
    if (!parsed.success) return tokenError(reply, 400, "invalid_request");
    const now = clock();
    let email: string;
    if (parsed.data.grant_type === "authorization_code") {
      const grant = store.lookup("code", parsed.data.code, now, true);
      if (
        grant === undefined ||
        grant.redirectUri !== parsed.data.redirect_uri ||
        grant.challenge !== pkceChallenge(parsed.data.code_verifier)
      ) {
        return tokenError(reply, 400, "invalid_grant");
      }
      email = grant.email;
    } else {
      const grant = store.lookup("refresh", parsed.data.refresh_token, now, true);
      if (grant === undefined) return tokenError(reply, 400, "invalid_grant");
      email = grant.email;
    }
    const grant = { email, redirectUri: "", challenge: "" };
    return {
      access_token: store.issue("access", grant, now + ACCESS_LIFETIME_MS, now),
      token_type: "Bearer",
      expires_in: ACCESS_LIFETIME_MS / 1000,
      refresh_token: store.issue("refresh", grant, now + REFRESH_LIFETIME_MS, now),
    };
  });

  app.get("/api/v1/me", async (request, reply) => {
    const email = bearer(request, reply);
    if (email === undefined) return reply;
    return { data: { email, name: email.split("@")[0] ?? "" } };
  });

  app.get("/api/v1/albums", async (request, reply) => {
    const email = bearer(request, reply);
    if (email === undefined) return reply;
    const origin = ownOrigin(request);
    return {
      data: store.albumsOf(email).map((album) => {
        const files = store.filesOf(album.id).map((file) => rawFile(file, origin));
        const cover = files.find((file) => file.preview_url ?? file.original_url ?? file.edited_original_url);
        return rawAlbum(album, cover?.preview_url ?? cover?.original_url ?? cover?.edited_original_url ?? null);
      }),
    };
  });

  app.get("/api/v1/albums/:id/files", async (request, reply) => {
    const email = bearer(request, reply);
    if (email === undefined) return reply;
    const params = albumIdParam.safeParse(request.params);
    const album = params.success ? store.albumOf(email, params.data.id) : undefined;
    if (album === undefined) return reply.code(404).send({ error: "not_found" });
    if (album.archived === 1) return reply.code(409).send({ error: "archived" });
    const origin = ownOrigin(request);
    return { data: store.filesOf(album.id).map((file) => rawFile(file, origin)) };
  });

  // The image host: any page may read a photo whose address it was given (the address is the secret).
  app.get("/anh/:key", async (request, reply) => {
    reply.header("access-control-allow-origin", "*").header("cross-origin-resource-policy", "cross-origin");
    const params = imageKeyParam.safeParse(request.params);
    const bytes = params.success ? store.imageBytes(params.data.key) : undefined;
    if (bytes === undefined) return reply.code(404).send({ error: "not_found" });
    // Each download reaches the host, as a first import on another computer would; no cached copy stands in.
    return reply.header("content-type", imageType(bytes)).header("cache-control", "no-cache").send(bytes);
  });

  app.get("/tao-album", async (request, reply) => {
    const query = request.query as Record<string, unknown>;
    const text = (value: unknown) => (typeof value === "string" ? value.slice(0, 900) : "");
    return html(reply, 200, createAlbumPage(text(query.name), text(query.path)));
  });

  // Creates a "tunnel" album from the photos directly inside the named folder, as the partner's desktop agent would.
  app.post("/tao-album", async (request, reply) => {
    const form = (request.body ?? {}) as Record<string, string>;
    const email = form.email ?? "";
    const name = (form.name ?? "").trim().slice(0, 300);
    const folder = (form.path ?? "").trim();
    if (!isValidEmail(email) || name === "") return html(reply, 400, problemPage("Thiếu email hoặc tên album."));
    let names: string[] = [];
    if (folder !== "") {
      try {
        names = readdirSync(folder)
          .filter((entry) => FOLDER_IMAGE.test(entry))
          .sort()
          .slice(0, FOLDER_MAX_FILES);
      } catch {
        return html(reply, 400, problemPage("Không đọc được thư mục này."));
      }
    }
    const files = names.flatMap((entry) => {
      const path = join(folder, entry);
      const stat = statSync(path, { throwIfNoEntry: false });
      if (stat === undefined || !stat.isFile() || stat.size > FOLDER_MAX_BYTES) return [];
      return [
        {
          fileName: entry,
          liked: false,
          recommended: false,
          comment: null,
          takenAt: null,
          copy: "original" as const,
          bytes: readFileSync(path),
        },
      ];
    });
    const id = randomBytes(6).toString("hex");
    store.putAlbum(
      {
        id,
        email: normalizeEmail(email),
        name,
        customerName: "",
        source: "tunnel",
        archived: false,
        files,
      },
      clock(),
    );
    return html(reply, 200, createdPage(name, id, files.length));
  });

  return app;
}
