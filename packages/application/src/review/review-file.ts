// The client review file: one self-contained HTML page of the whole album that the client opens offline, marks
// spread by spread, and answers with a block of text the photographer pastes back into the editor.
import { spreadLabel, type Album } from "@quilmora/domain";
import type { WatermarkSpec } from "../brand/studio-brand";
import type { Raster, SpreadRasterizer } from "../ports/export";

/** The mark that starts the reply's last line; the base64 of the reply record follows it. */
export const REVIEW_MARK = "QUILMORA-GOP-Y:";
export const REVIEW_FORMAT = "quilmora-gop-y/1";
/** The reply schema's limits, which the file's fields and its reply keep to. */
export const REVIEW_NOTE_MAX = 4000;
export const REVIEW_NAME_MAX = 120;
/** Spread images: 150 dpi, at most this wide, JPEG quality 0.82. */
export const REVIEW_IMAGE_WIDTH = 1800;
export const REVIEW_IMAGE_DPI = 150;
export const REVIEW_JPEG_QUALITY = 0.82;

/** The file's interface texts, translated into the photographer's language before the file is made. */
export interface ReviewTexts {
  readonly title: string;
  readonly intro: string;
  readonly spread: string;
  readonly approve: string;
  readonly notePlaceholder: string;
  readonly messageLabel: string;
  readonly nameLabel: string;
  readonly send: string;
  readonly copy: string;
  readonly copied: string;
  readonly download: string;
  readonly sendHint: string;
  readonly prev: string;
  readonly next: string;
  /** With {ok}, {fix} and {n}. */
  readonly summary: string;
  readonly okWord: string;
  readonly fixWord: string;
  readonly pageWord: string;
}

export const REVIEW_TEXTS: ReviewTexts = Object.freeze({
  title: "Duyệt album",
  intro:
    'Xem từng mặt album. Mặt nào ưng thì đánh dấu đồng ý, mặt nào cần sửa thì ghi chú. Xong bấm "Gửi góp ý" rồi chép đoạn chữ gửi lại cho thợ ảnh.',
  spread: "Góp ý cho mặt này",
  approve: "Tôi đồng ý mặt này",
  notePlaceholder: "Ví dụ: đổi ảnh ô lớn sang ảnh cô dâu cười, chữ to hơn…",
  messageLabel: "Lời nhắn chung (nếu có)",
  nameLabel: "Tên của bạn",
  send: "Gửi góp ý",
  copy: "Chép đoạn góp ý",
  copied: "Đã chép",
  download: "Tải file góp ý",
  sendHint: "Gửi nguyên đoạn dưới đây cho thợ ảnh qua Zalo, Messenger hoặc email.",
  prev: "Trước",
  next: "Sau",
  summary: "{ok} mặt đồng ý · {fix} mặt cần sửa · tổng {n} mặt",
  okWord: "đồng ý",
  fixWord: "cần sửa",
  pageWord: "Trang",
});

export interface ReviewPage {
  readonly spreadId: string;
  readonly label: string;
  /** A JPEG data URL. */
  readonly image: string;
}

export interface ReviewFileDeps {
  readonly rasterizer: SpreadRasterizer;
  /** A small raster as a JPEG data URL of the given quality. */
  readonly imageUrl: (raster: Raster, quality: number) => Promise<string>;
}

/**
 * Renders every spread as a review image (with the watermark when given) and builds the file. Any spread that
 * fails to render aborts the whole file: a review with a blank spread would be approved unseen.
 */
export async function createReviewFile(
  album: Album,
  deps: ReviewFileDeps,
  texts: ReviewTexts,
  onProgress?: (done: number, total: number) => void,
  watermark?: WatermarkSpec | null,
): Promise<string> {
  const pages: ReviewPage[] = [];
  const total = album.spreads.length;
  try {
    for (let index = 0; index < total; index++) {
      const raster = await deps.rasterizer.rasterize(album, index, {
        dpi: REVIEW_IMAGE_DPI,
        withBleed: false,
        part: "spread",
        colorSpace: "srgb",
        depth: 8,
        maxWidthPx: REVIEW_IMAGE_WIDTH,
        ...(watermark ? { watermark } : {}),
      });
      const image = await deps.imageUrl(raster, REVIEW_JPEG_QUALITY);
      pages.push({ spreadId: album.spreads[index]!.id, label: spreadLabel(index, texts.pageWord), image });
      onProgress?.(index + 1, total);
    }
  } finally {
    deps.rasterizer.discard?.();
  }
  return buildReviewHtml(album.id, album.name, pages, texts);
}

const ENTITIES: Readonly<Record<string, string>> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  '"': "&quot;",
  "'": "&#39;",
};

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (char) => ENTITIES[char]!);
}

/** JSON that can sit inside a script element: no "<" can close it or open a comment. */
function scriptJson(value: unknown): string {
  return JSON.stringify(value)
    .replace(/</g, "\\u003c")
    .replace(/\u2028/g, "\\u2028")
    .replace(/\u2029/g, "\\u2029");
}

// Everything is inline and nothing may load from outside: the file is opened offline, from chat apps and USB sticks.
const REVIEW_CSP = "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:";

const REVIEW_STYLE = `*{box-sizing:border-box}
html,body{margin:0}
body{font:15px/1.45 system-ui,-apple-system,"Segoe UI",Roboto,Arial,sans-serif;color:#1C1C1E;background:#F3F2EF}
header{padding:12px 20px;background:#fff;border-bottom:1px solid #E2E0DB}
h1{margin:0;font-size:20px;overflow-wrap:anywhere}
header p{margin:4px 0 0;color:#57575C;font-size:14px}
main{display:flex;gap:16px;padding:16px 20px}
.stage{flex:1;min-width:0;display:flex;flex-direction:column}
.figs{position:relative;flex:1;min-height:0}
figure{margin:0;display:none;align-items:center;justify-content:center;width:100%;height:100%}
figure.on{display:flex}
figure img{display:block;max-width:100%;max-height:100%;object-fit:contain;background:#fff;box-shadow:0 2px 12px rgba(0,0,0,.18)}
.nav{display:flex;align-items:center;justify-content:center;gap:14px;margin-top:10px}
#label{min-width:7em;text-align:center;font-weight:600}
.strip{display:flex;gap:6px;overflow-x:auto;padding:8px 2px}
.strip button{flex:none;font-size:13px}
.strip button.cur{outline:2px solid #1C1C1E;outline-offset:1px}
.strip button.fix{background:#C02B2A;border-color:#C02B2A;color:#fff}
.strip button.ok{background:#1F7A3E;border-color:#1F7A3E;color:#fff}
aside{width:320px;flex:none;display:flex;flex-direction:column;gap:8px;background:#fff;border-radius:8px;padding:16px}
button{font:inherit;padding:6px 12px;border:1px solid #C9C6C0;border-radius:6px;background:#fff;color:#1C1C1E;cursor:pointer}
button.primary{background:#C02B2A;border-color:#C02B2A;color:#fff;font-weight:600;padding:9px 12px}
label{font-weight:600;font-size:14px}
.check{display:flex;gap:8px;align-items:center;color:#1F7A3E;padding:4px 0}
.check input{width:18px;height:18px}
textarea,input[type=text]{width:100%;font:inherit;padding:6px 8px;border:1px solid #C9C6C0;border-radius:6px;color:#1C1C1E}
#note{border-color:#C02B2A}
#sum{margin:4px 0;font-size:14px;color:#57575C}
#out p{margin:4px 0;font-size:14px}
#out .row{display:flex;gap:8px;margin-top:6px}
[hidden]{display:none!important}
@media (min-width:1600px){aside{width:360px}}
@media (min-width:821px) and (min-height:520px){
body{display:flex;flex-direction:column;height:100vh;overflow:hidden}
main{flex:1;min-height:0}
aside{overflow-y:auto}
figure{position:absolute;inset:0}
}
@media (max-width:820px),(max-height:519px){
main{flex-direction:column;padding:12px}
aside{width:auto}
figure img{max-height:75vh}
}`;

// Plain ES5 so that old phone browsers run it; state lives in this browser's storage so the client may come back.
const REVIEW_SCRIPT = `var n = D.pages.length, cur = 0, key = "quilmora-gop-y-" + D.albumId;
var S = { items: {}, message: "", from: "" };
try {
  var saved = JSON.parse(localStorage.getItem(key) || "null");
  if (saved && typeof saved === "object") {
    if (saved.items && typeof saved.items === "object") S.items = saved.items;
    if (typeof saved.message === "string") S.message = saved.message;
    if (typeof saved.from === "string") S.from = saved.from;
  }
} catch (e) {}
function $(id) { return document.getElementById(id); }
function save() { try { localStorage.setItem(key, JSON.stringify(S)); } catch (e) {} }
function item(id) {
  var it = S.items[id];
  if (!it || typeof it !== "object") it = S.items[id] = {};
  if (typeof it.note !== "string") it.note = "";
  it.ok = it.ok === true;
  it.seen = it.seen === true;
  return it;
}
function noted(it) { return it.note.replace(/^\\s+|\\s+$/g, "") !== ""; }
function cut(text, max) {
  text = text.replace(/^\\s+|\\s+$/g, "");
  if (text.length <= max) return text;
  var code = text.charCodeAt(max - 1);
  return text.slice(0, code >= 0xd800 && code <= 0xdbff ? max - 1 : max);
}
var figs = document.querySelectorAll("figure"), btns = $("strip").getElementsByTagName("button");
function draw() {
  var ok = 0, fix = 0;
  for (var i = 0; i < n; i++) {
    var it = item(D.pages[i].id);
    if (noted(it)) fix++; else if (it.ok) ok++;
    btns[i].className = (i === cur ? "cur " : "") + (noted(it) ? "fix" : it.ok ? "ok" : "");
    btns[i].setAttribute("aria-current", i === cur ? "true" : "false");
  }
  $("sum").textContent = D.texts.summary.split("{ok}").join(String(ok)).split("{fix}").join(String(fix)).split("{n}").join(String(n));
}
function show(j) {
  if (n === 0) return;
  cur = ((j % n) + n) % n;
  for (var i = 0; i < n; i++) figs[i].className = i === cur ? "on" : "";
  var page = D.pages[cur], it = item(page.id);
  $("label").textContent = page.label;
  it.seen = true;
  $("ok").checked = it.ok;
  $("note").value = it.note;
  draw();
  save();
}
function base64(text) {
  var bytes = new TextEncoder().encode(text), binary = "";
  for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(binary);
}
function reply() {
  var T = D.texts, from = cut(S.from, ${REVIEW_NAME_MAX}), message = cut(S.message, ${REVIEW_NOTE_MAX});
  var head = [T.title + ": " + document.querySelector("h1").textContent], lines = [], items = [];
  if (from) head.push(from);
  if (message) head.push(message);
  for (var i = 0; i < n; i++) {
    var page = D.pages[i], it = item(page.id), note = cut(it.note, ${REVIEW_NOTE_MAX});
    items.push({ spreadId: page.id, ok: it.ok, note: note });
    if (note) lines.push(page.label + " \\u2014 " + T.fixWord + ": " + note);
    else if (it.ok) lines.push(page.label + " \\u2014 " + T.okWord);
  }
  var record = { f: "${REVIEW_FORMAT}", albumId: D.albumId };
  if (from) record.from = from;
  if (message) record.message = message;
  record.items = items;
  return head.concat([""], lines, [""], [D.mark + base64(JSON.stringify(record))]).join("\\n");
}
$("prev").onclick = function () { show(cur - 1); };
$("next").onclick = function () { show(cur + 1); };
for (var b = 0; b < n; b++) (function (i) { btns[i].onclick = function () { show(i); }; })(b);
$("ok").onchange = function () { item(D.pages[cur].id).ok = this.checked; draw(); save(); };
$("note").oninput = function () { item(D.pages[cur].id).note = this.value; draw(); save(); };
$("msg").value = S.message;
$("from").value = S.from;
$("msg").oninput = function () { S.message = this.value; save(); };
$("from").oninput = function () { S.from = this.value; save(); };
document.addEventListener("keydown", function (e) {
  var t = e.target, tag = t && t.tagName;
  if (tag === "TEXTAREA" || tag === "SELECT" || (tag === "INPUT" && t.type !== "checkbox") || (t && t.isContentEditable)) return;
  if (e.key === "ArrowLeft") { e.preventDefault(); show(cur - 1); }
  else if (e.key === "ArrowRight") { e.preventDefault(); show(cur + 1); }
});
$("send").onclick = function () {
  var out = $("reply");
  out.value = reply();
  $("out").hidden = false;
  out.focus();
  out.select();
};
$("copy").onclick = function () {
  var button = this, out = $("reply");
  function done() { button.textContent = D.texts.copied; }
  function fallback() {
    out.focus();
    out.select();
    try { if (document.execCommand("copy")) done(); } catch (e) {}
  }
  if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(out.value).then(done, fallback);
  else fallback();
};
$("dl").onclick = function () {
  var url = URL.createObjectURL(new Blob([$("reply").value], { type: "text/plain;charset=utf-8" }));
  var link = document.createElement("a");
  link.href = url;
  link.download = "gop-y-album.txt";
  document.body.appendChild(link);
  link.click();
  link.parentNode.removeChild(link);
  setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
};
show(0);`;

/** The review file's HTML; every inserted text is escaped and the embedded data cannot close its script. */
export function buildReviewHtml(
  albumId: string,
  albumName: string,
  pages: readonly ReviewPage[],
  texts: ReviewTexts,
): string {
  const e = escapeHtml;
  const data = {
    albumId,
    mark: REVIEW_MARK,
    pages: pages.map((page) => ({ id: page.spreadId, label: page.label })),
    texts,
  };
  const figures = pages
    .map(
      (page, index) =>
        `<figure${index === 0 ? ' class="on"' : ""}><img src="${e(page.image)}" alt="${e(page.label)}"></figure>`,
    )
    .join("\n");
  const buttons = pages.map((page) => `<button type="button">${e(page.label)}</button>`).join("");
  return `<!DOCTYPE html>
<html lang="vi">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${REVIEW_CSP}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="robots" content="noindex">
<title>${e(texts.title)} · ${e(albumName)}</title>
<style>
${REVIEW_STYLE}
</style>
</head>
<body>
<header><h1>${e(albumName)}</h1><p>${e(texts.intro)}</p></header>
<main>
<section class="stage">
<div class="figs">
${figures}
</div>
<div class="nav"><button type="button" id="prev">‹ ${e(texts.prev)}</button><span id="label">${e(pages[0]?.label ?? "")}</span><button type="button" id="next">${e(texts.next)} ›</button></div>
<div class="strip" id="strip">${buttons}</div>
</section>
<aside>
<label class="check"><input type="checkbox" id="ok"> ${e(texts.approve)}</label>
<label for="note">${e(texts.spread)}</label>
<textarea id="note" rows="4" maxlength="${REVIEW_NOTE_MAX}" placeholder="${e(texts.notePlaceholder)}"></textarea>
<label for="msg">${e(texts.messageLabel)}</label>
<textarea id="msg" rows="3" maxlength="${REVIEW_NOTE_MAX}"></textarea>
<label for="from">${e(texts.nameLabel)}</label>
<input type="text" id="from" maxlength="${REVIEW_NAME_MAX}" autocomplete="name">
<p id="sum"></p>
<button type="button" class="primary" id="send">${e(texts.send)}</button>
<div id="out" hidden>
<p>${e(texts.sendHint)}</p>
<textarea id="reply" rows="8" readonly></textarea>
<div class="row"><button type="button" id="copy">${e(texts.copy)}</button><button type="button" id="dl">${e(texts.download)}</button></div>
</div>
</aside>
</main>
<script>
(function () {
"use strict";
var D = ${scriptJson(data)};
${REVIEW_SCRIPT}
})();
</script>
</body>
</html>
`;
}
