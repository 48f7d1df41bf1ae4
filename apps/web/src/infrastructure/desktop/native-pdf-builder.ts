/**
 * A print PDF assembled by the shell. The page's PDF writer still decides every byte and hands its output over as
 * parts: text goes to a shell job of kind "file" as appended bytes, a sheet the shell encoded is spliced in from
 * its own temporary file (its bytes never pass through the page), and an image the page compressed is appended.
 */
import type { EncodedImage, ExportData, PdfBuilder, PdfPageMarks } from "@quilmora/application";
import { PdfWriter, type PdfPart } from "@quilmora/codecs";
import type { OutputColorSpace } from "@quilmora/domain";
import { pdfImagePage, pdfMeta } from "../export/pdf-page";
import { nativeExportError } from "./desktop-errors";
import { isNativeFile, nativeExport, type NativeExport, type NativeFile } from "./native-export";

export class NativePdfBuilder implements PdfBuilder {
  private readonly job: Promise<string>;
  private opened = false;
  private readonly writer: PdfWriter<ExportData>;
  private seq = 0;
  private text: Uint8Array[] = [];
  private pending: Promise<void>[] = [];
  private failure: { error: unknown } | undefined;

  constructor(
    colorSpace: OutputColorSpace,
    title = "Quilmora",
    private readonly client: NativeExport = nativeExport,
  ) {
    this.job = client.open({ kind: "file" }).then((job) => {
      this.opened = true;
      return job;
    });
    // A failed open is the builder's first failure; it surfaces at the next page or at the end.
    this.job.catch((error: unknown) => {
      this.failure ??= { error };
    });
    this.writer = new PdfWriter<ExportData>((part) => this.take(part), pdfMeta(colorSpace, title));
  }

  async addPage(
    image: EncodedImage,
    sheetMm: { readonly width: number; readonly height: number },
    bleedMm: number,
    marks?: PdfPageMarks,
  ): Promise<void> {
    const length = isNativeFile(image.data) ? image.data.bytes : image.data.size;
    this.writer.addImagePage(pdfImagePage(image, [{ external: image.data, length }], sheetMm, bleedMm, marks));
    // The text that ends this page and starts the next goes out as one append.
    await this.settle();
  }

  async finish(): Promise<NativeFile> {
    this.writer.finish();
    this.flushText();
    await this.settle();
    let job: string;
    try {
      job = await this.job;
    } catch (error) {
      throw nativeExportError(error);
    }
    try {
      return { nativeJob: job, bytes: await this.client.finish(job) };
    } catch (error) {
      await this.client.abort(job);
      throw nativeExportError(error);
    }
  }

  /**
   * Drops the document and what it holds: sheets already spliced go with it. Sends not yet answered are waited
   * for first, so none of them lands after the abort.
   */
  async abort(): Promise<void> {
    await Promise.all(this.pending);
    this.pending = [];
    if (this.opened) await this.client.abort(await this.job);
  }

  private take(part: PdfPart<ExportData>): void {
    if (part instanceof Uint8Array) {
      this.text.push(part);
      return;
    }
    this.flushText();
    const seq = this.seq++;
    const data = part.external;
    if (isNativeFile(data)) this.send((job) => this.client.copy(job, seq, data.nativeJob));
    else this.send((job) => this.client.append(job, seq, data));
  }

  private flushText(): void {
    if (this.text.length === 0) return;
    const joined = new Uint8Array(this.text.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of this.text) {
      joined.set(part, at);
      at += part.length;
    }
    this.text = [];
    const seq = this.seq++;
    this.send((job) => this.client.append(job, seq, joined));
  }

  /** Every send waits for the job id; sends of one page are in flight together. */
  private send(work: (job: string) => Promise<void>): void {
    this.pending.push(
      this.job.then(work).catch((error: unknown) => {
        this.failure ??= { error };
      }),
    );
  }

  private async settle(): Promise<void> {
    const pending = this.pending;
    this.pending = [];
    await Promise.all(pending);
    if (!this.failure) return;
    if (this.opened) await this.client.abort(await this.job);
    throw nativeExportError(this.failure.error);
  }
}
