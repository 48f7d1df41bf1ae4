export interface CoupleNames {
  readonly brideName: string;
  readonly groomName: string;
}

const PREFIX =
  /^(?:album|ảnh cưới|anh cuoi|phóng sự cưới|psc|đám cưới|dam cuoi|lễ cưới|tiệc cưới|cưới|cuoi|pre[ -]?wedding|wedding|save the date)(?![\p{L}\p{N}_])[\s:–—-]*/iu;

const TRAILING_DATE = /[\s,–—-]*(?:\d{1,2}[./-]\d{1,2}(?:[./-]\d{2,4})?|\d{4})\s*$/u;

const STRONG_SEPARATOR = /\s*(?:&|\+|♥|❤\uFE0F?|♡|💕|\||\/|–|—)\s*|\s+-\s+|\s+(?:và|and|x)\s+/iu;

const BRACKETS = /[()[\]{}"“”]/gu;

const PART_MAX = 40;

const FEMALE = new Set(
  "lan hằng hương linh trang thảo ngọc mai hà nhung phương thu vy nhi hoa huyền hạnh yến oanh chi my ly giang quyên trinh nga dung thùy thủy diệp hiền hồng loan nhàn như uyên vân hân trâm thư ngân châu diễm kiều ánh nguyệt quỳnh tuyết thoa thắm liên duyên hoài trà lam hiên đào ngà".split(
    " ",
  ),
);

const MALE = new Set(
  "tuấn hùng dũng nam long hoàng đức quân huy cường thắng sơn hải phong khoa khánh tùng trung kiên vinh việt bảo đạt tài phúc lộc thịnh hiếu nghĩa trí tín toàn hưng quang duy thành tiến tú thái lâm hiệp khải vũ công định minh hậu tâm luân khôi nhân phát tường thông vương lực mạnh hào".split(
    " ",
  ),
);

const collapse = (s: string): string => s.replace(/\s+/g, " ").trim();

function cleanParts(parts: readonly string[]): string[] {
  return parts
    .map((p) => collapse(p.replace(TRAILING_DATE, "").replace(BRACKETS, "")).slice(0, PART_MAX))
    .filter((p) => /\p{L}/u.test(p));
}

type Gender = "female" | "male" | null;

function genderOf(name: string): Gender {
  const last = name.split(" ").at(-1)?.normalize("NFC").toLocaleLowerCase("vi") ?? "";
  if (FEMALE.has(last)) return "female";
  return MALE.has(last) ? "male" : null;
}

/** A guess of the couple from the client name the photographer typed; the user always checks it. */
export function guessCoupleNames(customerName: string): CoupleNames | null {
  let text = collapse(customerName.normalize("NFC"));
  for (let i = 0; i < 2; i += 1) {
    const prefix = PREFIX.exec(text);
    if (prefix === null) break;
    text = text.slice(prefix[0].length);
  }
  text = text.replace(TRAILING_DATE, "");
  let parts = cleanParts(text.split(STRONG_SEPARATOR));
  if (parts.length !== 2) parts = cleanParts(text.split("-"));
  const [first, second] = parts;
  if (parts.length !== 2 || first === undefined || second === undefined) return null;
  const a = genderOf(first);
  const b = genderOf(second);
  // Vietnamese studios usually write the groom first; only the names' genders say otherwise.
  const firstIsBride = (a === "female" && b !== "female") || (b === "male" && a !== "male");
  return firstIsBride ? { brideName: first, groomName: second } : { brideName: second, groomName: first };
}
