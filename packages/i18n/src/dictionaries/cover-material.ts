import type { Dictionary } from "./dictionary";

/** Cover kinds, materials and foil. */
const dictionary: Dictionary = {
  Đen: "Black",
  "Nâu bò": "Tan",
  "Nâu socola": "Chocolate",
  "Đỏ đô": "Burgundy",
  Kem: "Cream",
  "Trắng ngà": "Ivory",
  "Xám lông chuột": "Mouse grey",
  "Xanh rêu": "Moss green",
  "Xanh navy": "Navy",
  "Hồng phấn": "Powder pink",
  Da: "Leather",
  "Vải lanh": "Linen",
  Nhung: "Velvet",
  "Kim vàng": "Gold foil",
  "Kim bạc": "Silver foil",
  "Vàng hồng": "Rose gold foil",
  Đồng: "Copper foil",
  Trắng: "White",
  "Ép chìm": "Blind deboss",
};

export default dictionary;
