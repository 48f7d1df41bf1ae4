// @vitest-environment jsdom
import {
  printCheck,
  PRINT_CODES,
  type Album,
  type PrintCheckInput,
  type PrintCheckItem,
  type PrintCheckPlace,
  type PrintCheckReport,
} from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { PrintCheckList } from "./print-check-list";
import { itemText, placeLabel } from "./print-check-text";
import { mount, photoFrame, photoRef, servicesWith, spreadOf, testAlbum, unmount } from "./print-panels.testing";

afterEach(() => {
  unmount();
  setLang("vi");
});

const INPUT: PrintCheckInput = {
  originals: { missing: [], needPermission: 0 },
  samples: { exact: [], contains: [], designFields: {} },
  colorSpace: "srgb",
};

/** Photos p0, p1… framed on the spreads of the same index; spreads past the photos stay blank. */
function albumOf(spreads: number, photos: number): Album {
  return testAlbum({
    photos: Array.from({ length: photos }, (_, index) => photoRef(`p${index}`)),
    spreads: Array.from({ length: spreads }, (_, index) =>
      index < photos ? spreadOf(`s${index}`, photoFrame(`f${index}`, `p${index}`)) : spreadOf(`s${index}`),
    ),
  });
}

function list(report: PrintCheckReport | null, extra: { checking?: boolean; limit?: number } = {}) {
  const view = mount(
    <PrintCheckList
      report={report}
      checking={extra.checking ?? false}
      limit={extra.limit}
      action={(place) => (
        <button type="button" data-go={place.kind === "cover" ? "cover" : place.index}>
          Đi tới
        </button>
      )}
    />,
    servicesWith({}),
  );
  const texts = (selector: string) => [...view.querySelectorAll(selector)].map((entry) => entry.textContent);
  return {
    view,
    grade: view.querySelector(".pcl-grade")?.textContent,
    categories: texts(".pcl-category"),
    places: texts(".pcl-place-head strong"),
    goes: [...view.querySelectorAll("[data-go]")].map((entry) => entry.getAttribute("data-go")),
    more: view.querySelector(".pcl-more")?.textContent,
  };
}

describe("placeLabel", () => {
  it.each([
    [null, "Cả cuốn", "Whole album"],
    [{ kind: "cover" }, "Bìa", "Cover"],
    [{ kind: "spread", index: 0 }, "Trang 1–2", "Pages 1–2"],
    [{ kind: "spread", index: 2 }, "Trang 5–6", "Pages 5–6"],
  ] as const)("names %j", (place: PrintCheckPlace, vi, en) => {
    expect(placeLabel(place)).toBe(vi);
    setLang("en");
    expect(placeLabel(place)).toBe(en);
  });
});

describe("itemText", () => {
  const item = (code: "PF-102" | "PF-112", params: PrintCheckItem["params"], varKeys?: string[]): PrintCheckItem => ({
    category: PRINT_CODES[code].category,
    level: "warning",
    code,
    place: null,
    template: PRINT_CODES[code].template,
    params,
    ...(varKeys ? { varKeys } : {}),
  });

  it.each([
    [
      "unfilled variables, named in the interface language",
      item("PF-112", { names: "tên cô dâu, năm cưới" }, ["brideName", "weddingYear"]),
      "Chưa điền tên cô dâu, năm cưới: chữ đang hiện tên, ngày mẫu và sẽ in ra như vậy",
      "bride name, wedding year not filled in: sample names or dates are shown and will print as they are",
    ],
    [
      "a photo's name, never translated",
      item("PF-102", { name: "Đám cưới.jpg", ppi: 120 }),
      'Ảnh "Đám cưới.jpg" bị phóng to quá (120 PPI), in sẽ mờ. Thu nhỏ ô ảnh hoặc giảm độ phóng',
      'Photo "Đám cưới.jpg" is enlarged too much (120 PPI) and will print blurry. Make the photo box smaller or zoom out',
    ],
  ])("fills in %s", (_case, entry, vi, en) => {
    expect(itemText(entry)).toBe(vi);
    setLang("en");
    expect(itemText(entry)).toBe(en);
  });
});

describe("PrintCheckList", () => {
  it("lists missing photos on spreads 1 and 3 under their pages, with a way there but none for the whole book", () => {
    const album = albumOf(3, 3);
    const report = printCheck(album, { ...INPUT, originals: { missing: ["p0", "p2"], needPermission: 2 } });
    const { grade, categories, places, goes, view } = list(report);
    expect(grade).toBe("Có lỗi cần sửa trước khi in");
    expect(categories).toEqual([
      "Ảnh gốc (3)",
      "Ảnh đủ nét ở cỡ in",
      "Không còn ô ảnh trống",
      "Chữ nằm trong lề an toàn",
      "Không còn chữ mẫu",
      "Hệ màu ổn",
      "Mã QR và góp ý của khách ổn",
    ]);
    expect(places).toEqual(["Cả cuốn", "Trang 1–2", "Trang 5–6"]);
    expect(goes).toEqual(["0", "2"]);
    expect(view.querySelector(".pcl-place:nth-child(2) .pcl-item")?.textContent).toBe(
      'Không còn file gốc của ảnh "p0.jpg". Tìm lại ảnh gốc hoặc thay ảnh khác PF-203',
    );
  });

  it.each([
    ["25 places under a limit of 20", 25, 20, 20, "Còn 5 mặt khác."],
    ["20 places under a limit of 20", 20, 20, 20, undefined],
    ["25 places without a limit", 25, undefined, 25, undefined],
  ])("shows %s", (_case, spreads, limit, shown, more) => {
    // Every spread keeps an empty frame.
    const album = testAlbum({
      spreads: Array.from({ length: spreads }, (_, index) => spreadOf(`s${index}`, photoFrame(`f${index}`, null))),
    });
    const result = list(printCheck(album, INPUT), { limit });
    expect(result.places).toHaveLength(shown);
    expect(result.more).toBe(more);
    expect(result.categories[2]).toBe(`Ô ảnh trống (${spreads})`);
  });

  it.each([
    ["still checking with nothing found", 0, true, "Đang kiểm file ảnh gốc…", "Đang kiểm file ảnh gốc…"],
    ["still checking with a finding", 1, true, "Nên xem lại 1 điều trước khi in", "Đang kiểm file ảnh gốc…"],
    ["done with findings", 2, false, "Nên xem lại 2 điều trước khi in", "Đủ file ảnh gốc"],
    ["done and clear", 0, false, "Sẵn sàng để in", "Đủ file ảnh gốc"],
  ])("grades %s", (_case, empty, checking, grade, originals) => {
    // One empty frame on each of the first `empty` spreads.
    const album = testAlbum({
      spreads: [0, 1].map((index) =>
        index < empty ? spreadOf(`s${index}`, photoFrame(`f${index}`, null)) : spreadOf(`s${index}`),
      ),
    });
    const shown = list(printCheck(album, INPUT), { checking });
    expect(shown.grade).toBe(grade);
    expect(shown.categories[0]).toBe(originals);
  });

  it("waits for its first report", () => {
    expect(list(null, { checking: true }).grade).toBe("Đang kiểm…");
  });

  it("reads in English", () => {
    setLang("en");
    const report = printCheck(albumOf(1, 1), { ...INPUT, originals: { missing: ["p0"], needPermission: 0 } });
    const { grade, categories, places } = list(report);
    expect(grade).toBe("Some problems need fixing before printing");
    expect(categories.slice(0, 2)).toEqual(["Original files (1)", "Photos are sharp enough at print size"]);
    expect(places).toEqual(["Pages 1–2"]);
  });
});
