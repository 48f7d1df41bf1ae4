// The committed word lists and phrase rules of every lettering set. Phrases are everyday wording composed from
// these lists; none is the title, lyric or line of an existing work.
import type { Phrase, PhraseRule } from "./phrase-rules";

const single = (...parts: string[]): PhraseRule => ({ rule: "single", parts });
const scriptCaps = (...parts: string[]): PhraseRule => ({ rule: "scriptCaps", parts });
const stacked = (...parts: string[]): PhraseRule => ({ rule: "stacked", parts });
const vertical = (...parts: string[]): PhraseRule => ({ rule: "vertical", parts });
const fixed = (text: string): Phrase => ({ rule: "single", parts: [text] });

/** The product's English set: numbers 01, 06, 31, 36 and 61 are the twins of the Vietnamese built-ins. */
export const PRODUCT_EN_FIXED: ReadonlyMap<number, Phrase> = new Map([
  [1, fixed("Our story")],
  [6, fixed("Happily ever after")],
  [31, fixed("The perfect day")],
  [36, fixed("Mine forever")],
  [61, fixed("Memories")],
]);

const LOVE_NOUNS = "{love|joy|hope|grace|laughter|kindness|sunshine|adventure|home|wonder}";

export const PRODUCT_EN_RULES: readonly PhraseRule[] = [
  single("{Our|My|This|Your} {little|sweet|happy|golden|forever} {world|beginning|chapter|place|love story}"),
  single("{Forever|Always|Simply|Truly} {yours|ours|grateful|in love|together}"),
  scriptCaps(
    "{Together|Forever|Always|Love|Bliss|Yours}",
    "{since day one|you and me|from this day|hand in hand|all our days}",
  ),
  stacked("{Love|Joy|Hope|Home|Laughter}", "{and|&}", "{forever|always|happiness|adventure|sunshine}"),
  vertical("{LOVE|JOY|US|HOME}", "{made|built|found}", "{for two|by hand|with care|together}"),
];

export const THEME_RULES: Readonly<Record<"ky" | "hs" | "sk" | "bb", readonly PhraseRule[]>> = {
  ky: [
    single("{Class of|Graduates of|Seniors of|Proud class of} {2026|2027|2028|2029|2030}"),
    scriptCaps(
      "{Farewell|Goodbye|So long|Cheers|Thank you}",
      "{old classroom|high school|dear friends|our teachers|school days}",
    ),
    single("{Best|Brightest|Wildest|Sweetest|Last} {days|years|memories|moments} {together|of school|we shared}"),
    stacked("{Dream|Learn|Grow|Laugh|Shine}", "{and|then}", "{fly|graduate|move on|go far|begin}"),
    vertical("{GRAD|CLASS|YEAR}", "{the future|new roads|big dreams}", "{starts now|ahead|await}"),
  ],
  hs: [
    single("{First|Last|Happy|Big} day {of school|in class|back|at school}"),
    scriptCaps("{Hello|Back to|Welcome to|Bye bye}", "{school|grade one|grade five|our class|the playground}"),
    single("{Science|Art|Music|Reading|Sports} {day|club|fair|week|time}"),
    stacked("{Read|Write|Play|Share|Draw}", "{and|&}", "{learn|explore|laugh|create|grow}"),
    vertical("{ABC|123|SCHOOL}", "{little|busy|clever}", "{minds|hands|learners|friends}"),
  ],
  sk: [
    single("Happy {New Year|Valentine's Day|Mother's Day|Father's Day|Halloween|holidays|Lunar New Year|anniversary}"),
    scriptCaps("{Merry|Joyful|Cozy|Warm|Sparkling}", "{Christmas|holidays|season|winter nights|celebrations}"),
    single("{Season's|Warm|Holiday|Festive} {greetings|wishes|cheer|memories}"),
    stacked("{Peace|Love|Joy|Light|Cheer}", "{and|&}", "{family|friends|feasts|fireworks|gifts}"),
    vertical("{PARTY|YAY|CHEERS}", "{let's|time to|come and}", "{celebrate|gather|dance}"),
  ],
  bb: [
    single("Hello {world|little one|baby|sunshine|sweet pea}"),
    scriptCaps("{Baby|Little|Tiny|Sweet|Dear}", "{girl|boy|bear|star|dreamer}"),
    single("{First|Tiny|Little} {smile|steps|tooth|word|birthday|giggle}"),
    single("{One|Two|Six|Nine} months {old|of you|of joy}"),
    stacked("{Cuddles|Giggles|Naps|Milk|Hugs}", "{and|&}", "{kisses|smiles|lullabies|toes|dreams}"),
    vertical("{BABY|OH BOY|OH GIRL}", "{welcome|hello|look at}", "{home|you|those toes}"),
  ],
};

export const SHIPPED_RULES: Readonly<Record<string, readonly PhraseRule[]>> = {
  cuoi: [
    single("{Ngày|Phút giây|Khoảnh khắc|Hành trình|Mùa} {chung đôi|của đôi ta|hạnh phúc|yêu thương|bên nhau|trăm năm}"),
    scriptCaps("{Mãi yêu|Trọn đời|Bên nhau|Chung đôi|Hạnh phúc}", "{ngày cưới|ngày vui|mãi mãi|từ hôm nay}"),
    stacked("{Anh|Chàng|Chồng}", "{&|và}", "{Em|Nàng|Vợ}"),
    vertical("{YÊU|CƯỚI|ĐÔI TA}", "{trọn đời|mãi mãi|một nhà}", "{bên nhau|chung lối|thương nhau}"),
  ],
  "ten-bai-hat": [
    single(
      "{Nắng nhạt|Chiều muộn|Mưa bay|Gió heo may|Trăng khuya|Sương sớm} {qua|bên|trên} {ô cửa xanh|bậc thềm rêu|con dốc nhỏ|mái hiên xưa|bến sông chiều}",
    ),
    scriptCaps(
      "{Lời ru|Khúc hát|Bản tình ca|Giai điệu|Câu hò}",
      "{cho ngày nắng|của mùa thu|bên dòng sông|gửi phương xa}",
    ),
    vertical("{MÙA|PHỐ|QUÊ}", "{một chiều|ngày ấy|xa xôi}", "{còn nhớ|vẫn đợi|bình yên}"),
  ],
  "tinh-cam": [
    single("{Thương|Nhớ|Yêu|Đợi} {người|em|anh|nhau} {mỗi ngày|thật nhiều|từ lâu|không ngừng|cả đời}"),
    scriptCaps("{Mình yêu nhau|Chúng ta|Đôi mình|Bên nhau|Có nhau}", "{thật lâu|mãi thôi|từng ngày|là đủ|nhé}"),
    stacked("{Yêu|Thương|Nhớ|Đợi}", "{&|và}", "{hiểu|chờ|giữ|tin}"),
    vertical("{YÊU|THƯƠNG|NHỚ}", "{ngày nắng|ngày mưa|mùa đông}", "{có anh|có em|có nhau}"),
  ],
  "co-trang": [
    single("{Nguyệt|Phong|Hoa|Tuyết|Vân|Thủy} {Hạ|Mãn|Lạc|Ảnh|Tâm} {Đình|Lâu|Các|Viên}"),
    scriptCaps("{Tương tư|Thanh xuân|Duyên phận|Hồng nhan}", "{một đời|vạn dặm|trăm năm|như mộng}"),
  ],
  "cuoi-tieng-anh": [
    single("{Just|Newly|Happily|Finally} {married|wed|hitched|yours}"),
    scriptCaps("{Forever|Always|Together|Evermore}", "{yours truly|starts today|mr and mrs|and always}"),
    stacked("{Mr|Bride|Him|Husband}", "{&|and}", "{Mrs|Groom|Her|Wife}"),
    vertical("{WED|I DO|VOWS}", "{two hearts|one love|our day}", "{one home|forever|at last}"),
  ],
  "le-tet": [
    single("{Xuân|Tết} {an khang|như ý|sum vầy|phát tài|đoàn viên|an lành|rộn ràng}"),
    scriptCaps("{Chúc mừng|Mừng|Đón}", "{năm mới|xuân mới|Tết đến|Giáng sinh|Trung thu|ngày của Mẹ}"),
    stacked("{Phúc|Lộc|An|Vui}", "{&|và}", "{Thọ|Khang|Tài|Hòa}"),
    vertical("{TẾT|XUÂN|LỄ}", "{nhà nhà|người người|khắp nơi}", "{sum họp|vui vầy|đoàn viên}"),
  ],
  "tieng-anh": [
    single(
      "{Forever|Always|Simply|Quietly|Endlessly|Gently|Boldly|Softly|Wildly|Truly} {grateful|curious|happy|kind|free|brave|hopeful|content|inspired|golden|loved|present|wonderful}",
    ),
    scriptCaps(
      `{Sunshine|Slow mornings|Good times|Sweet moments|Little things|Daydreams|Small joys|Warm hearts|Wild flowers|Open roads|Kind words|Best days}`,
      "{every single day|all day long|on repeat|right here|with you|in bloom|ahead|this way|at home|for keeps}",
    ),
    stacked(
      `{${LOVE_NOUNS.slice(1, -1)}|coffee|friends|music}`,
      "{and|&}",
      `{${LOVE_NOUNS.slice(1, -1)}|dreams|stars|books}`,
    ),
    vertical(
      "{LIVE|DREAM|SMILE|HOPE|SHINE|GROW|BREATHE|WANDER}",
      "{gently|boldly|softly|freely|slowly}",
      "{every day|out loud|with heart|and often|in colour}",
    ),
  ],
};
