import type { Printer } from "./printer-types";

/** A verified lab in Hà Nội without a position of its own; override what a case is about. */
export function makePrinter(fields: Partial<Printer> & Pick<Printer, "id">): Printer {
  return {
    name: fields.id,
    status: "verified",
    province: "ha-noi",
    address: "",
    lat: null,
    lng: null,
    email: `${fields.id}@xuong.vn`,
    phone: "",
    zalo: "",
    website: "",
    facebook: "",
    hours: "",
    products: ["layflat"],
    sizes: "",
    fileFormats: ["jpg"],
    fileSpec: "",
    bleedMm: null,
    turnaroundDays: null,
    shipsNationwide: false,
    acceptsOnline: false,
    priceNote: "",
    photos: [],
    sourceUrl: "",
    ...fields,
  };
}
