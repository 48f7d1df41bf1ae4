/** The background library: themes, generated patterns, photographed textures, colours and decorations. */

export interface BackgroundAsset {
  readonly id: string;
  readonly name: string;
  readonly group: BackgroundGroup;
  readonly url: string;
}

export interface GradientPreset {
  readonly name: string;
  readonly from: string;
  readonly to: string;
  /** CSS convention: 0 bottom to top, 90 left to right, 180 top to bottom. */
  readonly angle: number;
  readonly radial?: boolean;
}

export interface PatternTint {
  readonly name: string;
  readonly ground: string;
  readonly ink: string;
}

export interface DecorAsset {
  readonly id: string;
  readonly name: string;
  readonly url: string;
  /** Default size in percent of a 2:3 pane; the editor scales the height with the pane's aspect. */
  readonly w: number;
  readonly h: number;
}

export interface SwatchGroup {
  readonly name: string;
  readonly colors: readonly string[];
}

const THEME_NAMES = Object.freeze([
  "Cưới",
  "Dễ thương",
  "Em bé",
  "Sinh nhật",
  "Thiên nhiên",
  "Lễ, Tết",
  "Hình học",
  "Cổ điển",
  "Giấy và chất liệu",
  "Màu nước",
] as const);

export type BackgroundTheme = (typeof THEME_NAMES)[number];
export const BACKGROUND_THEMES: readonly string[] = THEME_NAMES;
export const PHOTO_TEXTURE_GROUP = "Chất liệu ảnh";
/** Typed as its literals, so that the browser's shown names can be traced to the English dictionary. */
export type BackgroundGroup = BackgroundTheme | typeof PHOTO_TEXTURE_GROUP;

export const TEXTURE_BASE = "/library/textures/";

/** Pattern ids and names by theme, in browser order. */
const PATTERN_GROUPS = [
  [
    "Cưới",
    [
      ["c-tim-nhan", "Tim và nhẫn"],
      ["c-tim-vang", "Tim vàng"],
      ["p-tim-nho", "Tim nhỏ"],
      ["c-hong", "Hoa hồng"],
      ["c-cuong", "Cuống hoa"],
      ["c-bo-cau", "Bồ câu"],
      ["c-damask", "Hoa văn damask"],
      ["c-bot-champagne", "Bọt champagne"],
      ["c-canh-la-vang", "Cành lá vàng"],
    ],
  ],
  [
    "Dễ thương",
    [
      ["d-dau-tay", "Dâu tây"],
      ["d-anh-dao", "Anh đào"],
      ["d-cau-vong", "Cầu vồng"],
      ["d-tim-mau", "Tim nhiều màu"],
      ["d-cuc-hoa", "Cúc họa mi"],
      ["d-dau-chan", "Dấu chân"],
      ["d-tho", "Thỏ con"],
      ["d-gau", "Gấu con"],
      ["d-cham-mau", "Chấm màu"],
      ["p-hoa-nhi", "Hoa nhí"],
    ],
  ],
  [
    "Em bé",
    [
      ["e-may", "Mây"],
      ["e-may-hong", "Mây hồng"],
      ["e-trang-sao", "Trăng sao"],
      ["e-sao-nho", "Sao nhỏ"],
      ["e-giot-mua", "Giọt mưa"],
      ["p-dem-sao", "Đêm sao"],
    ],
  ],
  [
    "Sinh nhật",
    [
      ["s-bong-bay", "Bóng bay"],
      ["s-giay-mau", "Giấy màu"],
      ["s-sao-vang", "Sao vàng"],
    ],
  ],
  [
    "Thiên nhiên",
    [
      ["t-la-xanh", "Lá xanh"],
      ["p-la-roi", "Lá rơi"],
      ["t-nui", "Núi"],
      ["t-song-bien", "Sóng biển"],
      ["t-dua", "Lá dừa"],
    ],
  ],
  [
    "Lễ, Tết",
    [
      ["l-hoa-mai", "Hoa mai"],
      ["l-hoa-dao", "Hoa đào"],
      ["l-den-long", "Đèn lồng"],
      ["l-bong-tuyet", "Bông tuyết"],
      ["l-giang-sinh", "Giáng sinh"],
    ],
  ],
  [
    "Hình học",
    [
      ["p-cham-bi", "Chấm bi"],
      ["p-cham-hong", "Chấm bi hồng"],
      ["p-soc-manh", "Sọc mảnh"],
      ["p-soc-xanh", "Sọc xanh"],
      ["p-cheo", "Sọc chéo"],
      ["p-ke-o", "Kẻ ô"],
      ["p-xuong-ca", "Xương cá"],
      ["p-vay-ca", "Vảy cá"],
      ["p-song", "Gợn sóng"],
      ["h-quat", "Quạt"],
      ["h-tam-giac", "Tam giác"],
      ["h-to-ong", "Tổ ong"],
      ["h-terrazzo", "Terrazzo"],
    ],
  ],
  [
    "Cổ điển",
    [
      ["v-caro-hong", "Caro hồng"],
      ["v-caro-xanh", "Caro xanh"],
      ["v-ke-scotland", "Kẻ Scotland"],
      ["v-soc-hoa", "Sọc hoa"],
    ],
  ],
  [
    "Giấy và chất liệu",
    [
      ["p-linen", "Vải lanh"],
      ["g-giay-do", "Giấy đỏ"],
      ["g-kraft", "Giấy kraft"],
      ["g-xam-da", "Giấy xám đá"],
      ["g-giay-den", "Giấy đen"],
      ["m-cam-thach", "Cẩm thạch"],
    ],
  ],
  [
    "Màu nước",
    [
      ["w-loang-hong", "Loang hồng"],
      ["w-loang-xanh", "Loang xanh lá"],
      ["w-loang-xanh-duong", "Loang xanh dương"],
    ],
  ],
] as const satisfies readonly (readonly [BackgroundTheme, readonly (readonly [string, string])[]])[];

export const BACKGROUND_PATTERNS: readonly BackgroundAsset[] = Object.freeze(
  PATTERN_GROUPS.flatMap(([group, entries]) =>
    entries.map(([id, name]) => Object.freeze({ id, name, group, url: `${TEXTURE_BASE}${id}.svg` })),
  ),
);

export const PHOTO_TEXTURES: readonly BackgroundAsset[] = Object.freeze(
  (
    [
      ["b7", "Trắng ngà"],
      ["b1", "Giấy kem"],
      ["b5", "Xám đá"],
      ["b4", "Lụa hồng"],
      ["b2", "Lanh xanh rêu"],
      ["b8", "Rừng đậm"],
      ["b6", "Nhung đỏ rượu"],
      ["b3", "Than đen"],
    ] as const
  ).map(([id, name]) => Object.freeze({ id, name, group: PHOTO_TEXTURE_GROUP, url: `${TEXTURE_BASE}${id}.jpg` })),
);

export const TEXTURES: readonly BackgroundAsset[] = Object.freeze([...PHOTO_TEXTURES, ...BACKGROUND_PATTERNS]);

export const SWATCH_GROUPS: readonly SwatchGroup[] = Object.freeze([
  { name: "Trắng và kem", colors: ["#FFFFFF", "#FBF9F4", "#F7F2E8", "#F4EFE6", "#EFE7DA", "#E7DDCB"] },
  { name: "Pastel", colors: ["#F7E6E2", "#F3DCD6", "#E9EFE4", "#DDE7DA", "#E4ECF3", "#E9E4F0"] },
  { name: "Trung tính", colors: ["#E7E7E4", "#D9D6CF", "#BDB6AA", "#8E8578", "#5B5650", "#3A3632"] },
  { name: "Đậm", colors: ["#1D1D1F", "#1F2A3A", "#15241C", "#3A0810", "#5C2B2B", "#CC2C2C"] },
]);

export const GRADIENTS: readonly GradientPreset[] = Object.freeze([
  { name: "Kem sang trắng", from: "#F3EBDD", to: "#FFFFFF", angle: 180 },
  { name: "Hồng phấn", from: "#F6DCD5", to: "#FDF7F4", angle: 160 },
  { name: "Xanh lá nhạt", from: "#DCE6D6", to: "#F7F9F4", angle: 170 },
  { name: "Xanh trời", from: "#D8E3EF", to: "#F8FAFC", angle: 180 },
  { name: "Hoàng hôn", from: "#F4D3C4", to: "#F6E8D2", angle: 135 },
  { name: "Oải hương", from: "#E3DCEE", to: "#F8F5FB", angle: 160 },
  { name: "Sương xám", from: "#E2E2E0", to: "#FAFAF8", angle: 180 },
  { name: "Vàng champagne", from: "#EBDDBE", to: "#FBF6EA", angle: 145 },
  { name: "Ánh sáng giữa trang", from: "#FFFFFF", to: "#E9E1D3", angle: 0, radial: true },
  { name: "Hồng giữa trang", from: "#FFF8F6", to: "#EFD2CA", angle: 0, radial: true },
  { name: "Đêm xanh", from: "#2C3A50", to: "#121822", angle: 180 },
  { name: "Than đen", from: "#3A3632", to: "#141312", angle: 160 },
]);

export const SWATCHES: readonly string[] = Object.freeze([
  "#FFFFFF",
  "#F4EFE6",
  "#E7E7E4",
  "#1D1D1F",
  "#3A0810",
  "#15241C",
  "#D9CBB2",
  "#CC2C2C",
]);

export const TEXT_COLORS: readonly string[] = Object.freeze([
  "#1D1D1F",
  "#FFFFFF",
  "#CC2C2C",
  "#7A4B38",
  "#B99A5B",
  "#5C5F3F",
]);

/** Typed as its literals, so that the shown tint names can be traced to the English dictionary. */
export const PATTERN_TINTS = Object.freeze([
  { name: "Hồng phấn", ground: "#FBF1EE", ink: "#E2A99B" },
  { name: "Đỏ cưới", ground: "#FBF4F0", ink: "#B5463E" },
  { name: "Be vàng", ground: "#FAF6EE", ink: "#C9A86A" },
  { name: "Xanh lá", ground: "#F2F5EE", ink: "#93AE86" },
  { name: "Xanh trời", ground: "#F1F5F9", ink: "#93AECB" },
  { name: "Oải hương", ground: "#F6F3FA", ink: "#AE9FD0" },
  { name: "Xám bạc", ground: "#F5F5F3", ink: "#A9A6A0" },
  { name: "Xanh đêm ánh vàng", ground: "#1F2A3A", ink: "#D9B86A" },
  { name: "Đen ánh vàng", ground: "#1D1D1F", ink: "#C8A55A" },
  { name: "Đỏ rượu", ground: "#3A0810", ink: "#D9A08F" },
] as const satisfies readonly PatternTint[]);

export const DECOR_BASE = "/library/decor/";

export const DECORS: readonly DecorAsset[] = Object.freeze(
  (
    [
      ["d_seal_gold", "Sáp niêm phong vàng", 16, 10.6],
      ["d_seal_red", "Sáp niêm phong đỏ", 16, 10.6],
      ["d_tape", "Băng dính giấy", 18, 4.6],
    ] as const
  ).map(([id, name, w, h]) => Object.freeze({ id, name, url: `${DECOR_BASE}${id}.png`, w, h })),
);

export const SAMPLE_PHOTO_IDS = [
  "sA",
  "sB",
  "sC",
  "sD",
  "sE",
  "sF",
  "sG",
  "sH",
  "sI",
  "sJ",
  "sK",
  "sL",
  "sM",
  "sN",
  "sO",
  "sQ",
] as const;

/** The trial set the photos page can import: there is no sP. */
export const SAMPLE_PHOTOS: readonly string[] = Object.freeze(SAMPLE_PHOTO_IDS.map((id) => `/samples/${id}.jpg`));
