import type { AuthorizeParams } from "./oauth-params";

const ESCAPES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ESCAPES[c] ?? c);
}

// No script at all: the pages are plain forms, and the policy says so.
export const PARTNER_PAGE_POLICY = "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' http:";

function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="vi"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>
<style>body{font-family:sans-serif;max-width:28rem;margin:3rem auto;line-height:1.5}label{display:block;margin:.8rem 0}
input{width:100%;padding:.4rem}button{margin:.8rem .6rem 0 0;padding:.5rem 1rem}</style></head>
<body><h1>Varsheen</h1>${body}</body></html>`;
}

/** The consent page: which partner account signs in, and whether it lets the maker's service read its albums. */
export function consentPage(params: AuthorizeParams): string {
  const hidden = Object.entries(params)
    .map(([key, value]) => `<input type="hidden" name="${escapeHtml(key)}" value="${escapeHtml(String(value))}">`)
    .join("");
  return page(
    "Varsheen – cho phép Quilmora",
    `<p>Quilmora muốn xem album và ảnh khách đã chọn trong tài khoản Varsheen của bạn. Quilmora chỉ được xem.</p>
<form method="post" action="/oauth/authorize">${hidden}
<label>Email tài khoản Varsheen<input type="email" name="email" required autocomplete="email"></label>
<button type="submit" name="decision" value="allow">Cho phép</button>
<button type="submit" name="decision" value="deny" formnovalidate>Từ chối</button>
</form>`,
  );
}

export function problemPage(text: string): string {
  return page("Varsheen", `<p role="alert">${escapeHtml(text)}</p>`);
}

/** The album-creation page, with the name and folder a proof sent filled in. */
export function createAlbumPage(name: string, path: string): string {
  return page(
    "Varsheen – tạo album",
    `<form method="post" action="/tao-album">
<label>Email tài khoản Varsheen<input type="email" name="email" required autocomplete="email"></label>
<label>Tên album<input name="name" required maxlength="300" value="${escapeHtml(name)}"></label>
<label>Thư mục trên máy (Varsheen Agent)<input name="path" maxlength="900" value="${escapeHtml(path)}"></label>
<button type="submit">Tạo</button>
</form>`,
  );
}

export function createdPage(name: string, id: string, files: number): string {
  return page(
    "Varsheen – đã tạo album",
    `<p role="status">Đã tạo album "${escapeHtml(name)}" (${files} ảnh).</p><p>Mã album: <code>${escapeHtml(id)}</code></p>`,
  );
}
