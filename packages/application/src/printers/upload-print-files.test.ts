import { describe, expect, it } from "vitest";
import { AppError } from "../errors/app-error";
import type { FileUploader, PrinterDirectory, UploadTicket } from "./printer-ports";
import { uploadPrintFiles } from "./upload-print-files";

const file = (name: string, size: number) => new File([new Uint8Array(size)], name);
const granted = (name: string): UploadTicket => ({
  ok: true,
  uploadUrl: `https://store.example/put/${name}`,
  downloadUrl: `https://store.example/get/${name}`,
  expiresAt: 1_800_000_000_000,
});

/** A directory that answers tickets in turn and an uploader that reports halfway, recording every call. */
function fakes(tickets: UploadTicket[], failPut?: Error) {
  const calls: string[] = [];
  const directory: PrinterDirectory = {
    list: () => Promise.reject(new Error("unused")),
    apply: () => Promise.reject(new Error("unused")),
    printFileConfig: () => Promise.reject(new Error("unused")),
    ticket: async ({ name, size }) => {
      calls.push(`ticket ${name} ${size}`);
      return tickets.shift()!;
    },
  };
  const uploader: FileUploader = {
    put: async (url, _file, onProgress) => {
      calls.push(`put ${url}`);
      onProgress(0.5);
      if (failPut) throw failPut;
    },
  };
  return { calls, directory, uploader };
}

async function failure(work: Promise<unknown>): Promise<AppError> {
  const error = await work.then(
    () => null,
    (caught: unknown) => caught,
  );
  expect(error).toBeInstanceOf(AppError);
  return error as AppError;
}

describe("uploadPrintFiles", () => {
  it("puts each file to its own ticket and reports bytes of the whole", async () => {
    const { calls, directory, uploader } = fakes([granted("a"), granted("b")]);
    const progress: [number, number][] = [];
    const links = await uploadPrintFiles([file("a.pdf", 100), file("b.zip", 300)], directory, uploader, (done, total) =>
      progress.push([done, total]),
    );
    expect(calls).toEqual([
      "ticket a.pdf 100",
      "put https://store.example/put/a",
      "ticket b.zip 300",
      "put https://store.example/put/b",
    ]);
    expect(progress).toEqual([
      [50, 400],
      [100, 400],
      [250, 400],
      [400, 400],
    ]);
    expect(links).toEqual([
      { name: "a.pdf", url: "https://store.example/get/a", expiresAt: 1_800_000_000_000 },
      { name: "b.zip", url: "https://store.example/get/b", expiresAt: 1_800_000_000_000 },
    ]);
  });

  it("raises QMR-704 when the second ticket says quota, after the first file is stored", async () => {
    const { calls, directory, uploader } = fakes([granted("a"), { ok: false, reason: "quota" }, granted("c")]);
    const stored: string[] = [];
    const files = [file("a.pdf", 1), file("b.pdf", 1), file("c.pdf", 1)];
    const error = await failure(
      uploadPrintFiles(
        files,
        directory,
        uploader,
        () => {},
        undefined,
        (link) => stored.push(link.url),
      ),
    );
    expect([error.code, error.detail]).toEqual(["QMR-704", "b.pdf: quota"]);
    expect(stored).toEqual(["https://store.example/get/a"]);
    expect(calls.filter((call) => call.startsWith("put"))).toHaveLength(1);
  });

  it.each([
    ["login_required", "QMR-502"],
    ["too_large", "QMR-702"],
    ["network", "QMR-702"],
  ] as const)("raises %s as %s", async (reason, code) => {
    const { directory, uploader } = fakes([{ ok: false, reason }]);
    const error = await failure(uploadPrintFiles([file("a.pdf", 1)], directory, uploader, () => {}));
    expect([error.code, error.detail]).toEqual([code, `a.pdf: ${reason}`]);
  });

  it("raises QMR-702 with the file name and the failure as cause when the PUT fails", async () => {
    const { directory, uploader } = fakes([granted("a")], new Error("HTTP 403"));
    const error = await failure(uploadPrintFiles([file("a.pdf", 1)], directory, uploader, () => {}));
    expect([error.code, error.detail, (error.cause as Error).message]).toEqual(["QMR-702", "a.pdf", "HTTP 403"]);
  });

  it("asks no further ticket once cancelled", async () => {
    const { calls, directory, uploader } = fakes([granted("a"), granted("b")]);
    const cancel = { cancelled: false };
    const stored: string[] = [];
    const run = uploadPrintFiles(
      [file("a.pdf", 1), file("b.pdf", 1)],
      directory,
      uploader,
      () => {
        cancel.cancelled = true;
      },
      cancel,
      (link) => stored.push(link.name),
    );
    await failure(run);
    expect(calls).toEqual(["ticket a.pdf 1", "put https://store.example/put/a"]);
    expect(stored).toEqual(["a.pdf"]);
  });
});
