import {
  parseAuthorProfile,
  parseReportResult,
  parseShareResult,
  type CommunityGateway,
  type ShareRequest,
} from "@quilmora/application";
import {
  authorProfileInputSchema,
  REPORT_NOTE_MAX,
  type AuthorProfileInput,
  type AuthorProfileReply,
  type CommunityQuery,
  type ReportInput,
  type ReportResult,
  type SaveProfileResult,
  type ShareResult,
} from "@quilmora/domain";
import { z } from "zod";
import { httpJson as defaultHttpJson, qs, type HttpJson } from "../http";

const LAYOUTS = "/api/community/layouts";
const PROFILE = "/api/community/profile";
/** The public page's address; longer text is not one the service made. */
const URL_MAX = 500;

const urlSchema = z.string().max(URL_MAX).nullable().optional().catch(null);

const refusalSchema = z.object({
  reason: z.string().min(1).max(64).catch("network"),
  fields: z.record(z.string().max(64), z.string().max(500)).optional().catch(undefined),
});

const layoutPath = (id: string, rest = "") => `${LAYOUTS}/${encodeURIComponent(id)}${rest}`;

/** A plain string is a note of the category "other". */
function reportBody(input: ReportInput | string): { category: string; note?: string } {
  if (typeof input === "string") return { category: "other", note: input.slice(0, REPORT_NOTE_MAX) };
  return input.note === undefined ? { category: input.category } : { category: input.category, note: input.note };
}

/**
 * "/api/community/" of the maker's web service. Lists and layouts fail with "HTTP " and the status; sharing,
 * reporting and counting never throw, their failures are values.
 */
export class HttpCommunityGateway implements CommunityGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  async list(query: CommunityQuery): Promise<unknown> {
    const { group, kind, photos, sort, cursor } = query;
    return this.#read(`${LAYOUTS}?${qs({ group, kind, photos, sort, cursor })}`);
  }

  async get(id: string): Promise<unknown> {
    return this.#read(layoutPath(id));
  }

  async share(request: ShareRequest): Promise<ShareResult> {
    const { layout, meta, clientRef, preview } = request;
    const result = await this.#http("POST", LAYOUTS, { layout, meta, clientRef, preview, ownWork: true });
    if (result.status === 401) return { ok: false, reason: "login_required" };
    if (result.status === 413) return { ok: false, reason: "too_large" };
    return parseShareResult(result.data) ?? { ok: false, reason: "network" };
  }

  async mine(): Promise<unknown> {
    const result = await this.#http("GET", "/api/community/mine");
    return result.status === 200 ? result.data : { items: [] };
  }

  async use(id: string): Promise<void> {
    // Signed out the service answers 401 and counts nothing: not an error for the user.
    await this.#http("POST", layoutPath(id, "/use"), {});
  }

  async report(id: string, input: ReportInput | string): Promise<ReportResult> {
    const result = await this.#http("POST", layoutPath(id, "/report"), reportBody(input));
    if (result.status === 401) return { ok: false, reason: "login_required" };
    return parseReportResult(result.data) ?? { ok: false, reason: "network" };
  }

  async authorProfile(): Promise<AuthorProfileReply> {
    const result = await this.#http("GET", PROFILE);
    if (result.status !== 200) return { profile: null, url: null };
    const url = urlSchema.parse((result.data as { url?: unknown } | null)?.url);
    return { profile: parseAuthorProfile(result.data), url: url ?? null };
  }

  async saveAuthorProfile(input: AuthorProfileInput): Promise<SaveProfileResult> {
    const result = await this.#http("PUT", PROFILE, authorProfileInputSchema.parse(input));
    if (result.status === 401) return { ok: false, reason: "login_required" };
    const data = result.data as { ok?: unknown; url?: unknown } | null;
    const profile = parseAuthorProfile(result.data);
    if (result.status === 200 && data?.ok === true && profile) {
      return { ok: true, profile, url: urlSchema.parse(data.url) ?? null };
    }
    const refusal = refusalSchema.safeParse(result.data);
    if (!refusal.success) return { ok: false, reason: "network" };
    const { reason, fields } = refusal.data;
    return fields === undefined ? { ok: false, reason } : { ok: false, reason, fields };
  }

  async #read(path: string): Promise<unknown> {
    const result = await this.#http("GET", path);
    if (result.status !== 200) throw new Error(`HTTP ${result.status}`);
    return result.data;
  }
}
