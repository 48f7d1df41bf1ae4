import { describe, expect, it } from "vitest";
import { distanceKm, printerPoint, provinceByCode, rankPrinters } from "./printer-ranking";
import { parsePrinterList, PROVINCES, type GeoPoint, type PrinterFilter } from "./printer-types";
import { makePrinter } from "./printers.testing";

const NO_FILTER: PrinterFilter = { product: null, nationwide: false, online: false, withEmail: false, province: null };
const ORIGIN: GeoPoint = { lat: 10, lng: 106 };
/** A point `km` due north of the origin. */
const north = (km: number) => ({ lat: ORIGIN.lat + km / ((6371 * Math.PI) / 180), lng: ORIGIN.lng });
const ids = (ranked: { printer: { id: string } }[]) => ranked.map((entry) => entry.printer.id);

describe("distanceKm", () => {
  it("measures great circles on a 6,371 km earth", () => {
    expect(distanceKm(ORIGIN, north(12))).toBeCloseTo(12, 6);
    const hanoi = provinceByCode("ha-noi")!;
    const saigon = provinceByCode("ho-chi-minh")!;
    expect(distanceKm(hanoi, saigon)).toBeGreaterThan(1130);
    expect(distanceKm(hanoi, saigon)).toBeLessThan(1145);
    // Antipodes round past 1 inside the square root; the cap keeps the arc sine defined.
    expect(distanceKm({ lat: 0, lng: 0 }, { lat: 0, lng: 180 })).toBeCloseTo(Math.PI * 6371, 6);
  });
});

describe("provinces", () => {
  it("holds the 34 provinces with unique codes, compared exactly", () => {
    expect(new Set(PROVINCES.map((entry) => entry.code)).size).toBe(34);
    expect(provinceByCode("Ha-Noi")).toBeUndefined();
    expect(printerPoint(makePrinter({ id: "x", province: "ha-tay" }))).toBeNull();
    expect(printerPoint(makePrinter({ id: "y", province: "hue" }))).toEqual({ lat: 16.4637, lng: 107.5909 });
  });
});

describe("rankPrinters", () => {
  it.each([
    { apart: "2 km", near: 10, far: 12, first: "far-verified" },
    { apart: "3 km", near: 10, far: 13, first: "near-unverified" },
  ])("labs $apart apart at $near and $far km: $first first", ({ near, far, first }) => {
    const printers = [
      makePrinter({ id: "near-unverified", status: "unverified", ...north(near) }),
      makePrinter({ id: "far-verified", ...north(far) }),
    ];
    expect(ids(rankPrinters(printers, ORIGIN, NO_FILTER))[0]).toBe(first);
  });

  it("without a position orders verified labs first, then by Vietnamese name", () => {
    const printers = [
      makePrinter({ id: "d", name: "Đức Photo", status: "verified" }),
      makePrinter({ id: "u", name: "An Lab", status: "unverified" }),
      makePrinter({ id: "dz", name: "Dũng Lab", status: "verified" }),
      makePrinter({ id: "a", name: "Ánh Sáng", status: "verified" }),
    ];
    const ranked = rankPrinters(printers, null, NO_FILTER);
    expect(ids(ranked)).toEqual(["a", "dz", "d", "u"]);
    expect(ranked.every((entry) => entry.km === null)).toBe(true);
  });

  it("puts labs of the chosen province first, one without coordinates at the province centre", () => {
    const centre = provinceByCode("tay-ninh")!;
    const printers = [
      // Just across the border, nearer to the centre than most of the province itself.
      makePrinter({ id: "neighbour", province: "ho-chi-minh", lat: centre.lat + 0.01, lng: centre.lng }),
      makePrinter({ id: "inside-far", province: "tay-ninh", lat: centre.lat + 0.5, lng: centre.lng }),
      makePrinter({ id: "inside-no-position", province: "tay-ninh", status: "unverified" }),
    ];
    const ranked = rankPrinters(printers, centre, { ...NO_FILTER, province: "tay-ninh" });
    expect(ids(ranked)).toEqual(["inside-no-position", "inside-far", "neighbour"]);
    expect(ranked[0]!.km).toBe(0);
    // Without the province rule the verified neighbour, within 3 km of the centre, leads.
    expect(ids(rankPrinters(printers, centre, NO_FILTER))).toEqual(["neighbour", "inside-no-position", "inside-far"]);
  });

  it("ranks a lab with an unknown province and no coordinates after every lab with a distance", () => {
    const printers = [
      makePrinter({ id: "nowhere", province: "ha-tay" }),
      makePrinter({ id: "far", status: "unverified", ...north(900) }),
    ];
    const ranked = rankPrinters(printers, ORIGIN, NO_FILTER);
    expect(ids(ranked)).toEqual(["far", "nowhere"]);
    expect(ranked[1]!.km).toBeNull();
  });

  it.each([
    ["product", { product: "wallart" as const }, ["canvas"]],
    ["nationwide", { nationwide: true }, ["ships"]],
    ["online", { online: true }, ["online"]],
    ["withEmail", { withEmail: true }, ["canvas", "ships", "online"]],
  ])("keeps only labs that pass the %s filter", (_name, filter, expected) => {
    const printers = [
      makePrinter({ id: "canvas", name: "A", products: ["wallart"] }),
      makePrinter({ id: "ships", name: "B", shipsNationwide: true }),
      makePrinter({ id: "online", name: "C", acceptsOnline: true }),
      makePrinter({ id: "phone-only", name: "D", email: "  " }),
    ];
    expect(ids(rankPrinters(printers, null, { ...NO_FILTER, ...filter }))).toEqual(expected);
  });
});

describe("parsePrinterList", () => {
  const entry = (fields: Record<string, unknown>) => ({ ...makePrinter({ id: "ok" }), ...fields });

  it("drops entries that fail, including pending and hidden labs, and keeps the rest", () => {
    const printers = parsePrinterList({
      printers: [
        entry({ id: "pending", status: "pending" }),
        entry({ id: "hidden", status: "hidden" }),
        entry({ id: "shown" }),
        entry({ id: "bad-product", products: ["mug"] }),
        entry({ id: "x".repeat(65) }),
        entry({ id: "nan", lat: Number.NaN }),
        entry({ id: "unverified", status: "unverified", email: "" }),
      ],
    });
    expect(printers.map((printer) => printer.id)).toEqual(["shown", "unverified"]);
  });

  it.each([
    ["not an object", "oops"],
    ["no list", { labs: [] }],
    ["too long a list", { printers: Array.from({ length: 5001 }, () => entry({})) }],
  ])("gives no labs for a body with %s", (_case, body) => {
    expect(parsePrinterList(body)).toEqual([]);
  });

  it("keeps only web addresses as links", () => {
    const [printer] = parsePrinterList({
      printers: [entry({ website: "javascript:alert(1)", facebook: " https://facebook.com/lab ", sourceUrl: "" })],
    });
    expect(printer).toMatchObject({ website: "", facebook: "https://facebook.com/lab", sourceUrl: "" });
  });
});
