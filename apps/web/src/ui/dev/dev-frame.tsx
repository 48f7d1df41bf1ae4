import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { NavLink } from "react-router";
import { PageMeta } from "../kit/page-meta";
import "./dev.css";

const PAGES = [
  ["/dev/hop-thu", "Hộp thư thử"],
  ["/dev/mau", "Mẫu trang"],
  ["/dev/bia", "Mẫu bìa"],
  ["/dev/typo", "Chữ nghệ thuật"],
] as const;

/** The development pages' common frame: a title, links between them and the page's content. */
export function DevFrame({ title, lead, children }: { title: string; lead: string; children: ReactNode }) {
  return (
    <main className="dev-page">
      <PageMeta title={title} />
      <nav className="dev-nav" aria-label={t("Trang phát triển")}>
        {PAGES.map(([to, label]) => (
          <NavLink key={to} to={to} className="btn-link">
            {t(label)}
          </NavLink>
        ))}
      </nav>
      <h1>{title}</h1>
      <p className="muted">{lead}</p>
      {children}
    </main>
  );
}
