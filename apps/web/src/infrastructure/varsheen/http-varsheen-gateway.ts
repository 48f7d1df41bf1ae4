import {
  readVarsheenAlbumRecords,
  readVarsheenPhotoRecords,
  varsheenAddressSchema,
  type VarsheenAlbumsResult,
  type VarsheenConnectResult,
  type VarsheenGateway,
  type VarsheenPhotosResult,
  type VarsheenProblem,
  type VarsheenStatus,
} from "@quilmora/application";
import type { VarsheenPick } from "@quilmora/domain";
import { httpJson as defaultHttpJson, type HttpResult, type HttpJson } from "../http";

type Reply = Readonly<Record<string, unknown>>;

const fieldsOf = (data: unknown): Reply => (typeof data === "object" && data !== null ? (data as Reply) : {});

/** The first rule that applies, in this order: the status, then the service's own reason. */
export function varsheenProblem({ status, data }: HttpResult): VarsheenProblem {
  if (status === 0) return "network";
  if (status === 401) return "login_required";
  if (status === 429) return "too_many";
  if (status === 404) return "not_found";
  if (status === 409) return "archived";
  const reason = fieldsOf(data).reason;
  if (reason === "disabled" || reason === "not_found" || reason === "not_connected") return reason;
  // Inside the shell a dead proxy answers 502 {"error": "offline"}: the service is unavailable, not the network.
  return "unavailable";
}

const succeeded = (result: HttpResult): boolean => result.status === 200 && fieldsOf(result.data).ok === true;

/**
 * "/api/varsheen/" of the maker's web service. Never throws for an HTTP failure. Album and photo records pass the
 * same limits as the partner service's raw records: they carry the addresses the page downloads from.
 */
export class HttpVarsheenGateway implements VarsheenGateway {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  async status(): Promise<VarsheenStatus | null> {
    const result = await this.#http("GET", "/api/varsheen/status");
    if (!succeeded(result)) return null;
    const data = fieldsOf(result.data);
    const email = data.varsheenEmail;
    const createUrl = data.createUrl;
    return {
      enabled: data.enabled === true,
      connected: data.connected === true,
      varsheenEmail: typeof email === "string" ? email : null,
      createUrl: typeof createUrl === "string" && /^https?:\/\//.test(createUrl) ? createUrl : null,
    };
  }

  async connect(returnTo: string): Promise<VarsheenConnectResult> {
    const result = await this.#http("POST", "/api/varsheen/connect", { returnTo });
    if (!succeeded(result)) return { ok: false, reason: varsheenProblem(result) };
    // The whole window goes to this address, so it must be one the partner service could have sent.
    const url = varsheenAddressSchema.parse(fieldsOf(result.data).url);
    return url === null ? { ok: false, reason: "unavailable" } : { ok: true, url };
  }

  async disconnect(): Promise<boolean> {
    const result = await this.#http("POST", "/api/varsheen/disconnect", {});
    return result.status === 200;
  }

  async albums(): Promise<VarsheenAlbumsResult> {
    const result = await this.#http("GET", "/api/varsheen/albums");
    if (!succeeded(result)) return { ok: false, reason: varsheenProblem(result) };
    return { ok: true, albums: readVarsheenAlbumRecords(fieldsOf(result.data).albums) };
  }

  async photos(albumId: string, pick: VarsheenPick): Promise<VarsheenPhotosResult> {
    const path = `/api/varsheen/albums/${encodeURIComponent(albumId)}/photos?pick=${pick}`;
    const result = await this.#http("GET", path);
    if (!succeeded(result)) return { ok: false, reason: varsheenProblem(result) };
    return { ok: true, photos: readVarsheenPhotoRecords(fieldsOf(result.data).photos) };
  }
}
