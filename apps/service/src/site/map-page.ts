import type { FastifyInstance } from "fastify";

/** Where the site's stand-in for an embedded street map lives; the sign-up page frames it. */
export const MAP_PAGE_PATH = "/ban-do/nhung";

const MAP_PAGE_POLICY = "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'self'; base-uri 'none'";
const NUMBER = /^\s*-?[0-9]{1,3}(?:\.[0-9]+)?\s*$/;

interface MapView {
  bbox: [number, number, number, number] | null;
  marker: { lat: number; lng: number } | null;
}

function numbers(text: string | undefined, count: number): number[] | null {
  const parts = (text ?? "").split(",");
  if (parts.length !== count || !parts.every((part) => NUMBER.test(part))) return null;
  return parts.map(Number);
}

/** The embed query as the map services read it: `bbox` = west,south,east,north and `marker` = lat,lng. */
export function readMapView(query: Record<string, unknown>): MapView {
  const box = numbers(typeof query.bbox === "string" ? query.bbox : undefined, 4);
  const point = numbers(typeof query.marker === "string" ? query.marker : undefined, 2);
  const [west, south, east, north] = box ?? [];
  const bbox =
    west !== undefined &&
    south !== undefined &&
    east !== undefined &&
    north !== undefined &&
    west < east &&
    south < north
      ? ([west, south, east, north] as [number, number, number, number])
      : null;
  const [lat, lng] = point ?? [];
  const marker =
    lat !== undefined && lng !== undefined && Math.abs(lat) <= 90 && Math.abs(lng) <= 180 ? { lat, lng } : null;
  return { bbox, marker };
}

const percent = (value: number) => `${Math.min(100, Math.max(0, value * 100)).toFixed(2)}%`;

/** A map without tiles: a plain grid, the marker where the query puts it, and its coordinates. */
export function mapPageHtml(view: MapView): string {
  let pin = "";
  if (view.marker !== null) {
    const [west, south, east, north] = view.bbox ?? [
      view.marker.lng - 0.004,
      view.marker.lat - 0.003,
      view.marker.lng + 0.004,
      view.marker.lat + 0.003,
    ];
    const left = percent((view.marker.lng - west) / (east - west));
    const top = percent((north - view.marker.lat) / (north - south));
    pin =
      `<svg class="pin" style="left:${left};top:${top}" viewBox="0 0 24 36" width="24" height="36" aria-hidden="true">` +
      '<path d="M12 0C5.4 0 0 5.4 0 12c0 9 12 24 12 24s12-15 12-24C24 5.4 18.6 0 12 0z" fill="#d9342b"/>' +
      '<circle cx="12" cy="12" r="5" fill="#fff"/></svg>' +
      `<p class="where">${view.marker.lat.toFixed(5)}, ${view.marker.lng.toFixed(5)}</p>`;
  }
  return (
    '<!doctype html><html lang="vi"><head><meta charset="utf-8"><title>Bản đồ</title><style>' +
    "html,body{margin:0;height:100%;font:12px system-ui,sans-serif}" +
    "body{position:relative;overflow:hidden;background-color:#eef0e6;" +
    "background-image:linear-gradient(#d8dccb 1px,transparent 1px),linear-gradient(90deg,#d8dccb 1px,transparent 1px);" +
    "background-size:32px 32px}" +
    ".pin{position:absolute;transform:translate(-50%,-100%)}" +
    ".where{position:absolute;left:6px;bottom:4px;margin:0;padding:2px 6px;background:#fffc;border-radius:3px}" +
    `</style></head><body>${pin}</body></html>`
  );
}

/**
 * The site's embedded map: the stand-in keeps the sign-up page's map on this host, so the page never loads
 * anything from another one. It echoes only numbers it parsed, never the query's text.
 */
export function registerMapPage(app: FastifyInstance): void {
  app.get<{ Querystring: Record<string, unknown> }>(MAP_PAGE_PATH, async (request, reply) =>
    reply
      .header("content-type", "text/html; charset=utf-8")
      .header("content-security-policy", MAP_PAGE_POLICY)
      .header("x-content-type-options", "nosniff")
      .header("referrer-policy", "no-referrer")
      .header("cache-control", "no-cache")
      .send(mapPageHtml(readMapView(request.query))),
  );
}
