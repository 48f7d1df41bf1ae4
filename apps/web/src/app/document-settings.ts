import type { Lang } from "@quilmora/i18n";

export interface DocumentSettings {
  readonly largeText: boolean;
  readonly theme: "system" | "light" | "dark";
  readonly motion: "system" | "reduce" | "full";
  readonly lang: Lang;
}

/** The interface settings as hooks on the root element, which the style sheets read. */
export function applyDocumentSettings(root: HTMLElement, settings: DocumentSettings): void {
  root.classList.toggle("large-text", settings.largeText);
  if (settings.theme === "system") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", settings.theme);
  root.classList.toggle("motion-reduce", settings.motion === "reduce");
  root.classList.toggle("motion-full", settings.motion === "full");
  root.setAttribute("lang", settings.lang);
}
