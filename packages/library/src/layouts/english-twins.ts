import type { Element, LayoutTemplate } from "@quilmora/domain";

export const ENGLISH_TEXT_SUFFIX = " (chữ tiếng Anh)";

/** Whole texts of the hand-made layouts and their English, line for line; names and dates stay as they are. */
export const ENGLISH_TEXTS: Readonly<Record<string, string>> = Object.freeze({
  "MÃI\nBÊN\nNHAU": "ALL\nMY\nLOVE",
  "chuyện tình của chúng mình": "the story of the two of us",
  "MÙA CƯỚI": "WEDDING SEASON",
  "Vũ điệu": "Last dance",
  "của hai ta": "for just us",
  "Đêm nay chỉ có anh và em": "Tonight there is only you and me",
  "Nhật ký": "Diary",
  "Những ngày bên nhau": "The days we shared",
  "Gửi em, người con gái anh thương": "To you, the girl I love",
  Y: "J",
  Ê: "O",
  U: "Y",
  "đen và trắng": "black and white",
  "Từng khoảnh khắc": "Every single moment",
  "đều đáng nhớ": "is worth keeping",
  "Cánh cửa": "The door",
  "dẫn về nhà": "that leads home",
  "Nơi bắt đầu của chúng ta": "Where we began",
  "Sổ lưu niệm": "Keepsake book",
  "Ngày ấy, bây giờ": "Then and now",
  "Ghi lại từng trang kỷ niệm": "Every page a memory",
  Yêu: "Love",
  Thương: "Care",
  Nhớ: "Miss",
  Mong: "Hope",
  "Bốn mùa bên nhau": "Four seasons together",
  "Gặp gỡ": "Meeting",
  "Chúng ta đã gặp nhau như thế": "This is how we met",
  "N\nG\nÀ\nY": "O\nN\nL\nY",
  "C\nỦ\nA": "Y\nO\nU",
  "Đ\nÔ\nI\n \nT\nA": "A\nN\nD\n \nM\nE",
  "Thu muộn": "Late autumn",
  "Những điều giản dị": "The simple things",
  "nhẹ nhàng như gió": "as gentle as the wind",
  "Chương một": "Chapter one",
  "Bài thơ của ánh sáng": "A poem of light",
  "Nắng rơi trên vai em\nGió khẽ qua hàng cây\nMột chiều thu rất nhẹ\nTa gọi là hạnh phúc":
    "Sun falls on your shoulder\nWind hums through the trees\nAn autumn evening, soft\nWe call it happiness",
  "Trọn một hành trình": "A whole journey",
  "Chương cuối": "Final chapter",
  "Lời hẹn ước": "A promise",
  "Một đời này, mình có nhau": "For this whole life, we have each other",
  "Tiệc cưới": "Wedding party",
  "Chín chi tiết": "Nine details",
  "một câu chuyện": "one story",
  "Lời thề nguyện": "Our vows",
  "Lời thề": "The vow",
  "Anh hứa sẽ cùng em đi qua những ngày nắng\nvà cả những ngày mưa.":
    "I promise to walk with you through the sunny days\nand through the rainy ones too.",
  "Mãi yêu": "Always",
  "Giữa rừng xanh": "Deep in the green",
  "ta tìm thấy nhau": "we found each other",
  "TẠP CHÍ\nCƯỚI": "WEDDING\nJOURNAL",
  "Số đặc biệt": "Special issue",
  "Chuyện\nchúng mình": "Our\nstory",
  "Những bức ảnh đẹp nhất": "Our finest pictures",
  "Phỏng vấn cô dâu": "The bride speaks",
  "Câu hỏi đầu tiên:\nem có đồng ý không?": "The first question:\nwill you say yes?",
  "Em đã nói có,\nvà mọi chuyện bắt đầu từ đó.": "I said yes,\nand everything started there.",
});

export const HAPPILY_EVER_AFTER_ART = "qm-en-06-happily-ever-after";
export const MINE_FOREVER_ART = "qm-en-36-mine-forever";
export const MEMORIES_ART = "qm-en-61-memories";
export const THE_PERFECT_DAY_ART = "qm-en-31-the-perfect-day";
export const OUR_STORY_ART = "qm-en-01-our-story";

/** Each built-in Vietnamese lettering piece and the English piece closest to it in shape. */
export const ENGLISH_ART: Readonly<Record<string, string>> = Object.freeze({
  ty_mai_ben_nhau: HAPPILY_EVER_AFTER_ART,
  ty_tron_doi: MINE_FOREVER_ART,
  ty_khoanh_khac: MEMORIES_ART,
  ty_hanh_phuc: THE_PERFECT_DAY_ART,
  ty_luu_lai: OUR_STORY_ART,
});

const own = (table: Readonly<Record<string, string>>, key: string) =>
  Object.hasOwn(table, key) ? table[key] : undefined;

function englishElement(element: Element): Element {
  if (element.type === "text") {
    const text = own(ENGLISH_TEXTS, element.text);
    return text === undefined ? element : { ...element, text };
  }
  if (element.type === "typo") {
    const assetId = own(ENGLISH_ART, element.assetId);
    return assetId === undefined ? element : { ...element, assetId };
  }
  return element;
}

/** The same layout with English sample text and lettering; slots, fonts and colours stay. */
export function englishTwin(template: LayoutTemplate): LayoutTemplate {
  return {
    ...template,
    id: `${template.id}-en`,
    name: `${template.name}${ENGLISH_TEXT_SUFFIX}`,
    textLang: "en",
    elements: template.elements.map(englishElement),
  };
}
