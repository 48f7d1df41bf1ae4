import {
  applyOutcomeSchema,
  PRINT_FILES_OFF,
  printFileConfigSchema,
  readUploadTicket,
  type ApplyOutcome,
  type PrintFileConfig,
  type PrinterDirectory,
  type PrinterPhotoUpload,
  type UploadSource,
  type UploadTicket,
} from "@quilmora/application";
import type { PrinterApplication } from "@quilmora/domain";
import { httpJson as defaultHttpJson, type HttpJson } from "../http";

const hasOk = (data: unknown): boolean => typeof data === "object" && data !== null && "ok" in data;

/** The maker's printer routes; only `list` throws, every other failure is an answer. */
export class HttpPrinterDirectory implements PrinterDirectory {
  readonly #http: HttpJson;

  constructor(http: HttpJson = defaultHttpJson) {
    this.#http = http;
  }

  async list(): Promise<unknown> {
    const { status, data } = await this.#http("GET", "/api/printers");
    if (status !== 200) throw new Error(`HTTP ${status}`);
    return data;
  }

  async apply(application: PrinterApplication, photos: readonly PrinterPhotoUpload[]): Promise<ApplyOutcome> {
    const { status, data } = await this.#http("POST", "/api/printers/apply", { application, photos });
    if (hasOk(data)) {
      const outcome = applyOutcomeSchema.safeParse(data);
      return outcome.success ? outcome.data : { ok: false, reason: "network" };
    }
    return { ok: false, reason: status === 413 ? "too_large" : "network" };
  }

  async printFileConfig(): Promise<PrintFileConfig> {
    const { status, data } = await this.#http("GET", "/api/print-files/config");
    if (status !== 200) return PRINT_FILES_OFF;
    const config = printFileConfigSchema.safeParse(data);
    return config.success ? config.data : PRINT_FILES_OFF;
  }

  async ticket(source: UploadSource): Promise<UploadTicket> {
    const { status, data } = await this.#http("POST", "/api/print-files", { name: source.name, size: source.size });
    if (status === 401) return { ok: false, reason: "login_required" };
    return hasOk(data) ? readUploadTicket(data) : { ok: false, reason: "network" };
  }
}
