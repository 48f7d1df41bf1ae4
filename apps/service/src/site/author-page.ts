import { escapeHtml } from "@quilmora/application";
import type { CommunityLayout } from "@quilmora/domain";
import type { FastifyInstance, FastifyReply } from "fastify";
import type { CommunityStore, PublicAuthor } from "../community/community-store";

// Plain pages: no script, images from this site only.
export const AUTHOR_PAGE_POLICY =
  "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; " +
  "frame-ancestors 'none'";

const STYLE =
  "body{font-family:system-ui,sans-serif;max-width:60rem;margin:2rem auto;padding:0 1rem;line-height:1.5;color:#222}" +
  ".links{display:flex;gap:1rem;list-style:none;padding:0}" +
  ".layouts{display:grid;grid-template-columns:repeat(auto-fill,minmax(14rem,1fr));gap:1.2rem;list-style:none;" +
  "padding:0}.layouts img{width:100%;height:auto;border:1px solid #ddd;background:#f6f6f6}" +
  ".layouts .spread{grid-column:span 2}.meta{color:#666;font-size:.9rem}";

function page(title: string, body: string): string {
  return `<!doctype html>
<html lang="vi"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escapeHtml(title)}</title><style>${STYLE}</style></head>
<body><main>${body}</main></body></html>`;
}

/** A link the profile carries; stored links were checked, and nothing but a web address becomes a link. */
function profileLink(url: string, label: string): string {
  if (!/^https?:\/\//i.test(url)) return "";
  return `<li><a href="${escapeHtml(url)}" rel="nofollow noopener noreferrer ugc" target="_blank">${label}</a></li>`;
}

function layoutItem(layout: CommunityLayout): string {
  const preview = `/api/community/layouts/${encodeURIComponent(layout.id)}/preview.webp`;
  return `<li${layout.kind === "spread" ? ' class="spread"' : ""}><img src="${escapeHtml(preview)}" alt="${escapeHtml(
    layout.name,
  )}" loading="lazy"><div>${escapeHtml(layout.name)}</div><div class="meta">${layout.photoCount} ảnh · ${escapeHtml(
    layout.group,
  )}</div></li>`;
}

export function authorPage({ profile, layouts }: PublicAuthor): string {
  const links = profileLink(profile.website, "Website") + profileLink(profile.facebook, "Facebook");
  const list =
    layouts.length === 0
      ? "<p>Chưa có mẫu nào được duyệt.</p>"
      : `<ul class="layouts">${layouts.map(layoutItem).join("")}</ul>`;
  return page(
    `${profile.displayName} – tác giả mẫu Quilmora`,
    `<h1>${escapeHtml(profile.displayName)}</h1><p>Tác giả mẫu trong Kho cộng đồng Quilmora.</p>${
      links === "" ? "" : `<ul class="links">${links}</ul>`
    }<h2>Mẫu đã duyệt</h2>${list}`,
  );
}

function sendPage(reply: FastifyReply, status: number, html: string) {
  return reply
    .code(status)
    .header("content-type", "text/html; charset=utf-8")
    .header("cache-control", "no-cache")
    .header("content-security-policy", AUTHOR_PAGE_POLICY)
    .header("x-content-type-options", "nosniff")
    .header("referrer-policy", "same-origin")
    .send(html);
}

/** The public page of an author: only a profile made public has one. */
export function registerAuthorPage(app: FastifyInstance, store: CommunityStore): void {
  app.get<{ Params: { slug: string } }>("/tac-gia/:slug/", async (request, reply) => {
    const author = store.publicAuthor(request.params.slug);
    if (author === undefined) {
      return sendPage(reply, 404, page("Quilmora", "<p>Không tìm thấy trang tác giả này.</p>"));
    }
    return sendPage(reply, 200, authorPage(author));
  });
}
