import type { NativeDecoder, NativeDecodeRequest, NativePixels } from "@quilmora/renderer";
import { LocalKeyValue } from "../key-value";
import { desktopRoute } from "./chunked-write";

/** Local-storage switch: "0" turns the shell's decoder off (for comparing, or when it misbehaves). */
export const NATIVE_DECODE_KEY = "qmr.nativeDecode";

/** The export timing table's counter of decodes that fell back to the page, followed by the reason. */
export const FALLBACK_COUNTER = "số lần quay về WebView: ";

export interface ShellDecoderDeps {
  readonly send: () => typeof fetch;
  readonly kv: LocalKeyValue;
  /** Adds 1 to a named counter of the export timing table (a no-op while the table is off). */
  readonly count: (name: string) => void;
}

const isSize = (value: number) => Number.isInteger(value) && value >= 1;

/**
 * Print-size pixels of an original from the shell, which reads the file, decodes the JPEG already scaled down,
 * converts its colours to the canvas's space and applies the orientation. Null whenever the pixels cannot be used:
 * the image cache then decodes the original in the page. It never fails.
 */
export class ShellDecoder implements NativeDecoder {
  readonly #deps: ShellDecoderDeps;

  constructor(deps: Partial<ShellDecoderDeps> = {}) {
    this.#deps = {
      send: deps.send ?? (() => globalThis.fetch),
      kv: deps.kv ?? new LocalKeyValue(),
      count: deps.count ?? (() => {}),
    };
  }

  async decode(request: NativeDecodeRequest): Promise<NativePixels | null> {
    if (this.#deps.kv.read(NATIVE_DECODE_KEY) === "0") return null;
    const fallBack = (reason: string) => {
      this.#deps.count(FALLBACK_COUNTER + reason);
      return null;
    };
    try {
      const query: [string, string | number][] = [
        ["id", request.id],
        ["w", request.width],
        ["h", request.height],
        ["space", request.space],
        ["untagged", request.untagged],
      ];
      const response = await this.#deps.send()(desktopRoute("/__desktop/photos/decoded", query), {
        credentials: "same-origin",
      });
      if (!response.ok) return fallBack(`vỏ trả ${response.status}`);
      const width = Number(response.headers.get("X-Width"));
      const height = Number(response.headers.get("X-Height"));
      if (!isSize(width) || !isSize(height)) return fallBack("thiếu cỡ ảnh");
      const data = new Uint8Array(await response.arrayBuffer());
      if (data.byteLength !== width * height * 4) return fallBack("sai số byte");
      return { data, width, height };
    } catch {
      return fallBack("lỗi mạng");
    }
  }
}
