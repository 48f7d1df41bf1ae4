// @vitest-environment jsdom
import {
  SettingsService,
  ExportCancelled,
  type FileUploader,
  type NamedFileData,
  type PrintExportOptions,
  type PrinterDirectory,
  type UploadTicket,
} from "@quilmora/application";
import type { PhotographerProfile, Printer, PrinterMemo } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { makePrinter } from "../../../../../packages/domain/src/printers/printers.testing";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { testAlbum } from "../editor/commands/fake-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { SendToPrinter } from "./send-to-printer";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const exportRun = vi.fn<(...args: unknown[]) => Promise<NamedFileData[]>>();
vi.mock("../export/use-print-file-export", () => ({ usePrintFileExport: () => exportRun }));

const PDF_OPTIONS: PrintExportOptions = {
  format: { kind: "pdf", images: "jpeg" },
  dpi: 300,
  withBleed: true,
  colorSpace: "srgb",
};

const ME: PhotographerProfile = {
  name: "Lê Hoa",
  studio: "",
  phone: "0912 345 678",
  zalo: "",
  email: "hoa@studio.vn",
  address: "",
};

let root: Root | null = null;
let host: HTMLElement;
const scrolled = vi.fn();

beforeEach(() => {
  localStorage.clear();
  exportRun.mockReset();
  scrolled.mockReset();
  Element.prototype.scrollIntoView = scrolled;
  vi.stubGlobal("requestAnimationFrame", (run: FrameRequestCallback) => setTimeout(() => run(0), 0));
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
  vi.unstubAllGlobals();
});

interface Setup {
  readonly printers: readonly Printer[] | Error;
  readonly memos?: readonly PrinterMemo[];
  readonly profile?: PhotographerProfile;
  readonly tickets?: UploadTicket[];
  readonly uploader?: FileUploader;
}

/** The section over fake stores; what the screen writes is kept for the case to read. */
async function show(setup: Setup) {
  const written = { memos: [] as (readonly PrinterMemo[])[], profiles: [] as PhotographerProfile[] };
  const tickets = [...(setup.tickets ?? [])];
  const list = vi.fn(async () => {
    if (setup.printers instanceof Error) throw setup.printers;
    return { printers: setup.printers };
  });
  const directory: PrinterDirectory = {
    list,
    apply: async () => ({ ok: true }),
    printFileConfig: async () => ({ enabled: true, keepDays: 7, maxBytes: 2 ** 31 }),
    ticket: vi.fn(async (): Promise<UploadTicket> => tickets.shift() ?? { ok: false, reason: "quota" }),
  };
  const put = vi.fn<FileUploader["put"]>(async (_url, _file, progress) => progress(1));
  const services = {
    printers: directory,
    printerMemos: {
      read: () => setup.memos ?? null,
      write: (_account: string, memos: readonly PrinterMemo[]) => void written.memos.push(memos),
    },
    profiles: {
      read: () => setup.profile ?? null,
      write: (_account: string, profile: PhotographerProfile) => void written.profiles.push(profile),
    },
    uploader: setup.uploader ?? { put },
    clock: { now: () => 1_800_000_000_000 },
    publicOrigin: "https://quilmora.com",
    printPresets: { load: () => [], save: () => undefined },
    id: () => "new-id",
    metrics: recordingMetrics(),
    settings: new SettingsService({ load: () => null, save: () => undefined }),
  } as unknown as Services;
  const session = { user: { id: "u1", email: "hoa@studio.vn" } } as unknown as SessionState;
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <SendToPrinter album={testAlbum(2)} printOptions={PDF_OPTIONS} onGoExport={() => undefined} />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return { written, list, put, ticket: directory.ticket };
}

const byText = (text: string | RegExp) =>
  [...host.querySelectorAll<HTMLElement>("button, label, p, h2, h3, option, a, span")].find((element) =>
    typeof text === "string" ? element.textContent?.trim() === text : text.test(element.textContent ?? ""),
  );
const button = (text: string | RegExp) => {
  const found = [...host.querySelectorAll("button")].find((element) =>
    typeof text === "string" ? element.textContent?.trim() === text : text.test(element.textContent ?? ""),
  );
  if (!found) throw new Error(`no button ${String(text)}`);
  return found;
};
const click = async (element: Element) => act(async () => void (element as HTMLElement).click());
/** The control a label names, by its `for` or inside it. */
const field = (label: string) => {
  const element = [...host.querySelectorAll("label")].find((candidate) => candidate.textContent?.trim() === label);
  if (!element) throw new Error(`no field ${label}`);
  return element.htmlFor
    ? (document.getElementById(element.htmlFor) as HTMLInputElement)
    : element.querySelector("input")!;
};
const rowNames = () => [...host.querySelectorAll("[data-printer]")].map((row) => row.getAttribute("data-printer"));
const settle = () => act(async () => new Promise((resolve) => setTimeout(resolve, 5)));

const LAST_ORDER = {
  fileInfo: "TIFF 300 DPI, Adobe RGB (1998)",
  copies: 3,
  cover: "bìa da",
  paper: "giấy mờ",
  delivery: "ship" as const,
};

describe("SendToPrinter", () => {
  it("opens on the favourite used last with its last order filled in, without scrolling", async () => {
    await show({
      printers: [makePrinter({ id: "an" }), makePrinter({ id: "binh" }), makePrinter({ id: "cuong" })],
      memos: [
        { printerId: "an", favorite: true, lastUsedAt: 10, lastOrder: { ...LAST_ORDER, copies: 9 } },
        { printerId: "binh", favorite: true, lastUsedAt: 20, lastOrder: LAST_ORDER },
      ],
      profile: ME,
    });
    await settle();
    expect(host.querySelector("[aria-pressed='true'][data-printer]")?.getAttribute("data-printer")).toBe("binh");
    expect(field("Số cuốn").value).toBe("3");
    expect(field("Bìa").value).toBe("bìa da");
    expect(field("Giấy").value).toBe("giấy mờ");
    expect(field("File gửi in").value).toBe(LAST_ORDER.fileInfo);
    expect(field("Địa chỉ nhận hàng")).toBeTruthy();
    expect(byText(/Đã điền sẵn quy cách lần trước bạn gửi binh/)).toBeTruthy();
    expect(scrolled).not.toHaveBeenCalled();

    // A manual choice scrolls the detail into view, on the next frame.
    await click(host.querySelector("[data-printer='cuong']")!);
    await settle();
    expect(scrolled).toHaveBeenCalledWith({ block: "nearest", behavior: "smooth" });
  });

  it("keeps a favourite without e-mail on top under the e-mail filter, and counts it", async () => {
    await show({
      printers: [
        makePrinter({ id: "khong-email", email: "" }),
        makePrinter({ id: "co-email" }),
        makePrinter({ id: "khac", email: "" }),
      ],
      memos: [{ printerId: "khong-email", favorite: true, lastUsedAt: null }],
    });
    await click(field("Có email nhận đơn"));
    expect(rowNames()).toEqual(["khong-email", "co-email"]);
    expect(host.querySelector("[data-testid='printer-count']")?.textContent).toBe("2 trên 3 nhà in");
    expect(byText("Nhà in khác")).toBeTruthy();
  });

  it("switching from a province to the position orders by real distance without the province rule", async () => {
    const inside = makePrinter({ id: "trong-tinh", province: "bac-ninh", lat: 21.2731, lng: 106.1946 });
    const near = makePrinter({ id: "gan", province: "ha-noi", lat: 21.03, lng: 105.85 });
    localStorage.setItem("qmr.printer.province", "bac-ninh");
    let answer: PositionCallback = () => undefined;
    vi.stubGlobal("navigator", {
      ...navigator,
      geolocation: { getCurrentPosition: (ok: PositionCallback) => (answer = ok) },
    });
    await show({ printers: [near, inside] });
    const where = host.querySelector<HTMLSelectElement>("#printer-where")!;
    expect(where.value).toBe("bac-ninh");
    expect(rowNames()).toEqual(["trong-tinh", "gan"]);

    await click(button("Dùng vị trí của tôi"));
    expect(button("Đang lấy vị trí…").disabled).toBe(true);
    await act(async () => answer({ coords: { latitude: 21.0285, longitude: 105.8542 } } as GeolocationPosition));
    expect(where.value).toBe("");
    expect(where.selectedOptions[0]?.textContent).toBe("Theo vị trí hiện tại");
    expect(rowNames()).toEqual(["gan", "trong-tinh"]);
    expect(host.querySelector("[data-printer='gan'] .printer-row-km")?.textContent).toBe("dưới 1 km");
  });

  it("says so when the browser refuses the position", async () => {
    vi.stubGlobal("navigator", {
      ...navigator,
      geolocation: {
        getCurrentPosition: (_ok: PositionCallback, fail: PositionErrorCallback) =>
          fail({ code: 1 } as GeolocationPositionError),
      },
    });
    await show({ printers: [makePrinter({ id: "an" })] });
    await click(button("Dùng vị trí của tôi"));
    expect(byText("Trình duyệt chưa cho lấy vị trí. Bạn chọn tỉnh, thành ở ô trên.")).toBeTruthy();
  });

  it("exports and attaches one PDF: the file text names what was exported and its link goes into the e-mail", async () => {
    const pdf = new File([new Uint8Array(2048)], "Cuoi-Lan-Minh.pdf", { type: "application/pdf" });
    exportRun.mockResolvedValue([pdf]);
    const { put, written } = await show({
      printers: [makePrinter({ id: "an", name: "Xưởng An" })],
      memos: [{ printerId: "an", favorite: true, lastUsedAt: 1 }],
      profile: ME,
      tickets: [
        { ok: true, uploadUrl: "http://store/put/1", downloadUrl: "http://store/get/1", expiresAt: 1_800_600_000_000 },
      ],
    });
    await settle();
    expect(button("Xuất bản in rồi đính kèm").disabled).toBe(true);
    await click(field("Tôi đồng ý lưu tạm file in 7 ngày để gửi cho nhà in."));
    await click(button("Xuất bản in rồi đính kèm"));
    await settle();
    expect(exportRun).toHaveBeenCalledTimes(1);
    expect(exportRun.mock.calls[0]?.[1]).toBe(PDF_OPTIONS);
    expect(put).toHaveBeenCalledTimes(1);
    expect(put.mock.calls[0]?.[0]).toBe("http://store/put/1");
    expect(field("File gửi in").value).toBe("PDF 300 DPI, sRGB, có vùng xén");
    expect(host.querySelector(".printer-uploaded")?.textContent).toContain("Cuoi-Lan-Minh.pdf");

    await click(button("Soạn thư gửi Xưởng An"));
    const body = host.querySelector<HTMLTextAreaElement>(".printer-mail-body")!.value;
    expect(body).toContain("- http://store/get/1 (tải được tới hết ngày");
    expect(body).toContain("- File: PDF 300 DPI, sRGB, có vùng xén");
    expect(written.memos.at(-1)?.find((memo) => memo.printerId === "an")?.lastOrder?.fileInfo).toBe(
      "PDF 300 DPI, sRGB, có vùng xén",
    );
    expect(written.profiles).toEqual([ME]);
  });

  it("a cancelled upload keeps the links already stored and shows no error; a refused ticket shows its code", async () => {
    let cancelNow: () => void = () => undefined;
    const uploader: FileUploader = {
      put: (url, _file, _progress, cancel) =>
        url.endsWith("/1")
          ? Promise.resolve()
          : new Promise((_resolve, reject) => {
              cancelNow = () => {
                expect(cancel?.cancelled).toBe(true);
                reject(new Error("cancelled"));
              };
            }),
    };
    await show({
      printers: [makePrinter({ id: "an" })],
      memos: [{ printerId: "an", favorite: true, lastUsedAt: 1 }],
      uploader,
      tickets: [
        { ok: true, uploadUrl: "http://store/put/1", downloadUrl: "http://store/get/1", expiresAt: 1 },
        { ok: true, uploadUrl: "http://store/put/2", downloadUrl: "http://store/get/2", expiresAt: 1 },
      ],
    });
    await settle();
    await click(field("Tôi đồng ý lưu tạm file in 7 ngày để gửi cho nhà in."));
    exportRun.mockResolvedValueOnce([new File(["a"], "mot.pdf")]);
    await click(button("Xuất bản in rồi đính kèm"));
    await settle();
    exportRun.mockResolvedValueOnce([new File(["b"], "hai.pdf")]);
    await click(button("Xuất bản in rồi đính kèm"));
    await settle();
    expect(button(/Soạn thư gửi/).disabled).toBe(true);
    await click(button("Huỷ"));
    await act(async () => cancelNow());
    await settle();
    expect([...host.querySelectorAll(".printer-uploaded li span")].map((item) => item.textContent)).toEqual([
      "mot.pdf",
    ]);
    expect(host.querySelector(".error-note, [role='alert']")).toBeNull();

    // The day's quota: the third ticket is refused.
    exportRun.mockResolvedValueOnce([new File(["c"], "ba.pdf")]);
    await click(button("Xuất bản in rồi đính kèm"));
    await settle();
    expect(host.textContent).toContain("QMR-704");
    expect([...host.querySelectorAll(".printer-uploaded li span")].map((item) => item.textContent)).toEqual([
      "mot.pdf",
    ]);
  });

  it("a cancelled export shows nothing and uploads nothing", async () => {
    exportRun.mockRejectedValue(new ExportCancelled());
    const { ticket } = await show({
      printers: [makePrinter({ id: "an" })],
      memos: [{ printerId: "an", favorite: true, lastUsedAt: 1 }],
    });
    await settle();
    await click(field("Tôi đồng ý lưu tạm file in 7 ngày để gửi cho nhà in."));
    await click(button("Xuất bản in rồi đính kèm"));
    await settle();
    expect(ticket).not.toHaveBeenCalled();
    expect(host.textContent).not.toContain("QMR-");
  });

  it("shows the order's problems only after a compose attempt, and composes nothing meanwhile", async () => {
    const { written } = await show({
      printers: [makePrinter({ id: "an", name: "Xưởng An" })],
      profile: { ...ME, phone: "12345" },
    });
    await click(host.querySelector("[data-printer='an']")!);
    expect(host.textContent).not.toContain("Số điện thoại chưa đúng.");
    await click(host.querySelector("input[type='radio'][name$='delivery']:not(:checked)")!);
    await click(button("Soạn thư gửi Xưởng An"));
    expect(host.textContent).toContain("Số điện thoại chưa đúng.");
    expect(host.textContent).toContain("Nhập địa chỉ nhận hàng.");
    expect(host.textContent).toContain("Còn 2 ô cần điền lại (báo đỏ ở trên).");
    expect(host.querySelector(".printer-mail-body")).toBeNull();
    expect(written.memos).toEqual([]);
  });

  it("a lab without e-mail offers no mail buttons and tells to call; the favourite offer marks it", async () => {
    const { written } = await show({
      printers: [makePrinter({ id: "an", name: "Xưởng An", email: "", phone: "0243 555 888", status: "unverified" })],
      profile: ME,
    });
    await click(host.querySelector("[data-printer='an']")!);
    expect(byText(/chưa xác nhận với Quilmora/)).toBeTruthy();
    await click(button("Soạn thư gửi Xưởng An"));
    expect(host.textContent).toContain(
      "Xưởng An chưa công bố email nhận đơn. Bạn gọi 0243 555 888 hoặc liên hệ qua website",
    );
    expect(host.querySelector("a[href^='mailto:']")).toBeNull();
    expect([...host.querySelectorAll("a")].some((link) => link.textContent === "Mở Gmail để gửi")).toBe(false);
    const offers = [...host.querySelectorAll(".printer-mail-favorite button")];
    expect(offers).toHaveLength(1);
    await click(offers[0]!);
    expect(written.memos.at(-1)?.find((memo) => memo.printerId === "an")?.favorite).toBe(true);
    expect(host.querySelector(".printer-mail-favorite")).toBeNull();

    await click(button("Sửa lại"));
    expect(field("Số cuốn")).toBeTruthy();
  });

  it("a directory that cannot be read shows QMR-701 and tries again", async () => {
    const { list } = await show({ printers: new Error("HTTP 503") });
    await settle();
    expect(host.textContent).toContain("QMR-701");
    await click(button("Thử lại"));
    expect(list).toHaveBeenCalledTimes(2);
  });
});
