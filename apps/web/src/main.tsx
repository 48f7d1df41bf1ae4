import "./app/zod-config";
// The interface's typeface comes with the page: loaded later with the album fonts, it switched every text on the
// screen the first time a text panel opened.
import "@fontsource/be-vietnam-pro/400.css";
import "@fontsource/be-vietnam-pro/500.css";
import "@fontsource/be-vietnam-pro/600.css";
import "@fontsource/be-vietnam-pro/700.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { AppProviders } from "./app/app-providers";
import { App } from "./app/app";
import { createServices } from "./app/create-services";
import { prepareServices } from "./app/prepare-services";
import { openDb } from "./infrastructure/storage/idb";
import { noteStartPath } from "./ui/pages/reopen-album";
import "./ui/styles/base.css";
import "./ui/styles/components.css";
import "./ui/styles/menus.css";
import "./ui/styles/settings.css";
import "./ui/styles/new-album.css";
import "./ui/styles/smart-layout.css";
import "./ui/styles/photo-views.css";
import "./ui/styles/home.css";
import "./ui/styles/photos.css";
import "./ui/styles/editor-bars.css";
import "./ui/styles/editor.css";
import "./ui/styles/guide.css";
import "./ui/styles/editor-spreads.css";
import "./ui/styles/reliability.css";
import "./ui/styles/app-invite.css";
import "./ui/styles/notices.css";

async function start(): Promise<void> {
  // The page's database opens while the page starts and the session is checked: a signed-in screen reads it
  // first. A failed open is tried again by the screen that needs it.
  openDb().catch(() => undefined);
  try {
    await prepareServices();
  } catch {
    // The page starts anyway.
  }
  noteStartPath(globalThis.location.pathname);
  const services = createServices();
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(
    <StrictMode>
      <AppProviders services={services}>
        <App />
      </AppProviders>
    </StrictMode>,
  );
}

void start();
