import type { Dictionary } from "./dictionary";

/** Names of the built-in layouts and styles. */
const dictionary: Dictionary = {
  "Cơ bản": "Basic",
  "Viền trắng": "White border",
  "Chỉ ảnh": "Photos only",
  "Liền hai trang": "Linked spread",
  "Khoảng thở": "Breathing room",
  "Sáng tạo": "Creative",
  "Tạp chí cưới": "Wedding editorial",
  "Lễ ăn hỏi": "Betrothal ceremony",
  "Hiện đại": "Modern",
  "Chữ xuyên ảnh": "Text through the photo",
  "Vũ điệu tối": "Dark dance",
  "Cơ bản tinh tế": "Simple & refined",
  "Viền trắng tinh tế": "Refined white border",
  "Cưới sang trọng": "Elegant wedding",
  "Tối giản": "Minimal",
  "Tạp chí": "Magazine",
  "Sổ lưu niệm": "Scrapbook",
  "Phá cách": "Unconventional",
};

export default dictionary;
