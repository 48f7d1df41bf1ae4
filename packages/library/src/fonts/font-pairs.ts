import type { TextInit } from "@quilmora/domain";
import { FONTS } from "./font-faces";

const INK = "#1D1D1F";

export interface FontPair {
  readonly id: string;
  readonly name: string;
  /** Shown on hover: why the two faces work together. */
  readonly why: string;
  readonly lines: readonly [FontPairLine, FontPairLine];
}

/**
 * A pair's sample line. Its text is a member of its own rather than the text of every text element, so that the
 * shown samples can be traced to their English apart from what users type.
 */
export interface FontPairLine extends TextInit {
  readonly text: string;
}

export interface TextPreset {
  readonly name: string;
  readonly text: string;
  readonly font: string;
  readonly size: number;
  readonly color: string;
  readonly italic?: boolean;
  readonly weight?: number;
  readonly letterSpacing?: number;
  readonly lineHeight?: number;
  readonly w: number;
}

const line = (text: string, font: string, size: number, w: number, extra: Partial<TextInit> = {}): FontPairLine =>
  Object.freeze({ text, font, size, color: INK, ...extra, w });

export const FONT_PAIRS: readonly FontPair[] = Object.freeze([
  {
    id: "co-dien",
    name: "Cổ điển sang trọng",
    why: "Serif nghiêng có độ tương phản cao đặt trên chữ không chân in hoa giãn rộng: hai kiểu chữ đối lập nên dòng nào cũng rõ vai.",
    lines: [
      line("Mãi bên nhau", FONTS.serif, 8, 80, { italic: true }),
      line("An & Minh · 20.10.2026", FONTS.caps, 1.7, 80, { weight: 500, letterSpacing: 0.32, caps: true }),
    ],
  },
  {
    id: "lang-man",
    name: "Lãng mạn viết tay",
    why: "Chữ viết tay cho một cụm ngắn, chữ serif đứng in hoa giãn cách bên dưới giữ cho trang yên và dễ đọc.",
    lines: [
      line("Ngày chung đôi", FONTS.vibes, 10, 84, { lineHeight: 1.2 }),
      line("Lễ thành hôn", FONTS.text, 2.2, 80, { weight: 500, letterSpacing: 0.26, caps: true }),
    ],
  },
  {
    id: "tap-chi",
    name: "Tạp chí",
    why: "Hai kiểu serif cùng gốc cổ điển: Bodoni in hoa làm tiêu đề, Garamond nghiêng nhỏ làm lời dẫn, phân tầng bằng cỡ chữ.",
    lines: [
      line("Chỉ có đôi ta", FONTS.disp, 6.4, 86, { letterSpacing: 0.06, caps: true }),
      line("một câu chuyện tình, kể bằng ảnh", FONTS.text, 2.8, 80, { italic: true }),
    ],
  },
  {
    id: "toi-gian",
    name: "Hiện đại tối giản",
    why: "Chữ không chân nét mảnh, giãn rộng, đi cùng serif nghiêng mềm: tương phản về kiểu nhưng cùng nhẹ nhàng về độ đậm.",
    lines: [
      line("Hành trình", FONTS.josefin, 5.4, 86, { weight: 300, letterSpacing: 0.3, caps: true }),
      line("của chúng mình", FONTS.lora, 3, 80, { italic: true }),
    ],
  },
  {
    id: "manh-me",
    name: "Mạnh mẽ",
    why: "Chữ khối đậm, hẹp chiếm chỗ làm tiêu đề; serif nghiêng thanh mảnh bên dưới làm dịu lại bằng độ đậm và cỡ chữ.",
    lines: [
      line("Trọn vẹn", FONTS.block, 13, 84, { caps: true, lineHeight: 1.05 }),
      line("từng khoảnh khắc bên nhau", FONTS.text, 3, 80, { italic: true }),
    ],
  },
  {
    id: "chu-ky",
    name: "Chữ ký và ngày",
    why: "Nét chữ ký chỉ dùng cho hai từ ngắn, còn ngày tháng dùng chữ không chân giãn rộng, nhỏ, để hai dòng không tranh nhau.",
    lines: [
      line("mãi yêu", FONTS.sig, 13, 76, { lineHeight: 1.3 }),
      line("20 . 10 . 2026", FONTS.caps, 1.5, 70, { weight: 500, letterSpacing: 0.42 }),
    ],
  },
  {
    id: "am-ap",
    name: "Gia đình ấm áp",
    why: "Serif đậm vừa làm tiêu đề, chữ không chân có chiều cao chữ thường tương tự cho đoạn văn: ấm áp mà vẫn dễ đọc.",
    lines: [
      line("Nhà mình", FONTS.lora, 7.5, 80, { weight: 600 }),
      line("Những ngày bình yên nhất là những ngày có nhau.", FONTS.viet, 2.1, 62, { weight: 400, lineHeight: 1.45 }),
    ],
  },
  {
    id: "tre-trung",
    name: "Trẻ trung",
    why: "Chữ viết tay đậm, vui mắt cho tiêu đề ngắn; chữ không chân tròn in hoa giãn cách làm dòng phụ gọn gàng.",
    lines: [
      line("Tuổi lên ba", FONTS.dancing, 8.5, 80, { weight: 700 }),
      line("Bé Na · tháng 6 năm 2026", FONTS.quick, 2, 80, { weight: 600, letterSpacing: 0.18, caps: true }),
    ],
  },
  {
    id: "ky-niem",
    name: "Kỷ niệm cổ điển",
    why: "Serif in hoa giãn rộng đứng vững làm tiêu đề, chữ viết tay hoa mỹ bên dưới cho một cụm ngắn, không bao giờ in hoa.",
    lines: [
      line("Kỷ niệm", FONTS.text, 6, 84, { weight: 600, letterSpacing: 0.22, caps: true }),
      line("mười năm bên nhau", FONTS.script, 4.2, 80),
    ],
  },
] satisfies FontPair[]);

const preset = (preset: Omit<TextPreset, "color">): TextPreset => Object.freeze({ ...preset, color: INK });

export const TEXT_PRESETS: readonly TextPreset[] = Object.freeze([
  preset({ name: "Chữ ký mảnh", text: "mãi yêu", font: FONTS.sig, size: 14, lineHeight: 1.3, w: 70 }),
  preset({ name: "Hoa mỹ cổ điển", text: "Ngày chung đôi", font: FONTS.script, size: 11, w: 80 }),
  preset({ name: "Tiêu đề tạp chí", text: "CHỈ CÓ ĐÔI TA", font: FONTS.disp, size: 7, w: 80 }),
  preset({ name: "Chữ khối lớn", text: "TRỌN VẸN", font: FONTS.block, size: 16, w: 70 }),
  preset({ name: "Serif nghiêng", text: "Bài thơ tình", font: FONTS.serif, size: 7, italic: true, w: 60 }),
  preset({
    name: "Câu trích dẫn",
    text: "Nơi nào có em,\nnơi đó là nhà.",
    font: FONTS.text,
    size: 3.2,
    italic: true,
    lineHeight: 1.3,
    w: 50,
  }),
  preset({
    name: "Chú thích giãn chữ",
    text: "20 . 10 . 2026",
    font: FONTS.caps,
    size: 1.6,
    letterSpacing: 0.34,
    weight: 500,
    w: 50,
  }),
]);
