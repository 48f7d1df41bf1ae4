import { AppError, type EncodedImage } from "@quilmora/application";
import { PdfWriter, type PdfPart } from "@quilmora/codecs";
import { describe, expect, it } from "vitest";
import { pdfImagePage, pdfMeta } from "../export/pdf-page";
import { fakeNativeExport } from "./fake-native-export.testing";
import { NativePdfBuilder } from "./native-pdf-builder";

const sheet = { width: 406, height: 206 };

function shellSheet(job: string, bytes: number): EncodedImage {
  return { width: 2398, height: 1217, encoding: { kind: "jpeg", quality: 1 }, data: { nativeJob: job, bytes } };
}

async function failure(promise: Promise<unknown>): Promise<AppError> {
  const error = await promise.then(
    () => null,
    (reason: unknown) => reason,
  );
  expect(error).toBeInstanceOf(AppError);
  return error as AppError;
}

/** The bytes of an append as text. */
async function text(body: Uint8Array | Blob | undefined): Promise<string> {
  const bytes = body instanceof Blob ? new Uint8Array(await body.arrayBuffer()) : body!;
  return new TextDecoder("latin1").decode(bytes);
}

describe("NativePdfBuilder", () => {
  it("sends text as appends and splices shell sheets in their place, numbered in the writer's order", async () => {
    const shell = fakeNativeExport();
    const builder = new NativePdfBuilder("srgb", "Quilmora", shell);
    await builder.addPage(shellSheet("sheet-a", 5000), sheet, 3);
    await builder.addPage(shellSheet("sheet-b", 6000), sheet, 3, { crop: true, fold: [203] });
    expect(await builder.finish()).toEqual({ nativeJob: "job1", bytes: 1234 });
    expect(shell.calls).toEqual([
      "open file",
      "append job1 0",
      "copy job1 1 sheet-a",
      "append job1 2",
      "copy job1 3 sheet-b",
      "append job1 4",
      "finish job1",
    ]);
    // The pieces joined with the sheets' places are exactly what the page's writer makes.
    const created = new Date(2024, 0, 2);
    const parts: PdfPart[] = [];
    const writer = new PdfWriter((part) => parts.push(part), { ...pdfMeta("srgb", "Quilmora"), created });
    const fake = (job: string, bytes: number) => ({ external: job, length: bytes });
    writer.addImagePage(pdfImagePage(shellSheet("a", 5000), [fake("a", 5000)], sheet, 3));
    writer.addImagePage(pdfImagePage(shellSheet("b", 6000), [fake("b", 6000)], sheet, 3, { crop: true, fold: [203] }));
    writer.finish();
    const expected = parts.map((part) => (part instanceof Uint8Array ? new TextDecoder("latin1").decode(part) : "|"));
    const sent = [
      await text(shell.bodies.get("job1 0")),
      await text(shell.bodies.get("job1 2")),
      await text(shell.bodies.get("job1 4")),
    ];
    const dated = (s: string) => s.replace(/\/CreationDate \(D:[^)]*\)/, "/CreationDate ()");
    expect(dated(sent.join("|"))).toBe(dated(expected.join("")));
  });

  it("appends a sheet the page compressed itself", async () => {
    const shell = fakeNativeExport();
    const builder = new NativePdfBuilder("adobe-rgb", "Quilmora", shell);
    const blob = new Blob([new Uint8Array(700)]);
    await builder.addPage({ ...shellSheet("x", 1), data: blob }, sheet, 0);
    expect(shell.calls).toEqual(["open file", "append job1 0", "append job1 1"]);
    expect(shell.bodies.get("job1 1")).toBe(blob);
  });

  it("reports a failed open at the first page without sending an abort", async () => {
    const shell = fakeNativeExport();
    shell.failing.set("open", "disk_full");
    const builder = new NativePdfBuilder("srgb", "Quilmora", shell);
    expect((await failure(builder.addPage(shellSheet("a", 10), sheet, 3))).code).toBe("QMR-409");
    expect(shell.calls).toEqual(["open file"]);
  });

  it("reports a failed copy at its own page, after the job was aborted", async () => {
    const shell = fakeNativeExport();
    shell.failing.set("copy 1", "gone");
    const builder = new NativePdfBuilder("srgb", "Quilmora", shell);
    const error = await failure(builder.addPage(shellSheet("a", 10), sheet, 3));
    expect(error.code).toBe("QMR-409");
    expect(error.detail).toBe("việc xuất đã bị vỏ bỏ, hãy xuất lại");
    expect(shell.calls.at(-1)).toBe("abort job1");
  });

  it("aborts when the shell cannot finish the file", async () => {
    const shell = fakeNativeExport();
    shell.failing.set("finish", "missing_seq");
    const builder = new NativePdfBuilder("srgb", "Quilmora", shell);
    await builder.addPage(shellSheet("a", 10), sheet, 3);
    expect((await failure(builder.finish())).code).toBe("QMR-409");
    expect(shell.calls.slice(-2)).toEqual(["finish job1", "abort job1"]);
  });

  it("abort drops the document once every send is answered, and sends nothing when the open failed", async () => {
    const shell = fakeNativeExport();
    const builder = new NativePdfBuilder("srgb", "Quilmora", shell);
    await builder.addPage(shellSheet("a", 10), sheet, 3);
    await builder.abort();
    expect(shell.calls).toEqual(["open file", "append job1 0", "copy job1 1 a", "abort job1"]);

    const refused = fakeNativeExport();
    refused.failing.set("open", "disk_full");
    const unopened = new NativePdfBuilder("srgb", "Quilmora", refused);
    await unopened.abort();
    expect(refused.calls).toEqual(["open file"]);
  });
});
