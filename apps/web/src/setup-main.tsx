import "./app/zod-config";
// Bundled: the installer runs before any service is reachable, so the heading font cannot come from the web.
import "@fontsource/be-vietnam-pro/700.css";
import { DesktopSetupService } from "@quilmora/application";
import { setLang } from "@quilmora/i18n";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { DesktopSetup } from "./infrastructure/desktop/desktop-setup";
import { SetupApp } from "./ui/setup/setup-app";
import "./ui/styles/base.css";
import "./ui/styles/components.css";
import "./ui/styles/setup.css";

/** The language is set before anything is drawn, so the texts never switch visibly. */
async function start(): Promise<void> {
  const service = new DesktopSetupService(new DesktopSetup());
  const language = await service.mode().then(
    (info) => info.language ?? "vi",
    () => "vi" as const,
  );
  setLang(language);
  document.documentElement.lang = language;
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(
    <StrictMode>
      <SetupApp service={service} />
    </StrictMode>,
  );
}

void start();
