import {
  AppError,
  varsheenAddressSchema,
  type VarsheenDownloader,
  type VarsheenDownloadOptions,
} from "@quilmora/application";

/** A photo larger than this is no photo the album can use, and would only exhaust the page's memory. */
export const VARSHEEN_DOWNLOAD_MAX = 512 * 1024 * 1024;

const cannotConnect = (fileName: string, cause?: unknown) =>
  new AppError("QMR-211", `${fileName}: không kết nối được`, { cause });

/** Image hosts may answer "application/octet-stream": the first bytes tell the type. */
export function sniffImageType(head: Uint8Array): "image/jpeg" | "image/png" | "image/webp" | null {
  const at = (i: number) => head[i] ?? -1;
  if (at(0) === 0xff && at(1) === 0xd8 && at(2) === 0xff) return "image/jpeg";
  if (at(0) === 0x89 && at(1) === 0x50 && at(2) === 0x4e && at(3) === 0x47) return "image/png";
  const text = (from: number) => String.fromCharCode(at(from), at(from + 1), at(from + 2), at(from + 3));
  if (text(0) === "RIFF" && text(8) === "WEBP") return "image/webp";
  return null;
}

const EXTENSION = { "image/jpeg": ".jpg", "image/png": ".png", "image/webp": ".webp" } as const;

function firstBytes(chunks: readonly Uint8Array[], count: number): Uint8Array {
  const head = new Uint8Array(count);
  let filled = 0;
  for (const chunk of chunks) {
    if (filled >= count) break;
    const part = chunk.subarray(0, count - filled);
    head.set(part, filled);
    filled += part.length;
  }
  return head.subarray(0, filled);
}

export interface FetchVarsheenDownloaderOptions {
  readonly fetch?: typeof fetch;
  readonly now?: () => number;
}

/** Downloads straight from the partner's image hosts, without credentials or referrer. */
export class FetchVarsheenDownloader implements VarsheenDownloader<File> {
  readonly #fetch: () => typeof fetch;
  readonly #now: () => number;

  constructor(options: FetchVarsheenDownloaderOptions = {}) {
    this.#fetch = () => options.fetch ?? globalThis.fetch;
    this.#now = options.now ?? Date.now;
  }

  async download(url: string, fileName: string, options: VarsheenDownloadOptions): Promise<File> {
    const signal = options.signal instanceof AbortSignal ? options.signal : undefined;
    // Only the hosts the readers accept: the partner's image hosts and its desktop agent on this computer.
    if (varsheenAddressSchema.parse(url) === null) throw new AppError("QMR-211", `${fileName}: địa chỉ không hợp lệ`);
    let response: Response;
    try {
      // Each photo is read once into the album: keeping a copy in the browser's HTTP cache only doubles the writes.
      response = await this.#fetch()(url, {
        mode: "cors",
        credentials: "omit",
        referrerPolicy: "no-referrer",
        cache: "no-store",
        ...(signal ? { signal } : {}),
      });
    } catch (error) {
      if (options.signal.aborted) throw error;
      throw cannotConnect(fileName, error);
    }
    if (response.status < 200 || response.status > 299) {
      await response.body?.cancel().catch(() => undefined);
      throw new AppError("QMR-211", `${fileName}: HTTP ${response.status}`);
    }
    const length = Number(response.headers.get("Content-Length"));
    const total = Number.isFinite(length) && length > 0 ? length : null;
    const body = await this.#read(response, fileName, total, options);
    const head =
      "whole" in body ? new Uint8Array(await body.whole.slice(0, 12).arrayBuffer()) : firstBytes(body.chunks, 12);
    const type = sniffImageType(head);
    if (type === null) throw new AppError("QMR-201", `${fileName}: không phải ảnh JPG, PNG hay WebP`);
    const name = /\.[A-Za-z0-9]{2,5}$/.test(fileName) ? fileName : `${fileName}${EXTENSION[type]}`;
    const parts = "whole" in body ? [body.whole] : (body.chunks as BlobPart[]);
    return new File(parts, name, { type, lastModified: options.takenAt ?? this.#now() });
  }

  async #read(
    response: Response,
    fileName: string,
    total: number | null,
    options: VarsheenDownloadOptions,
  ): Promise<{ readonly whole: Blob } | { readonly chunks: Uint8Array[] }> {
    const tooLarge = () => new AppError("QMR-211", `${fileName}: quá 512 MB`);
    if (total !== null && total > VARSHEEN_DOWNLOAD_MAX) {
      await response.body?.cancel().catch(() => undefined);
      throw tooLarge();
    }
    const fail = (error: unknown): never => {
      if (options.signal.aborted || (error instanceof Error && error.name === "AbortError")) throw error;
      throw cannotConnect(fileName, error);
    };
    if (total !== null) {
      // A size within the limit: the browser keeps the body as a blob of its own, never copying it through this
      // page piece by piece (in Chromium that is several times faster). Only an encoded body can outgrow its size.
      const whole = await response.blob().catch(fail);
      if (whole.size > VARSHEEN_DOWNLOAD_MAX) throw tooLarge();
      options.onBytes?.(whole.size, total);
      return { whole };
    }
    if (!response.body) {
      const whole = new Uint8Array(await response.arrayBuffer().catch(fail));
      if (whole.length > VARSHEEN_DOWNLOAD_MAX) throw tooLarge();
      options.onBytes?.(whole.length, total);
      return { chunks: [whole] };
    }
    const reader = response.body.getReader();
    const chunks: Uint8Array[] = [];
    let loaded = 0;
    for (;;) {
      const { done, value } = await reader.read().catch(fail);
      if (done) break;
      loaded += value.length;
      if (loaded > VARSHEEN_DOWNLOAD_MAX) {
        await reader.cancel().catch(() => undefined);
        throw tooLarge();
      }
      chunks.push(value);
      options.onBytes?.(loaded, total);
    }
    return { chunks };
  }
}
