// @vitest-environment jsdom
import type { ApplyOutcome, PrinterPhotoUpload } from "@quilmora/application";
import type { PrinterApplication } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { recordingMetrics } from "../notices/fakes.testing";
import PrinterSignupPage from "./printer-signup-page";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
let host: HTMLElement;
const scrolled = vi.fn();

beforeEach(() => {
  scrolled.mockReset();
  Element.prototype.scrollIntoView = scrolled;
  window.scrollTo = vi.fn() as unknown as typeof window.scrollTo;
  let next = 0;
  vi.stubGlobal("URL", Object.assign(URL, { createObjectURL: () => `blob:photo-${++next}`, revokeObjectURL: vi.fn() }));
  vi.stubGlobal("requestAnimationFrame", (run: FrameRequestCallback) => setTimeout(() => run(0), 0));
});

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
  vi.unstubAllGlobals();
});

function show(address: string, outcome: ApplyOutcome = { ok: true }) {
  const sent: { application: PrinterApplication; photos: readonly PrinterPhotoUpload[] }[] = [];
  const shrinkPhoto = vi.fn(async (file: File) => `base64:${file.name}`);
  const services = {
    printers: {
      apply: async (application: PrinterApplication, photos: readonly PrinterPhotoUpload[]) => {
        sent.push({ application, photos });
        return outcome;
      },
    },
    shrinkPhoto,
    metrics: recordingMetrics(),
  } as unknown as Services;
  const session = { user: null, largeText: false, setLargeText: () => undefined } as unknown as SessionState;
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <MemoryRouter initialEntries={[address]}>
            <PrinterSignupPage />
          </MemoryRouter>
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
  return { sent, shrinkPhoto };
}

const named = (name: string) => host.querySelector<HTMLInputElement>(`[name="${name}"]`)!;
const setValue = async (input: HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement, value: string) =>
  act(async () => {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!;
    setter.call(input, value);
    input.dispatchEvent(new Event(input instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));
  });
const clickLabel = async (text: string) => {
  const label = [...host.querySelectorAll("label")].find((candidate) => candidate.textContent?.trim() === text);
  if (!label) throw new Error(`no label ${text}`);
  await act(async () => label.querySelector("input")!.click());
};
const submit = async () => {
  await act(async () => host.querySelector<HTMLButtonElement>("button[type='submit']")!.click());
  await act(async () => new Promise((resolve) => setTimeout(resolve, 5)));
};
const photoInput = (kind: string) =>
  host.querySelector<HTMLInputElement>(`[data-photo-kind="${kind}"] input[type="file"]`)!;
async function addPhotos(kind: string, count: number) {
  const files = Array.from(
    { length: count },
    (_, index) => new File(["x"], `${kind}-${index + 1}.jpg`, { type: "image/jpeg" }),
  );
  const input = photoInput(kind);
  Object.defineProperty(input, "files", { value: files, configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
}

/** A complete application as a lab types it, with untidy spacing and a phone with the country code. */
async function fillValid() {
  const texts: Record<string, string> = {
    brandName: "  In Ảnh   Sài Gòn ",
    legalName: "Công ty TNHH In Ảnh Sài Gòn",
    taxCode: "0312345678-001",
    hours: "8:00–18:00",
    address: "12 Lê Lợi, phường Bến Thành",
    contactName: "Trần Minh",
    phone: "+84 912.345.678",
    email: " Don@InAnhSG.vn ",
    sizes: "20×20 đến 30×45",
    payment: "chuyển khoản",
    turnaroundDays: "7",
  };
  for (const [name, value] of Object.entries(texts)) await setValue(named(name), value);
  await setValue(named("province"), "ho-chi-minh");
  await setValue(host.querySelector<HTMLInputElement>("input[placeholder='10.7745, 106.6635']")!, "10.7745; 106.6635");
  await act(async () =>
    host
      .querySelector<HTMLInputElement>("input[placeholder='10.7745, 106.6635']")!
      .dispatchEvent(new FocusEvent("focusout", { bubbles: true })),
  );
  await clickLabel("Album mở phẳng (lay-flat)");
  await clickLabel("Thông tin trên là đúng sự thật.");
  await clickLabel("Đồng ý hiển thị thông tin và ảnh xưởng công khai trên Quilmora.");
  await clickLabel("Đồng ý nhận email đặt in do photographer gửi qua Quilmora.");
  await addPhotos("storefront", 1);
  await addPhotos("workshop", 2);
  await addPhotos("sample", 3);
}

describe("PrinterSignupPage", () => {
  it("reopened from an expired link, says so above the empty form", () => {
    show("/nha-in/dang-ky?xac-nhan=loi");
    const note = [...host.querySelectorAll("[role='alert']")].find((element) =>
      element.textContent?.includes("Link xác nhận không đúng hoặc đã hết hạn (3 ngày)."),
    );
    expect(note).toBeTruthy();
    expect(note!.compareDocumentPosition(host.querySelector("form")!) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect(named("brandName").value).toBe("");
  });

  it("sends nothing while a check fails, and brings the first invalid field into view", async () => {
    const { sent } = show("/nha-in/dang-ky");
    await submit();
    expect(sent).toEqual([]);
    expect(host.textContent).toContain("Nhập tên thương hiệu.");
    expect(host.textContent).toContain("Ảnh mặt tiền cửa hàng: cần ít nhất 1 ảnh.");
    expect(host.textContent).toMatch(/Còn \d+ ô cần điền lại \(báo đỏ ở trên\)\./);
    expect(named("brandName").getAttribute("aria-invalid")).toBe("true");
    expect(scrolled).toHaveBeenCalledWith({ block: "center", behavior: "smooth" });
    expect(scrolled.mock.contexts[0]).toBe(named("brandName"));
  });

  it("reads pasted coordinates when the field is left: a semicolon works, a latitude of 95 gives nothing", async () => {
    show("/nha-in/dang-ky");
    const pasted = host.querySelector<HTMLInputElement>("input[placeholder='10.7745, 106.6635']")!;
    const leave = () => act(async () => pasted.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    await setValue(pasted, "95, 106.6");
    await leave();
    expect(host.querySelector("iframe")).toBeNull();
    await setValue(pasted, "10.7745; 106.6635");
    await leave();
    const map = new URL(host.querySelector("iframe")!.getAttribute("src")!, "https://site.test");
    expect(map.pathname).toBe("/ban-do/nhung");
    expect(map.searchParams.get("marker")).toBe("10.7745,106.6635");
    expect(map.searchParams.get("layer")).toBe("mapnik");
    expect(map.searchParams.get("bbox")!.split(",").map(Number)).toEqual([106.6595, 10.7715, 106.6675, 10.7775]);
  });

  it("four storefront photos at once fail on the maximum; with one removed the cleaned application goes out", async () => {
    const { sent, shrinkPhoto } = show("/nha-in/dang-ky");
    await fillValid();
    await addPhotos("storefront", 3);
    expect(photoInput("storefront").disabled).toBe(true);
    await submit();
    expect(sent).toEqual([]);
    expect(host.textContent).toContain("Ảnh mặt tiền cửa hàng: tối đa 3 ảnh.");

    await act(async () => host.querySelector<HTMLButtonElement>("[aria-label='Bỏ ảnh storefront-3.jpg']")!.click());
    expect(photoInput("storefront").disabled).toBe(true);
    await act(async () => host.querySelector<HTMLButtonElement>("[aria-label='Bỏ ảnh storefront-2.jpg']")!.click());
    expect(photoInput("storefront").disabled).toBe(false);
    await submit();
    expect(sent).toHaveLength(1);
    const { application, photos } = sent[0]!;
    expect(application).toMatchObject({
      brandName: "In Ảnh Sài Gòn",
      phone: "0912345678",
      email: "don@inanhsg.vn",
      lat: 10.7745,
      lng: 106.6635,
      province: "ho-chi-minh",
      turnaroundDays: 7,
      products: ["layflat"],
    });
    expect(shrinkPhoto).toHaveBeenCalledTimes(7);
    expect(photos.filter((photo) => photo.kind === "storefront")).toHaveLength(2);
    expect(photos[0]).toEqual({ kind: "storefront", data: "base64:storefront-1.jpg" });
    expect(host.querySelector("form")).toBeNull();
    expect(host.textContent).toContain("Đã gửi hồ sơ. Bạn mở email để xác nhận");
    expect(host.textContent).toContain("Chúng tôi đã gửi một link xác nhận tới don@inanhsg.vn.");
  });

  it("a refusal shows the service's field errors under their fields and QMR-703 with the reason", async () => {
    show("/nha-in/dang-ky", { ok: false, reason: "too_many", fields: { email: "Email nhận đơn chưa đúng." } });
    await fillValid();
    await submit();
    expect(host.querySelector("form")).not.toBeNull();
    expect(named("email").getAttribute("aria-invalid")).toBe("true");
    expect(host.textContent).toContain("Email nhận đơn chưa đúng.");
    expect(host.textContent).toContain("QMR-703");
    expect(host.textContent).toContain("too_many");
  });
});
