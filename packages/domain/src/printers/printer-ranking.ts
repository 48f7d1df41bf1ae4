import {
  PROVINCES,
  type GeoPoint,
  type Printer,
  type PrinterFilter,
  type Province,
  type RankedPrinter,
} from "./printer-types";

const EARTH_RADIUS_KM = 6371;
/** Closer than this, two labs count as equally near and the other rules decide. */
const SAME_DISTANCE_KM = 3;

const byVietnameseName = new Intl.Collator("vi");
const provinces = new Map(PROVINCES.map((entry) => [entry.code, entry]));

/** Codes are compared exactly. */
export function provinceByCode(code: string): Province | undefined {
  return provinces.get(code);
}

/** Great-circle distance (haversine). */
export function distanceKm(a: GeoPoint, b: GeoPoint): number {
  const rad = Math.PI / 180;
  const dLat = (b.lat - a.lat) * rad;
  const dLng = (b.lng - a.lng) * rad;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(a.lat * rad) * Math.cos(b.lat * rad) * Math.sin(dLng / 2) ** 2;
  return 2 * EARTH_RADIUS_KM * Math.asin(Math.min(1, Math.sqrt(h)));
}

/** The workshop's own position, else its province's centre, else none. */
export function printerPoint(printer: Printer): GeoPoint | null {
  if (printer.lat !== null && printer.lng !== null) return { lat: printer.lat, lng: printer.lng };
  const centre = provinceByCode(printer.province);
  return centre ? { lat: centre.lat, lng: centre.lng } : null;
}

function kept(printer: Printer, filter: PrinterFilter): boolean {
  if (filter.product !== null && !printer.products.includes(filter.product)) return false;
  if (filter.nationwide && !printer.shipsNationwide) return false;
  if (filter.online && !printer.acceptsOnline) return false;
  if (filter.withEmail && printer.email.trim() === "") return false;
  return true;
}

/** Nearest first, but labs within a few kilometres of each other are ordered by trust and then by name. */
export function rankPrinters(
  printers: readonly Printer[],
  from: GeoPoint | null,
  filter: PrinterFilter,
): RankedPrinter[] {
  const ranked = printers
    .filter((printer) => kept(printer, filter))
    .map((printer): RankedPrinter => {
      const point = printerPoint(printer);
      return { printer, km: from && point ? distanceKm(from, point) : null };
    });
  const inProvince = (entry: RankedPrinter) => filter.province !== null && entry.printer.province === filter.province;
  return ranked.sort((a, b) => {
    // A reorganised province is large: a lab inside it must not fall behind a workshop just across its border.
    if (inProvince(a) !== inProvince(b)) return inProvince(a) ? -1 : 1;
    if (a.km !== null && b.km !== null && Math.abs(a.km - b.km) >= SAME_DISTANCE_KM) return a.km - b.km;
    if ((a.km === null) !== (b.km === null)) return a.km === null ? 1 : -1;
    const verified = Number(b.printer.status === "verified") - Number(a.printer.status === "verified");
    if (verified !== 0) return verified;
    const nearer = (a.km ?? 0) - (b.km ?? 0);
    if (nearer !== 0) return nearer;
    return byVietnameseName.compare(a.printer.name, b.printer.name);
  });
}
