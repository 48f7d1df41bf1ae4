import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { PUBLIC_LINKS } from "./menu-model";

/** A page footer: the page's own links, then the public site's. Ordinary links, served by the web site. */
export function PublicLinks({ note, extra }: { note?: ReactNode; extra?: ReactNode }) {
  return (
    <footer className="public-links">
      {note ? <p>{note}</p> : null}
      <nav aria-label={t("Thông tin về Quilmora")}>
        {extra}
        {PUBLIC_LINKS.map((link) => (
          <a key={link.href} href={link.href}>
            {link.label()}
          </a>
        ))}
      </nav>
    </footer>
  );
}
