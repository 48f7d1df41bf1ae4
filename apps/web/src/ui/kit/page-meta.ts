import { SITE_ORIGIN } from "@quilmora/domain";
import { useEffect } from "react";

export interface PageMetaProps {
  readonly title: string;
  readonly description?: string;
  readonly index?: boolean;
  /** The page's canonical path, beginning with "/". */
  readonly path?: string;
  readonly jsonLd?: Readonly<Record<string, unknown>>;
}

function meta(attribute: "name" | "property", key: string): HTMLMetaElement {
  let element = document.head.querySelector<HTMLMetaElement>(`meta[${attribute}="${key}"]`);
  if (!element) {
    element = document.createElement("meta");
    element.setAttribute(attribute, key);
    document.head.append(element);
  }
  return element;
}

function removeAll(selector: string): void {
  for (const element of document.head.querySelectorAll(selector)) element.remove();
}

/** The document's title, description and indexing data. */
export function PageMeta({ title, description, index = false, path, jsonLd }: PageMetaProps) {
  const ld = jsonLd ? JSON.stringify(jsonLd) : null;
  useEffect(() => {
    const full = `${title} — Quilmora`;
    document.title = full;
    if (description) meta("name", "description").content = description;
    meta("name", "robots").content = index ? "index, follow" : "noindex, nofollow";
    if (index && path) {
      const url = `${SITE_ORIGIN}${path}`;
      let link = document.head.querySelector<HTMLLinkElement>('link[rel="canonical"]');
      if (!link) {
        link = document.createElement("link");
        link.rel = "canonical";
        document.head.append(link);
      }
      link.href = url;
      const og: [string, string][] = [
        ["og:title", full],
        ["og:type", "website"],
        ["og:url", url],
        ["og:site_name", "Quilmora"],
        ["og:locale", "vi_VN"],
      ];
      if (description) og.push(["og:description", description]);
      for (const [property, content] of og) meta("property", property).content = content;
    } else {
      removeAll('link[rel="canonical"]');
    }
    if (ld) {
      let script = document.getElementById("page-jsonld");
      if (!script) {
        script = document.createElement("script");
        script.id = "page-jsonld";
        script.setAttribute("type", "application/ld+json");
        document.head.append(script);
      }
      script.textContent = ld;
    } else {
      document.getElementById("page-jsonld")?.remove();
    }
  }, [title, description, index, path, ld]);
  return null;
}
