import { z } from "zod";

/** Album products a lab may offer, in the order the screens list them. */
export const PRINT_PRODUCTS = [
  { id: "layflat", label: "Album mở phẳng (lay-flat)", english: "Lay-flat album" },
  { id: "flushmount", label: "Album ép gỗ, ép laminate", english: "Flush-mount (laminated) album" },
  { id: "photobook", label: "Photobook bìa cứng, bìa mềm", english: "Hardcover or softcover photobook" },
  { id: "loose", label: "Album tờ rời", english: "Loose-page album" },
  { id: "prints", label: "In ảnh lẻ, ảnh khổ lớn", english: "Prints and large prints" },
  { id: "wallart", label: "Canvas, ảnh khung, ảnh gỗ", english: "Canvas, framed and wood prints" },
] as const;

export type PrintProductId = (typeof PRINT_PRODUCTS)[number]["id"];
export const PRINT_PRODUCT_IDS = PRINT_PRODUCTS.map((product) => product.id) as unknown as readonly [
  PrintProductId,
  ...PrintProductId[],
];

export const PRINT_FILE_FORMATS = ["jpg", "pdf", "tiff", "psd"] as const;
export type PrintFileFormat = (typeof PRINT_FILE_FORMATS)[number];

/** "pending" and "hidden" labs exist only on the web service; photographers never see them. */
export type PrinterStatus = "unverified" | "pending" | "verified" | "hidden";

export const PRINTER_PHOTO_KINDS = ["storefront", "workshop", "sample", "logo"] as const;
export type PrinterPhotoKind = (typeof PRINTER_PHOTO_KINDS)[number];

export interface PrinterPhoto {
  readonly kind: PrinterPhotoKind;
  readonly url: string;
}

/** A lab as shown to photographers. */
export interface Printer {
  readonly id: string;
  readonly name: string;
  readonly status: "unverified" | "verified";
  /** A province code; an unknown code is kept and simply matches no province. */
  readonly province: string;
  readonly address: string;
  readonly lat: number | null;
  readonly lng: number | null;
  /** The order address; may be empty for an unverified lab. */
  readonly email: string;
  readonly phone: string;
  readonly zalo: string;
  readonly website: string;
  readonly facebook: string;
  readonly hours: string;
  readonly products: readonly PrintProductId[];
  readonly sizes: string;
  readonly fileFormats: readonly PrintFileFormat[];
  readonly fileSpec: string;
  readonly bleedMm: number | null;
  readonly turnaroundDays: number | null;
  readonly shipsNationwide: boolean;
  readonly acceptsOnline: boolean;
  readonly priceNote: string;
  readonly photos: readonly PrinterPhoto[];
  readonly sourceUrl: string;
}

export interface GeoPoint {
  readonly lat: number;
  readonly lng: number;
}

export interface RankedPrinter {
  readonly printer: Printer;
  readonly km: number | null;
}

export interface PrinterFilter {
  readonly product: PrintProductId | null;
  readonly nationwide: boolean;
  readonly online: boolean;
  readonly withEmail: boolean;
  /** The province the photographer chose instead of sharing a position. */
  readonly province: string | null;
}

export interface Province {
  readonly code: string;
  readonly name: string;
  readonly lat: number;
  readonly lng: number;
}

const province = (code: string, name: string, lat: number, lng: number): Province => ({ code, name, lat, lng });

/** The provinces and cities since 1 July 2025, centres approximate; the order of the province selects. */
export const PROVINCES: readonly Province[] = [
  province("ha-noi", "Hà Nội", 21.0285, 105.8542),
  province("ho-chi-minh", "TP. Hồ Chí Minh", 10.7769, 106.7009),
  province("hai-phong", "Hải Phòng", 20.8449, 106.6881),
  province("da-nang", "Đà Nẵng", 16.0544, 108.2022),
  province("can-tho", "Cần Thơ", 10.0452, 105.7469),
  province("hue", "Huế", 16.4637, 107.5909),
  province("an-giang", "An Giang", 10.0125, 105.0809),
  province("bac-ninh", "Bắc Ninh", 21.2731, 106.1946),
  province("ca-mau", "Cà Mau", 9.1769, 105.1524),
  province("cao-bang", "Cao Bằng", 22.6657, 106.2639),
  province("dak-lak", "Đắk Lắk", 12.6667, 108.05),
  province("dien-bien", "Điện Biên", 21.386, 103.023),
  province("dong-nai", "Đồng Nai", 10.9574, 106.8426),
  province("dong-thap", "Đồng Tháp", 10.36, 106.36),
  province("gia-lai", "Gia Lai", 13.7829, 109.2196),
  province("ha-tinh", "Hà Tĩnh", 18.3428, 105.9057),
  province("hung-yen", "Hưng Yên", 20.6464, 106.0511),
  province("khanh-hoa", "Khánh Hòa", 12.2388, 109.1967),
  province("lai-chau", "Lai Châu", 22.3964, 103.4582),
  province("lam-dong", "Lâm Đồng", 11.9404, 108.4583),
  province("lang-son", "Lạng Sơn", 21.8537, 106.7615),
  province("lao-cai", "Lào Cai", 21.7229, 104.9113),
  province("nghe-an", "Nghệ An", 18.6796, 105.6813),
  province("ninh-binh", "Ninh Bình", 20.2506, 105.9745),
  province("phu-tho", "Phú Thọ", 21.3227, 105.4019),
  province("quang-ngai", "Quảng Ngãi", 15.1214, 108.8044),
  province("quang-ninh", "Quảng Ninh", 20.9517, 107.08),
  province("quang-tri", "Quảng Trị", 17.4689, 106.6223),
  province("son-la", "Sơn La", 21.327, 103.9141),
  province("tay-ninh", "Tây Ninh", 10.5359, 106.4137),
  province("thai-nguyen", "Thái Nguyên", 21.5942, 105.8482),
  province("thanh-hoa", "Thanh Hóa", 19.8067, 105.7852),
  province("tuyen-quang", "Tuyên Quang", 21.8236, 105.214),
  province("vinh-long", "Vĩnh Long", 10.2537, 105.9722),
];

/** The parts of an order that stay the same from album to album. */
export interface RepeatOrderFields {
  readonly fileInfo: string;
  readonly copies: number;
  readonly cover: string;
  readonly paper: string;
  readonly delivery: "pickup" | "ship";
}

/** What this computer remembers of one lab. */
export interface PrinterMemo {
  readonly printerId: string;
  readonly favorite: boolean;
  /** Milliseconds of the last order e-mail composed for the lab. */
  readonly lastUsedAt: number | null;
  readonly lastOrder?: RepeatOrderFields;
}

export const PRINTER_MEMO_MAX = 30;

/** The sender of order e-mails. */
export interface PhotographerProfile {
  readonly name: string;
  readonly studio: string;
  readonly phone: string;
  readonly zalo: string;
  readonly email: string;
  readonly address: string;
}

export const EMPTY_PROFILE: PhotographerProfile = {
  name: "",
  studio: "",
  phone: "",
  zalo: "",
  email: "",
  address: "",
};

const text = (max: number) => z.string().max(max);
const optionalText = (max: number) => text(max).default("");
const coordinate = z.number().finite().nullable().default(null);
// Shown as links: anything but a web address reads as none, so a record cannot smuggle in another scheme.
const webLink = z
  .string()
  .max(500)
  .default("")
  .transform((value) => (/^https?:\/\//i.test(value.trim()) ? value.trim() : ""));

/** A lab record as the directory sends it, with the limits photographers' screens rely on. */
export const printerSchema = z.object({
  id: z.string().min(1).max(64),
  name: text(200),
  status: z.enum(["unverified", "verified"]),
  province: text(40),
  address: optionalText(500),
  lat: coordinate,
  lng: coordinate,
  email: optionalText(254),
  phone: optionalText(30),
  zalo: optionalText(30),
  website: webLink,
  facebook: webLink,
  hours: optionalText(200),
  products: z.array(z.enum(PRINT_PRODUCT_IDS)).max(10).default([]),
  sizes: optionalText(500),
  fileFormats: z.array(z.enum(PRINT_FILE_FORMATS)).max(4).default([]),
  fileSpec: optionalText(1000),
  bleedMm: coordinate,
  turnaroundDays: coordinate,
  shipsNationwide: z.boolean().default(false),
  acceptsOnline: z.boolean().default(false),
  priceNote: optionalText(2000),
  photos: z
    .array(z.object({ kind: z.enum(PRINTER_PHOTO_KINDS), url: z.string().min(1).max(300) }))
    .max(30)
    .default([]),
  sourceUrl: webLink,
}) satisfies z.ZodType<Printer, unknown>;

export const PRINTER_LIST_MAX = 5000;

/** The labs of a directory reply; an entry that fails its limits is dropped alone, a bad body gives none. */
export function parsePrinterList(body: unknown): Printer[] {
  const list = z.object({ printers: z.array(z.unknown()).max(PRINTER_LIST_MAX) }).safeParse(body);
  if (!list.success) return [];
  const printers: Printer[] = [];
  for (const entry of list.data.printers) {
    const printer = printerSchema.safeParse(entry);
    if (printer.success) printers.push(printer.data);
  }
  return printers;
}
